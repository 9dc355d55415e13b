#pragma once
// Builds one bitmap font: every glyph cell drawn, packed onto one page, and the .fnt text that
// describes it (info, common, page, chars, kernings).
#include <cstdint>
#include <string>
#include <vector>

#include "Face.h"
#include "FontStyle.h"

namespace fontgen {

struct PlacedGlyph {
    uint32_t id = 0;
    int x = 0, y = 0, width = 0, height = 0;  // on the page
    int xOffset = 0, yOffset = 0, xAdvance = 0;
    std::vector<uint8_t> rgba;  // the cell, straight alpha, rows top first
};

struct Kerning {
    uint32_t first = 0, second = 0;
    int amount = 0;
};

struct BuiltFont {
    FontStyle style;
    std::string faceName;
    int lineHeight = 0;
    int base = 0;
    int pageWidth = 0, pageHeight = 0;
    std::vector<PlacedGlyph> glyphs;  // by code point
    std::vector<Kerning> kernings;
    std::vector<uint8_t> page;  // RGBA, rows top first

    const PlacedGlyph* find(uint32_t id) const;
    // The page's file name, beside the .fnt.
    std::string pageFileName() const;
    std::string fntText() const;
};

bool buildFont(Face& face, const FontStyle& style, BuiltFont& out, std::string& error);

}  // namespace fontgen
