// The VU animations on running nodes: delayed starts, the opening pop, the grow-from-source pop,
// throbbing, opacity, and the kid-mode letter colours.
#include <algorithm>

#include "ActionInstant.h"
#include "AnimationTestSupport.h"

using namespace animtest;

namespace {

// The leading space is part of the message: reportsOf compares whole strings, so without it every
// count would be 0.
const char* const kNoAnimToRun = " Could not find anim to run later.";

// The in-out curve of rate 2 that every eased step uses, written out independently.
float inOut2(float t) {
    // Both halves meet at 0.5. A quarter of the way gives 0.5 * 0.5 * 0.5 = 0.125, and three
    // quarters gives 1 - 0.125 = 0.875.
    return t < 0.5f ? 0.5f * (2 * t) * (2 * t) : 1.f - 0.5f * (2 - 2 * t) * (2 - 2 * t);
}
float lerp(float from, float to, float t) {
    return from + (to - from) * t;
}

class NodeAnimationTest : public AnimationFixture {
protected:
    // The action writes into this fixture when it runs, so the order and number of entries in
    // 'ran' show which actions fired and how often.
    engine::CallFunc* noting(const std::string& what) {
        return engine::CallFunc::create([this, what] { ran.push_back(what); });
    }
    std::vector<std::string> ran;
};

TEST_F(NodeAnimationTest, ASecondDelayedAnimReplacesTheFirstAndItsOwnDelayFindsNothing) {
    engine::Node* n = addRunningNode();
    // The test's own references keep both actions alive after the waiting list lets go, so their
    // counts can still be read.
    engine::RefPtr<engine::CallFunc> first = noting("first");
    engine::RefPtr<engine::CallFunc> second = noting("second");

    VU_INTERNAL::runAnimLater(n, first.get(), 0.25f);
    // Taken after the hand-over, so the later check needs only the difference of one and not the
    // total number of holders.
    unsigned heldWithFirst = first->referenceCount();
    VU_INTERNAL::runAnimLater(n, second.get(), 1.f);
    EXPECT_EQ(first->referenceCount(), heldWithFirst - 1) << "the replaced action is released";
    EXPECT_TRUE(VU_INTERNAL::hasAnimWaiting(n));

    seconds(0.3f);
    // A node has one waiting slot, and a delay runs whatever is in it. The second action asked for
    // 1 s but goes off at 0.25 s, when the first delay ends.
    EXPECT_EQ(ran, (std::vector<std::string>{"second"}));  // at the first delay
    EXPECT_FALSE(VU_INTERNAL::hasAnimWaiting(n));
    EXPECT_EQ(reportsOf(kNoAnimToRun), 0);

    // Together with the frames above this passes 1 s, so the second action's own delay ends too.
    // Its slot is already empty, which gives one report and no second run.
    seconds(0.8f);
    EXPECT_EQ(ran, (std::vector<std::string>{"second"}));
    EXPECT_EQ(reportsOf(kNoAnimToRun), 1);
    EXPECT_EQ(VU_INTERNAL::getAmountOfAnimsWaiting(), 0u);
}

TEST_F(NodeAnimationTest, ASingleDelayedAnimRunsOnceAfterItsDelay) {
    engine::Node* n = addRunningNode();
    VU_INTERNAL::runAnimLater(n, noting("later"), 0.5f);
    // The helper adds two frames, so this is 26 frames or 0.43 s, still short of 0.5 s. The next
    // call brings the total to 40 frames, or 0.67 s.
    seconds(0.4f);
    EXPECT_TRUE(ran.empty());
    seconds(0.2f);
    EXPECT_EQ(ran, (std::vector<std::string>{"later"}));
    seconds(1.f);
    EXPECT_EQ(ran.size(), 1u);
    EXPECT_TRUE(reports.empty());
}

TEST_F(NodeAnimationTest, ANodeCleanedUpBeforeTheDelayLeavesNothingWaiting) {
    // The reference keeps the node alive once it leaves its parent, because it is queried and put
    // back on the screen below.
    engine::RefPtr<engine::Node> n = addRunningNode();
    engine::RefPtr<engine::CallFunc> action = noting("never");
    VU_INTERNAL::runAnimLater(n.get(), action.get(), 0.5f);
    // One frame lets the delay start running, so the removal stops a delay already under way.
    frames(1);
    unsigned held = action->referenceCount();
    n->removeFromParent();  // with cleanup: its actions stop
    frames(1);
    EXPECT_FALSE(VU_INTERNAL::hasAnimWaiting(n.get()));
    EXPECT_EQ(action->referenceCount(), held - 1);

    // Back on screen, a new delayed anim for the same node works as for a fresh one.
    screen->addContentChild(n.get(), 1);
    VU_INTERNAL::runAnimLater(n.get(), noting("again"), 0.1f);
    // Long enough to pass 0.5 s, when the removed delay would have ended. Had it survived, it
    // would find the slot empty and report.
    seconds(0.7f);
    EXPECT_EQ(ran, (std::vector<std::string>{"again"}));
    EXPECT_TRUE(reports.empty());
}

TEST_F(NodeAnimationTest, RunningNowWithNothingWaitingReports) {
    engine::Node* n = addRunningNode();
    VU_INTERNAL::runAnimNow(n);
    EXPECT_EQ(reportsOf(kNoAnimToRun), 1);
}

TEST_F(NodeAnimationTest, TheOpeningPopEndsAtTheStartingScaleAndRotation) {
    struct Case {
        float sx, sy, rotation, delay;
    };
    // The cases cover no delay, unequal scales and a negative rotation, since the pop has to work
    // relative to whatever the node had before.
    for (const Case& c : {Case{1, 1, 0, 0}, Case{0.5f, 0.5f, 10, 0.3f}, Case{2, 0.5f, -30, 0.1f}}) {
        SCOPED_TRACE(testing::Message() << c.sx << "x" << c.sy << " rot " << c.rotation << " delay " << c.delay);
        engine::Node* n = addRunningNode();
        n->setScale(c.sx, c.sy);
        n->setRotation(c.rotation);
        VU::openingAnim(n, c.delay);
        // The shrunken, turned-back pose is set by the call itself, before any frame and even when
        // there is a delay. Otherwise the node would show at full size while it waits.
        EXPECT_FLOAT_EQ(n->getScaleX(), c.sx * 0.001f);
        EXPECT_FLOAT_EQ(n->getScaleY(), c.sy * 0.001f);
        EXPECT_FLOAT_EQ(n->getRotation(), c.rotation - 60.f);

        startClock();
        if (c.delay > 0) {
            advanceTo(c.delay * 0.5f);  // still waiting
            EXPECT_FLOAT_EQ(n->getScaleX(), c.sx * 0.001f);
            EXPECT_FLOAT_EQ(n->getRotation(), c.rotation - 60.f);
        }
        // A quarter into the settling step, just past the overshoot to 1.1 and 65 degrees.
        advanceTo(c.delay + 0.25f);
        // inOut2(0.25) is 0.125, so the scale has come from 1.1 down to 1.0875 times the original,
        // and the rotation from 5 degrees past home to 4.375.
        float k = inOut2(0.25f);
        EXPECT_NEAR(n->getScaleX(), lerp(1.1f, 1.f, k) * c.sx, 1e-3f);
        EXPECT_NEAR(n->getScaleY(), lerp(1.1f, 1.f, k) * c.sy, 1e-3f);
        EXPECT_NEAR(n->getRotation(), c.rotation + 5.f - 5.f * k, 1e-2f);

        seconds(0.3f);
        EXPECT_NEAR(n->getScaleX(), c.sx, 1e-5f);
        EXPECT_NEAR(n->getScaleY(), c.sy, 1e-5f);
        EXPECT_NEAR(n->getRotation(), c.rotation, 1e-3f);
        // The pop has to finish and leave the node free; an action still running here would keep
        // steering its scale or rotation.
        EXPECT_EQ(n->numberOfRunningActions(), 0u);
    }
}

TEST_F(NodeAnimationTest, TheOpeningPopWithASoundPlaysItAfterTheDelay) {
    // Put in place before the pop starts, so the effect's call lands in the recorder.
    audiotest::RecordingAudioEngine* audio = useRecordingAudio();
    engine::Node* n = addRunningNode();
    VU::openingAnim(n, 0.5f, SOUND_BASSDROP);
    seconds(0.3f);
    EXPECT_TRUE(audio->callsOf("playEffect").empty());
    seconds(0.4f);
    EXPECT_EQ(audio->callsOf("playEffect").size(), 1u);
}

TEST_F(NodeAnimationTest, GrowingFromASourceStartsOnItAndReturnsHome) {
    // The source is a 40 x 40 icon; the node a 200 x 50 picture under a parent of its own offset
    // by (50, 20), hidden until the pop begins.
    engine::Node* content = screen->getContentLayer();
    engine::Node* holder = VU::addNode(content, 50, 20, 10, 10, 0, 0);
    engine::Sprite* source = VU::addSpriteMaxSize(content, "icon.png", 100, 100, 40, 40, 0.5f, 0.5f, 1);
    engine::Sprite* node = VU::addSpriteMaxSize(holder, "pic200x50.png", 600, 400, 200, 50, 0.5f, 0.5f, 1);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(node, nullptr);
    node->setVisible(false);

    VU::growNodeToOriginalSizeFromSource_Anim(source, node, 0.2f, 0.3f);
    // Both sprites are anchored at their middle, so the anchor's world position is their centre.
    // Comparing in world space is needed because the two have different parents.
    engine::Vec2 onSource = source->convertToWorldSpaceAR({0, 0});
    engine::Vec2 start = node->convertToWorldSpaceAR({0, 0});
    EXPECT_NEAR(start.x, onSource.x, 1e-3f);
    EXPECT_NEAR(start.y, onSource.y, 1e-3f);
    // The axes are fitted separately, 40 / 200 = 0.2 and 40 / 50 = 0.8, so the node covers the
    // icon exactly even though its picture is squashed.
    EXPECT_FLOAT_EQ(node->getScaleX(), 40.f / 200.f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 40.f / 50.f);

    startClock();
    advanceTo(0.1f);
    EXPECT_FALSE(node->isVisible());
    EXPECT_FLOAT_EQ(node->getScaleX(), 0.2f);
    // The delay of 0.2 s plus half of the 0.3 s growth. The curve is at 0.5 there, so x is (0.2 +
    // 1.05) / 2 = 0.625 and y is (0.8 + 1.05) / 2 = 0.925.
    advanceTo(0.2f + 0.15f);  // half way up to 1.05
    EXPECT_TRUE(node->isVisible());
    EXPECT_NEAR(node->getScaleX(), lerp(0.2f, 1.05f, inOut2(0.5f)), 1e-3f);
    EXPECT_NEAR(node->getScaleY(), lerp(0.8f, 1.05f, inOut2(0.5f)), 1e-3f);
    seconds(0.3f);
    EXPECT_NEAR(node->getScaleX(), 1.f, 1e-5f);
    EXPECT_NEAR(node->getScaleY(), 1.f, 1e-5f);
    // Home is the position the node had when the pop was asked for, in its own parent's space, so
    // the holder's offset must not show up here.
    EXPECT_NEAR(node->getPositionX(), 600.f, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 400.f, 1e-3f);
}

TEST_F(NodeAnimationTest, ThrobbingRepeatsTheGivenTimesOrForever) {
    struct Case {
        int times;
        bool endless;
    };
    for (const Case& c : {Case{-1, true}, Case{2, false}, Case{1, false}}) {
        SCOPED_TRACE(c.times);
        engine::Node* n = addRunningNode();
        // Unequal scales show that the factors multiply each axis by its own value. Half way from
        // 1 to 1.2 is 1.1, which gives 0.55 and 2.2.
        n->setScale(0.5f, 2.f);
        ASSERT_NE(VU::throbbingAnimTimes(n, 1.f, 1.2f, 0.1f, c.times), nullptr);
        startClock();
        advanceTo(0.05f);  // half way up to 1.2 times the scale
        EXPECT_NEAR(n->getScaleX(), 0.55f, 1e-4f);
        EXPECT_NEAR(n->getScaleY(), 2.2f, 1e-4f);
        // Time for three full swings of up and down, more than the two that the longest counted
        // case needs.
        seconds(2 * 0.1f * 3);
        EXPECT_EQ(n->numberOfRunningActions(), c.endless ? 1u : 0u);
        if (!c.endless) {
            EXPECT_NEAR(n->getScaleX(), 0.5f, 1e-5f);
            EXPECT_NEAR(n->getScaleY(), 2.f, 1e-5f);
        }
    }
}

TEST_F(NodeAnimationTest, DelayedThrobbingStartsThroughTheWaitingAnim) {
    engine::Node* n = addRunningNode();
    n->setScale(2.f, 1.f);
    VU::throbbingAnim(n, 1.f, 1.5f, 0.2f, 0.5f);
    EXPECT_TRUE(VU_INTERNAL::hasAnimWaiting(n));
    seconds(0.4f);
    // The delay has not ended yet, so the scale must be untouched, unlike the opening pop, which
    // changes it at once.
    EXPECT_FLOAT_EQ(n->getScaleX(), 2.f);
    seconds(0.2f);
    EXPECT_FALSE(VU_INTERNAL::hasAnimWaiting(n));
    // The loop's targets are uniform, from the scale X: once the first step is over it swings
    // between 2 and 3 on both axes.
    seconds(0.2f);
    // Both start outside the range of 2 to 3, so the first frame replaces them.
    float highest = 0.f, lowest = 10.f;
    // 40 frames are 0.67 s, longer than one full swing of 0.4 s, so a high and a low point both
    // fall inside. The tolerance below allows for frames that land just beside a turning point.
    for (int i = 0; i < 40; ++i) {
        frames(1);
        EXPECT_FLOAT_EQ(n->getScaleX(), n->getScaleY());
        highest = std::max(highest, n->getScaleX());
        lowest = std::min(lowest, n->getScaleX());
    }
    EXPECT_NEAR(highest, 3.f, 0.02f);
    EXPECT_NEAR(lowest, 2.f, 0.02f);
    EXPECT_EQ(n->numberOfRunningActions(), 1u);
}

TEST_F(NodeAnimationTest, ThrobbingOpacityOnANodeWithoutColourReportsAndDoesNothing) {
    engine::Node* plain = addRunningNode();
    // A plain node has no opacity, so the call has to return null and start no action instead of
    // failing later in a step.
    EXPECT_EQ(VU::throbbingOpacity(plain, 100, 255, 0.3f), nullptr);
    EXPECT_EQ(reportsOf("VEXAUTILS: Cant change opacity for a node which doesnt inherit RGBAProtocol!"), 1);
    EXPECT_EQ(plain->numberOfRunningActions(), 0u);
}

TEST_F(NodeAnimationTest, ThrobbingOpacityStartsAtTheFirstValueAndSwingsToTheSecond) {
    engine::Sprite* s = VU::addSprite(screen->getContentLayer(), "icon.png", 10, 10, 0.1f, 0.1f, 0, 0, 1);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(VU::throbbingOpacity(s, 100, 250, 0.3f), nullptr);
    EXPECT_EQ(s->getOpacity(), 100);
    startClock();
    advanceTo(0.25f);
    // 0.25 / 0.3 puts the curve at 0.944, so the opacity is about 241.7 on the way up and about
    // 108.3 at the same point of the way back. The tolerance covers rounding to whole opacity
    // steps.
    EXPECT_NEAR(s->getOpacity(), lerp(100, 250, inOut2(0.25f / 0.3f)), 1.5f);
    advanceTo(0.55f);
    EXPECT_NEAR(s->getOpacity(), lerp(250, 100, inOut2(0.25f / 0.3f)), 1.5f);
    EXPECT_TRUE(reports.empty());
}

TEST_F(NodeAnimationTest, JiggleSwingsAroundTheCentre) {
    engine::Node* n = addRunningNode();
    VU::jiggleAnim(n, 20.f, 5.f, 0.2f);
    // A swing of 20 degrees around a centre of 5 runs from -5 to 15, and the node is put at the
    // lower end at once.
    EXPECT_FLOAT_EQ(n->getRotation(), -5.f);
    startClock();
    // Three quarters of a 0.2 s swing gives 0.875 on the curve: 12.5 degrees going up, and -2.5 at
    // the same point of the way back.
    advanceTo(0.15f);
    EXPECT_NEAR(n->getRotation(), lerp(-5, 15, inOut2(0.75f)), 1e-2f);
    advanceTo(0.35f);
    EXPECT_NEAR(n->getRotation(), lerp(15, -5, inOut2(0.75f)), 1e-2f);
}

TEST_F(NodeAnimationTest, KidModeColoursTheLettersInSevenRows) {
    engine::LabelBMFont* label = VU::addLabel(screen->getContentLayer(), "ABCDEFGHI", 0, 0, 500, 50, 0, 0, 1);
    ASSERT_NE(label, nullptr);
    VU::doKidModeLabelEffect(label);
    // Nine letters against seven colours, so the last two must start again with the first two.
    const engine::Color3B rows[7] = {{255, 0, 150}, {255, 150, 0}, {255, 255, 0}, {0, 188, 63},
                                     {0, 100, 255}, {120, 0, 230}, {210, 0, 200}};
    ASSERT_EQ(label->getLetterCount(), 9u);
    for (size_t i = 0; i < 9; ++i) {
        ASSERT_NE(label->getLetter(i), nullptr);
        EXPECT_EQ(label->getLetter(i)->getColor(), rows[i % 7]) << "letter " << i;
    }
}

}  // namespace
