/*
 * Checks the easing actions against one table of expected curve values. Four tests walk the table,
 * build a fresh ease around an inner action with the row's factory, and compare its curve, a
 * moving node, the reversed path or a clone with the row's numbers. A fifth sets the progress of a
 * single ease by hand, forwards and back to the start. A new ease needs just a new row to be
 * covered by the four.
 */
#include <functional>

#include "Engine/ActionTestSupport.h"

using namespace engine;
using namespace actiontest;

namespace {
using ActionEaseTest = ActionFixture;

struct EaseCase {
    const char* name;
    // Wraps the given inner action in a new ease, so each test chooses the action and its
    // duration.
    std::function<ActionEase*(ActionInterval*)> make;
    // Expected results of ease() at 0, 0.25, 0.5 and 1. They may exceed 1 in between, as the
    // elastic rows do.
    float at0, atQuarter, atHalf, at1;
};

// The values follow from the formulas: EaseIn 2 at a quarter is 0.25 squared, 0.0625, and
// EaseInOut 2 there is half of 0.5 squared, 0.125.
const EaseCase kEases[] = {
    {"EaseIn 2", [](ActionInterval* a) { return EaseIn::create(a, 2); }, 0, 0.0625f, 0.25f, 1},
    {"EaseIn 3", [](ActionInterval* a) { return EaseIn::create(a, 3); }, 0, 0.015625f, 0.125f, 1},
    {"EaseOut 2", [](ActionInterval* a) { return EaseOut::create(a, 2); }, 0, 0.5f, 0.70710678f, 1},
    {"EaseInOut 2", [](ActionInterval* a) { return EaseInOut::create(a, 2); }, 0, 0.125f, 0.5f, 1},
    {"EaseInOut 3", [](ActionInterval* a) { return EaseInOut::create(a, 3); }, 0, 0.0625f, 0.5f, 1},
    {"EaseSineOut", [](ActionInterval* a) { return EaseSineOut::create(a); }, 0, 0.38268343f, 0.70710678f, 1},
    {"EaseElasticOut default", [](ActionInterval* a) { return EaseElasticOut::create(a); }, 0, 0.91161165f, 1.015625f,
     1},
    {"EaseElasticOut 0.5", [](ActionInterval* a) { return EaseElasticOut::create(a, 0.5f); }, 0, 1.1767767f, 0.96875f,
     1},
    {"EaseBounceOut", [](ActionInterval* a) { return EaseBounceOut::create(a); }, 0, 0.47265625f, 0.765625f, 1},
};
}  // namespace

TEST_F(ActionEaseTest, CurvesMatchTheirFormulas) {
    for (const EaseCase& c : kEases) {
        SCOPED_TRACE(c.name);
        RefPtr<ActionEase> ease(c.make(DelayTime::create(1)));
        EXPECT_NEAR(ease->ease(0), c.at0, 1e-5f);
        EXPECT_NEAR(ease->ease(0.25f), c.atQuarter, 1e-5f);
        EXPECT_NEAR(ease->ease(0.5f), c.atHalf, 1e-5f);
        EXPECT_NEAR(ease->ease(1), c.at1, 1e-5f);
    }
}

TEST_F(ActionEaseTest, EasedMoveFollowsTheCurveAndLandsOnItsEnd) {
    for (const EaseCase& c : kEases) {
        SCOPED_TRACE(c.name);
        RefPtr<Node> n = runningNode();
        n->runAction(c.make(MoveBy::create(1, {1000, 0})));
        // The first frame just starts the action. The next 15, at 60 a second, bring it to a
        // quarter, where EaseIn 2 has moved 62.5.
        frames(1 + 15);
        EXPECT_NEAR(n->getPositionX(), 1000 * c.atQuarter, 0.05f);
        frames(15);
        EXPECT_NEAR(n->getPositionX(), 1000 * c.atHalf, 0.05f);
        frames(30);
        EXPECT_NEAR(n->getPositionX(), 1000, 1e-3f);
        EXPECT_EQ(n->numberOfRunningActions(), 0u);
    }
}

TEST_F(ActionEaseTest, ReverseRetracesTheEasedPathBackwards) {
    const float progresses[] = {0.25f, 0.5f, 0.75f};
    for (const EaseCase& c : kEases) {
        SCOPED_TRACE(c.name);
        RefPtr<ActionEase> forward(c.make(MoveBy::create(1, {1000, 0})));
        RefPtr<ActionEase> backward(forward->reverse());
        ASSERT_TRUE(backward);
        EXPECT_FLOAT_EQ(backward->getDuration(), 1);
        // The reversed move goes by -1000, so the node has to start where the forward move ends.
        // For EaseIn 2 at 0.25 it should then stand at 1000 * 0.75 squared, 562.5.
        node->setPosition(1000, 0);
        backward->startWithTarget(node.get());
        for (float p : progresses) {
            backward->setProgress(p);
            EXPECT_NEAR(node->getPositionX(), 1000 * forward->ease(1 - p), 0.05f) << p;
        }
        backward->setProgress(1);
        EXPECT_NEAR(node->getPositionX(), 0, 1e-3f);
    }
    // A MoveTo has no reverse, and the ease around it passes that on as null.
    EXPECT_EQ(EaseIn::create(MoveTo::create(1, {0, 0}), 2)->reverse(), nullptr);
}

TEST_F(ActionEaseTest, ProgressOfAnEaseCanBeSetDirectly) {
    node->setScale(1);
    RefPtr<ActionEase> shrink(EaseSineOut::create(ScaleTo::create(1, 0.3f, 1)));
    shrink->startWithTarget(node.get());
    shrink->setProgress(0.5f);
    // The scale falls by 0.7 in all, so at the eased 0.7071 it is about 0.505.
    EXPECT_NEAR(node->getScaleX(), 1 - 0.7f * 0.70710678f, 1e-5f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 1);
    // Progress may also go back: the scale is worked out from the start value, not from the
    // current one.
    shrink->setProgress(0);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1);
}

TEST_F(ActionEaseTest, ClonesKeepTheirParameters) {
    for (const EaseCase& c : kEases) {
        SCOPED_TRACE(c.name);
        RefPtr<ActionEase> ease(c.make(MoveBy::create(2, {1, 0})));
        ActionEase* copy = ease->clone();
        EXPECT_FLOAT_EQ(copy->getDuration(), 2);
        // The inner action holds running state such as its target, so a copy must not share it.
        EXPECT_NE(copy->getInnerAction(), ease->getInnerAction());
        EXPECT_NEAR(copy->ease(0.25f), c.atQuarter, 1e-5f);
    }
}
