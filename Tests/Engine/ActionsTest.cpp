/*
 * Runs actions on nodes in steps of a sixtieth of a second and compares position, scale, rotation,
 * colour and callback counts with values worked out by hand. Most tests pass an action to
 * runAction and then call frames, which steps the shared action manager. A timed action spends its
 * first frame at its start, so waits are written as 1 + n frames for n/60 s of progress. The
 * progress and card turn tests bypass the manager: they call startWithTarget and then set the
 * progress themselves.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Engine/ActionTestSupport.h"
#include "Log.h"

using namespace engine;
using namespace actiontest;

namespace {
using ActionsTest = ActionFixture;

// The transform state actions change, in one comparable value.
struct State {
    // Rotation is in degrees and compared as stored, so 370 and 10 count as different results.
    float x, y, scaleX, scaleY, rotation;
};

// Visibility and opacity are not part of the state, so a test that depends on them has to check
// them itself.
State stateOf(const Node* n) {
    return {n->getPositionX(), n->getPositionY(), n->getScaleX(), n->getScaleY(), n->getRotation()};
}

// The trace puts the case name into each failure, since the table-driven tests reach these checks
// from one shared loop. Scales here are single digits, so their tolerance is ten times tighter
// than that of positions and angles.
void expectState(const State& a, const State& e, const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(a.x, e.x, 1e-3f);
    EXPECT_NEAR(a.y, e.y, 1e-3f);
    EXPECT_NEAR(a.scaleX, e.scaleX, 1e-4f);
    EXPECT_NEAR(a.scaleY, e.scaleY, 1e-4f);
    EXPECT_NEAR(a.rotation, e.rotation, 1e-3f);
}
}  // namespace

TEST_F(ActionsTest, OneSecondMoveToLandsExactlyAfterSixtyFrames) {
    node->setPosition(10, 20);
    node->runAction(MoveTo::create(1.f, {100, 50}));
    frames(1);  // the frame it starts in shows the start
    EXPECT_EQ(node->getPosition(), Vec2(10, 20));
    frames(30);
    // Half a second in, half of the distance (90, 30) has been added to the start: (10 + 45, 20 +
    // 15).
    expectVec(node->getPosition(), {55, 35});
    frames(29);
    // 60 frames have run, but the first added no time, so only 59/60 s has passed and the action
    // must still be there. The 61st frame completes the second.
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    frames(1);
    // Compared exactly, because the last step has to give the target itself and not a sum of
    // rounded steps.
    EXPECT_EQ(node->getPosition(), Vec2(100, 50));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, TransformActionsAtHalfAndEnd) {
    // RotateTo takes the shorter way round and leaves the angle as it falls: from 0 to 270 it
    // turns by -90 and ends at -90, from 350 to 10 it turns by 20 and ends at 370. ScaleTo with
    // one factor applies it to both axes. ScaleBy multiplies the start, so (2, 2) by (2, 0.5) ends
    // at (4, 1).
    struct Case {
        const char* name;
        State start;
        // A factory rather than a ready action, so that an action is created only when its case
        // runs.
        std::function<FiniteTimeAction*()> make;
        State half, end;
    } cases[] = {
        {"MoveBy",
         {10, 10, 1, 1, 0},
         [] {
             return MoveBy::create(1, {40, -20});
         },
         {30, 0, 1, 1, 0},
         {50, -10, 1, 1, 0}},
        {"MoveTo",
         {10, 10, 1, 1, 0},
         [] {
             return MoveTo::create(1, {0, 30});
         },
         {5, 20, 1, 1, 0},
         {0, 30, 1, 1, 0}},
        {"ScaleTo xy", {0, 0, 1, 1, 0}, [] { return ScaleTo::create(1, 3, 5); }, {0, 0, 2, 3, 0}, {0, 0, 3, 5, 0}},
        {"ScaleTo", {0, 0, 2, 4, 0}, [] { return ScaleTo::create(1, 1); }, {0, 0, 1.5f, 2.5f, 0}, {0, 0, 1, 1, 0}},
        {"ScaleBy", {0, 0, 2, 2, 0}, [] { return ScaleBy::create(1, 2, 0.5f); }, {0, 0, 3, 1.5f, 0}, {0, 0, 4, 1, 0}},
        {"RotateBy", {0, 0, 1, 1, 30}, [] { return RotateBy::create(1, 90); }, {0, 0, 1, 1, 75}, {0, 0, 1, 1, 120}},
        {"RotateTo backwards is shorter",
         {0, 0, 1, 1, 0},
         [] { return RotateTo::create(1, 270); },
         {0, 0, 1, 1, -45},
         {0, 0, 1, 1, -90}},
        {"RotateTo across 360",
         {0, 0, 1, 1, 350},
         [] { return RotateTo::create(1, 10); },
         {0, 0, 1, 1, 360},
         {0, 0, 1, 1, 370}},
        {"DelayTime", {1, 2, 3, 4, 5}, [] { return DelayTime::create(1); }, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        // A new node for each case keeps one transform from leaking into the next.
        RefPtr<Node> n = runningNode();
        n->setPosition(c.start.x, c.start.y);
        n->setScale(c.start.scaleX, c.start.scaleY);
        n->setRotation(c.start.rotation);
        n->runAction(c.make());
        frames(1 + 30);
        // Checking the middle as well as the end catches an action that merely jumps to its
        // target.
        expectState(stateOf(n.get()), c.half, std::string(c.name) + " half");
        frames(30);
        expectState(stateOf(n.get()), c.end, std::string(c.name) + " end");
        EXPECT_EQ(n->numberOfRunningActions(), 0u) << c.name;
    }
}

// The exception to the rule that the first frame shows the start: with no duration there is no
// time to wait for, so the whole offset is applied and the action removed within one frame.
TEST_F(ActionsTest, ZeroDurationFinishesOnItsFirstStep) {
    node->runAction(MoveBy::create(0, {7, 8}));
    frames(1);
    EXPECT_EQ(node->getPosition(), Vec2(7, 8));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, ColourActionsChangeOnlyNodesThatCarryColour) {
    // Half values are midpoints between the node's own start and the target. FadeOut begins at the
    // current opacity, so 200 gives 100 rather than 128. TintTo goes from white, so red is (255 +
    // 0) / 2 = 127.5 and green (255 + 100) / 2 = 177.5.
    struct Case {
        const char* name;
        uint8_t startOpacity;
        std::function<FiniteTimeAction*()> make;
        uint8_t halfOpacity, endOpacity;
        Color3B halfColor, endColor;
    } cases[] = {
        {"FadeTo", 255, [] { return FadeTo::create(1, 55); }, 155, 55, Color3B::white(), Color3B::white()},
        {"FadeIn", 0, [] { return FadeIn::create(1); }, 128, 255, Color3B::white(), Color3B::white()},
        {"FadeOut", 200, [] { return FadeOut::create(1); }, 100, 0, Color3B::white(), Color3B::white()},
        {"TintTo", 255, [] { return TintTo::create(1, 0, 100, 200); }, 255, 255, {128, 178, 228}, {0, 100, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<RGBANode> colored = runningNode<RGBANode>();
        colored->setOpacity(c.startOpacity);
        colored->runAction(c.make());
        frames(1 + 30);
        // Half way lands on .5 of a step, so either neighbour is right.
        EXPECT_NEAR(colored->getOpacity(), c.halfOpacity, 1);
        EXPECT_NEAR(colored->getColor().r, c.halfColor.r, 1);
        EXPECT_NEAR(colored->getColor().g, c.halfColor.g, 1);
        EXPECT_NEAR(colored->getColor().b, c.halfColor.b, 1);
        frames(30);
        // The end is compared exactly, unlike the middle, because the final step must not be off
        // by a rounding.
        EXPECT_EQ(colored->getOpacity(), c.endOpacity);
        EXPECT_EQ(colored->getColor(), c.endColor);

        // A plain Node has no colour to change. The action still has to run out its second on it
        // and be removed, so a mixed group of nodes can share one kind of action.
        RefPtr<Node> plain = runningNode();
        plain->runAction(c.make());
        frames(1 + 60);
        EXPECT_EQ(plain->numberOfRunningActions(), 0u);
    }
}

TEST_F(ActionsTest, ShowHideAndCallsHappenOnTheFirstStep) {
    Node* seen = nullptr;
    int calls = 0;
    node->setVisible(false);
    // The three actions are separate and run side by side, so one frame has to finish them all.
    node->runAction(Show::create());
    node->runAction(CallFunc::create([&] { ++calls; }));
    node->runAction(CallFuncN::create([&](Node* n) { seen = n; }));
    frames(1);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, node.get());
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    node->runAction(Hide::create());
    // The extra frames after the first show that finished calls are not performed again.
    frames(3);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(calls, 1);
}

TEST_F(ActionsTest, SequenceAddsDurationsAndRunsInstantsOnceAtAnyFrameRate) {
    // Frame times that land on the boundaries exactly, step past them, and jump the whole thing.
    const float frameTimes[] = {kFrame, 0.25f, 0.3f, 1.2f, 5.f};
    // With 0.3 s frames the 1 s boundary is stepped over between 0.9 and 1.2, and one 5 s frame
    // passes both moves and the calls between them. The results must be the same for each frame
    // time.
    for (float dt : frameTimes) {
        SCOPED_TRACE(dt);
        RefPtr<Node> n = runningNode();
        std::vector<Vec2> callsAt;
        int first = 0, last = 0;
        // Instant actions add nothing to the length: 0 + 1 + 0 + 0.5 + 0 = 1.5 s. The middle call
        // records where the node is at the moment it runs.
        Sequence* seq = Sequence::create(CallFunc::create([&] { ++first; }), MoveBy::create(1, {100, 0}),
                                         CallFuncN::create([&](Node* t) { callsAt.push_back(t->getPosition()); }),
                                         MoveBy::create(0.5f, {0, 50}), CallFunc::create([&] { ++last; }));
        EXPECT_FLOAT_EQ(seq->getDuration(), 1.5f);
        n->runAction(seq);
        frames(1, dt);
        // The first call sits at time zero, so it is due in the starting frame however long that
        // frame is.
        EXPECT_EQ(first, 1);
        // The limit of 200 keeps a sequence that never ends from hanging the test. The shortest
        // frame time needs about 91 steps.
        for (int i = 0; i < 200 && n->numberOfRunningActions() > 0; ++i) frames(1, dt);
        EXPECT_EQ(first, 1);
        ASSERT_EQ(callsAt.size(), 1u);
        // At (100, 0) the first move is complete and the second has not begun. This must hold even
        // when one step covers both, so the parts have to be finished in order and not all at
        // once.
        expectVec(callsAt[0], {100, 0});
        EXPECT_EQ(last, 1);
        expectVec(n->getPosition(), {100, 50});
    }
}

TEST_F(ActionsTest, SequenceTimingsSplitByDuration) {
    // The moves last 1 s and 2 s, so the change from one to the other comes at a third of the
    // total, not in the middle. The closing null is allowed as an end mark.
    node->runAction(Sequence::create(MoveBy::create(1, {60, 0}), MoveBy::create(2, {0, 60}), nullptr));
    frames(1 + 30);
    expectVec(node->getPosition(), {30, 0});
    frames(60 + 30);  // 2 s in: half of the second move
    expectVec(node->getPosition(), {60, 30});
    frames(60);
    EXPECT_EQ(node->getPosition(), Vec2(60, 60));
}

TEST_F(ActionsTest, NullsInActionListsAreReported) {
    int reports = 0;
    // The listener is shared by the whole process and this one counts into a local variable, so
    // the previous one is kept and put back at the end.
    ReportListener previous = setReportListener([&](const AssertionReport&) { ++reports; });
    // A list with no actions gives no sequence or spawn at all, whether it is empty or holds only
    // a null. Each attempt makes one report.
    EXPECT_EQ(Sequence::create(std::vector<FiniteTimeAction*>{}), nullptr);
    EXPECT_EQ(Spawn::create(nullptr), nullptr);
    EXPECT_EQ(reports, 2);
    // A trailing null ends the list quietly; one in the middle is skipped with a report.
    reports = 0;
    Sequence* seq = Sequence::create(DelayTime::create(1), nullptr, DelayTime::create(2), nullptr);
    ASSERT_NE(seq, nullptr);
    // Both delays survive the null between them: 1 + 2 = 3 s.
    EXPECT_FLOAT_EQ(seq->getDuration(), 3);
    EXPECT_EQ(reports, 1);
    // An easing wrapper has nothing to wrap here, so it also returns null, and the count goes from
    // 1 to 2.
    EXPECT_EQ(EaseIn::create(nullptr, 2), nullptr);
    EXPECT_EQ(reports, 2);
    setReportListener(previous);
}

TEST_F(ActionsTest, SpawnLastsAsLongAsItsLongestAction) {
    int calls = 0;
    Spawn* spawn =
        Spawn::create(MoveBy::create(1, {100, 0}), RotateBy::create(0.5f, 90), CallFunc::create([&] { ++calls; }));
    // The length is the maximum of the parts, max(1, 0.5, 0), where a sequence would give their
    // sum.
    EXPECT_FLOAT_EQ(spawn->getDuration(), 1.f);
    node->runAction(spawn);
    frames(1 + 30);
    // At 0.5 s the turn is already complete while the move is at its half. The turn has to hold
    // its end value for the rest of the spawn.
    EXPECT_NEAR(node->getRotation(), 90, 1e-3f);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3f);
    frames(30);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
    // The call was due at the start, and the later steps of the spawn must not repeat it.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatRunsItsActionTheGivenNumberOfTimes) {
    // Against laps of 0.5 s these frames take many steps per lap, exactly one, a little more than
    // one, and all three laps in a single step.
    const float frameTimes[] = {kFrame, 0.5f, 0.7f, 10.f};
    for (float dt : frameTimes) {
        SCOPED_TRACE(dt);
        RefPtr<Node> n = runningNode();
        int calls = 0;
        Repeat* rep =
            Repeat::create(Sequence::create(MoveBy::create(0.5f, {10, 0}), CallFunc::create([&] { ++calls; })), 3);
        EXPECT_FLOAT_EQ(rep->getDuration(), 1.5f);
        n->runAction(rep);
        for (int i = 0; i < 200 && n->numberOfRunningActions() > 0; ++i) frames(1, dt);
        // However the frames fall, no lap may be lost or added: three calls, and 3 x 10 = 30 in x.
        EXPECT_EQ(calls, 3);
        EXPECT_NEAR(n->getPositionX(), 30, 1e-3f);
    }
    int instantCalls = 0;
    // A repeated instant has no length, so its four runs all fall into the starting frame instead
    // of one per frame.
    node->runAction(Repeat::create(CallFunc::create([&] { ++instantCalls; }), 4));
    frames(1);
    EXPECT_EQ(instantCalls, 4);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatIsHalfWayThroughItsSecondRun) {
    node->runAction(Repeat::create(MoveBy::create(1, {10, 0}), 2));
    frames(1 + 90);
    // After 1.5 s one full run has given 10 and half of the next adds 5. The second run starts
    // from where the first one ended.
    EXPECT_NEAR(node->getPositionX(), 15, 1e-3f);
}

TEST_F(ActionsTest, RepeatForeverKeepsGoingWithoutLosingTime) {
    int calls = 0;
    node->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    node->runAction(
        RepeatForever::create(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++calls; }))));
    frames(1);
    frames(150);  // 2.5 s
    // 2.5 s at 90 degrees a second is 225. The angle keeps growing past each lap and is not put
    // back to its start.
    EXPECT_NEAR(node->getRotation(), 225, 0.01f);
    // The fifth call is due exactly at 2.5 s, so a lap that ends on this frame counts at once.
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(node->numberOfRunningActions(), 2u);
    // Frames that overshoot the end of a lap carry the time past it into the next lap.
    frames(7, 0.3f);  // 4.6 s in all
    // 4.6 s x 90 = 414 degrees, and 4.6 / 0.5 holds 9 full laps. If the overshoot were dropped at
    // the end of a lap, both numbers would come out lower.
    EXPECT_NEAR(node->getRotation(), 414, 0.01f);
    EXPECT_EQ(calls, 9);
}

TEST_F(ActionsTest, ProgressCanBeSetDirectly) {
    node->setPosition(0, 0);
    // No node holds an action that is driven by hand, so the test keeps its own reference.
    RefPtr<MoveTo> move(MoveTo::create(2, {100, 40}));
    // This has to come before any progress is set, because the action takes its starting position
    // from the node here.
    move->startWithTarget(node.get());
    // Progress is a fraction of the duration: 0.25 of 2 s sets the elapsed time to 0.5 s, and the
    // node goes to a quarter of the way.
    move->setProgress(0.25f);
    expectVec(node->getPosition(), {25, 10});
    EXPECT_FLOAT_EQ(move->getElapsed(), 0.5f);
    // update takes the same kind of fraction, not a time step in seconds.
    move->update(0.75f);
    expectVec(node->getPosition(), {75, 30});
    move->setProgress(3.f);  // clamped
    EXPECT_EQ(node->getPosition(), Vec2(100, 40));
    EXPECT_TRUE(move->isDone());

    // Going back into the first half of a sequence continues it from its own start.
    node->setPosition(0, 0);
    RefPtr<Sequence> seq(Sequence::create(MoveBy::create(1, {100, 0}), MoveBy::create(1, {0, 100})));
    seq->startWithTarget(node.get());
    // 0.75 of 2 s is 1.5 s: the first move is complete and the second is half done.
    seq->setProgress(0.75f);
    expectVec(node->getPosition(), {100, 50});
    // Going back to 0.5 s must take away what the second move added, so y returns to 0 while x
    // falls to 50.
    seq->setProgress(0.25f);
    expectVec(node->getPosition(), {50, 0});
    seq->setProgress(1.f);
    expectVec(node->getPosition(), {100, 100});

    // Scrubbing back and forth over a call performs it once per run.
    int calls = 0;
    RefPtr<Sequence> withCall(Sequence::create(MoveBy::create(1, {1, 0}), CallFunc::create([&] { ++calls; })));
    withCall->startWithTarget(node.get());
    // The call sits at the very end, which this list reaches three times. Only a new
    // startWithTarget would begin another run.
    const float scrub[] = {1, 0.5f, 1, 0, 1};
    for (float p : scrub) withCall->setProgress(p);
    EXPECT_EQ(calls, 1);
}

TEST_F(ActionsTest, ReversedActionsUndoTheirForwardRun) {
    struct Case {
        const char* name;
        std::function<FiniteTimeAction*()> make;
    } cases[] = {
        {"MoveBy",
         [] {
             return MoveBy::create(1, {30, -10});
         }},
        {"ScaleBy", [] { return ScaleBy::create(1, 2, 4); }},
        {"RotateBy", [] { return RotateBy::create(1, -75); }},
        {"DelayTime", [] { return DelayTime::create(0.5f); }},
        {"Sequence",
         [] {
             return Sequence::create(MoveBy::create(1, {30, 0}), ScaleBy::create(0.5f, 2));
         }},
        {"Spawn",
         [] {
             return Spawn::create(MoveBy::create(1, {0, 30}), RotateBy::create(0.4f, 20));
         }},
        {"Repeat",
         [] {
             return Repeat::create(MoveBy::create(0.2f, {5, 5}), 3);
         }},
        {"Hide", [] { return Hide::create(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Node> n = runningNode();
        n->setPosition(5, 6);
        State before = stateOf(n.get());
        // The reference keeps the forward action alive while its reverse is made from it and both
        // are put into the sequence.
        RefPtr<FiniteTimeAction> forward(c.make());
        FiniteTimeAction* backward = forward->reverse();
        ASSERT_NE(backward, nullptr);
        // Undoing must take as long as doing, also for the containers, where the length is built
        // from several parts.
        EXPECT_FLOAT_EQ(backward->getDuration(), forward->getDuration());
        n->runAction(Sequence::create(forward.get(), backward));
        // 240 frames are 4 s, enough for the longest case, which is the sequence with 1.5 s each
        // way.
        frames(1 + 240);
        expectState(stateOf(n.get()), before, c.name);
        // Only the Hide case can fail here: its reverse has to show the node again, which the
        // transform state would not reveal.
        EXPECT_TRUE(n->isVisible());
    }
}

TEST_F(ActionsTest, ReversedSequencePlaysItsPartsBackwards) {
    node->setPosition(100, 50);
    // Reversing turns round both the order and each part: first (0, -50), then (-100, 0).
    node->runAction(Sequence::create(MoveBy::create(1, {100, 0}), MoveBy::create(1, {0, 50}))->reverse());
    frames(1 + 60);
    // This midpoint proves the order. Had the parts been undone in their forward order, the node
    // would be at (0, 50) here.
    expectVec(node->getPosition(), {100, 0});
    frames(60);
    expectVec(node->getPosition(), {0, 0});
}

TEST_F(ActionsTest, FadeInAndOutReverseEachOther) {
    RefPtr<RGBANode> n = runningNode<RGBANode>();
    n->setOpacity(0);
    // The reversed fade in acts as a fade out, so the opacity goes 0, 255, 0 with the peak at 0.5
    // s.
    n->runAction(Sequence::create(FadeIn::create(0.5f), FadeIn::create(0.5f)->reverse()));
    frames(1 + 30);
    EXPECT_EQ(n->getOpacity(), 255);
    frames(30);
    EXPECT_EQ(n->getOpacity(), 0);
}

// An action with an absolute target knows where it ends but not where it will begin, so it has
// nothing to go back to. Callers have to check for null before they use a reverse.
TEST_F(ActionsTest, ActionsWithoutAReverseGiveNull) {
    EXPECT_EQ(MoveTo::create(1, {1, 1})->reverse(), nullptr);
    EXPECT_EQ(ScaleTo::create(1, 2)->reverse(), nullptr);
    // ScaleBy normally has a reverse, but a factor of 0 cannot be undone by any other factor.
    EXPECT_EQ(ScaleBy::create(1, 0)->reverse(), nullptr);
    EXPECT_EQ(RotateTo::create(1, 2)->reverse(), nullptr);
    EXPECT_EQ(FadeTo::create(1, 2)->reverse(), nullptr);
    EXPECT_EQ(TintTo::create(1, Color3B::black())->reverse(), nullptr);
    EXPECT_EQ(RemoveSelf::create()->reverse(), nullptr);
    EXPECT_EQ(CardTurn::create(1, 0, 90)->reverse(), nullptr);
    // One part without a reverse is enough to leave the whole container without one, even if the
    // other parts could be reversed.
    EXPECT_EQ(Sequence::create(MoveBy::create(1, {1, 1}), MoveTo::create(1, {0, 0}))->reverse(), nullptr);
    EXPECT_EQ(RepeatForever::create(MoveTo::create(1, {0, 0}))->reverse(), nullptr);
}

TEST_F(ActionsTest, ClonesRunIndependentlyOnOtherNodes) {
    int calls = 0;
    RefPtr<Sequence> original(Sequence::create(MoveBy::create(0.5f, {10, 0}), CallFunc::create([&] { ++calls; })));
    RefPtr<Node> other = runningNode();
    node->runAction(original.get());
    // The clone is taken after the original was given to its node, and must still run from its own
    // beginning on the other node.
    other->runAction(original->clone());
    frames(1 + 30);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
    EXPECT_FLOAT_EQ(other->getPositionX(), 10);
    // Both callbacks count into the same variable, so two calls mean that each copy ran its own
    // once.
    EXPECT_EQ(calls, 2);
}

TEST_F(ActionsTest, CardTurnNarrowsThenMirrorsTheNode) {
    // The starting scale is multiplied by the cosine of the current angle. With a start of 2 and a
    // turn of 180 degrees, a third of the way is 60 degrees and gives 2 x 0.5 = 1; two thirds is
    // 120 degrees and gives -1.
    struct Case {
        float progress;
        float scaleX;
    } cases[] = {{0, 2}, {1.f / 3, 1}, {0.5f, 0}, {2.f / 3, -1}, {1, -2}};
    node->setScaleX(2);
    RefPtr<CardTurn> turn(CardTurn::create(1, 0, 180));
    turn->startWithTarget(node.get());
    for (const Case& c : cases) {
        turn->setProgress(c.progress);
        EXPECT_NEAR(node->getScaleX(), c.scaleX, 1e-4f) << c.progress;
    }
}

TEST_F(ActionsTest, CardTurnComposesWithAScaleSetBeforeIt) {
    RefPtr<ActionInterval> shrink(EaseSineOut::create(ScaleTo::create(1, 0.3f, 1)));
    RefPtr<CardTurn> turn(CardTurn::create(1, 0, 60));
    shrink->startWithTarget(node.get());
    turn->startWithTarget(node.get());
    // The progress also goes backwards and returns to 1, so a turn that multiplied its own last
    // result again would drift away from the expected values.
    const float progresses[] = {1, 0.5f, 0, 1};
    for (float p : progresses) {
        // The shrink has to be applied first in each round, as it writes the scale outright and
        // the turn then multiplies what it finds.
        shrink->setProgress(p);
        // The sine curve of the easing, applied to a change from 1 to 0.3. At p = 1 this is 0.3,
        // and the turn by 60 degrees then halves it to 0.15.
        float shrunk = 1 - 0.7f * std::sin(p * kPi / 2);
        EXPECT_NEAR(node->getScaleX(), shrunk, 1e-4f) << p;
        turn->setProgress(p);
        EXPECT_NEAR(node->getScaleX(), shrunk * std::cos(degToRad(60 * p)), 1e-4f) << p;
    }
}
