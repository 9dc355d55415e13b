#pragma once
// Bitmap fonts in the common text .fnt format: an info line, a common line (lineHeight, base,
// scaleW, scaleH, pages), one page line per picture, char lines and kerning lines. Fonts are
// read once and kept by file name.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "Ref.h"
#include "Texture2D.h"
#include "Types.h"

namespace engine {

struct BitmapGlyph {
    uint32_t id = 0;
    Rect rect;  // in page pixels, origin top-left
    float xOffset = 0.f;  // from the pen to the picture's left edge
    float yOffset = 0.f;  // from the line's top down to the picture's top edge
    float xAdvance = 0.f;
    int page = 0;
};

// What a .fnt text says, before any page picture is loaded.
struct BitmapFontDescription {
    float lineHeight = 0.f;
    float base = 0.f;
    int scaleW = 0;
    int scaleH = 0;
    std::vector<std::string> pageFiles;  // by page id, as written in the file
    std::vector<int> pageLines;          // the line of each page's entry
    std::unordered_map<uint32_t, BitmapGlyph> glyphs;
    std::map<std::pair<uint32_t, uint32_t>, float> kernings;
};

// Parses .fnt text. On a fault returns false with 'errorLine' (1-based; 0 when the fault is not
// on one line) and 'error' saying what is wrong. Never crashes on bad bytes.
bool parseBitmapFontText(const std::string& text, BitmapFontDescription& out, int& errorLine, std::string& error);

class BitmapFont : public Ref {
public:
    // Reads a .fnt by asset name or path and loads its pages from the file's own directory.
    // Null with one log line naming the file (and the line at fault) when it cannot be used.
    // Use BitmapFontCache to share fonts; this always reads the file.
    static BitmapFont* createFromFile(const std::string& file);
    BitmapFont() = default;
    ~BitmapFont() override;
    bool init() { return true; }

    const std::string& getFileName() const { return mFileName; }
    float getLineHeight() const { return mDesc.lineHeight; }
    float getBase() const { return mDesc.base; }
    size_t getPageCount() const { return mPages.size(); }
    Texture2D* getPageTexture(int page) const;
    // Null when the font has no glyph for the code point.
    const BitmapGlyph* glyph(uint32_t codePoint) const;
    size_t glyphCount() const { return mDesc.glyphs.size(); }
    // Extra advance between two code points (0 when the font gives none).
    float kerning(uint32_t first, uint32_t second) const;

    // Logs a missing glyph once per font and code point.
    void noteMissingGlyph(uint32_t codePoint) const;

private:
    std::string mFileName;
    BitmapFontDescription mDesc;
    std::vector<Texture2D*> mPages;  // retained
    mutable std::set<uint32_t> mReportedMissing;
};

// Fonts by the file name they were asked for. A file that fails is remembered too, so it is
// logged once and not read again until the cache is cleared.
class BitmapFontCache {
public:
    static BitmapFontCache& getInstance();
    BitmapFont* fontForFile(const std::string& file);
    void removeFont(const std::string& file);
    void removeAll();
    size_t size() const { return mFonts.size(); }
    ~BitmapFontCache();

private:
    BitmapFontCache() = default;
    std::map<std::string, BitmapFont*> mFonts;  // retained; null for files that failed
};

}  // namespace engine
