#pragma once
// Where a label goes in its parent, with its size taken from the text-size tables instead of a box.
#include "FontSizeEnum.h"
#include "Types.h"

class VexaTextLayout {
public:
    constexpr VexaTextLayout() = default;
    constexpr VexaTextLayout(const engine::Vec2& p, const engine::Vec2& a, FONTSIZE::FontSizeEnum f, bool eq)
        : pos(p), anchor(a), fontSize(f), equalMargins(eq) {}

    bool operator==(const VexaTextLayout& o) const;
    bool operator!=(const VexaTextLayout& o) const { return !(*this == o); }

    engine::Vec2 pos;
    engine::Vec2 anchor;
    FONTSIZE::FontSizeEnum fontSize = FONTSIZE::FONTSIZE_KEEP;
    bool equalMargins = false;
};
