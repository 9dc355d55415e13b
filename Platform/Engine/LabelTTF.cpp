/*
 * Draws a whole text into one texture with FreeType. render() does all the work in a fixed order:
 * font name to file, file to cached face, size set on the face, text broken into lines of glyph
 * indices with pen positions, then glyph coverage merged into an image. The faces are shared by
 * the labels of the process and carry the current size with them. That is why each render sets the
 * size before measuring and builds its own Shaper, whose cached glyphs hold for that size only.
 */
#include "LabelTTF.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "Files.h"
#include "Image.h"
#include "Log.h"

namespace engine {
namespace {

constexpr const char* kRegularFile = "DejaVuSans.ttf";
constexpr const char* kBoldFile = "DejaVuSans-Bold.ttf";
constexpr const char* kSystemFontDir = "/usr/share/fonts/truetype/dejavu/";
constexpr float kMinFontSize = 1.f;
constexpr float kMaxFontSize = 512.f;

std::string lowercase(std::string s) {
    // tolower() is undefined for negative values, which bytes above 0x7F become where char is
    // signed.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool endsWith(const std::string& s, const std::string& tail) {
    // The size test comes first, as the unsigned subtraction would wrap around for a string
    // shorter than the tail.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A shipped copy in the assets wins over the system's, so a device build can carry its own.
std::string locateDejaVu(const char* file) {
    std::string asset = FileUtils::getInstance().fullPathForFilename(std::string("fonts/") + file);
    // An empty path means the assets have no copy. The system path is returned unchecked, and a
    // missing file shows up in FaceCache::face().
    if (!asset.empty()) return asset;
    return std::string(kSystemFontDir) + file;
}

// The FreeType library and its faces live for the whole process, on the main thread only.
class FaceCache {
public:
    static FaceCache& instance() {
        static FaceCache cache;
        return cache;
    }
    ~FaceCache() {
        // Faces go before the library, because FT_Done_FreeType also destroys the faces it still
        // owns.
        for (auto& f : mFaces)
            if (f.second) FT_Done_Face(f.second);
        if (mLibrary) FT_Done_FreeType(mLibrary);
    }
    // Null with one log line per path when the face cannot be opened.
    FT_Face face(const std::string& path) {
        // Failures are stored as null and found here too, so a bad path is neither opened nor
        // logged a second time.
        auto it = mFaces.find(path);
        if (it != mFaces.end()) return it->second;
        FT_Face face = nullptr;
        // mLibraryFailed stops a failed start from being tried and logged again for each new path.
        if (!mLibrary && !mLibraryFailed && FT_Init_FreeType(&mLibrary) != 0) {
            mLibrary = nullptr;
            mLibraryFailed = true;
            ENGINE_LOG_ERROR("scalable fonts: FreeType cannot start");
        }
        if (mLibrary && FT_New_Face(mLibrary, path.c_str(), 0, &face) != 0) {
            face = nullptr;
            ENGINE_LOG_ERROR("scalable font '%s': cannot be opened", path.c_str());
        }
        mFaces[path] = face;
        return face;
    }

private:
    FT_Library mLibrary = nullptr;
    bool mLibraryFailed = false;
    std::map<std::string, FT_Face> mFaces;
};

struct GlyphImage {
    int advance = 0;  // pixels
    int left = 0;     // from the pen to the bitmap's left edge
    int top = 0;      // from the baseline up to the bitmap's top row
    int width = 0;
    int rows = 0;
    // One byte per pixel, rows from the top, packed without padding.
    std::vector<uint8_t> coverage;
};

// glyphIndex is the face's own glyph number, not a code point; pen is in pixels from the line's
// start, kerning applied.
struct PlacedGlyph {
    uint32_t glyphIndex;
    int pen;
};

struct TextLine {
    std::vector<PlacedGlyph> glyphs;
    int width = 0;
};

class Shaper {
public:
    explicit Shaper(FT_Face face) : mFace(face) {}

    // Measuring and drawing share this cache, so each glyph is rendered once per Shaper. The
    // returned reference stays valid while other glyphs are added, because map insertions do not
    // move entries.
    const GlyphImage& glyph(uint32_t index) {
        auto it = mGlyphs.find(index);
        if (it != mGlyphs.end()) return it->second;
        // The entry exists before loading, so a glyph that fails to load stays cached as blank
        // with no advance.
        GlyphImage& g = mGlyphs[index];
        if (FT_Load_Glyph(mFace, index, FT_LOAD_RENDER) == 0) {
            // The slot belongs to the face and is overwritten by the next load, hence the copy of
            // its bitmap.
            FT_GlyphSlot slot = mFace->glyph;
            // Advances come in 1/64 pixel; adding 32 rounds to the nearest: 620 (9.69 pixels)
            // gives 652 >> 6 = 10.
            g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
            g.left = slot->bitmap_left;
            g.top = slot->bitmap_top;
            const FT_Bitmap& bm = slot->bitmap;
            // A glyph without a grey bitmap, such as a space, keeps its advance and draws nothing.
            if (bm.pixel_mode == FT_PIXEL_MODE_GRAY && bm.buffer) {
                g.width = static_cast<int>(bm.width);
                g.rows = static_cast<int>(bm.rows);
                g.coverage.resize(static_cast<size_t>(g.width) * g.rows);
                // Copied row by row because pitch, the byte step between source rows, may be
                // larger than the width.
                for (int r = 0; r < g.rows; ++r)
                    std::copy_n(bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch, g.width,
                                g.coverage.begin() + static_cast<ptrdiff_t>(r) * g.width);
            }
        }
        return g;
    }

    int kerning(uint32_t left, uint32_t right) {
        // Index 0 stands both for "no previous glyph" at the start of a line and for the face's
        // missing glyph; neither is kerned.
        if (!FT_HAS_KERNING(mFace) || left == 0) return 0;
        FT_Vector k{};
        if (FT_Get_Kerning(mFace, left, right, FT_KERNING_DEFAULT, &k) != 0) return 0;
        return static_cast<int>((k.x + 32) >> 6);
    }

private:
    FT_Face mFace;
    std::map<uint32_t, GlyphImage> mGlyphs;
};

// A line being filled; its width is the right edge of its last visible glyph (advance or ink).
class LineFill {
public:
    LineFill(Shaper& shaper) : mShaper(&shaper) {}
    int widthWith(const std::vector<std::pair<uint32_t, bool>>& glyphs) const {
        // Runs on copies and has to mirror add() step by step; the bool in each pair marks a
        // space, which does not widen the line.
        int pen = mPen, width = mWidth;
        uint32_t previous = mPrevious;
        for (const auto& g : glyphs) {
            const GlyphImage& img = mShaper->glyph(g.first);
            pen += mShaper->kerning(previous, g.first);
            if (!g.second) width = std::max(width, std::max(pen + img.advance, pen + img.left + img.width));
            pen += img.advance;
            previous = g.first;
        }
        return width;
    }
    void add(uint32_t index, bool isSpace) {
        const GlyphImage& img = mShaper->glyph(index);
        mPen += mShaper->kerning(mPrevious, index);
        mLine.glyphs.push_back({index, mPen});
        if (!isSpace) {
            // Ink may reach past the advance: pen 10, advance 7, left 1 and bitmap width 8 give 19
            // rather than 17, so the last letter is not cut at the texture's edge.
            mWidth = std::max(mWidth, std::max(mPen + img.advance, mPen + img.left + img.width));
            mHasVisible = true;
        }
        mPen += img.advance;
        mPrevious = index;
    }
    bool hasVisible() const { return mHasVisible; }
    TextLine take() {
        // The width is stored in the line only here. The object is then reset with the same
        // Shaper, so callers can go on filling it at once.
        mLine.width = mWidth;
        TextLine out = std::move(mLine);
        *this = LineFill(*mShaper);
        return out;
    }

private:
    // A pointer so that take() can assign a fresh LineFill over this one.
    Shaper* mShaper;
    TextLine mLine;
    int mPen = 0;
    int mWidth = 0;
    uint32_t mPrevious = 0;
    bool mHasVisible = false;
};

// Breaks at '\n' and, when wrapWidth is above 0, before a word that would overflow. The result has
// at least one line, since the inclusive loop bound gives an empty text one pass.
std::vector<TextLine> breakLines(Shaper& shaper, FT_Face face, const std::vector<uint32_t>& cps, int wrapWidth) {
    std::vector<TextLine> lines;
    size_t start = 0;
    const size_t count = cps.size();
    while (start <= count) {
        size_t end = start;
        while (end < count && cps[end] != '\n') ++end;
        LineFill line(shaper);
        std::vector<std::pair<uint32_t, bool>> spaces;
        size_t i = start;
        while (i < end) {
            if (cps[i] == ' ') {
                spaces.push_back({FT_Get_Char_Index(face, ' '), true});
                ++i;
                continue;
            }
            std::vector<std::pair<uint32_t, bool>> word;
            // A character the face lacks gets index 0 and is kept, so the face's missing-glyph
            // shape takes its place in the line.
            for (; i < end && cps[i] != ' '; ++i) word.push_back({FT_Get_Char_Index(face, cps[i]), false});
            std::vector<std::pair<uint32_t, bool>> both(spaces);
            both.insert(both.end(), word.begin(), word.end());
            // Spaces count towards the fit: at wrap width 100, a line of 60, a space of 5 and a
            // word of 40 make 105, so the word moves down. Without a visible glyph on the line
            // there is no wrap, which keeps leading spaces.
            if (line.hasVisible() && wrapWidth > 0 && line.widthWith(both) > wrapWidth) {
                lines.push_back(line.take());  // the spaces at a wrap are not drawn
            } else {
                for (const auto& s : spaces) line.add(s.first, true);
            }
            for (const auto& g : word) {
                // Breaks a word longer than a whole line. A glyph wider than wrapWidth still gets
                // a line to itself, because a line with nothing visible is not ended here.
                if (wrapWidth > 0 && line.hasVisible() && line.widthWith({g}) > wrapWidth) lines.push_back(line.take());
                line.add(g.first, false);
            }
            spaces.clear();
        }
        for (const auto& s : spaces) line.add(s.first, true);
        // Pushed even when empty, so blank lines keep their height.
        lines.push_back(line.take());
        start = end + 1;
    }
    return lines;
}

}  // namespace

std::string LabelTTF::fontFileForName(const std::string& fontName, bool* known) {
    std::string name = lowercase(fontName);
    if (endsWith(name, ".ttf")) {
        // Looked up with the caller's spelling, as file names may be case-sensitive. If the asset
        // is not found, the name goes through the rules below, so a missing "Verdana.ttf" is still
        // recognised.
        std::string path = FileUtils::getInstance().fullPathForFilename(fontName);
        if (!path.empty()) {
            if (known) *known = true;
            return path;
        }
    }
    bool bold = name.find("bold") != std::string::npos;
    // rfind() with position 0 can match only at the start, which makes these prefix tests.
    bool recognised = name.rfind("verdana", 0) == 0 || name.rfind("dejavu sans", 0) == 0 || name.rfind("dejavusans", 0) == 0;
    if (known) *known = recognised;
    // Bold applies to recognised names only: "Verdana Bold" gets the bold face, "Arial Bold" the
    // regular one.
    return locateDejaVu(bold && recognised ? kBoldFile : kRegularFile);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextAlignment alignment) {
    auto* label = createAutoreleased<LabelTTF>();
    label->mText = text;
    label->mFontName = fontName;
    label->mFontSize = fontSize;
    label->mDimensions = dimensions;
    label->mAlignment = alignment;
    // A font that cannot be opened does not make create() return null; render() leaves the label
    // without a texture and draw() skips it.
    label->render();
    return label;
}

void LabelTTF::setString(const std::string& text) {
    if (text == mText) return;
    mText = text;
    render();
}

void LabelTTF::setFontName(const std::string& fontName) {
    if (fontName == mFontName) return;
    mFontName = fontName;
    render();
}

void LabelTTF::setFontSize(float points) {
    if (points == mFontSize) return;
    mFontSize = points;
    render();
}

void LabelTTF::setDimensions(const Size& dimensions) {
    if (dimensions == mDimensions) return;
    mDimensions = dimensions;
    render();
}

void LabelTTF::setHorizontalAlignment(TextAlignment alignment) {
    if (alignment == mAlignment) return;
    mAlignment = alignment;
    render();
}

void LabelTTF::draw(RenderContext& ctx, const AffineTransform& nodeToWorld) {
    if (!mTexture) return;
    Sprite::draw(ctx, nodeToWorld);
}

void LabelTTF::render() {
    ++mRenderCount;
    bool known = true;
    std::string path = fontFileForName(mFontName, &known);
    if (!known) {
        // Shared by all labels, so each unknown name is logged once per process.
        static std::set<std::string> reported;
        if (reported.insert(mFontName).second)
            ENGINE_LOG("scalable font '%s': unknown, drawn with DejaVu Sans", mFontName.c_str());
    }
    FT_Face face = FaceCache::instance().face(path);

    float size = mFontSize;
    // The negated comparison also catches NaN, which then becomes the minimum. Only the local size
    // is clamped; getFontSize() goes on returning the requested value.
    if (!(size >= kMinFontSize) || size > kMaxFontSize) {
        ENGINE_LOG("scalable font size %g is out of range, clamped", static_cast<double>(mFontSize));
        size = std::clamp(std::isnan(size) ? kMinFontSize : size, kMinFontSize, kMaxFontSize);
    }
    // An estimate for when no face is usable; the face's own metrics replace it below.
    int lineHeight = static_cast<int>(std::ceil(size * 1.2f));
    // The size is passed in 1/64 point, and at 72 dpi a point is one pixel: 12.5 becomes 800. It
    // is set on each render because another label may have left the shared face at a different
    // size.
    if (!face || FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(size * 64.f)), 72, 72) != 0) {
        setTexture(nullptr);
        // Nothing will be drawn, but the label keeps a size for whatever is laid out around it.
        setTextureRect(Rect(0, 0, mDimensions.width, mDimensions.height > 0 ? mDimensions.height : lineHeight));
        return;
    }
    const FT_Size_Metrics& m = face->size->metrics;
    // Adding 63 rounds up to whole pixels so that the top row is not lost: 700 (10.94) gives 763
    // >> 6 = 11.
    const int ascender = static_cast<int>((m.ascender + 63) >> 6);
    lineHeight = std::max(1, static_cast<int>((m.height + 63) >> 6));

    std::vector<uint32_t> cps = decodeUtf8(mText);
    Shaper shaper(face);
    // Rounded down for wrapping but up for the texture below: a width of 100.5 wraps at 100 and
    // gets 101 pixels.
    const int wrapWidth = mDimensions.width > 0 ? static_cast<int>(std::floor(mDimensions.width)) : 0;
    std::vector<TextLine> lines = breakLines(shaper, face, cps, wrapWidth);

    int textWidth = 0;
    for (const TextLine& l : lines) textWidth = std::max(textWidth, l.width);
    int width = mDimensions.width > 0 ? static_cast<int>(std::ceil(mDimensions.width)) : textWidth;
    int height = mDimensions.height > 0 ? static_cast<int>(std::ceil(mDimensions.height))
                                        : lineHeight * static_cast<int>(lines.size());
    if (width > kMaxImageSide || height > kMaxImageSide) {
        ENGINE_LOG("scalable-font label of %dx%d points cut to %d on a side", width, height, kMaxImageSide);
        width = std::min(width, kMaxImageSide);
        height = std::min(height, kMaxImageSide);
    }
    // A textWidth of 0 means there is nothing visible, as with an empty text or one of spaces
    // only. The texture goes, while the size, including the line height, stays.
    if (width <= 0 || height <= 0 || textWidth <= 0) {
        setTexture(nullptr);
        setTextureRect(Rect(0, 0, static_cast<float>(std::max(width, 0)), static_cast<float>(height)));
        return;
    }

    Image img;
    img.width = width;
    img.height = height;
    // The cast comes first so that the product is computed in size_t and not in int.
    img.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    // Pixels are white even where transparent, so the glyph loop below has only alpha to write.
    for (size_t i = 0; i < img.rgba.size(); i += 4) img.rgba[i] = img.rgba[i + 1] = img.rgba[i + 2] = 255;
    for (size_t k = 0; k < lines.size(); ++k) {
        const TextLine& l = lines[k];
        int shift = 0;
        // Negative when a line is wider than the texture: width 100 and a line of 130 give -15,
        // and both ends are clipped.
        if (mAlignment == TextAlignment::Center) shift = (width - l.width) / 2;
        if (mAlignment == TextAlignment::Right) shift = width - l.width;
        // Image rows count downwards: with an ascender of 19 and a line height of 24 the baselines
        // are at 19, 43 and 67.
        const int baseline = ascender + lineHeight * static_cast<int>(k);  // rows from the top
        for (const PlacedGlyph& p : l.glyphs) {
            const GlyphImage& g = shaper.glyph(p.glyphIndex);
            const int x0 = shift + p.pen + g.left;
            const int y0 = baseline - g.top;
            for (int r = 0; r < g.rows; ++r) {
                int y = y0 + r;
                // Glyphs can reach outside the image, for instance below a fixed height or left of
                // the pen; those pixels are skipped before the index is formed.
                if (y < 0 || y >= height) continue;
                for (int c = 0; c < g.width; ++c) {
                    int x = x0 + c;
                    if (x < 0 || x >= width) continue;
                    uint8_t& a = img.rgba[(static_cast<size_t>(y) * width + x) * 4 + 3];
                    // Neighbouring bitmaps can overlap. Taking the maximum keeps the stronger
                    // coverage, where a plain write would let the empty margin of a later glyph
                    // erase the edge of the one before.
                    a = std::max(a, g.coverage[static_cast<size_t>(r) * g.width + c]);
                }
            }
        }
    }
    Texture2D* tex = Texture2D::createWithImage(img, true);
    setTexture(tex);
    setTextureRect(Rect(0, 0, static_cast<float>(width), static_cast<float>(height)));
}

}  // namespace engine
