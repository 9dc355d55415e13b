/*
 * Wraps one font file opened through FreeType and turns its glyphs into coverage masks. Open has
 * to succeed first, since it creates the library, face and stroker that the other methods use.
 * Render loads a glyph at the current size, makes a mask of the letter and, for a positive radius,
 * a second mask grown by a stroke. Masks are placed relative to the baseline with y down, and
 * FreeType's 26.6 values are rounded to whole pixels on the way out.
 */
#include "Face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <cmath>

namespace fontgen {
namespace {

FT_Library lib(void* p) {
    return static_cast<FT_Library>(p);
}
FT_Face face(void* p) {
    return static_cast<FT_Face>(p);
}

// 26.6 fixed point to whole pixels.
int pixels(FT_Pos v) {
    // Rounds halves away from zero, the same on both sides: 96 (1.5 pixels) gives 2 and -96 gives
    // -2. Without the sign check negative values would round differently.
    return static_cast<int>((v >= 0 ? v + 32 : v - 32) / 64);
}

Mask maskFromBitmap(const FT_BitmapGlyph bg) {
    const FT_Bitmap& bm = bg->bitmap;
    // FreeType gives the top row as a height above the baseline, so it is negated for y down. Left
    // 1, top 10, width 8 and 12 rows make a box from (1, -10) to (9, 2).
    Box box{bg->left, -bg->top, bg->left + static_cast<int>(bm.width), -bg->top + static_cast<int>(bm.rows)};
    Mask m = Mask::make(box);
    for (unsigned row = 0; row < bm.rows; ++row) {
        // Rows are pitch bytes apart, which can be more than the width.
        const unsigned char* src = bm.buffer + static_cast<long>(row) * bm.pitch;
        for (unsigned col = 0; col < bm.width; ++col)
            m.ref(box.x0 + static_cast<int>(col), box.y0 + static_cast<int>(row)) = src[col] / 255.f;
    }
    return m;
}

// Renders a glyph object (consumed) to coverage.
bool toMask(FT_Glyph glyph, Mask& out, std::string& error) {
    // The last argument lets FreeType free the outline glyph and put the bitmap glyph in its
    // place. On failure the variable still holds the original, which is why it is freed by hand.
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
        FT_Done_Glyph(glyph);
        error = "glyph cannot be rendered";
        return false;
    }
    auto* bg = reinterpret_cast<FT_BitmapGlyph>(glyph);
    // An empty glyph such as a space has no pixels to read, so its mode does not matter.
    if (bg->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bg->bitmap.width > 0) {
        FT_Done_Glyph(glyph);
        error = "glyph rendered in an unexpected pixel mode";
        return false;
    }
    out = maskFromBitmap(bg);
    FT_Done_Glyph(glyph);
    return true;
}

}  // namespace

Face::~Face() {
    // The stroker and the face belong to the library and must go before it. Any handle may be null
    // after an open that stopped early.
    if (mStroker) FT_Stroker_Done(static_cast<FT_Stroker>(mStroker));
    if (mFace) FT_Done_Face(face(mFace));
    if (mLibrary) FT_Done_FreeType(lib(mLibrary));
}

bool Face::open(const std::string& path, int pixelSize, std::string& error) {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) {
        error = "FreeType cannot start";
        return false;
    }
    // Each handle is stored as soon as it exists, so the destructor can release it when a later
    // step fails.
    mLibrary = l;
    FT_Face f = nullptr;
    if (FT_New_Face(l, path.c_str(), 0, &f) != 0) {
        error = "cannot open font file " + path;
        return false;
    }
    mFace = f;
    if (!FT_IS_SCALABLE(f)) {
        error = path + " is not a scalable font";
        return false;
    }
    if (!setSize(pixelSize, error)) return false;
    mPixelSize = pixelSize;
    mAscender = pixels(f->size->metrics.ascender);
    // FreeType reports the descender as negative below the baseline; here it is turned into a
    // positive depth.
    mDescender = -pixels(f->size->metrics.descender);
    // Cap height from the letter H itself; fonts do not all carry it in their tables.
    mCapHeight = (pixelSize * 73) / 100;
    FT_UInt h = FT_Get_Char_Index(f, 'H');
    if (h && FT_Load_Glyph(f, h, FT_LOAD_NO_BITMAP) == 0) mCapHeight = pixels(f->glyph->metrics.horiBearingY);
    FT_Stroker s = nullptr;
    if (FT_Stroker_New(l, &s) != 0) {
        error = "FreeType stroker cannot be made";
        return false;
    }
    mStroker = s;
    return true;
}

// Changes the size for every later load but leaves mPixelSize alone, so renderFillAt can find its
// way back. The width of 0 means the same as the height.
bool Face::setSize(int pixelSize, std::string& error) {
    if (pixelSize <= 0 || FT_Set_Pixel_Sizes(face(mFace), 0, static_cast<FT_UInt>(pixelSize)) != 0) {
        error = "cannot set pixel size " + std::to_string(pixelSize);
        return false;
    }
    return true;
}

std::string Face::familyName() const {
    FT_Face f = face(mFace);
    std::string name = f->family_name ? f->family_name : "";
    if (f->style_name) name += std::string(" ") + f->style_name;
    return name;
}

bool Face::hasGlyph(uint32_t codePoint) const {
    return FT_Get_Char_Index(face(mFace), codePoint) != 0;
}

// Fills out step by step, so after a failure it may be partly written and should not be used.
bool Face::render(uint32_t codePoint, int strokeRadius, GlyphMasks& out, std::string& error) {
    FT_Face f = face(mFace);
    FT_UInt index = FT_Get_Char_Index(f, codePoint);
    if (index == 0) {
        error = "the font has no glyph for U+" + std::to_string(codePoint);
        return false;
    }
    // Asking for no embedded bitmap makes sure there is an outline, which the stroker needs.
    if (FT_Load_Glyph(f, index, FT_LOAD_NO_BITMAP) != 0) {
        error = "glyph cannot be loaded";
        return false;
    }
    out.advance = pixels(f->glyph->advance.x);
    FT_Glyph glyph = nullptr;
    // The face has a single glyph slot that the next load overwrites, so the glyph is copied out
    // of it.
    if (FT_Get_Glyph(f->glyph, &glyph) != 0) {
        error = "glyph cannot be copied";
        return false;
    }
    FT_Glyph stroked = nullptr;
    // The copy has to be made before toMask, which uses up the glyph it is given.
    if (strokeRadius > 0 && FT_Glyph_Copy(glyph, &stroked) != 0) {
        FT_Done_Glyph(glyph);
        error = "glyph cannot be copied";
        return false;
    }
    if (!toMask(glyph, out.fill, error)) {
        if (stroked) FT_Done_Glyph(stroked);
        return false;
    }
    if (!stroked) {
        out.outline = out.fill;
        return true;
    }
    auto* stroker = static_cast<FT_Stroker>(mStroker);
    // The stroker keeps its settings between glyphs, so it is set up again only when the radius
    // changes. The radius is in 26.6 units: 3 pixels become 192.
    if (mStrokerRadius != strokeRadius) {
        FT_Stroker_Set(stroker, static_cast<FT_Fixed>(strokeRadius) * 64, FT_STROKER_LINECAP_ROUND,
                       FT_STROKER_LINEJOIN_ROUND, 0);
        mStrokerRadius = strokeRadius;
    }
    // Both borders of every contour, then the letter itself: the letter grown by the radius,
    // holes shrunk by it.
    if (FT_Glyph_Stroke(&stroked, stroker, 1) != 0) {
        FT_Done_Glyph(stroked);
        error = "glyph cannot be stroked";
        return false;
    }
    Mask band;
    if (!toMask(stroked, band, error)) return false;
    // The stroke covers only a band along the contours. In a letter part thicker than twice the
    // radius the middle would stay empty without the fill.
    out.outline = unite(band, out.fill);
    return true;
}

// Borrows the face at another size. The usual size is restored even when rendering fails, or later
// glyphs and kerning would come out at the wrong scale. Out changes only on success.
bool Face::renderFillAt(uint32_t codePoint, int pixelSize, Mask& out, std::string& error) {
    if (!setSize(pixelSize, error)) return false;
    GlyphMasks masks;
    bool ok = render(codePoint, 0, masks, error);
    // Restoring the size gets its own string so that it cannot overwrite the message from render.
    std::string ignored;
    setSize(mPixelSize, ignored);
    if (ok) out = std::move(masks.fill);
    return ok;
}

bool Face::hasKerning() const {
    return FT_HAS_KERNING(face(mFace));
}

// Gives the adjustment in whole pixels at the current size, usually negative for pairs that move
// closer: -128 becomes -2. A missing glyph or a failed lookup counts as no kerning.
int Face::kerning(uint32_t left, uint32_t right) const {
    FT_Face f = face(mFace);
    if (!FT_HAS_KERNING(f)) return 0;
    FT_UInt a = FT_Get_Char_Index(f, left), b = FT_Get_Char_Index(f, right);
    if (!a || !b) return 0;
    FT_Vector v{0, 0};
    if (FT_Get_Kerning(f, a, b, FT_KERNING_DEFAULT, &v) != 0) return 0;
    return pixels(v.x);
}

}  // namespace fontgen
