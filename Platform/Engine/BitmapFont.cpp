/*
 * Reads the text form of a bitmap font, checks it, loads its page pictures and answers glyph and
 * kerning lookups. createFromFile() finds and reads the file, parseBitmapFontText() turns it into
 * a description line by line, and a font object is made only after every page has loaded and every
 * glyph fits its picture. Failures are logged with the line number where one is known.
 * BitmapFontCache keeps one result per file name, failed loads included, and holds a reference on
 * each font.
 */
#include "BitmapFont.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "Files.h"
#include "Image.h"
#include "Log.h"
#include "TextureCache.h"

namespace engine {
namespace {

// Limits that no real font comes near; beyond them the file is taken as damaged.
constexpr size_t kMaxFileBytes = 16u << 20;
constexpr int kMaxPages = 64;
constexpr long kMaxGlyphs = 65536;
constexpr long kMaxKernings = 262144;
constexpr long kMaxCodePoint = 0x10FFFF;
constexpr long kMaxMetric = 32768;  // offsets, advances, line height, kerning amounts

struct Field {
    std::string key;
    std::string value;
};

// One line split into its first word and its key=value pairs, in file order; when a key is
// repeated, find() returns the first.
struct Line {
    std::string tag;
    std::vector<Field> fields;
    const Field* find(const char* key) const {
        for (const Field& f : fields)
            if (f.key == key) return &f;
        return nullptr;
    }
};

// Counting '\r' as space keeps it off the last value of a line in files with CRLF endings. '\n' is
// absent because the text is already split there.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// "tag key=value key="quoted value" ...". Words without '=' carry nothing and are skipped.
Line tokenize(const std::string& text) {
    // For example, page id=0 file="my font.png" gives the tag page and the fields id with 0 and
    // file with my font.png; the quotes are dropped and the space inside them is kept.
    Line line;
    size_t i = 0, n = text.size();
    while (i < n && isSpace(text[i])) ++i;
    size_t start = i;
    while (i < n && !isSpace(text[i])) ++i;
    line.tag = text.substr(start, i - start);
    while (i < n) {
        while (i < n && isSpace(text[i])) ++i;
        if (i >= n) break;
        size_t keyStart = i;
        while (i < n && !isSpace(text[i]) && text[i] != '=') ++i;
        std::string key = text.substr(keyStart, i - keyStart);
        if (i >= n || text[i] != '=') continue;
        ++i;
        std::string value;
        if (i < n && text[i] == '"') {
            size_t close = text.find('"', i + 1);
            // A quote that is never closed takes the rest of the line as its value.
            if (close == std::string::npos) close = n;
            value = text.substr(i + 1, close - i - 1);
            i = close < n ? close + 1 : n;
        } else {
            size_t valueStart = i;
            while (i < n && !isSpace(text[i])) ++i;
            value = text.substr(valueStart, i - valueStart);
        }
        line.fields.push_back({std::move(key), std::move(value)});
    }
    return line;
}

// Reads checked numbers from one line. It holds references only, so both the line and the error
// string must outlive it.
class LineParser {
public:
    LineParser(const Line& line, std::string& error) : mLine(line), mError(error) {}

    // A whole decimal integer within [lo, hi]; absent keys keep 'out' unless required.
    bool integer(const char* key, long lo, long hi, long& out, bool required = false) {
        const Field* f = mLine.find(key);
        if (!f) {
            if (required) mError = std::string("'") + mLine.tag + "' line without " + key;
            return !required;
        }
        const std::string& v = f->value;
        // The length limit comes first and leaves ample room for the largest numbers this format
        // may hold.
        if (v.empty() || v.size() > 12) return bad(key, v);
        errno = 0;
        char* end = nullptr;
        long value = std::strtol(v.c_str(), &end, 10);
        // The whole value must be a number: 12.5 stops at the dot and is refused. strtol skips
        // leading spaces, which a quoted value can contain, so these are tested for separately.
        if (errno != 0 || end != v.c_str() + v.size() || std::isspace(static_cast<unsigned char>(v[0]))) return bad(key, v);
        if (value < lo || value > hi) {
            mError = std::string(key) + "=" + v + " is out of range";
            return false;
        }
        out = value;
        return true;
    }

private:
    bool bad(const char* key, const std::string& v) {
        mError = std::string("bad number '") + key + "=" + v.substr(0, 32) + "'";
        return false;
    }
    const Line& mLine;
    std::string& mError;
};

}  // namespace

// Returns true only for a complete description. On failure error holds the reason and errorLine
// the line counted from 1, or 0 when the fault belongs to no single line; out may then be partly
// filled and must not be used.
bool parseBitmapFontText(const std::string& text, BitmapFontDescription& out, int& errorLine, std::string& error) {
    out = BitmapFontDescription{};
    errorLine = 0;
    error.clear();
    if (text.compare(0, 3, "BMF") == 0) {
        error = "binary font files are not read, only the text form";
        return false;
    }
    if (text.size() > kMaxFileBytes) {
        error = "file too large";
        return false;
    }

    bool haveCommon = false;
    long pages = 0;
    long kerningLines = 0;
    int lineNo = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string::npos) eol = text.size();
        std::string raw = text.substr(pos, eol - pos);
        // Steps over the newline. After a last line without one, pos passes the end and the loop
        // stops.
        pos = eol + 1;
        ++lineNo;
        Line line = tokenize(raw);
        LineParser p(line, error);
        // Ends the parse at the current line. An empty reason keeps the message that integer() has
        // already written.
        auto fail = [&](const std::string& why) {
            if (!why.empty()) error = why;
            errorLine = lineNo;
            return false;
        };

        if (line.tag == "common") {
            if (haveCommon) return fail("second 'common' line");
            long lineHeight = 0, base = 0, scaleW = 0, scaleH = 0;
            // The value used when the line has no pages key.
            pages = 1;
            if (!p.integer("lineHeight", 1, kMaxMetric, lineHeight, true) || !p.integer("base", -kMaxMetric, kMaxMetric, base) ||
                !p.integer("scaleW", 0, kMaxImageSide, scaleW) || !p.integer("scaleH", 0, kMaxImageSide, scaleH) ||
                !p.integer("pages", 1, kMaxPages, pages))
                return fail("");
            out.lineHeight = static_cast<float>(lineHeight);
            out.base = static_cast<float>(base);
            out.scaleW = static_cast<int>(scaleW);
            out.scaleH = static_cast<int>(scaleH);
            // An empty name marks a page whose line has not been seen yet; the duplicate check and
            // the final check both rely on it.
            out.pageFiles.assign(static_cast<size_t>(pages), std::string());
            out.pageLines.assign(static_cast<size_t>(pages), 0);
            haveCommon = true;
        } else if (line.tag == "page") {
            if (!haveCommon) return fail("'page' line before the 'common' line");
            long id = -1;
            if (!p.integer("id", 0, pages - 1, id, true)) return fail("");
            const Field* file = line.find("file");
            if (!file || file->value.empty()) return fail("page " + std::to_string(id) + " without a file");
            if (!out.pageFiles[static_cast<size_t>(id)].empty()) return fail("page " + std::to_string(id) + " given twice");
            out.pageFiles[static_cast<size_t>(id)] = file->value;
            // Kept so that createFromFile() can name this line when the picture turns out to be
            // missing or unusable.
            out.pageLines[static_cast<size_t>(id)] = lineNo;
        } else if (line.tag == "chars" || line.tag == "kernings") {
            // The count only has to be a sensible number; it is not stored, and the limits are
            // enforced on the lines actually read.
            long count = 0;
            if (!p.integer("count", 0, line.tag == "chars" ? kMaxGlyphs : kMaxKernings, count)) return fail("");
        } else if (line.tag == "char") {
            if (!haveCommon) return fail("'char' line before the 'common' line");
            if (static_cast<long>(out.glyphs.size()) >= kMaxGlyphs) return fail("too many chars");
            long id = 0, x = 0, y = 0, w = 0, h = 0, xo = 0, yo = 0, xa = 0, page = 0, chnl = 0;
            // A scale of 0 means the file gave no page size. The largest image side then serves as
            // the limit, and createFromFile() checks against the real picture later.
            long maxX = out.scaleW > 0 ? out.scaleW : kMaxImageSide;
            long maxY = out.scaleH > 0 ? out.scaleH : kMaxImageSide;
            if (!p.integer("id", 0, kMaxCodePoint, id, true) || !p.integer("x", 0, maxX, x) || !p.integer("y", 0, maxY, y) ||
                !p.integer("width", 0, maxX, w) || !p.integer("height", 0, maxY, h) ||
                !p.integer("xoffset", -kMaxMetric, kMaxMetric, xo) || !p.integer("yoffset", -kMaxMetric, kMaxMetric, yo) ||
                !p.integer("xadvance", -kMaxMetric, kMaxMetric, xa) || !p.integer("page", 0, pages - 1, page) ||
                !p.integer("chnl", 0, 255, chnl))
                return fail("");
            // Each number passed its own range, but the sum can still be too large: on a page 256
            // wide, x=250 with width=6 just fits, while width=7 is refused.
            if (x + w > maxX || y + h > maxY)
                return fail("char " + std::to_string(id) + " reaches outside its page (" + std::to_string(maxX) + "x" +
                            std::to_string(maxY) + ")");
            BitmapGlyph g;
            g.id = static_cast<uint32_t>(id);
            g.rect = Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
            g.xOffset = static_cast<float>(xo);
            g.yOffset = static_cast<float>(yo);
            g.xAdvance = static_cast<float>(xa);
            g.page = static_cast<int>(page);
            // A later line with the same id replaces the earlier glyph.
            out.glyphs[g.id] = g;
        } else if (line.tag == "kerning") {
            // Lines are counted rather than stored pairs, so repeated pairs and zero amounts use
            // up the limit too.
            if (++kerningLines > kMaxKernings) return fail("too many kerning lines");
            long first = 0, second = 0, amount = 0;
            if (!p.integer("first", 0, kMaxCodePoint, first, true) || !p.integer("second", 0, kMaxCodePoint, second, true) ||
                !p.integer("amount", -kMaxMetric, kMaxMetric, amount, true))
                return fail("");
            // Zero need not be stored, since kerning() answers 0 for a pair it does not find.
            if (amount != 0)
                out.kernings[{static_cast<uint32_t>(first), static_cast<uint32_t>(second)}] = static_cast<float>(amount);
        }
        // 'info' and anything unknown carry nothing we draw with.
    }

    // These checks concern the file as a whole, so errorLine stays 0.
    if (!haveCommon) {
        error = "no 'common' line";
        return false;
    }
    for (size_t i = 0; i < out.pageFiles.size(); ++i)
        if (out.pageFiles[i].empty()) {
            error = "page " + std::to_string(i) + " has no 'page' line";
            return false;
        }
    if (out.glyphs.empty()) {
        error = "no 'char' lines";
        return false;
    }
    return true;
}

// BitmapFont

namespace {
// Keeps the final slash so a page name can be appended directly: fonts/a.fnt gives fonts/, and
// a.fnt gives an empty string.
std::string directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Page names come from the file; keep them inside the font's own directory.
bool isSafePageName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos || name.find('\0') != std::string::npos)
        return false;
    // Walks the parts between slashes and refuses one that is exactly two dots. So a/../b.png is
    // refused, while a..b.png passes because its dots are only part of a name.
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}
}  // namespace

BitmapFont::~BitmapFont() {
    for (Texture2D* t : mPages)
        if (t) t->release();
}

BitmapFont* BitmapFont::createFromFile(const std::string& file) {
    auto failAt = [&file](int line, const std::string& why) -> BitmapFont* {
        if (line > 0)
            ENGINE_LOG_ERROR("bitmap font '%s' line %d: %s", file.c_str(), line, why.c_str());
        else
            ENGINE_LOG_ERROR("bitmap font '%s': %s", file.c_str(), why.c_str());
        return nullptr;
    };

    FileUtils& files = FileUtils::getInstance();
    std::string path = files.fullPathForFilename(file);
    if (path.empty()) return failAt(0, "file not found");
    std::vector<uint8_t> bytes;
    if (!readWholeFile(path, bytes)) return failAt(0, "file cannot be read");
    if (bytes.size() > kMaxFileBytes) return failAt(0, "file too large");

    BitmapFontDescription desc;
    int errorLine = 0;
    std::string error;
    if (!parseBitmapFontText(std::string(bytes.begin(), bytes.end()), desc, errorLine, error))
        return failAt(errorLine, error);

    std::vector<RefPtr<Texture2D>> pages;
    // Taken from the resolved path, not from the name asked for, so pages are looked up beside the
    // font file that was really read.
    std::string dir = directoryOf(path);
    for (size_t i = 0; i < desc.pageFiles.size(); ++i) {
        const std::string& name = desc.pageFiles[i];
        int line = desc.pageLines[i];
        if (!isSafePageName(name)) return failAt(line, "page file '" + name + "' lies outside the font's directory");
        std::string pagePath = dir + name;
        // Tested before loading so that the log can tell a missing picture from one that cannot be
        // decoded.
        if (files.fullPathForFilename(pagePath).empty()) return failAt(line, "page file '" + name + "' not found");
        Texture2D* tex = TextureCache::getInstance().addImage(pagePath);
        if (!tex) return failAt(line, "page file '" + name + "' cannot be decoded");
        pages.emplace_back(tex);
    }
    // The rectangles were checked against scaleW/scaleH; the pictures themselves must hold them too.
    for (const auto& entry : desc.glyphs) {
        const BitmapGlyph& g = entry.second;
        Texture2D* tex = pages[static_cast<size_t>(g.page)].get();
        // A page declared 512 wide may come with a picture of 256; a glyph at x=300 passed the
        // parser but is refused here. The page's line is reported, as glyph lines are not kept.
        if (g.rect.maxX() > tex->getPixelsWide() || g.rect.maxY() > tex->getPixelsHigh())
            return failAt(desc.pageLines[static_cast<size_t>(g.page)],
                          "char " + std::to_string(g.id) + " reaches outside page picture '" +
                              desc.pageFiles[static_cast<size_t>(g.page)] + "' (" + std::to_string(tex->getPixelsWide()) +
                              "x" + std::to_string(tex->getPixelsHigh()) + ")");
    }

    auto* font = createAutoreleased<BitmapFont>();
    font->mFileName = file;
    font->mDesc = std::move(desc);
    for (auto& t : pages) {
        // mPages holds plain pointers, so the font takes its own reference on each texture; the
        // destructor gives it back.
        t->retain();
        font->mPages.push_back(t.get());
    }
    return font;
}

Texture2D* BitmapFont::getPageTexture(int page) const {
    if (page < 0 || static_cast<size_t>(page) >= mPages.size()) return nullptr;
    return mPages[static_cast<size_t>(page)];
}

// The pointer leads into the font's own table, so it must not be used after the font is gone. Null
// means the font has no such glyph.
const BitmapGlyph* BitmapFont::glyph(uint32_t codePoint) const {
    auto it = mDesc.glyphs.find(codePoint);
    return it == mDesc.glyphs.end() ? nullptr : &it->second;
}

float BitmapFont::kerning(uint32_t first, uint32_t second) const {
    if (mDesc.kernings.empty()) return 0.f;
    // The order of the pair matters: A before V and V before A are separate entries.
    auto it = mDesc.kernings.find({first, second});
    return it == mDesc.kernings.end() ? 0.f : it->second;
}

void BitmapFont::noteMissingGlyph(uint32_t codePoint) const {
    // A flood of strange text must not flood the log; after this many distinct ones stay quiet.
    constexpr size_t kMaxReported = 256;
    // insert() reports whether the code point is new, so each one is logged once at most. Once 256
    // are held, nothing more is added or logged.
    if (mReportedMissing.size() >= kMaxReported || !mReportedMissing.insert(codePoint).second) return;
    ENGINE_LOG("bitmap font '%s': no glyph for U+%04X, skipped", mFileName.c_str(), static_cast<unsigned>(codePoint));
}

// BitmapFontCache

BitmapFontCache& BitmapFontCache::getInstance() {
    static BitmapFontCache cache;
    return cache;
}

// No release at exit: the textures and their renderer may be gone already.
BitmapFontCache::~BitmapFontCache() = default;

BitmapFont* BitmapFontCache::fontForFile(const std::string& file) {
    auto it = mFonts.find(file);
    // The entry may be null: that is a load that failed earlier, and it is answered without trying
    // again.
    if (it != mFonts.end()) return it->second;
    BitmapFont* font = BitmapFont::createFromFile(file);
    // The cache's own reference, given back by removeFont() or removeAll().
    if (font) font->retain();
    // A failure is stored as well, so a broken font is read and logged once and not at every
    // request. Removing its entry allows another try.
    mFonts[file] = font;
    return font;
}

void BitmapFontCache::removeFont(const std::string& file) {
    auto it = mFonts.find(file);
    if (it == mFonts.end()) return;
    // Gives up only the cache's reference, so a font retained elsewhere lives on; the next
    // fontForFile() loads a new one.
    if (it->second) it->second->release();
    mFonts.erase(it);
}

void BitmapFontCache::removeAll() {
    for (auto& entry : mFonts)
        if (entry.second) entry.second->release();
    mFonts.clear();
}

}  // namespace engine
