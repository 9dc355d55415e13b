/*
 * Draws a review picture of fonts, stacked from top to bottom, and writes it as a PNG. The same
 * layout code runs twice: first on a Sheet without pixels, just to learn the height, then on a
 * real one of that height. Anything that moves the vertical position must therefore not depend on
 * whether the sheet is drawing. Text goes through decodeUtf8 and a font's glyph and kerning
 * tables, and its pixels are blended from the font page.
 */
#include "ContactSheet.h"

#include <algorithm>
#include <cstdint>

#include "Png.h"

namespace fontgen {
namespace {

constexpr int kWidth = 2048;
constexpr int kMargin = 24;

struct Rgb {
    uint8_t r, g, b;
};

// An opaque RGBA picture, or only its width when draw is false. In that case no pixels are
// allocated, and the drawing methods must return before they reach them.
class Sheet {
public:
    Sheet(int width, int height, bool draw) : mWidth(width), mHeight(height), mDraw(draw) {
        if (draw) mPixels.assign(static_cast<size_t>(width) * height * 4, 255);
    }
    bool drawing() const { return mDraw; }
    int width() const { return mWidth; }
    std::vector<uint8_t>& pixels() { return mPixels; }

    void fill(int x0, int y0, int x1, int y1, Rgb c) {
        if (!mDraw) return;
        for (int y = std::max(0, y0); y < std::min(mHeight, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(mWidth, x1); ++x) set(x, y, c);
    }
    void checker(int x0, int y0, int x1, int y1) {
        if (!mDraw) return;
        // The tiles are counted from the sheet's corner, not from the rectangle, so the pattern
        // lines up between areas. Clipping to 0 first keeps the divisions free of negative values.
        for (int y = std::max(0, y0); y < std::min(mHeight, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(mWidth, x1); ++x)
                set(x, y, ((x / 16 + y / 16) & 1) ? Rgb{196, 196, 204} : Rgb{160, 160, 172});
    }
    // Pixels outside the sheet are dropped one by one, so a glyph may hang over an edge.
    // Destination alpha stays at 255.
    void blend(int x, int y, const uint8_t* rgba) {
        if (!mDraw || x < 0 || y < 0 || x >= mWidth || y >= mHeight || rgba[3] == 0) return;
        uint8_t* p = &mPixels[(static_cast<size_t>(y) * mWidth + x) * 4];
        const int a = rgba[3];
        // Expects straight colour, not premultiplied, and adds 127 to round. Source 200 at alpha
        // 128 over 255 gives (25600 + 32385 + 127) / 255 = 227.
        for (int i = 0; i < 3; ++i) p[i] = static_cast<uint8_t>((rgba[i] * a + p[i] * (255 - a) + 127) / 255);
    }

private:
    // Does no bounds check; the callers clip their ranges first.
    void set(int x, int y, Rgb c) {
        uint8_t* p = &mPixels[(static_cast<size_t>(y) * mWidth + x) * 4];
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
    }
    int mWidth, mHeight;
    bool mDraw;
    std::vector<uint8_t> mPixels;
};

// Copies the glyph's rectangle from the font page, four bytes per pixel. The offsets are counted
// from the pen position and the top of the line, not from the baseline.
void drawGlyph(Sheet& sheet, const BuiltFont& font, const PlacedGlyph& g, int penX, int lineTop) {
    if (!sheet.drawing()) return;
    for (int row = 0; row < g.height; ++row)
        for (int col = 0; col < g.width; ++col)
            sheet.blend(penX + g.xOffset + col, lineTop + g.yOffset + row,
                        &font.page[(static_cast<size_t>(g.y + row) * font.pageWidth + g.x + col) * 4]);
}

// One line of text the way the game's labels set it: advances plus kerning.
int drawText(Sheet& sheet, const BuiltFont& font, const std::string& text, int x, int lineTop) {
    uint32_t previous = 0;
    for (uint32_t cp : decodeUtf8(text)) {
        const PlacedGlyph* g = font.find(cp);
        // A character the font lacks takes no space and leaves previous alone, so kerning applies
        // between the glyphs that end up side by side.
        if (!g) continue;
        if (previous) {
            auto it = std::find_if(font.kernings.begin(), font.kernings.end(),
                                   [&](const Kerning& k) { return k.first == previous && k.second == cp; });
            if (it != font.kernings.end()) x += it->amount;
        }
        drawGlyph(sheet, font, *g, x, lineTop);
        x += g->xAdvance;
        previous = cp;
    }
    return x;
}

std::string describe(const BuiltFont& f) {
    return f.style.file + "   " + std::to_string(f.style.pixelSize) + " px   " + std::to_string(f.glyphs.size()) +
           " glyphs   " + std::to_string(f.kernings.size()) + " kernings   page " + std::to_string(f.pageWidth) + "x" +
           std::to_string(f.pageHeight) + "   line " + std::to_string(f.lineHeight) + " px";
}

// Sample lines short enough for the biggest font to fit the sheet's width.
std::vector<std::string> samplesFor(const BuiltFont& f) {
    // A font with fewer than 60 glyphs is taken to hold only digits and a few signs, so it gets a
    // line without words.
    if (f.glyphs.size() < 60) return {"0123456789  +12  x3  45%  1/2  #120  *4  $9.99"};
    // Some literals are split because a hex escape swallows every hex digit after it: a following
    // 5 or e would become part of the escape.
    return {"Coins 12/45 #   +4 *   \xC3\x84\xC3\x96\xC3\x9C \xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F   AVATAR WAVY Tokyo",
            "\xC2\xA1Ol\xC3\xA9! \xC2\xBFQu\xC3\xA9? \xC3\x87\xC3\xA0 \xC3\xA9t\xC3\xA9 \xC3\xA3\xC3\xB5\xC3\xB1 "
            "\xC5\x92uvre \xE2\x82\xAC"
            "5 \xC2\xABGr\xC3\xBC\xC3\x9F"
            "e\xC2\xBB \xC2\xBD \xC2\xA9"};
}

// Lays out (and when drawing, paints) the whole sheet; returns the height used.
int layout(Sheet& sheet, const std::vector<BuiltFont>& fonts, const BuiltFont& labelFont) {
    int y = kMargin;
    for (const BuiltFont& f : fonts) {
        const int header = labelFont.lineHeight + 12;
        sheet.fill(0, y, sheet.width(), y + header, {34, 38, 56});
        drawText(sheet, labelFont, describe(f), kMargin, y + 6);
        y += header + 8;

        // Every glyph, wrapped, on a checkerboard that shows what is see-through.
        const int gap = 10;
        // The grid's height is needed before any glyph is drawn, because the checkerboard goes
        // underneath. This loop only counts rows, and its wrapping rule must stay equal to the one
        // in the drawing loop below. Counting starts at 1, so a font without glyphs still gets one
        // row.
        int rows = 1, x = kMargin;
        for (const PlacedGlyph& g : f.glyphs) {
            // Uses the advance or the right edge of the picture, whichever is larger, so wide
            // outlines do not overlap. Advance 20, offset 2 and width 24 give 26 + 10 = 36.
            int w = std::max(g.xAdvance, g.xOffset + g.width) + gap;
            if (x + w > sheet.width() - kMargin) {
                ++rows;
                x = kMargin;
            }
            x += w;
        }
        const int gridTop = y;
        sheet.checker(kMargin - 8, gridTop, sheet.width() - kMargin + 8, gridTop + rows * f.lineHeight + 8);
        x = kMargin;
        int lineTop = gridTop + 4;
        for (const PlacedGlyph& g : f.glyphs) {
            int w = std::max(g.xAdvance, g.xOffset + g.width) + gap;
            if (x + w > sheet.width() - kMargin) {
                x = kMargin;
                lineTop += f.lineHeight;
            }
            drawGlyph(sheet, f, g, x, lineTop);
            x += w;
        }
        y = gridTop + rows * f.lineHeight + 16;

        // The sample line on the three grounds the game puts text on.
        const Rgb grounds[] = {{112, 182, 232}, {222, 184, 120}, {40, 40, 52}};
        const std::vector<std::string> samples = samplesFor(f);
        for (const Rgb& ground : grounds) {
            const int band = static_cast<int>(samples.size()) * f.lineHeight + 8;
            sheet.fill(kMargin - 8, y, sheet.width() - kMargin + 8, y + band, ground);
            for (size_t i = 0; i < samples.size(); ++i)
                drawText(sheet, f, samples[i], kMargin, y + 4 + static_cast<int>(i) * f.lineHeight);
            y += band;
        }
        // This gap also follows the last font, so the returned height includes the bottom margin.
        y += kMargin;
    }
    return y;
}

}  // namespace

// Reads one sequence at a time. Any byte that does not start a complete, well-formed sequence is
// passed on as its own value, and reading resumes at the very next byte, so nothing is skipped.
std::vector<uint32_t> decodeUtf8(const std::string& text) {
    std::vector<uint32_t> out;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned c = s[i];
        // The lead byte tells how many bytes follow. ASCII gives 0 and is then handled by the
        // single-byte branch, where its value is already the code point.
        const int extra = c >= 0xF8 ? 0 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        // The lead byte holds fewer payload bits the longer the sequence is: the mask is 0x1F,
        // 0x0F or 0x07 for one, two or three more bytes. For C3 84 this gives 3, and then (3 << 6)
        // | 4 = 0xC4.
        uint32_t cp = c & (0x3Fu >> extra);
        // The whole sequence must lie inside the text, so a cut-off one at the end falls back to
        // single bytes.
        bool ok = extra > 0 && i + static_cast<size_t>(extra) < n;
        for (int k = 1; ok && k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (s[i + k] & 0x3Fu);
        }
        if (ok) {
            out.push_back(cp);
            i += static_cast<size_t>(extra) + 1;
        } else {
            out.push_back(c);
            ++i;
        }
    }
    return out;
}

bool writeContactSheet(const std::vector<BuiltFont>& fonts, const std::string& path, std::string& error) {
    if (fonts.empty()) {
        error = "no fonts for the contact sheet";
        return false;
    }
    // Headers use a font with "_small" in its file name, the last one if several match, or else
    // the first font.
    const BuiltFont* label = &fonts.front();
    for (const BuiltFont& f : fonts)
        if (f.style.file.find("_small") != std::string::npos) label = &f;
    // A height of 0 is enough here, since layout reads only the width.
    Sheet measure(kWidth, 0, false);
    const int height = layout(measure, fonts, *label);
    Sheet sheet(kWidth, height, true);
    // The background must be painted before layout, which draws on top of it.
    sheet.fill(0, 0, kWidth, height, {244, 240, 232});
    layout(sheet, fonts, *label);
    return writePng(path, kWidth, height, sheet.pixels(), error);
}

}  // namespace fontgen
