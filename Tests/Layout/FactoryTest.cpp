// The node factory: sprites, containers, labels with the text-size rules, buttons, progress bars,
// sprites that load in the background, and the process-wide defaults.
#include <chrono>
#include <thread>

#include "LayoutTestSupport.h"
#include "LoadingScreen.h"
#include "VexaLoadableSprite.h"
#include "moga/VexaMoga.h"

using namespace layouttest;

namespace {

// Scene, window, log lines and reports come from LayoutFixture; this class adds a parent builder,
// a bounded wait for background loading and a log lookup. Sizes checked with getWTotal and
// getHTotal are on screen, with the scales of the nodes above multiplied in, while boundingBox and
// getPosition are in the parent's own coordinates. A test with a scaled parent therefore mixes
// both units.
class FactoryTest : public LayoutFixture {
protected:
    // A plain parent of the given size, in the scene so nothing is released under the test.
    engine::Node* parentOf(float w, float h, float sx = 1.f, float sy = 1.f) {
        // The size is set before scaling, so the on-screen size is w times sx by h times sy: 400 x
        // 300 with scales 2 and 1 covers 800 x 300.
        engine::Node* n = engine::Node::create();
        n->setContentSize({w, h});
        n->setScale(sx, sy);
        scene->addChild(n);
        return n;
    }

    // Frames until the loadable sprite is done, giving the worker thread a moment between them.
    static void waitForLoad(VexaLoadableSprite* s) {
        // Gives up after 2000 rounds, at least four seconds of sleeping, and says nothing when it
        // does. The caller has to assert that isLoading() is false before it checks the picture.
        // The sprite must stay attached to its parent meanwhile, as the raw pointer is read on
        // every round.
        for (int i = 0; i < 2000 && s->isLoading(); ++i) {
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // Looks at logLines only. What arrives in reports is a separate channel, so a message found
    // here says nothing about the other.
    bool logged(const std::string& line) const { return has(logLines, line); }
};

}  // namespace

TEST_F(FactoryTest, AMissingImageAddsNothingAndLogsTheFile) {
    engine::Node* parent = parentOf(400, 300);
    struct Case {
        const char* name;
        std::function<engine::Node*()> make;
    };
    // The std::function return type lets calls that give a Sprite or a ProgressTimer share one
    // table as plain nodes. Each lambda holds parent by reference and runs only when the loop
    // calls make(), so nothing is created while the table is built.
    const Case cases[] = {
        {"addSprite", [&] { return VUU::addSprite(parent, "nope.png", LAYOUT_DEFAULT, 1); }},
        {"addSpriteStreched", [&] { return VUU::addSpriteStreched(parent, "nope.png", LAYOUT_DEFAULT, 1); }},
        {"fill parent", [&] { return VUU::addSprite_FillParent(parent, "nope.png", 1); }},
        {"fill parent, no stretch", [&] { return VUU::addSprite_FillParent_DontStretch(parent, "nope.png", 1); }},
        {"progress bar",
         [&] {
             return VUU::addProgressTimer(parent, "nope.png", LAYOUT_CENTER, LAYOUT_CENTER, {1, 1}, 1, false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case expects the same line, so one left over from the case before would make this
        // one pass without logging anything.
        logLines.clear();
        EXPECT_EQ(c.make(), nullptr);
        EXPECT_EQ(parent->getChildrenCount(), 0u);
        EXPECT_TRUE(logged("Could not create Sprite for file, nope.png doesnt exist?"));
    }
    // A file that cannot be found is logged but not reported. This has to be checked before the
    // calls below, which fill reports on purpose.
    EXPECT_TRUE(reports.empty());

    // An empty name and a null parent count as wrong use by the caller: they also return null, but
    // through reports. The final child count shows that none of these calls left a half-built node
    // behind.
    EXPECT_EQ(VUU::addSprite(parent, "", LAYOUT_DEFAULT, 1), nullptr);
    EXPECT_TRUE(reported("in addSpriteIMPL: texture name is null!"));
    EXPECT_EQ(VUU::addSprite(nullptr, "icon.png", LAYOUT_DEFAULT, 1), nullptr);
    EXPECT_TRUE(reported("in addSpriteIMPL: parent node should always exist!"));
    EXPECT_EQ(VUU::addProgressTimer(nullptr, "icon.png", LAYOUT_CENTER, LAYOUT_CENTER, {1, 1}, 1, false), nullptr);
    EXPECT_TRUE(reported("in addProgressTimerIMPL: parent node should always exist!"));
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(FactoryTest, SpritesAreFittedOrStretchedIntoTheirBoxAndAddedWithTheirZOrder) {
    engine::Node* parent = parentOf(400, 300, 2, 1);
    // The box is half of 800 x 300, so 400 x 150. The 200 x 50 picture can grow by 2 in width and
    // by 3 in height; the smaller factor wins and leaves 50 points of the box height unused.
    engine::Sprite* kept = VUU::addSprite(parent, "pic200x50.png", {0, 0}, {0, 0}, {0.5f, 0.5f}, 7, false);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->getParent(), parent);
    EXPECT_EQ(kept->getZOrder(), 7);
    EXPECT_FLOAT_EQ(VUU::getWTotal(kept), 400.f);  // half of the 800 wide parent, 4:1 kept
    EXPECT_FLOAT_EQ(VUU::getHTotal(kept), 100.f);
    EXPECT_NEAR(kept->boundingBox().minX(), 0.f, 1e-3);
    EXPECT_NEAR(kept->boundingBox().minY(), 0.f, 1e-3);

    engine::Sprite* stretched = VUU::addSpriteStreched(
        parent, "pic200x50.png", VexaLayout(LAYOUT_TOP_RIGHT, LAYOUT_TOP_RIGHT, {0.5f, 0.5f}, false), 2);
    ASSERT_NE(stretched, nullptr);
    // The same 400 x 150 box is now filled on both axes, so the 4:1 shape is given up.
    EXPECT_FLOAT_EQ(VUU::getWTotal(stretched), 400.f);
    EXPECT_FLOAT_EQ(VUU::getHTotal(stretched), 150.f);
    // The right edge is 400 and not 800, because boundingBox is measured inside the parent, before
    // its horizontal scale of 2.
    EXPECT_NEAR(stretched->boundingBox().maxX(), 400.f, 1e-3);
    EXPECT_NEAR(stretched->boundingBox().maxY(), 300.f, 1e-3);

    engine::Sprite* filled = VUU::addSprite_FillParent(parent, "icon.png", -1);
    ASSERT_NE(filled, nullptr);
    EXPECT_EQ(filled->getZOrder(), -1);
    // The square icon takes the parent's full on-screen size, while its position stays the
    // parent's unscaled centre, (200, 150).
    EXPECT_FLOAT_EQ(VUU::getWTotal(filled), 800.f);
    EXPECT_FLOAT_EQ(VUU::getHTotal(filled), 300.f);
    EXPECT_EQ(filled->getPosition(), engine::Vec2(200, 150));
    EXPECT_TRUE(reports.empty());
}

TEST_F(FactoryTest, FillingWithoutStretchingCoversTheParentTopAlignedOrCentred) {
    struct Case {
        const char* name;
        engine::Size parent;
        const char* file;
        bool topAligned;
    };
    // Covering takes the larger of the two scale factors, where fitting takes the smaller. For 400
    // x 300 the 200 x 50 picture needs 2 in width and 6 in height, so it becomes 1200 x 300. For
    // 800 x 100 it needs 4 and 2, so it becomes 800 x 200 and sticks out 50 points above and
    // below.
    const Case cases[] = {
        {"height decides", {400, 300}, "pic200x50.png", true},
        {"width decides", {800, 100}, "pic200x50.png", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Node* parent = parentOf(c.parent.width, c.parent.height);
        engine::Sprite* s = VUU::addSprite_FillParent_DontStretch(parent, c.file, 0);
        ASSERT_NE(s, nullptr);
        // Equal scales prove that the picture was enlarged as a whole; the four edge checks then
        // prove that no strip of the parent stays bare.
        EXPECT_FLOAT_EQ(s->getScaleX(), s->getScaleY());
        engine::Rect b = s->boundingBox();
        EXPECT_LE(b.minX(), 0.01f);
        EXPECT_GE(b.maxX(), c.parent.width - 0.01f);
        EXPECT_LE(b.minY(), 0.01f);
        EXPECT_GE(b.maxY(), c.parent.height - 0.01f);
        // Top-aligned when the height decides, centred when the width does.
        float expectedY = c.topAligned ? b.maxY() : b.midY();
        // expectedY holds what was measured, the top edge or the centre of the picture; wantedY is
        // the matching line of the parent.
        float wantedY = c.topAligned ? c.parent.height : c.parent.height * 0.5f;
        EXPECT_NEAR(expectedY, wantedY, 1e-3);
        EXPECT_NEAR(b.midX(), c.parent.width * 0.5f, 1e-3);
    }
}

TEST_F(FactoryTest, TextSizesFollowTheWindowHeight) {
    struct Case {
        const char* name;
        engine::Size window;
        FONTSIZE::FontSizeEnum size;
        float parentScale;
        float totalScale;
    };
    // The last column is the table value of the size times a window factor: 1.5 at 1280 x 720, and
    // 1.6 at both 720 x 1280 and 1024 x 768. The factor is thus not one fixed proportion of the
    // height, as 1280 and 768 share it.
    const Case cases[] = {
        {"landscape 720, size 4", {1280, 720}, FONTSIZE::FONTSIZE_4, 1.f, 0.4f * 1.5f},
        {"portrait 1280, size 4", {720, 1280}, FONTSIZE::FONTSIZE_4, 1.f, 0.4f * 1.6f},
        {"landscape 720, size 9, scaled parent", {1280, 720}, FONTSIZE::FONTSIZE_9, 2.f, 0.9f * 1.5f},
        {"landscape 768, size 1", {1024, 768}, FONTSIZE::FONTSIZE_1, 1.f, 0.27f * 1.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The window comes first because the label takes its scale from the window size at the
        // moment it is made.
        useWindow(c.window.width, c.window.height);
        engine::Node* parent = parentOf(400, 300, c.parentScale, c.parentScale);
        engine::LabelBMFont* label = VUU::addLabel(parent, "AB", LAYOUT_CENTER, LAYOUT_CENTER, c.size, 3, false);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getZOrder(), 3);
        // The total includes the parent. In the size 9 case the wanted 1.35 under a parent scaled
        // by 2 leaves the label with a scale of its own of 0.675.
        EXPECT_NEAR(VUU::getScaleFactorTotalY(label), c.totalScale, 1e-4);
        EXPECT_FLOAT_EQ(label->getScaleX(), label->getScaleY());
        EXPECT_EQ(label->getPosition(), engine::Vec2(200, 150));
    }
    // Calling it again for the same window does not compound.
    useWindow(1280, 720);
    VUU::initVUU();
    // 0.4 times 1.5 is 0.6. If the factor were applied a second time to the stored table, this
    // would read 0.9.
    EXPECT_FLOAT_EQ(VUU::getFontSizeScale(FONTSIZE::FONTSIZE_4), 0.6f);
    EXPECT_FLOAT_EQ(VUU::getFontSizeTTF(FONTSIZE::FONTSIZE_4), 30.f);
}

TEST_F(FactoryTest, ALabelThatWouldBeUnderThirteenPointsGrowsToThirteen) {
    useWindow(640, 480);  // factor 1: size 0 is a total scale of 0.2, 9.6 points for the 48 high font
    engine::Node* parent = parentOf(400, 300);
    engine::LabelBMFont* label =
        VUU::addLabel(parent, "AB", LAYOUT_CENTER, LAYOUT_CENTER, FONTSIZE::FONTSIZE_0, 1, false);
    ASSERT_NE(label, nullptr);
    // The floor applies to the height on screen: 13 divided by the font's 48 gives a scale of
    // about 0.271 in place of 0.2. Width follows by the same factor, so the letters keep their
    // shape.
    EXPECT_NEAR(VUU::getHTotal(label), 13.f, 1e-4);
    EXPECT_FLOAT_EQ(label->getScaleX(), label->getScaleY());

    // Size 10 leaves a label as it is.
    label->setScale(0.5f);
    // At 0.5 the label is 24 points high, well above the floor of 13, so an unchanged scale here
    // comes from the size value alone.
    VUU::setTextSize(label, FONTSIZE::FONTSIZE_KEEP);
    EXPECT_FLOAT_EQ(label->getScaleX(), 0.5f);
    EXPECT_TRUE(reports.empty());
}

TEST_F(FactoryTest, TextSizeReportsWhatItCannotDo) {
    engine::Node* parent = parentOf(400, 300);
    engine::LabelBMFont* label = VUU::addLabel(parent, "AB", LAYOUT_CENTER, LAYOUT_CENTER, {1, 1}, 1, false);
    ASSERT_NE(label, nullptr);
    // A scale of 0.005 already counts as near zero. setTextSize then reports and returns without
    // touching the label, so the caller keeps whatever scale it had set.
    label->setScale(0.005f);
    VUU::setTextSize(label, FONTSIZE::FONTSIZE_4);
    EXPECT_TRUE(reported("hard to scale font, current scale is near zero or negative!"));
    EXPECT_FLOAT_EQ(label->getScaleX(), 0.005f);  // it stops there

    engine::Node* picture = engine::Node::create();
    picture->setContentSize({100, 50});
    VexaButton* button = VexaButton::create(picture, nullptr, 0, 0, nullptr, 1);
    parent->addChild(button);
    engine::LabelBMFont* onButton = VUU::createLabel("AB");
    // The label has to hang below the button before it is resized, since the warning concerns a
    // label that has a button above it.
    button->addChild(onButton);
    // Starting at 0.1 makes size 4, a total of 0.6 in this window, an enlargement. Unlike the
    // near-zero case, the report does not stop the change.
    onButton->setScale(0.1f);
    VUU::setTextSize(onButton, FONTSIZE::FONTSIZE_4);
    EXPECT_TRUE(reported("TRYING TO SCALE FONT TO BE BIGGER THAN THE VEXABUTTON IS! CANT DO THAT!"));
    EXPECT_NEAR(VUU::getScaleFactorTotalY(onButton), 0.6f, 1e-4);  // and carries on

    // The two expected reports are dropped so that the last check sees only what shrinking from 1
    // to 0.6 produces.
    reports.clear();
    onButton->setScale(1.f);
    VUU::setTextSize(onButton, FONTSIZE::FONTSIZE_4);  // smaller is fine
    EXPECT_TRUE(reports.empty());
}

TEST_F(FactoryTest, LabelsFittedIntoABoxKeepTheirAspectRatio) {
    engine::Node* parent = parentOf(400, 300);
    // The box is half of 400 x 300, so 200 x 150. Both sides must stay within it and at least one
    // must reach it; without the second condition a label that is far too small would pass.
    engine::LabelBMFont* label =
        VUU::addLabel(parent, "ABCD", {0, 1}, {0, 1}, {0.5f, 0.5f}, 1, true, engine::TextAlignment::Left, {0, 0});
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "ABCD");
    EXPECT_EQ(label->getAlignment(), engine::TextAlignment::Left);
    EXPECT_EQ(label->getFntFile(), fontFile());
    EXPECT_FLOAT_EQ(label->getScaleX(), label->getScaleY());
    EXPECT_TRUE(VUU::getWTotal(label) <= 200.f + 1e-3 && VUU::getHTotal(label) <= 150.f + 1e-3);
    EXPECT_TRUE(std::fabs(VUU::getWTotal(label) - 200.f) < 1e-3 || std::fabs(VUU::getHTotal(label) - 150.f) < 1e-3);
    EXPECT_EQ(label->getAnchorPoint(), engine::Vec2(0, 0));
}

TEST_F(FactoryTest, MultiLineLabelsWrapAtTheWidthAndScaleOneLineToTheGivenHeight) {
    engine::Node* parent = parentOf(400, 300, 2, 2);  // 800 x 600 on screen
    struct Case {
        std::string text;
        std::string laidOut;
        size_t lines;
    };
    // The laid-out string is not the input: each line break adds one space at the end, so
    // "A\nB\nC" comes back with two. Code that compares getString() with the text it passed in has
    // to allow for that.
    const Case cases[] = {
        {"AB\nCD", "AB\nCD ", 2},
        {"A\nB\nC", "A\nB\nC  ", 3},
        {"ABCD", "ABCD", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine::LabelBMFont* label =
            VUU::addLabelMultiLine(parent, c.text, LAYOUT_CENTER, LAYOUT_CENTER, {0.5f, 0.05f}, 1, false);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), c.laidOut);
        EXPECT_FLOAT_EQ(label->getWidth(), 400.f);  // half of the on-screen width
        EXPECT_EQ(label->getLineCount(), c.lines);
        // One line is 0.05 of 600 points high on screen.
        EXPECT_NEAR(VUU::getHTotal(label), 30.f * static_cast<float>(c.lines), 1e-3);
    }
    // The width is still a fraction of the parent, but the line height is given in on-screen
    // points. Under a parent scaled by 2, a 48 high font needs a scale of its own of 0.5 to show
    // 48.
    engine::LabelBMFont* pixels =
        VUU::addLabelMultiLineHeightInPixels(parent, "A B", {0, 0}, {0, 0}, 0.25f, 48, 1, false);
    ASSERT_NE(pixels, nullptr);
    EXPECT_NEAR(VUU::getHTotal(pixels), 48.f, 1e-3);
    EXPECT_NEAR(pixels->boundingBox().minX(), 0.f, 1e-3);

    // This variant attaches the label to nothing, so the RefPtr is what keeps it alive through the
    // checks. With no parent scale to take out, getScaleY() alone gives the size on screen.
    engine::RefPtr<engine::LabelBMFont> small(VUU::createLabelMultiLine("AB", 100, 8));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->getParent(), nullptr);
    EXPECT_FLOAT_EQ(small->getWidth(), 100.f);
    EXPECT_NEAR(small->getScaleY() * kFontLineHeight, 13.f, 1e-4);  // never under 13 points
    // 96 is above the floor and is used as given: 96 over the font's 48 is a scale of 2.
    engine::RefPtr<engine::LabelBMFont> big(VUU::createLabelMultiLine("AB", 100, 96));
    EXPECT_FLOAT_EQ(big->getScaleY(), 2.f);
}

TEST_F(FactoryTest, ScalableFontLabelsTakeTheirPointSizeFromTheTable) {
    engine::Node* parent = parentOf(400, 300, 2, 2);
    engine::LabelTTF* label =
        VUU::addLabelTTF(parent, "Hello", VexaTextLayout({0.5f, 0}, {0.5f, 0}, FONTSIZE::FONTSIZE_2, false), 4);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getFontName(), "verdana");
    // 11 times 1.5 is 16.5 points on screen; halved for the parent's scale of 2, the label itself
    // gets 8.25.
    EXPECT_FLOAT_EQ(label->getFontSize(), 11.f * 1.5f / 2.f);  // the parent's scale is taken out
    EXPECT_EQ(label->getZOrder(), 4);
    EXPECT_NEAR(label->boundingBox().minY(), 0.f, 1e-3);

    engine::LabelTTF* kept =
        VUU::addLabelTTF(parent, "Hi", VexaTextLayout(LAYOUT_CENTER, LAYOUT_CENTER, FONTSIZE::FONTSIZE_KEEP, false), 1);
    ASSERT_NE(kept, nullptr);
    // With FONTSIZE_KEEP the label's own point size is 13, even below the parent scaled by 2 where
    // size 2 came to 8.25.
    EXPECT_FLOAT_EQ(kept->getFontSize(), 13.f);
}

TEST_F(FactoryTest, ButtonPicturesCoverTheirBoxAndButtonsRegisterWithTheScreenAboveThem) {
    uitest::JournalScreen* screen = addTopmost("menu");
    engine::Node* content = screen->getContentLayer();  // 1280 x 720
    // The position is a fraction of the layer: 0.25 of 1280 and 0.5 of 720 put the centre at (320,
    // 360). Creating the button also enters it in the screen's getMogaButtons(), with no separate
    // call.
    VexaButton* b = VUU::addVexaButton(content, "menu/button_dazi_128_big.png", "btn_pressed.png", screen, 5,
                                       {0.25f, 0.5f}, LAYOUT_CENTER, {0.2f, 0.2f}, 4, false);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getZOrder(), 4);
    EXPECT_EQ(b->getIdentifier(), 5);
    ASSERT_NE(b->getSelectedNode(), nullptr);
    // A 128 x 64 picture into 256 x 144: the width decides.
    EXPECT_FLOAT_EQ(VUU::getWTotal(b), 256.f);
    EXPECT_FLOAT_EQ(VUU::getHTotal(b), 128.f);
    engine::Vec2 c = centreOf(b);
    EXPECT_NEAR(c.x, 320.f, 1e-3);
    EXPECT_NEAR(c.y, 360.f, 1e-3);
    ASSERT_EQ(screen->getMogaButtons().size(), 1u);
    EXPECT_EQ(screen->getMogaButtons()[0], b);

    // The box is 128 x 72, so the square icon is held to 72 by the height. A null second picture
    // gives a button without a selected node, which callers of getSelectedNode() must expect.
    VexaButton* corner =
        VUU::addVexaButton(content, "icon.png", nullptr, screen, 6, VexaLayout({0, 0}, {0, 0}, {0.1f, 0.1f}, false), 1);
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->getSelectedNode(), nullptr);
    c = centreOf(corner);  // a 72 x 72 picture with its lower-left corner on the screen's
    EXPECT_NEAR(c.x, 36.f, 1e-3);
    EXPECT_NEAR(c.y, 36.f, 1e-3);
    EXPECT_EQ(screen->getMogaButtons().size(), 2u);

    // Relaying out moves it without registering it again.
    VUU::relayoutButton(corner, VexaLayout({1, 1}, {1, 1}, {0.2f, 0.2f}, false));
    // The new box is 256 x 144 and the icon becomes 144 square, so with its corner in the top
    // right of the layer its centre lies 72 in from both edges.
    c = centreOf(corner);
    EXPECT_NEAR(c.x, 1280.f - 72.f, 1e-3);
    EXPECT_NEAR(c.y, 720.f - 72.f, 1e-3);
    EXPECT_EQ(screen->getMogaButtons().size(), 2u);
}

TEST_F(FactoryTest, AButtonUnderANodeNotYetBelowAScreenIsNotRegisteredForTheController) {
    uitest::JournalScreen* screen = addTopmost("menu");
    // The panel takes its size from the content layer but is not attached to it, so at this point
    // there is no screen above the panel.
    engine::Node* panel = VUU::createNodeDontAdd(screen->getContentLayer(), {0.5f, 0.5f});
    VexaButton* b = VUU::addVexaButton(panel, "icon.png", nullptr, screen, 1, LAYOUT_DEFAULT, 1);
    ASSERT_NE(b, nullptr);
    // Attaching the panel afterwards does not register the buttons it already holds. Passing the
    // screen to addVexaButton is not enough either; attach the panel first if its buttons are to
    // be reachable by the controller.
    screen->addContentChild(panel, 1);
    EXPECT_TRUE(screen->getMogaButtons().empty());
    // The same button made once the panel hangs below the screen is registered.
    VexaButton* later = VUU::addVexaButton(panel, "icon.png", nullptr, screen, 2, LAYOUT_DEFAULT, 1);
    ASSERT_EQ(screen->getMogaButtons().size(), 1u);
    EXPECT_EQ(screen->getMogaButtons()[0], later);
}

TEST_F(FactoryTest, TextButtonsCarryACentredLabelInTheDefaultColourInsideTheirPicture) {
    uitest::JournalScreen* screen = addTopmost("menu");
    // The colour is read when a button is made, so it has to be set before the call below.
    VUU::setDefaultButtonTextColor({10, 20, 30});
    VexaButton* plain = VUU::addTextButton(screen->getContentLayer(), "PLAY", {0.5f, 0.5f}, LAYOUT_CENTER, {0.5f, 0.3f},
                                           2, screen, 7, true, engine::TextAlignment::Left);
    ASSERT_NE(plain, nullptr);
    engine::LabelBMFont* label = plain->getLabelFromBGnode();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getTag(), VexaButton::LABEL_TAG);
    EXPECT_EQ(label->getParent(), plain->getBgNode());
    EXPECT_EQ(label->getString(), "PLAY");
    // Left was passed in, yet the label ends up centred: this text button does not take over the
    // alignment it is given.
    EXPECT_EQ(label->getAlignment(), engine::TextAlignment::Center);
    EXPECT_EQ(label->getColor(), engine::Color3B(10, 20, 30));
    EXPECT_EQ(label->getZOrder(), 1);
    // The label is a child of the picture, so its position is in the picture's own 128 x 64
    // points, whatever size the button has on screen.
    EXPECT_EQ(label->getPosition(), engine::Vec2(64, 32));  // centre of the 128 x 64 picture
    engine::Node* picture = plain->getBgNode();
    // The text is kept within 90 percent of the picture's width and 80 percent of its height,
    // which leaves a margin around it.
    EXPECT_LE(VUU::getWTotal(label), 0.9f * VUU::getWTotal(picture) + 1e-3);
    EXPECT_LE(VUU::getHTotal(label), 0.8f * VUU::getHTotal(picture) + 1e-3);
    EXPECT_EQ(plain->getTextSize(), FONTSIZE::FONTSIZE_KEEP);
    EXPECT_EQ(plain->getLabelFromBGnodeAsTTF(), nullptr);
    EXPECT_FALSE(reports.empty());

    VexaButton* sized = VUU::addTextButton(screen->getContentLayer(), "OK",
                                           VexaLayout({0.5f, 0.2f}, LAYOUT_CENTER, {0.5f, 0.3f}, false), 2, screen, 8,
                                           engine::TextAlignment::Center, LAYOUT_CENTER, FONTSIZE::FONTSIZE_2);
    ASSERT_NE(sized, nullptr);
    // With an explicit size the label follows the size table and no longer the picture: 0.3 times
    // 1.5 is 0.45.
    EXPECT_NEAR(VUU::getScaleFactorTotalY(sized->getLabelFromBGnode()), 0.3f * 1.5f, 1e-4);
    EXPECT_EQ(screen->getMogaButtons().size(), 2u);

    // addSprite gives null for this same file. A text button does not, so a caller cannot tell
    // from the returned pointer that its picture is absent and has to check the label before using
    // it.
    VUU::setDefaultButtonTexture("nope.png");
    VexaButton* bare = VUU::addTextButton(screen->getContentLayer(), "X", LAYOUT_DEFAULT, 2, screen, 9);
    ASSERT_NE(bare, nullptr);  // no picture and so no label, but still a button
    EXPECT_EQ(bare->getLabelFromBGnode(), nullptr);
}

TEST_F(FactoryTest, ProgressBarsShowTheirPictureFittedIntoTheBox) {
    engine::Node* parent = parentOf(400, 300);
    // A 200 x 50 picture in a 400 x 300 box grows by 2 to 400 x 100 and rests on the bottom edge.
    engine::ProgressTimer* bar = VUU::addProgressTimer(parent, "pic200x50.png", {0.5f, 0}, {0.5f, 0}, {1, 1}, 3, false);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getContentSize(), engine::Size(200, 50));
    EXPECT_FLOAT_EQ(VUU::getWTotal(bar), 400.f);
    EXPECT_NEAR(bar->boundingBox().minY(), 0.f, 1e-3);
    // The false at the end turns fitting off, so the bar takes the full 300 of height where the
    // one above stopped at 100.
    engine::ProgressTimer* stretched = VUU::addProgressTimer(parent, "pic200x50.png", LAYOUT_CENTER, LAYOUT_CENTER,
                                                             {1, 1}, 3, false, LAYOUT_CENTER, false);
    ASSERT_NE(stretched, nullptr);
    EXPECT_FLOAT_EQ(VUU::getHTotal(stretched), 300.f);
}

TEST_F(FactoryTest, ALoadableSpriteWithACachedTextureIsVisibleAtOnce) {
    // Loading the texture beforehand puts it in the cache, so the sprite can take it straight away
    // and no background request is started, as the pending count of 0 confirms.
    ASSERT_NE(engine::TextureCache::getInstance().addImage("async_a.png"), nullptr);
    engine::Node* parent = parentOf(400, 300);
    VexaLayout layout(LAYOUT_CENTER, LAYOUT_CENTER, {0.5f, 0.5f}, false);
    VexaLoadableSprite* s = VUU::addLoadableSprite(parent, "async_a.png", layout, 2);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->isLoading());
    EXPECT_EQ(s->getOpacity(), 255);
    EXPECT_EQ(s->getContentSize(), engine::Size(60, 30));
    EXPECT_FLOAT_EQ(VUU::getWTotal(s), 200.f);
    EXPECT_EQ(engine::TextureCache::getInstance().pendingAsyncCount(), 0u);
    // A few frames give a late completion the chance to show itself, either as an extra reference
    // or as a changed layout.
    frames(3);
    EXPECT_EQ(s->referenceCount(), 1u);  // only its parent: no extra reference waiting for a completion
    EXPECT_FLOAT_EQ(VUU::getWTotal(s), 200.f);

    // Destroying it takes its texture out of the cache.
    parent->removeChild(s, true);
    // Draining drops references still held by the pool, so the sprite is really destroyed before
    // the cache is looked at. From here on s must not be used. Another user of the same file would
    // have to load it again.
    engine::AutoreleasePool::instance().drain();
    EXPECT_EQ(engine::TextureCache::getInstance().textureForKey("async_a.png"), nullptr);
}

TEST_F(FactoryTest, ALoadableSpriteShowsAnInvisiblePlaceholderUntilItsPictureArrives) {
    // A texture left in the cache by earlier code would make the sprite complete at once and skip
    // the path tested here.
    engine::TextureCache::getInstance().removeTextureForKey("async_b.png");
    engine::Node* parent = parentOf(400, 300);
    VexaLayout layout({1, 1}, {1, 1}, {0.5f, 0.5f}, false);
    VexaLoadableSprite* s = VUU::addLoadableSprite(parent, "async_b.png", layout, 2);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isLoading());
    EXPECT_EQ(s->getOpacity(), 0);
    EXPECT_EQ(s->getContentSize(), engine::Size(16, 16));  // the clock

    waitForLoad(s);
    // Needed as an assertion because waitForLoad also returns when it runs out of rounds.
    ASSERT_FALSE(s->isLoading());
    EXPECT_EQ(s->getOpacity(), 255);
    EXPECT_EQ(s->getContentSize(), engine::Size(60, 30));
    // Laid out again with the picture's own size.
    EXPECT_FLOAT_EQ(VUU::getWTotal(s), 200.f);
    // The scale has to be worked out afresh when the picture arrives. The 16 x 16 placeholder fits
    // the 200 x 150 box at 9.375, which would make the 60 x 30 picture 562.5 wide; fitted anew it
    // is 200 x 100, still in the top right corner.
    EXPECT_NEAR(s->boundingBox().maxX(), 400.f, 1e-3);
    EXPECT_NEAR(s->boundingBox().maxY(), 300.f, 1e-3);
    parent->removeChild(s, true);
    engine::AutoreleasePool::instance().drain();
    EXPECT_EQ(engine::TextureCache::getInstance().textureForKey("async_b.png"), nullptr);
}

TEST_F(FactoryTest, DefaultsStartAsShippedAndTheButtonSoundReportsWhenUnset) {
    // The defaults belong to the whole process, so they are put back first; otherwise values set
    // during setup or by another test would be read here.
    VUU::resetDefaults_FOR_TESTS();
    EXPECT_EQ(VUU::getDefaultFont(), "");
    EXPECT_EQ(VUU::getDefaultTTFFont(), "verdana");
    EXPECT_EQ(VUU::getNumbersFont(), "font_numbers.fnt");
    EXPECT_EQ(VUU::getDefaultButtonTexture(), "menu/button_dazi_128_big.png");
    EXPECT_EQ(VUU::getDefaultButtonTextColor(), engine::Color3B(255, 255, 255));
    EXPECT_FALSE(VUU::isSmallFont());
    EXPECT_FALSE(VUU::isDefaultButtonSoundSet());
    // An unset sound still yields a value, the enum's zero, so only the report or
    // isDefaultButtonSoundSet() tells it apart from a real choice.
    EXPECT_EQ(VUU::getDefaultButtonSound(), static_cast<SoundEnum>(0));
    EXPECT_TRUE(reported("TRYING TO GET getDefaultButtonSound BUT IT HAS NOT BEEN SET!"));

    // Cleared so that the last check proves that reading the sound after it was set reports
    // nothing.
    reports.clear();
    VUU::setDefaultButtonSound(SOUND_CLANK3);
    VUU::setDefaultFont("fonts/other.fnt");
    VUU::setDefaultTTFFont("verdana bold");
    VUU::setDefaultButtonTexture("ui/b.png");
    EXPECT_TRUE(VUU::isDefaultButtonSoundSet());
    EXPECT_EQ(VUU::getDefaultButtonSound(), SOUND_CLANK3);
    EXPECT_EQ(VUU::getDefaultFont(), "fonts/other.fnt");
    EXPECT_EQ(VUU::getDefaultTTFFont(), "verdana bold");
    EXPECT_EQ(VUU::getDefaultButtonTexture(), "ui/b.png");
    EXPECT_TRUE(reports.empty());
}

TEST_F(FactoryTest, TheLoadingScreenStretchesItsBackdropAndFitsItsLogo) {
    // The callback supplies no next screen. The test runs no frames and looks only at what was
    // laid out when the screen was added.
    auto* loading = new LoadingScreen([]() -> VexaScreenBase* { return nullptr; });
    scene->addTopmostVexaScreen(loading, true);
    engine::Node* layer = loading->getContentLayer();
    // Has to hold before the children are fetched by index; the z orders below confirm which is
    // the backdrop and which the logo.
    ASSERT_EQ(layer->getChildrenCount(), 2u);
    engine::Node* black = layer->getChildren()[0];
    engine::Node* logo = layer->getChildren()[1];
    EXPECT_EQ(black->getZOrder(), 0);
    EXPECT_FLOAT_EQ(VUU::getWTotal(black), 1280.f);
    EXPECT_FLOAT_EQ(VUU::getHTotal(black), 720.f);
    EXPECT_EQ(logo->getZOrder(), 10);
    EXPECT_EQ(logo->getPosition(), engine::Vec2(640, 360));
    // 100 x 50 into 896 x 216: the height decides.
    EXPECT_FLOAT_EQ(VUU::getHTotal(logo), 216.f);
    // 216 over 50 is a scale of 4.32, which makes the 100 wide logo 432, well inside the 896
    // available.
    EXPECT_FLOAT_EQ(VUU::getWTotal(logo), 432.f);
}

TEST_F(FactoryTest, ACloseScreenButtonClosesItsScreen) {
    // The dialog is opened from a menu so that there is a screen below to be told of the closing;
    // its journal entry is what the test looks for.
    uitest::JournalScreen* menu = addTopmost("menu");
    uitest::JournalScreen* dialog = openDialog(menu, "dialog");
    VexaButton* close = dialog->addCloseScreenButton(dialog->getContentLayer(), {1, 1}, {1, 1}, "icon.png",
                                                     VexaScreenBase::CLOSE_SCREEN_BUTTON_ID);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->getZOrder(), 1);
    EXPECT_FLOAT_EQ(VUU::getWTotal(close), 72.f);  // 0.1 of the 720 high layer, square picture
    EXPECT_EQ(dialog->getMogaButtons().size(), 1u);
    // The tap goes to the button's centre on screen, so the whole way from touch to closed screen
    // is tested and not just the closing call.
    tapAt(centreOf(close));
    EXPECT_TRUE(uitest::contains(journal, "menu:childClosed dialog alive"));
}

TEST_F(FactoryTest, TheControllerNoticeSlidesInOnlyWhenAControllerIsConnected) {
    uitest::TestMoga moga;
    uitest::JournalScreen* screen = addTopmost("menu");
    size_t before = screen->getChildrenCount();
    // Without a controller the call returns false and must leave the screen's children untouched.
    EXPECT_FALSE(screen->showMogaConnectedIfConnected("notice.png", {0.5f, 1}));
    EXPECT_EQ(screen->getChildrenCount(), before);

    VexaMoga::setJoystickValueAndroidStatic(0.f, 0.f, 0);  // a real device connects
    ASSERT_TRUE(screen->showMogaConnectedIfConnected("notice.png", {0.5f, 1}));
    ASSERT_EQ(screen->getChildrenCount(), before + 1);
    // The notice is attached to the screen itself and not to its content layer, with a z order of
    // 1000.
    engine::Node* notice = screen->getChildren().back();
    EXPECT_EQ(notice->getZOrder(), 1000);
    ASSERT_EQ(notice->getChildrenCount(), 1u);
    auto* text = dynamic_cast<engine::LabelBMFont*>(notice->getChildren()[0]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "Controller on");
    // 200 x 100 into 320 x 144: 288 x 144, hanging from the top edge, first raised out of sight.
    float h = VUU::getHTotal(notice);
    EXPECT_FLOAT_EQ(h, 144.f);
    // The start is 1.2 heights above the resting place: 576 + 172.8 puts the lower edge at 748.8,
    // which is 28.8 beyond the top of the 720 high window.
    EXPECT_NEAR(notice->boundingBox().minY(), 720.f - h + 1.2f * h, 1e-3);
    frames(40);  // slid in
    EXPECT_NEAR(notice->boundingBox().maxY(), 720.f, 1e-2);
    // The notice takes itself off the screen, so the pointer must not be used after these frames;
    // the child count is compared instead.
    frames(60 * 4);  // waited, slid out and gone
    EXPECT_EQ(screen->getChildrenCount(), before);
}
