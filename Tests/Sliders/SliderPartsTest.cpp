// The pieces around the two sliders: the slider factories and the scrollable label, clipping by
// scissor, the debug border, the log dump and the position model.
#include "Renderer.h"
#include "SliderTestSupport.h"
#include "VU.h"
#include "VexaSliderEngine.h"

using namespace slidertest;

namespace {

// Records every scissor change with the number of quads submitted so far in the frame.
class ScissorRecorder : public engine::NullRenderer {
public:
    // Two neighbouring entries tell whether anything was drawn between them: the later one then
    // holds the larger quad count.
    struct Change {
        bool on;
        engine::Rect rect;
        unsigned quads;
    };
    std::vector<Change> changes;

protected:
    // Reads the frame's running counter at the moment of the call, so quads drawn before the clip
    // starts are already in the push entry, while those drawn inside it first show in the pop
    // entry.
    void applyScissor(bool on, const engine::Rect& rect) override {
        changes.push_back({on, rect, mutableFrameStats().quads});
    }
};

using SliderPartsTest = SliderFixture;

}  // namespace

// The clip box keeps the slider's own range along the scrolling axis and reaches 5000 points
// further on both sides of the other. The carousel scrolls sideways, so x stays 0 to 1280 while y
// runs from 180 - 5000 = -4820 up to -4820 + 10360 = 5540.
TEST_F(SliderPartsTest, SlidersClipTheirChildrenAlongTheScrollingAxisOnly) {
    struct Case {
        const char* name;
        std::function<engine::Node*()> make;
        engine::Rect expected;
    };
    engine::Node* layer = menu->getContentLayer();
    // The sliders are built by functions rather than up front, so that one at a time is on screen
    // while its frame is recorded. Built together, they would mix their scissor changes in the
    // same frame.
    const Case cases[] = {
        {"carousel", [&] { return carousel(3); }, {0, 180 - 5000, 1280, 360 + 10000}},
        {"list downwards",
         [&]() -> engine::Node* {
             VexaSliderVertical* s = VUU::addSliderVertical(layer, {0.25f, 0.25f}, {0, 0}, {0.5f, 0.5f}, 5);
             s->addListNode(engine::Sprite::create(kWide));
             return s;
         },
         {320 - 5000, 180, 640 + 10000, 360}},
        {"list to the right",
         [&]() -> engine::Node* {
             auto* s = VexaSliderVertical::create(320, 180, 640, 360, 1, nullptr, -1, SLIDER_DIRECTION::X);
             menu->addContentChild(s, 5);
             s->addListNode(engine::Sprite::create(kSquare));
             return s;
         },
         {320, 180 - 5000, 640, 360 + 10000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScissorRecorder renderer;
        engine::Director::getInstance().setRenderer(&renderer);
        engine::Node* slider = c.make();
        frames(1);
        // Detached before the checks, because a failing ASSERT leaves the test at once and the
        // recorder dies with this pass of the loop; the director would be left pointing at it.
        engine::Director::getInstance().setRenderer(nullptr);

        // One push and its pop make two changes in the single frame. The assertion also guards the
        // indexed reads below.
        ASSERT_EQ(renderer.changes.size(), 2u);
        const auto& push = renderer.changes[0];
        const auto& pop = renderer.changes[1];
        EXPECT_TRUE(push.on);
        EXPECT_EQ(push.rect, c.expected);
        EXPECT_FALSE(pop.on);
        EXPECT_GT(pop.quads, push.quads) << "the items are drawn inside the clip";
        // Otherwise its clip would show up in the next case's recording.
        slider->removeFromParent();
    }
}

// Size and place use different measures of the parent: the size is a fraction of the content size
// times the parent's scale, while the corner is worked out from the unscaled content size.
TEST_F(SliderPartsTest, FactoriesSizeSlidersByTheParentsOwnScaleAndPlaceThemByTheirCorner) {
    engine::Node* parent = engine::Node::create();
    parent->setContentSize({400, 300});
    parent->setScale(2.f);
    menu->addContentChild(parent, 1);

    VexaSliderNew* across = VUU::addSliderHorizontalNew(parent, {1, 0}, {1, 0}, {0.25f, 0.5f}, 3);
    ASSERT_NE(across, nullptr);
    EXPECT_EQ(across->getParent(), parent);
    EXPECT_EQ(across->getZOrder(), 3);
    // 0.25 * 400 * 2 = 200 and 0.5 * 300 * 2 = 300.
    EXPECT_EQ(across->getContentSize(), engine::Size(200, 300));
    EXPECT_EQ(across->getAnchorPoint(), engine::Vec2(0, 0));
    // Flush with the right edge of the unscaled parent: 400 - 200 = 200.
    EXPECT_EQ(across->getPosition(), engine::Vec2(200, 0));
    engine::Sprite* item = engine::Sprite::create(kWide);
    across->addListNode(item, false);
    EXPECT_EQ(item->getPosition(), engine::Vec2(1, 0)) << "item margin 1, no edge padding";

    RecordingSliderListener listener;
    VexaSliderVertical* down =
        VUU::addSliderVerticalNew(parent, VexaLayout({0, 1}, {0, 1}, {0.5f, 0.25f}, false), 4, &listener);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->getContentSize(), engine::Size(400, 150));
    // The top edge meets the parent's: 300 - 150 = 150.
    EXPECT_EQ(down->getPosition(), engine::Vec2(0, 150));
    // Left of the carousel, which would take the touch first.
    tapAt(down->convertToWorldSpace({25, 75}));
    // A question reaching the listener shows that the factory handed it on to the slider.
    EXPECT_GT(listener.asked, 0);

    EXPECT_EQ(VUU::addSliderHorizontalNew(nullptr, {0, 0}, {0, 0}, {1, 1}, 0), nullptr);
    EXPECT_FALSE(reports.empty());
}

TEST_F(SliderPartsTest, AScrollableLabelIsAListHoldingOneContainerAsTallAsItsText) {
    const std::string text = "A long text that wraps over several lines inside the scrollable box of this test.";
    VexaSliderVertical* s = VUU::addScrollableLabel(menu->getContentLayer(), text, {0.5f, 0.5f}, {0.5f, 0.5f},
                                                    {0.5f, 0.25f}, 30.f, 2, false);
    ASSERT_NE(s, nullptr);
    // Half of 1280 by a quarter of 720; centred on (640, 360), the box has its lower-left corner
    // at (640 - 320, 360 - 90).
    EXPECT_EQ(s->getContentSize(), engine::Size(640, 180));
    EXPECT_EQ(s->getPosition(), engine::Vec2(320, 270));
    ASSERT_EQ(s->getItemCount(), 1u);
    engine::Node* container = s->getListNode()->getChildren().front();
    ASSERT_EQ(container->getChildrenCount(), 1u);
    auto* label = dynamic_cast<engine::LabelBMFont*>(container->getChildren().front());
    ASSERT_NE(label, nullptr);

    EXPECT_FLOAT_EQ(label->getScaleY() * layouttest::kFontLineHeight, 30.f) << "one line is 30 points";
    float labelHeight = VU::getH(label);
    EXPECT_GT(labelHeight, 60.f) << "the text wraps";
    EXPECT_FLOAT_EQ(container->getContentSize().height, labelHeight);
    EXPECT_FLOAT_EQ(container->getContentSize().width, 640.f);
    EXPECT_LE(VU::getW(label), 640.f + 0.01f);
    // Top-left in the container.
    const engine::Vec2 ap = label->getAnchorPoint();
    // Both edges are worked out through the anchor point, so the check holds whichever anchor the
    // label uses.
    EXPECT_NEAR(label->getPositionX() - ap.x * VU::getW(label), 0.f, 1e-3f);
    EXPECT_NEAR(label->getPositionY() + (1.f - ap.y) * labelHeight, labelHeight, 1e-3f);
    // The length is that of the one item plus its margin of 1.
    EXPECT_FLOAT_EQ(s->getTotalLength(), labelHeight + 1.f);
}

TEST_F(SliderPartsTest, TheDebugBorderComesAndGoes) {
    VexaSliderNew* across = carousel(1);
    VexaSliderVertical* down = VUU::addSliderVertical(menu->getContentLayer(), {0, 0}, {0, 0}, {0.5f, 0.5f}, 5);
    auto tagged = [](engine::Node* n) {
        int count = 0;
        for (engine::Node* c : n->getChildren()) count += c->getTag() == 989898934 ? 1 : 0;
        return count;
    };
    across->setDrawDebugBorderRectangle(true);
    down->setDrawDebugBorderRectangle(true);
    EXPECT_EQ(tagged(across), 2) << "border and the list's dot";
    EXPECT_EQ(tagged(down), 1);
    across->setDrawDebugBorderRectangle(true);
    EXPECT_EQ(tagged(across), 2) << "not doubled";
    for (engine::Node* c : across->getChildren()) {
        // The border and the dot share one tag, so width tells them apart: the slider is 1280
        // wide, the dot far smaller.
        if (c->getTag() == 989898934 && VUU::getWTotal(c) > 1000.f) {
            EXPECT_NEAR(VUU::getHTotal(c), 360.f, 0.01f) << "the border covers the slider";
        }
    }
    across->setDrawDebugBorderRectangle(false);
    down->setDrawDebugBorderRectangle(false);
    EXPECT_EQ(tagged(across), 0);
    EXPECT_EQ(tagged(down), 0);
}

TEST_F(SliderPartsTest, PrintLogInfoDescribesTheSliderItsListAndEveryItem) {
    VexaSliderNew* s = carousel(1);
    VexaButton* b = VexaButton::create(kButton, "", 0, 0, menu, 1);
    s->addListNode(b, false);
    // Cleared so that index 0 is the first line of printLogInfo itself, whatever the setup logged.
    logLines.clear();
    s->printLogInfo();
    ASSERT_GE(logLines.size(), 4u);
    EXPECT_EQ(
        logLines[0],
        "VexaSLIDER NEW, scale: (1.000000,1.000000), cs: (1280.000000,360.000000), totSize( 1280.000000,360.000000 )");
    // Searching backwards from position 0 can match just at the start, so this is a prefix check
    // that leaves the rest of the line open.
    EXPECT_EQ(logLines[1].rfind("\t\tslider MAINNODE: scale: (1.000000,1.000000)", 0), 0u);
    EXPECT_EQ(logLines[2].rfind("\t\tslider N: scale: (1.000000,1.000000), cs: (200.000000,50.000000)", 0), 0u);
    EXPECT_EQ(logLines[3].rfind("VexaButton, scale:", 0), 0u);
}

TEST(SliderEngineTest, ItemsLieEndToEndByTheirCentresAndNothingMoves) {
    VexaSliderEngine model;
    EXPECT_EQ(model.getTotalLength(), 0.f);
    // Without items the last item is a zero one at position zero, not a failure.
    VexaSliderEngineVariables none;
    EXPECT_EQ(VSE::getLastItem(none).size, 0.f);
    EXPECT_EQ(VSE::getLastItem(none).position, 0.f);

    struct Step {
        float size;
        float total;  // the new item's position
    };
    // A new centre lies half of both neighbouring sizes past the previous one: 0, then 0 + 5 + 10
    // = 15, then 15 + 10 + 15 = 40. The total length is the last centre, so the outer halves of
    // the end items are not in it.
    for (const Step& s : {Step{10, 0}, Step{20, 15}, Step{30, 40}}) {
        model.addItem(s.size);
        EXPECT_FLOAT_EQ(model.getTotalLength(), s.total) << s.size;
    }
    // The model accepts both move requests and a one-second update, yet its current position stays
    // at 0.
    model.moveToPos(25.f);
    model.moveToIndex(2);
    model.update(1.f);
    EXPECT_EQ(model.getCurrentPosition(), 0.f);

    VexaSliderEngineVariables two;
    two.items = {{4, 0}, {6, 5}};
    EXPECT_EQ(VSE::getLastItem(two).size, 6.f);
    EXPECT_EQ(VSE::getLastItem(two).position, 5.f);
}
