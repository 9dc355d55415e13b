// Bitmap-font labels: where each letter goes, wrapping, alignment, colouring and relayout.
// Fixture metrics (see TextTestSupport.h): "AB" is 17 wide (B's advance ends at 17), a space 5,
// so "AB AB" is 39; lines are 16 high and a letter's bottom is line top - yoffset - height.
#include <map>

#include "TextTestSupport.h"

using namespace engine;
using texttest::fixtureFont;
using texttest::kLineHeight;

namespace {

class LabelLayout : public texttest::NullRenderTest {
protected:
    LabelBMFont* label(const std::string& text, float width = 0.f, TextAlignment a = TextAlignment::Left) {
        LabelBMFont* l = LabelBMFont::create(text, fixtureFont(), width, a);
        EXPECT_NE(l, nullptr);
        return l;
    }
    // A letter's picture in the label's own coordinates.
    static Rect letterBox(LabelBMFont* l, size_t i) {
        Sprite* s = l->getLetter(i);
        if (!s) return {};
        return s->boundingBox();
    }
};

TEST_F(LabelLayout, PlacesGlyphsByOffsetAdvanceAndKerning) {
    struct Case {
        const char* text;
        size_t index;
        Rect box;
    };
    const Case cases[] = {
        {"AB", 0, {1, 4, 8, 10}},     // A: pen 0 + xoffset 1; top 16 - 2 - 10
        {"AB", 1, {10, 4, 6, 12}},    // B: pen 10, no offsets, fills the line to its top
        {"AV", 1, {8, 4, 8, 10}},     // kerning A-V pulls V back by 2
        {"VA", 1, {10, 4, 8, 10}},    // no kerning V-A: pen 9 + xoffset 1
        {"A B", 2, {15, 4, 6, 12}},   // the space advances 5
        {"\xC3\xA9" "A", 0, {0, 2, 8, 14}},  // UTF-8 e-acute, a Latin-1 glyph
        {"\xC3\xA9" "A", 1, {10, 4, 8, 10}},
    };
    for (const Case& c : cases) {
        LabelBMFont* l = label(c.text);
        EXPECT_EQ(letterBox(l, c.index), c.box) << c.text << " letter " << c.index;
    }
}

TEST_F(LabelLayout, ContentSizeIsTheLaidOutText) {
    const std::map<std::string, Size> cases = {
        {"AB", {17, kLineHeight}},
        {"", {0, kLineHeight}},
        {"A\nB", {10, 2 * kLineHeight}},
        {"AB ", {17, kLineHeight}},  // trailing spaces add nothing
        {"A\n\n", {10, 3 * kLineHeight}},
    };
    for (const auto& c : cases) {
        LabelBMFont* l = label(c.first);
        EXPECT_EQ(l->getContentSize(), c.second) << '"' << c.first << '"';
    }
}

TEST_F(LabelLayout, DefaultsToCentreAnchorAndCascadingColour) {
    LabelBMFont* l = label("AB");
    EXPECT_EQ(l->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_TRUE(l->isCascadeColorEnabled());
    EXPECT_TRUE(l->isCascadeOpacityEnabled());
}

TEST_F(LabelLayout, WrapsAtSpacesWithinTheWidth) {
    struct Case {
        const char* text;
        float width;
        size_t lines;
        float contentWidth;
    };
    const Case cases[] = {
        {"AB AB AB", 0, 1, 61},   // no width: one line
        {"AB AB AB", 40, 2, 39},  // "AB AB" fits in 40, the third word wraps
        {"AB AB AB", 39, 2, 39},  // exactly the width still fits
        {"AB AB AB", 30, 3, 17},
        {"ABAB", 18, 2, 17},      // a word longer than the width breaks between letters
        {"ABAB", 1, 4, 10},       // every line still takes one letter
        {"AB\nAB AB", 40, 2, 39},
    };
    for (const Case& c : cases) {
        LabelBMFont* l = label(c.text, c.width);
        EXPECT_EQ(l->getLineCount(), c.lines) << c.text << " at " << c.width;
        EXPECT_EQ(l->getContentSize(), Size(c.contentWidth, kLineHeight * c.lines)) << c.text << " at " << c.width;
    }
}

TEST_F(LabelLayout, AWrappedWordStartsItsLineAtTheLeft) {
    LabelBMFont* l = label("AB AB AB", 30);
    // Letters 0, 3 and 6 are the A of each line; lines go down from the top.
    for (size_t line = 0; line < 3; ++line) {
        Rect a = letterBox(l, line * 3);
        EXPECT_EQ(a.origin, Vec2(1, 36 - 16 * static_cast<float>(line))) << "line " << line;
    }
    // The spaces where the lines broke are not drawn.
    ASSERT_NE(l->getLetter(2), nullptr);
    EXPECT_FALSE(l->getLetter(2)->isVisible());
    EXPECT_TRUE(l->getLetter(3)->isVisible());
}

TEST_F(LabelLayout, AlignsEachLineInsideTheLongest) {
    // Lines "AB AB" (39) and "AB" (17): the short line moves by 0, floor(22 / 2) or 22.
    const std::pair<TextAlignment, float> cases[] = {
        {TextAlignment::Left, 0}, {TextAlignment::Center, 11}, {TextAlignment::Right, 22}};
    for (const auto& c : cases) {
        LabelBMFont* l = label("AB AB\nAB", 0, c.first);
        EXPECT_EQ(letterBox(l, 0).origin.x, 1.f);  // the longest line never moves
        EXPECT_EQ(letterBox(l, 6).origin, Vec2(1 + c.second, 4)) << static_cast<int>(c.first);
        EXPECT_EQ(letterBox(l, 7).origin.x, 10 + c.second);
    }
}

TEST_F(LabelLayout, SkipsUnknownGlyphsAndLogsEachOnce) {
    rendertest::LogCapture log;
    LabelBMFont* l = label("AxB");
    EXPECT_EQ(l->getLetter(1), nullptr);
    EXPECT_EQ(letterBox(l, 2).origin.x, 10.f);  // B follows A as if x were not there
    l->setString("xx\xFF");                      // a stray byte decodes to U+FFFD
    label("x");
    EXPECT_EQ(log.countContaining("U+0078"), 1u);
    EXPECT_EQ(log.countContaining("U+FFFD"), 1u);
    for (const std::string& line : log.lines()) {
        if (line.find("U+0078") != std::string::npos) {
            EXPECT_NE(line.find(fixtureFont()), std::string::npos) << line;
        }
    }
}

TEST_F(LabelLayout, LettersAreIndexedByCodePoint) {
    LabelBMFont* l = label("A\nB\xC3\xA9");
    EXPECT_EQ(l->getLetterCount(), 4u);  // A, line break, B, e-acute
    EXPECT_NE(l->getLetter(0), nullptr);
    EXPECT_EQ(l->getLetter(1), nullptr);
    EXPECT_NE(l->getLetter(3), nullptr);
    EXPECT_EQ(l->getLetter(4), nullptr);
}

TEST_F(LabelLayout, RelaysOutOnlyWhenSomethingChanges) {
    LabelBMFont* l = label("AB");
    EXPECT_EQ(l->getLayoutCount(), 1u);
    l->setString("AB");
    l->setWidth(0);
    l->setAlignment(TextAlignment::Left);
    EXPECT_EQ(l->getLayoutCount(), 1u);
    Sprite* b = l->getLetter(1);
    l->setString("AV");
    EXPECT_EQ(l->getLayoutCount(), 2u);
    EXPECT_EQ(l->getLetter(1), b);  // sprites are reused by index
    EXPECT_EQ(letterBox(l, 1), Rect(8, 4, 8, 10));
    l->setWidth(5);
    l->setAlignment(TextAlignment::Right);
    EXPECT_EQ(l->getLayoutCount(), 4u);
    l->setString("A");
    EXPECT_EQ(l->getChildrenCount(), 1u);  // letters past the end go
}

TEST_F(LabelLayout, DrawsOneQuadPerLetterInOneBatch) {
    LabelBMFont* l = label("AB AB");
    l->setAnchorPoint({0, 0});
    l->setPosition(100, 50);
    std::vector<Vertex> v = drawVertices(l);
    // Four drawn letters (the spaces have no picture), four corners each, one texture.
    EXPECT_EQ(mRenderer.lastFrameStats().drawCalls, 1u);
    ASSERT_EQ(v.size(), 16u);
    // The first quad is A: world (101, 54) to (109, 64), texture (0, 0)-(8, 10) of the 64x32 page.
    EXPECT_EQ(v[0].x, 101.f);
    EXPECT_EQ(v[0].y, 54.f);
    EXPECT_EQ(v[3].x, 109.f);
    EXPECT_EQ(v[3].y, 64.f);
    EXPECT_FLOAT_EQ(v[0].u, 0.f);
    EXPECT_FLOAT_EQ(v[0].v, 10.f / 32.f);
    EXPECT_FLOAT_EQ(v[3].u, 8.f / 64.f);
    EXPECT_FLOAT_EQ(v[3].v, 0.f);
}

TEST_F(LabelLayout, ColoursSingleLettersUnderTheLabelsColour) {
    LabelBMFont* l = label("AB");
    l->setColor({255, 255, 0});
    l->getLetter(1)->setColor({255, 0, 0});
    l->setOpacity(128);
    std::vector<Vertex> v = drawVertices(l);
    ASSERT_EQ(v.size(), 8u);
    // Premultiplied: yellow and red at half opacity.
    EXPECT_EQ(v[0].color, Color4B(128, 128, 0, 128));
    EXPECT_EQ(v[4].color, Color4B(128, 0, 0, 128));
}

// The same, drawn offscreen and read back.
class LabelRender : public texttest::TextRenderTest {};

TEST_F(LabelRender, GlyphsLandWhereTheLayoutPutsThemAndWrap) {
    LabelBMFont* l = LabelBMFont::create("AB AB AB", fixtureFont(), 30);
    ASSERT_NE(l, nullptr);
    l->setAnchorPoint({0, 0});
    l->setPosition(20, 100);
    mScene->addChild(l);
    engine::Image img = drawAndRead();
    rendertest::PixelBox white = rendertest::findColor(img, rendertest::kWhite);
    // Three lines of A (8x10 at x 1) and B (6x12 at x 10): 3 * (80 + 72) pixels.
    EXPECT_EQ(white.count, 3 * (80 + 72));
    EXPECT_EQ(white.minX, 21);
    EXPECT_EQ(white.maxX, 35);
    EXPECT_EQ(white.minY, 104);  // the last line's bottom
    EXPECT_EQ(white.maxY, 147);  // B's top on the first line, 48 high in all
}

TEST_F(LabelRender, AColouredLetterKeepsItsOwnPixels) {
    LabelBMFont* l = LabelBMFont::create("AB", fixtureFont(), 0, TextAlignment::Left);
    ASSERT_NE(l, nullptr);
    l->setAnchorPoint({0, 0});
    l->setPosition(40, 40);
    l->getLetter(1)->setColor({255, 0, 0});
    mScene->addChild(l);
    engine::Image img = drawAndRead();
    rendertest::PixelBox red = rendertest::findColor(img, rendertest::kRed);
    rendertest::PixelBox white = rendertest::findColor(img, rendertest::kWhite);
    EXPECT_EQ(red.count, 72);
    EXPECT_EQ(red.minX, 50);
    EXPECT_EQ(red.maxX, 55);
    EXPECT_EQ(red.minY, 44);
    EXPECT_EQ(red.maxY, 55);
    EXPECT_EQ(white.count, 80);
    EXPECT_EQ(white.minX, 41);
    EXPECT_EQ(white.maxX, 48);
}

TEST_F(LabelRender, RightAlignedLinesEndTogether) {
    LabelBMFont* l = LabelBMFont::create("AB AB\nAB", fixtureFont(), 0, TextAlignment::Right);
    ASSERT_NE(l, nullptr);
    l->setAnchorPoint({0, 0});
    l->setPosition(60, 60);
    mScene->addChild(l);
    engine::Image img = drawAndRead();
    // The lower line alone: rows 64..75 hold only its letters, shifted right by 22.
    int minX = 1000, maxX = -1;
    for (int y = 64; y < 76; ++y)
        for (int x = 0; x < img.width; ++x)
            if (rendertest::near(rendertest::pixelAt(img, x, y), rendertest::kWhite)) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
    EXPECT_EQ(minX, 60 + 22 + 1);
    EXPECT_EQ(maxX, 60 + 22 + 15);
}

}  // namespace
