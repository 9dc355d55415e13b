#pragma once
// Places rectangles in an atlas: a skyline packer that is deterministic for a given input order.
#include <string>
#include <vector>

namespace art {

struct PackSize {
    int width = 0;
    int height = 0;
};

struct PackPlacement {
    int x = 0;
    int y = 0;
};

struct PackResult {
    int width = 0;   // atlas size, powers of two
    int height = 0;
    std::vector<PackPlacement> placements;  // one per input size, same order
};

// Packs 'sizes' with 'padding' pixels between rectangles and along the atlas edges. Tries every
// power-of-two width up to maxSide and keeps the smallest atlas (the squarer one on a tie).
// Returns false with 'error' set when they do not fit in maxSide x maxSide.
bool packRectangles(const std::vector<PackSize>& sizes, int padding, int maxSide, PackResult& out, std::string& error);

}  // namespace art
