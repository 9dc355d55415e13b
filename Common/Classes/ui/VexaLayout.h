#pragma once
// Where a node goes in its parent: the point of the parent (fractions of its content size), the
// point of the node placed there (fractions of the node's scaled size), the box it is fitted
// into (fractions of the parent's on-screen size), and whether it keeps equal margins to the
// nearest edges.
#include "Types.h"

class VexaLayout {
public:
    constexpr VexaLayout() = default;
    constexpr VexaLayout(const engine::Vec2& p, const engine::Vec2& a, const engine::Size& s, bool eq)
        : pos(p), anchor(a), size(s), equalMargins(eq) {}

    bool operator==(const VexaLayout& o) const;
    bool operator!=(const VexaLayout& o) const { return !(*this == o); }

    engine::Vec2 pos;
    engine::Vec2 anchor;
    engine::Size size;
    bool equalMargins = false;
};
