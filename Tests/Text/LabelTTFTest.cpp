// Scalable-font labels: font names, sizes, wrapping, and coverage drawn offscreen.
#include "LabelTTF.h"
#include "TextTestSupport.h"

using namespace engine;

namespace {

// The length test must come first: with a longer tail the unsigned subtraction would wrap and
// compare would throw for a position past the end.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(LabelTTFFonts, GameFontNamesMapToDejaVu) {
    struct Case {
        const char* name;
        const char* file;
        bool known;
    };
    // Names match whatever their case, with a space or a hyphen before the style. An unknown
    // family falls back to the regular face even when its name says bold, as "Comic Bold" shows.
    const Case cases[] = {
        {"verdana", "DejaVuSans.ttf", true},
        {"Verdana", "DejaVuSans.ttf", true},
        {"verdana bold", "DejaVuSans-Bold.ttf", true},
        {"Verdana-Bold", "DejaVuSans-Bold.ttf", true},
        {"Comic Bold", "DejaVuSans.ttf", false},
        {"", "DejaVuSans.ttf", false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected answer, so the check fails if the call never
        // writes it.
        bool known = !c.known;
        std::string file = LabelTTF::fontFileForName(c.name, &known);
        // The leading slash makes the whole file name match, not just the end of a longer one.
        EXPECT_TRUE(endsWith(file, std::string("/") + c.file)) << c.name << " -> " << file;
        EXPECT_EQ(known, c.known) << c.name;
    }
}

class LabelTTFLayout : public texttest::NullRenderTest {};

// Each size is twice the one before. Asking for a growth of 1.7 and not 2 leaves room for rounding
// and hinting, and the first round compares with 0, so it only needs some ink box at all.
TEST_F(LabelTTFLayout, GrowsWithTheFontSize) {
    float lastWidth = 0, lastHeight = 0;
    for (float size : {12.f, 24.f, 48.f}) {
        LabelTTF* l = LabelTTF::create("Hello", "verdana", size);
        ASSERT_NE(l->getTexture(), nullptr) << size;
        Size s = l->getContentSize();
        EXPECT_GT(s.width, lastWidth * 1.7f) << size;
        EXPECT_GT(s.height, lastHeight * 1.7f) << size;
        EXPECT_GE(s.height, size) << size;
        lastWidth = s.width;
        lastHeight = s.height;
    }
}

TEST_F(LabelTTFLayout, WrapsInsideTheDimensionsWidth) {
    LabelTTF* one = LabelTTF::create("Hello", "verdana", 16);
    // Sizes are taken from a measured word and not written as numbers, so the test does not depend
    // on the exact metrics of the font.
    const Size word = one->getContentSize();
    // Five units more than one word leaves no room for a space and a second word, so each word
    // takes its own line. A height of 0 lets the label grow with its lines.
    LabelTTF* l = LabelTTF::create("Hello Hello Hello", "verdana", 16, Size(word.width + 5, 0));
    // With a width given, the label is as wide as that width rounded up to a whole pixel, not as
    // wide as its longest line.
    EXPECT_EQ(l->getContentSize(), Size(std::ceil(word.width + 5), word.height * 3));
    LabelTTF* lines = LabelTTF::create("Hello\nHello", "verdana", 16);
    EXPECT_EQ(lines->getContentSize(), Size(word.width, word.height * 2));
    // When both dimensions are given the box is exactly that size, however little of it the text
    // fills.
    LabelTTF* boxed = LabelTTF::create("Hello", "verdana", 16, Size(200, 100));
    EXPECT_EQ(boxed->getContentSize(), Size(200, 100));
}

TEST_F(LabelTTFLayout, RendersAgainOnlyOnChangeAndDrawsNothingWhenEmpty) {
    LabelTTF* l = LabelTTF::create("Hi", "verdana", 20);
    EXPECT_EQ(l->getRenderCount(), 1u);
    l->setString("Hi");
    l->setFontSize(20);
    EXPECT_EQ(l->getRenderCount(), 1u);
    EXPECT_EQ(drawVertices(l).size(), 4u);
    l->setString("");
    // Emptying the string counts as a change, so the counter rises although the outcome is no
    // texture and no quad.
    EXPECT_EQ(l->getRenderCount(), 2u);
    EXPECT_EQ(l->getTexture(), nullptr);
    EXPECT_TRUE(drawVertices(l).empty());
}

TEST_F(LabelTTFLayout, UnknownFontNamesFallBackWithOneLogLine) {
    rendertest::LogCapture log;
    LabelTTF* a = LabelTTF::create("Hi", "No Such Face 7", 20);
    LabelTTF* b = LabelTTF::create("Hi", "No Such Face 7", 20);
    EXPECT_NE(a->getTexture(), nullptr);
    EXPECT_EQ(a->getContentSize(), b->getContentSize());
    // Two labels share the bad name, so the warning is given per name and not per label. No other
    // test in this file uses this name, which keeps the count at one.
    EXPECT_EQ(log.countContaining("No Such Face 7"), 1u);
}

class LabelTTFRender : public texttest::TextRenderTest {
protected:
    // Pixels lit by the label (any channel above half) and their bounds.
    static rendertest::PixelBox ink(const engine::Image& img) {
        // The wide tolerance lets partly covered pixels at the edges of the letters count as ink.
        return rendertest::findColor(img, rendertest::kWhite, 127);
    }
};

TEST_F(LabelTTFRender, HelloLeavesCoverageInsideItsBox) {
    LabelTTF* l = LabelTTF::create("Hello", "verdana", 32);
    l->setPosition(160, 120);
    mScene->addChild(l);
    engine::Image img = drawAndRead();
    rendertest::PixelBox box = ink(img);
    // The label sits directly in the scene, so its bounding box can be compared with pixel
    // positions.
    Rect bounds = l->boundingBox();
    EXPECT_GT(box.count, 150);
    EXPECT_GE(box.minX, bounds.minX());
    EXPECT_LE(box.maxX, bounds.maxX());
    EXPECT_GE(box.minY, bounds.minY());
    EXPECT_LE(box.maxY, bounds.maxY());
    // The ink spans most of the text's width: five letters, not one.
    EXPECT_GT(box.maxX - box.minX, bounds.size.width * 0.8f);
}

TEST_F(LabelTTFRender, ColourTintsTheCoverage) {
    LabelTTF* l = LabelTTF::create("Hello", "verdana", 32);
    l->setColor({255, 0, 0});
    l->setPosition(160, 120);
    mScene->addChild(l);
    engine::Image img = drawAndRead();
    EXPECT_GT(rendertest::findColor(img, rendertest::kRed).count, 30);
    // Pure red has no green or blue, which puts it 255 away from white in those channels, far
    // beyond the tolerance of 127. Any hit here would be untinted ink.
    EXPECT_EQ(rendertest::findColor(img, rendertest::kWhite, 127).count, 0);
}

TEST_F(LabelTTFRender, AlignsInsideTheDimensions) {
    struct Case {
        TextAlignment alignment;
        float inkCentre;  // expected centre of the ink, as a share of the box width
    };
    const Case cases[] = {{TextAlignment::Left, 0.1f}, {TextAlignment::Center, 0.5f}, {TextAlignment::Right, 0.9f}};
    for (const Case& c : cases) {
        // Takes away the previous case's label, whose ink would otherwise widen the measured box.
        mScene->removeAllChildren();
        LabelTTF* l = LabelTTF::create("Hi", "verdana", 24, Size(200, 40), c.alignment);
        // Anchored at its lower-left corner, the box covers x 50 to 249 and y 100 to 139, the
        // numbers the checks below are built on.
        l->setAnchorPoint({0, 0});
        l->setPosition(50, 100);
        mScene->addChild(l);
        rendertest::PixelBox box = ink(drawAndRead());
        ASSERT_FALSE(box.empty());
        // Turns the middle of the ink into a share of the box width: ink from 140 to 160 has its
        // middle at 150, and (150 - 50) / 200 = 0.5.
        float centre = ((box.minX + box.maxX) * 0.5f - 50) / 200;
        // The tolerance of 0.08 is 16 pixels, which absorbs the width of the text itself but still
        // keeps the three alignments apart.
        EXPECT_NEAR(centre, c.inkCentre, 0.08f) << static_cast<int>(c.alignment);
        EXPECT_GE(box.minX, 50);
        EXPECT_LT(box.maxX, 250);
        EXPECT_GT(box.minY, 100 + 40 - 32);  // text sits at the top of the box
    }
}

}  // namespace
