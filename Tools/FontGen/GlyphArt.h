#pragma once
// A glyph before it goes onto its page: the coloured inside, the shape its outline follows and
// its advance. Letters come from the font; the coin and the note are drawn here in code.
#include <cstdint>
#include <string>

#include "Face.h"
#include "FontStyle.h"
#include "Raster.h"

namespace fontgen {

struct GlyphArt {
    Canvas fill;   // premultiplied, in the glyph frame
    Mask outline;  // covers the fill and the outline band
    int advance = 0;
};

bool letterArt(Face& face, const FontStyle& style, uint32_t codePoint, GlyphArt& out, std::string& error);
// A gold coin with an embossed dollar sign, as tall as the capitals.
bool coinArt(Face& face, const FontStyle& style, GlyphArt& out, std::string& error);
// A green banknote with a dollar sign in its middle oval.
bool noteArt(Face& face, const FontStyle& style, GlyphArt& out, std::string& error);

// Soft shadow, then the outline, then the fill.
Canvas composeCell(const GlyphArt& art, const FontStyle& style);

}  // namespace fontgen
