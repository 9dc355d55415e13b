#pragma once
// Ear clipping for simple polygons.
#include <cstdint>
#include <vector>

#include "Types.h"

namespace levels {

// Splits a simple polygon (either winding, no holes) into n - 2 triangles, appending indices into
// 'points' to 'out'. False, with 'out' as it was, when the outline crosses itself or is degenerate.
bool triangulatePolygon(const std::vector<engine::Vec2>& points, std::vector<uint16_t>& out);

}  // namespace levels
