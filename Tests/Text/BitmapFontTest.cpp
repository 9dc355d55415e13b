// Reading .fnt files: the fields that matter, and damaged files refused with one line naming them.
#include "TextTestSupport.h"

using namespace engine;
using texttest::fixtureFont;
using texttest::writeFile;

namespace {

// The parser must fill the description from the fixture text alone, without opening the page
// picture or creating a texture.
TEST(BitmapFontParse, ReadsCommonPagesCharsAndKernings) {
    BitmapFontDescription d;
    int line = -1;
    std::string error;
    ASSERT_TRUE(parseBitmapFontText(texttest::fixtureFontText(), d, line, error)) << error;
    EXPECT_EQ(d.lineHeight, 16.f);
    EXPECT_EQ(d.base, 12.f);
    EXPECT_EQ(d.scaleW, 64);
    EXPECT_EQ(d.scaleH, 32);
    // ASSERT rather than EXPECT guards each container whose elements are read next, so a wrong
    // size stops the test instead of indexing past the end.
    ASSERT_EQ(d.pageFiles.size(), 1u);
    EXPECT_EQ(d.pageFiles[0], "fixture page.png");  // quoted, with a space
    EXPECT_EQ(d.pageLines[0], 3);
    ASSERT_EQ(d.glyphs.size(), 5u);
    const BitmapGlyph& b = d.glyphs.at('B');
    EXPECT_EQ(b.rect, Rect(8, 0, 6, 12));
    EXPECT_EQ(b.xOffset, 0.f);
    EXPECT_EQ(b.yOffset, 0.f);
    EXPECT_EQ(b.xAdvance, 7.f);
    const BitmapGlyph& a = d.glyphs.at('A');
    EXPECT_EQ(a.xOffset, 1.f);
    EXPECT_EQ(a.yOffset, 2.f);
    EXPECT_EQ(d.glyphs.at(233).rect.size.height, 14.f);
    ASSERT_EQ(d.kernings.size(), 1u);
    // Kernings are keyed by the ordered pair of code points, here 65 'A' then 86 'V'. The amount
    // is signed, and a negative one pulls the letters together.
    EXPECT_EQ(d.kernings.at({65u, 86u}), -2.f);
}

// The last value on a line touches the carriage return, so a parser that kept it would read
// lineHeight as "9\r" and refuse it as a bad number, just as it refuses "1x".
TEST(BitmapFontParse, ToleratesCrLfUnknownTagsAndKeysInAnyOrder) {
    const char* text =
        "info face=x\r\n"
        "whatever a=b\r\n"
        "common pages=1 base=3 lineHeight=9\r\n"
        "page file=p.png id=0\r\n"
        "char xadvance=4 id=65 width=2 height=3\r\n";
    BitmapFontDescription d;
    int line = 0;
    std::string error;
    ASSERT_TRUE(parseBitmapFontText(text, d, line, error)) << error;
    EXPECT_EQ(d.lineHeight, 9.f);
    EXPECT_EQ(d.pageFiles[0], "p.png");
    EXPECT_EQ(d.glyphs.at('A').xAdvance, 4.f);
    // The char line gives no x or y, so both default to 0. The common line gives no scaleW or
    // scaleH either, and the glyph must not be refused as lying outside its page for that.
    EXPECT_EQ(d.glyphs.at('A').rect, Rect(0, 0, 2, 3));
}

struct BadText {
    // Becomes the suffix of the generated test name, so it must be unique in the suite and hold
    // only letters, digits or underscores.
    const char* name;
    // A std::string and not a char pointer, because the binary case holds NUL bytes that would end
    // a C string early.
    std::string text;
    int line;  // expected fault line (0: not on one line)
    const char* says;
};

std::string withCommon(const std::string& rest) {
    return "common lineHeight=16 base=12 scaleW=64 scaleH=32 pages=1\npage id=0 file=\"p.png\"\n" + rest;
}

class BitmapFontParseBad : public ::testing::TestWithParam<BadText> {};

TEST_P(BitmapFontParseBad, IsRefusedNamingTheLine) {
    const BadText& c = GetParam();
    BitmapFontDescription d;
    // Starts at a value no case expects, so a parser that leaves the line unset fails even where 0
    // is wanted.
    int line = -1;
    std::string error;
    EXPECT_FALSE(parseBitmapFontText(c.text, d, line, error));
    EXPECT_EQ(line, c.line);
    // Only a fragment has to match, which leaves the rest of the wording free to change.
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BitmapFontParseBad,
    ::testing::Values(
        BadText{"Empty", "", 0, "no 'common' line"},
        BadText{"NoCommon", "char id=65 width=1 height=1\n", 1, "before the 'common' line"},
        BadText{"BadNumber", "common lineHeight=1x pages=1\n", 1, "bad number 'lineHeight=1x'"},
        BadText{"EmptyNumber", withCommon("char id= x=0\n"), 3, "bad number 'id='"},
        BadText{"OverflowingNumber", withCommon("char id=99999999999999999999\n"), 3, "bad number"},
        BadText{"ZeroLineHeight", "common lineHeight=0 pages=1\n", 1, "out of range"},
        BadText{"PageIdOutOfRange", "common lineHeight=4 pages=1\npage id=3 file=\"p.png\"\n", 2, "out of range"},
        BadText{"PageWithoutFile", "common lineHeight=4 pages=1\npage id=0\n", 2, "without a file"},
        BadText{"MissingPageLine", "common lineHeight=4 pages=2\npage id=0 file=a.png\nchar id=65\n", 0,
                "page 1 has no 'page' line"},
        BadText{"CharIdOutOfRange", withCommon("char id=2000000 width=1 height=1\n"), 3, "out of range"},
        BadText{"NegativeWidth", withCommon("char id=65 width=-4 height=1\n"), 3, "out of range"},
        BadText{"RectOutsidePage", withCommon("char id=65 x=60 width=8 height=1\n"), 3, "outside its page"},
        BadText{"CharOnMissingPage", withCommon("char id=65 width=1 height=1 page=1\n"), 3, "out of range"},
        BadText{"HugeCharCount", withCommon("chars count=4000000000\n"), 3, "count"},
        BadText{"HugePageCount", "common lineHeight=4 pages=100000\n", 1, "out of range"},
        BadText{"NoChars", withCommon("chars count=0\n"), 0, "no 'char' lines"},
        BadText{"KerningWithoutAmount", withCommon("char id=65\nkerning first=65 second=66\n"), 4, "without amount"},
        BadText{"BinaryForm", std::string("BMF\x03\x01\x00\x00\x00", 8), 0, "binary"}),
    [](const ::testing::TestParamInfo<BadText>& i) { return std::string(i.param.name); });

TEST(BitmapFontParse, SurvivesRandomBytes) {
    // Deterministic noise, with NULs, quotes and '=' sprinkled in, must simply be refused.
    std::string noise;
    uint32_t x = 12345;
    for (int i = 0; i < 20000; ++i) {
        // Unsigned arithmetic wraps, so the same seed gives the same bytes on every platform and a
        // failure can be repeated.
        x = x * 1103515245u + 12345u;
        const char pool[] = "common char page id=\"\n 0123456789x\0\xff";
        // The high bits are used because the low bits of such a generator repeat after a short
        // cycle. sizeof also counts the literal's closing NUL, so NUL can be drawn from two places
        // in the pool.
        noise.push_back(pool[(x >> 16) % (sizeof pool)]);
    }
    BitmapFontDescription d;
    int line = 0;
    std::string error;
    EXPECT_FALSE(parseBitmapFontText(noise, d, line, error));
    EXPECT_FALSE(error.empty());
}

// Loading whole files through the cache.
class BitmapFontFiles : public texttest::NullRenderTest {};

TEST_F(BitmapFontFiles, LoadsTheFixtureWithItsPageAndCachesIt) {
    BitmapFont* font = BitmapFontCache::getInstance().fontForFile(fixtureFont());
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getLineHeight(), 16.f);
    ASSERT_EQ(font->getPageCount(), 1u);
    ASSERT_NE(font->getPageTexture(0), nullptr);
    EXPECT_EQ(font->getPageTexture(0)->getPixelsWide(), 64);
    EXPECT_NE(font->getPageTexture(0)->getHandle(), 0u);
    // A page index past the end gives null and does not reach outside the list.
    EXPECT_EQ(font->getPageTexture(1), nullptr);
    EXPECT_NE(font->glyph('A'), nullptr);
    EXPECT_EQ(font->glyph('z'), nullptr);
    EXPECT_EQ(font->kerning('A', 'V'), -2.f);
    // Kerning depends on the order of the letters, and a pair the file does not list counts as 0.
    EXPECT_EQ(font->kerning('V', 'A'), 0.f);
    EXPECT_EQ(BitmapFontCache::getInstance().fontForFile(fixtureFont()), font);
    // Asking twice for one path must leave one entry. The count also relies on the cache being
    // empty when the test starts.
    EXPECT_EQ(BitmapFontCache::getInstance().size(), 1u);
}

struct BadFile {
    const char* name;
    std::string fnt;  // empty: no file is written
    const char* says;
};

std::string pageNamed(const std::string& page, const std::string& chars = "char id=65 width=4 height=4\n") {
    return "common lineHeight=8 base=6 scaleW=64 scaleH=32 pages=1\npage id=0 file=\"" + page + "\"\n" + chars;
}

// NullRenderTest already brings the test base class, so the parameter comes from
// WithParamInterface; TestWithParam would add a second one.
class BitmapFontBadFile : public texttest::NullRenderTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BitmapFontBadFile, GivesNullAndOneLineNamingTheFile) {
    const BadFile& c = GetParam();
    // A small real picture and a file that only pretends to be one.
    texttest::writePage("small16.png", 16, 16, {});
    writeFile("notapng.png", "this is not a picture");
    std::string file = texttest::scratchDir() + "bad_" + c.name + ".fnt";
    if (!c.fnt.empty()) writeFile("bad_" + std::string(c.name) + ".fnt", c.fnt);

    // Capturing starts after the files are written, so the log holds only what the two loads say.
    rendertest::LogCapture log;
    EXPECT_EQ(BitmapFontCache::getInstance().fontForFile(file), nullptr);
    EXPECT_EQ(LabelBMFont::create("AB", file), nullptr);  // the failure is remembered, not logged again
    std::vector<std::string> lines;
    // Keeps just the lines that name this font file, so other messages cannot upset the count.
    for (const std::string& l : log.lines())
        if (l.find(file) != std::string::npos) lines.push_back(l);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
}

// GlyphBeyondPicture gets past the parser, because 20 + 4 = 24 lies inside the declared 64, and is
// refused only against the real picture, which is 16 wide.
INSTANTIATE_TEST_SUITE_P(
    Faults, BitmapFontBadFile,
    ::testing::Values(BadFile{"Missing", "", "file not found"},
                      BadFile{"Malformed", "common lineHeight=abc\n", "line 1: bad number"},
                      BadFile{"MissingPage", pageNamed("nothere.png"), "line 2: page file 'nothere.png' not found"},
                      BadFile{"PageNotAPicture", pageNamed("notapng.png"), "line 2: page file 'notapng.png' cannot be decoded"},
                      BadFile{"PageOutsideDirectory", pageNamed("../etc/p.png"), "line 2: page file '../etc/p.png' lies outside"},
                      BadFile{"AbsolutePage", pageNamed("/etc/p.png"), "lies outside"},
                      BadFile{"GlyphBeyondPicture", pageNamed("small16.png", "char id=65 x=20 width=4 height=4\n"),
                              "char 65 reaches outside page picture 'small16.png' (16x16)"}),
    [](const ::testing::TestParamInfo<BadFile>& i) { return std::string(i.param.name); });

TEST_F(BitmapFontFiles, AFailedFontIsReadAgainAfterTheCacheIsCleared) {
    fixtureFont();  // the page picture the text names
    std::string file = texttest::scratchDir() + "late.fnt";
    EXPECT_EQ(BitmapFontCache::getInstance().fontForFile(file), nullptr);
    writeFile("late.fnt", texttest::fixtureFontText());
    // The file exists by now, but the remembered failure still answers. Only removeFont makes the
    // cache look at the disk again.
    EXPECT_EQ(BitmapFontCache::getInstance().fontForFile(file), nullptr);
    BitmapFontCache::getInstance().removeFont(file);
    EXPECT_NE(BitmapFontCache::getInstance().fontForFile(file), nullptr);
}

}  // namespace
