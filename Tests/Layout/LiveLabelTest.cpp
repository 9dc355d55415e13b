// Labels and text buttons whose number follows a value function.
#include "LayoutTestSupport.h"
#include "VexaButtonUpdater.h"
#include "VexaLabel.h"
#include "VexaLabelUpdater.h"

using namespace layouttest;

namespace {

// Checks that a label or button text bound to an int function is rewritten and laid out again just
// when the number changes. Each test hands a pointer to a local int to counted(), changes that int
// between frames, and then reads the text, the layout count and the call count. The updater is an
// action on the node, so nothing happens until frames() runs the scene, and removing the node ends
// the polling.
class LiveLabelTest : public LayoutFixture {
protected:
    // The base SetUp has to come first: it installs the fixture assets, the default font and the
    // running scene that the menu screen is then added to.
    void SetUp() override {
        LayoutFixture::SetUp();
        menu = addTopmost("menu");
    }

    // The returned function keeps the pointer and not the number, so a test changes what the label
    // sees by assigning to its own int. That int must stay alive as long as frames are drawn.
    std::function<int()> counted(const int* value) {
        return [this, value] {
            ++calls;
            return *value;
        };
    }

    uitest::JournalScreen* menu = nullptr;
    int calls = 0;
};

// On the 1280 x 720 window this is a box of 384 x 72 points, centred on x = 640 and hanging down
// from y = 648.
const VexaLayout kBox({0.5f, 0.9f}, {0.5f, 1}, {0.3f, 0.1f}, false);

}  // namespace

TEST_F(LiveLabelTest, ALabelWhoseValueNeverChangesIsLaidOutOnce) {
    int value = 5;
    engine::LabelBMFont* label =
        VexaLabel::createUpdateableLabel(menu->getContentLayer(), kBox, 3, counted(&value), "coinsfmt");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "5 coins");
    EXPECT_EQ(label->getZOrder(), 3);
    // The one running action is the updater that polls the value function.
    EXPECT_EQ(label->numberOfRunningActions(), 1u);
    // Moved by hand: any layout pass would put it back into its box.
    label->setPosition(10, 20);
    label->setScale(0.25f);
    frames(30);
    EXPECT_GE(calls, 30);  // asked every frame
    EXPECT_EQ(label->getLayoutCount(), 1u);
    EXPECT_EQ(label->getPosition(), engine::Vec2(10, 20));
    EXPECT_EQ(label->getScaleX(), 0.25f);
}

TEST_F(LiveLabelTest, AChangedValueRelaysOutTheLabelOnThatFrameOnly) {
    int value = 5;
    engine::LabelBMFont* label =
        VexaLabel::createUpdateableLabel(menu->getContentLayer(), kBox, 3, counted(&value), "coinsfmt");
    ASSERT_NE(label, nullptr);
    frames(5);
    float scaleBefore = label->getScaleX();
    std::vector<unsigned> layouts;
    for (int f = 0; f < 10; ++f) {
        // The change is made before the fifth frame is drawn, so the count moves from 1 to 2 at
        // index 4 and then stays there.
        if (f == 4) value = 1234567;
        frames(1);
        layouts.push_back(label->getLayoutCount());
    }
    EXPECT_EQ(layouts, (std::vector<unsigned>{1, 1, 1, 1, 2, 2, 2, 2, 2, 2}));
    EXPECT_EQ(label->getString(), "1234567 coins");
    // Refitted into its box: the longer text is smaller now and still fills the box on one axis.
    EXPECT_LT(label->getScaleX(), scaleBefore);
    float boxW = 0.3f * 1280.f, boxH = 0.1f * 720.f;
    EXPECT_LE(VUU::getWTotal(label), boxW + 1e-2);
    EXPECT_LE(VUU::getHTotal(label), boxH + 1e-2);
    // By the font's advance of 32, "5 coins" is about 224 wide and limited by the height (72 / 48
    // = 1.5), while "1234567 coins" is about 416 wide and limited by the width (384 / 416, about
    // 0.92).
    EXPECT_TRUE(std::fabs(VUU::getWTotal(label) - boxW) < 1e-2 || std::fabs(VUU::getHTotal(label) - boxH) < 1e-2);
    EXPECT_NEAR(label->boundingBox().maxY(), 0.9f * 720.f, 1e-2);
    // Only on that frame: moved by hand afterwards, it stays.
    label->setPosition(10, 20);
    frames(5);
    EXPECT_EQ(label->getPosition(), engine::Vec2(10, 20));
}

TEST_F(LiveLabelTest, ALiveTextButtonRefitsItsTextWhenTheValueChanges) {
    int value = 7;
    VexaButton* b =
        VexaLabel::createUpdateableLabelButton(menu->getContentLayer(), kBox, 2, counted(&value), "coinsfmt", menu, 3);
    ASSERT_NE(b, nullptr);
    engine::LabelBMFont* label = b->getLabelFromBGnode();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "7 coins");
    EXPECT_EQ(menu->getMogaButtons().size(), 1u);
    engine::Vec2 centre = centreOf(b);
    EXPECT_NEAR(centre.y, 0.9f * 720.f - VUU::getHTotal(b) * 0.5f, 1e-2);  // its box hangs from 0.9

    value = 123456789;
    frames(1);
    EXPECT_EQ(label->getString(), "123456789 coins");
    EXPECT_EQ(label->getLayoutCount(), 2u);
    // Only the text inside the button is refitted; the button itself must not move.
    EXPECT_EQ(centreOf(b), centre);
    // With text size 10 the text is fitted into 90 % x 80 % of the picture again.
    float w = VUU::getWTotal(b->getBgNode()), h = VUU::getHTotal(b->getBgNode());
    EXPECT_LE(VUU::getWTotal(label), 0.9f * w + 1e-2);
    EXPECT_LE(VUU::getHTotal(label), 0.8f * h + 1e-2);
    EXPECT_TRUE(std::fabs(VUU::getWTotal(label) - 0.9f * w) < 1e-2 ||
                std::fabs(VUU::getHTotal(label) - 0.8f * h) < 1e-2);

    // With a text size of its own the table decides instead.
    b->setTextSize(FONTSIZE::FONTSIZE_2, false);
    value = 8;
    frames(1);
    EXPECT_EQ(label->getString(), "8 coins");
    EXPECT_NEAR(VUU::getScaleFactorTotalY(label), 0.3f * 1.5f, 1e-4);
    frames(5);
    // One layout covers the new text size and the change to 8 together, and the five idle frames
    // add none.
    EXPECT_EQ(label->getLayoutCount(), 3u);

    tapAt(centre);
    EXPECT_TRUE(uitest::contains(journal, "menu:button 3"));
}

TEST_F(LiveLabelTest, UpdatersCannotBeCopiedOrReversedAndCheckWhatTheyRunOn) {
    int value = 1;
    engine::LabelBMFont* mine =
        VUU::addLabel(menu->getContentLayer(), "1", LAYOUT_CENTER, LAYOUT_CENTER, {0.1f, 0.1f}, 1, false);
    engine::LabelBMFont* other =
        VUU::addLabel(menu->getContentLayer(), "x", LAYOUT_CENTER, LAYOUT_CENTER, {0.1f, 0.1f}, 1, false);
    auto record = std::make_unique<VexaUpdater::VexaUpdaterRecord>();
    record->target = mine;
    record->layout = LAYOUT_DEFAULT;
    record->valueFunction = counted(&value);
    record->textKey = "coinsfmt";
    // Equal to what the function returns, so the updater sees no change. That is why the label
    // still reads "1" below and not "1 coins".
    record->lastValue = 1;
    VexaUpdater::VexaLabelUpdater* updater = VexaUpdater::VexaLabelUpdater::create(std::move(record));
    EXPECT_EQ(updater->clone(), nullptr);
    EXPECT_TRUE(reported("VexaLabelUpdater cannot be copied"));
    EXPECT_EQ(updater->reverse(), nullptr);
    EXPECT_TRUE(reported("VexaLabelUpdater cannot be reversed"));
    EXPECT_FALSE(updater->isDone());

    reports.clear();
    other->runAction(updater);
    EXPECT_TRUE(reported("VexaLabelUpdater started on a node that is not its label"));
    frames(2);  // carries on with its own label
    EXPECT_EQ(mine->getString(), "1");

    reports.clear();
    auto* empty = VexaUpdater::VexaButtonUpdater::create(nullptr);
    other->runAction(empty);
    EXPECT_TRUE(reported("VexaButtonUpdater started without its record"));
    EXPECT_EQ(empty->clone(), nullptr);
    EXPECT_EQ(empty->reverse(), nullptr);
    frames(2);  // and does nothing
    EXPECT_EQ(other->getString(), "x");
}

TEST_F(LiveLabelTest, ARemovedLabelStopsAskingForItsValue) {
    int value = 2;
    engine::LabelBMFont* label =
        VexaLabel::createUpdateableLabel(menu->getContentLayer(), kBox, 3, counted(&value), "coinsfmt");
    ASSERT_NE(label, nullptr);
    frames(3);
    label->removeFromParent();
    // Taken after the removal, so a single further call in the next five frames would show.
    int before = calls;
    frames(5);
    EXPECT_EQ(calls, before);
}
