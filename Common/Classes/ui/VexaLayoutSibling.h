#pragma once
// Where a node goes next to a sibling: a point of the sibling's bounding box (fractions of it)
// and the point of the node placed there (fractions of the node's scaled size).
#include "Types.h"

class VexaLayoutSibling {
public:
    constexpr VexaLayoutSibling() = default;
    constexpr VexaLayoutSibling(const engine::Vec2& p, const engine::Vec2& a) : pos(p), anchor(a) {}

    bool operator==(const VexaLayoutSibling& o) const;
    bool operator!=(const VexaLayoutSibling& o) const { return !(*this == o); }

    engine::Vec2 pos;
    engine::Vec2 anchor;
};
