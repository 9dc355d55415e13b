/*
 * Turns one FontStyle and an open Face into a BuiltFont, then renders that as the text of a .fnt.
 * buildFont draws a cell per code point, trims it to its ink, packs the cells onto the smallest
 * page tried that holds them, copies their pixels in and collects kerning. The glyph list stays in
 * code point order throughout, because find searches it by halves; packing works through a
 * separate list of indices. fntText and pageFileName only read the finished result, so they make
 * sense after buildFont has returned true.
 */
#include "FontBuilder.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

#include "GlyphArt.h"

namespace fontgen {
namespace {

constexpr int kSpacing = 2;  // clear pixels between cells, so filtering never bleeds
// Clear pixels along the page edge, so the first cell lands at (1, 1).
constexpr int kBorder = 1;

// Decides both how a code point is drawn and whether it takes part in kerning, so the two cannot
// disagree.
bool isSymbol(const FontStyle& style, uint32_t cp) {
    return style.coinAndNote && (cp == '#' || cp == '*');
}

// Gives 256 for 130 and 128 for 128; anything up to 1 gives 1.
int nextPowerOfTwo(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

// Shelf packing, tallest cells first; returns the used height, or -1 when a cell is wider
// than the page.
int pack(std::vector<PlacedGlyph>& glyphs, const std::vector<size_t>& order, int width) {
    int x = kBorder, y = kBorder, shelf = 0;
    for (size_t i : order) {
        PlacedGlyph& g = glyphs[i];
        // Blank glyphs such as the space take no room on the page but keep their entry and
        // advance.
        if (g.width == 0 || g.height == 0) {
            g.x = g.y = 0;
            continue;
        }
        if (g.width + 2 * kBorder > width) return -1;
        // The cell must leave the border free on the right. On a 128 page, cells 60 wide start at
        // x 1 and 63; a third would start at 125, so it opens a new shelf below the tallest cell
        // of this one.
        if (x + g.width + kBorder > width) {
            x = kBorder;
            y += shelf + kSpacing;
            shelf = 0;
        }
        g.x = x;
        g.y = y;
        x += g.width + kSpacing;
        shelf = std::max(shelf, g.height);
    }
    return y + shelf + kBorder;
}

}  // namespace

// Needs glyphs ascending by id. The pointer refers into that vector, so it is only good while the
// vector is unchanged.
const PlacedGlyph* BuiltFont::find(uint32_t id) const {
    auto it =
        std::lower_bound(glyphs.begin(), glyphs.end(), id, [](const PlacedGlyph& g, uint32_t v) { return g.id < v; });
    return it != glyphs.end() && it->id == id ? &*it : nullptr;
}

std::string BuiltFont::pageFileName() const {
    std::string name = style.file;
    // The directory goes first, so a dot in a folder name is not taken for the extension:
    // fonts/rallox2font_lang.fnt gives rallox2font_lang_0.png.
    size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) name = name.substr(slash + 1);
    size_t dot = name.rfind('.');
    if (dot != std::string::npos) name = name.substr(0, dot);
    return name + "_0.png";
}

std::string BuiltFont::fntText() const {
    std::string out;
    char line[256];
    std::snprintf(line, sizeof line,
                  "info face=\"%s\" size=%d bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
                  "padding=0,0,0,0 spacing=%d,%d outline=%d\n",
                  faceName.c_str(), style.pixelSize, kSpacing, kSpacing, style.outline);
    out += line;
    std::snprintf(line, sizeof line, "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0\n", lineHeight,
                  base, pageWidth, pageHeight);
    out += line;
    out += "page id=0 file=\"" + pageFileName() + "\"\n";
    out += "chars count=" + std::to_string(glyphs.size()) + "\n";
    for (const PlacedGlyph& g : glyphs) {
        std::snprintf(line, sizeof line,
                      "char id=%-5u x=%-5d y=%-5d width=%-5d height=%-5d xoffset=%-5d yoffset=%-5d xadvance=%-5d "
                      "page=0  chnl=15\n",
                      g.id, g.x, g.y, g.width, g.height, g.xOffset, g.yOffset, g.xAdvance);
        out += line;
    }
    out += "kernings count=" + std::to_string(kernings.size()) + "\n";
    for (const Kerning& k : kernings) {
        std::snprintf(line, sizeof line, "kerning first=%-5u second=%-5u amount=%d\n", k.first, k.second, k.amount);
        out += line;
    }
    return out;
}

bool buildFont(Face& face, const FontStyle& style, BuiltFont& out, std::string& error) {
    out = BuiltFont{};
    out.style = style;
    out.faceName = face.familyName();
    // The outline and the shadow reach past the font's own line box; the line grows with them.
    out.base = face.ascender() + style.outline;
    // With ascender 60, descender 15, outline 3 and shadowDy 3, base is 63 and the line height 63
    // + 15 + 3 + 3 = 84. An upward shadow does not shrink the line.
    out.lineHeight = out.base + face.descender() + style.outline + std::max(0, style.shadowDy);
    // Outlines take room from the gap between letters; give it back so neighbours do not merge.
    const int spacing = style.outline;

    // Sorted and without repeats, whatever the style holds, so each id occurs once and find can
    // rely on the order.
    std::vector<uint32_t> cps = style.codePoints;
    std::sort(cps.begin(), cps.end());
    cps.erase(std::unique(cps.begin(), cps.end()), cps.end());
    for (uint32_t cp : cps) {
        GlyphArt art;
        bool ok = false;
        if (isSymbol(style, cp))
            ok = cp == '#' ? coinArt(face, style, art, error) : noteArt(face, style, art, error);
        else
            ok = letterArt(face, style, cp, art, error);
        if (!ok) {
            error = style.file + ": U+" + std::to_string(cp) + ": " + error;
            return false;
        }
        Canvas cell = composeCell(art, style);
        Box ink = cell.inkBox();
        PlacedGlyph g;
        g.id = cp;
        g.xAdvance = art.advance + spacing;
        // Cropping to the ink drops the clear margins left by the blur and the shape boxes. The
        // glyph frame has y 0 at the baseline and negative above it, so adding base measures from
        // the top of the line: base 63 and ink top -50 give yOffset 13.
        if (!ink.empty()) {
            g.width = ink.width();
            g.height = ink.height();
            g.xOffset = ink.x0;
            g.yOffset = out.base + ink.y0;
            g.rgba = cell.toRgba8(ink);
        }
        out.glyphs.push_back(std::move(g));
    }

    // Indices are sorted instead of the glyphs themselves, and the stable sort keeps equal heights
    // in code point order, so the same input packs the same way.
    std::vector<size_t> order(out.glyphs.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return out.glyphs[a].height > out.glyphs[b].height; });
    int chosenWidth = 0, chosenHeight = 0;
    // Takes the first width whose rounded height is no greater than itself, so pages are square or
    // wider than tall. A used height of 300 at width 256 rounds to 512 and is refused; width 512
    // is tried next.
    for (int width = 128; width <= 4096; width *= 2) {
        int used = pack(out.glyphs, order, width);
        if (used < 0) continue;
        int height = nextPowerOfTwo(used);
        if (height <= width) {
            chosenWidth = width;
            chosenHeight = height;
            break;
        }
    }
    if (chosenWidth == 0) {
        error = style.file + ": the glyphs do not fit on one page";
        return false;
    }
    pack(out.glyphs, order, chosenWidth);
    out.pageWidth = chosenWidth;
    out.pageHeight = chosenHeight;
    // Starts fully transparent, which is what the gaps between cells keep.
    out.page.assign(static_cast<size_t>(chosenWidth) * chosenHeight * 4, 0);
    for (const PlacedGlyph& g : out.glyphs)
        for (int row = 0; row < g.height; ++row)
            std::copy_n(&g.rgba[static_cast<size_t>(row) * g.width * 4], static_cast<size_t>(g.width) * 4,
                        &out.page[(static_cast<size_t>(g.y + row) * chosenWidth + g.x) * 4]);

    if (face.hasKerning()) {
        // Pairs are ordered, so both (a, b) and (b, a) are asked for. The coin and the note are
        // left out because the font's kerning belongs to the letters they replace.
        for (uint32_t a : cps) {
            if (a == ' ' || isSymbol(style, a)) continue;
            for (uint32_t b : cps) {
                if (b == ' ' || isSymbol(style, b)) continue;
                int amount = face.kerning(a, b);
                if (amount != 0) out.kernings.push_back({a, b, amount});
            }
        }
    }
    return true;
}

}  // namespace fontgen
