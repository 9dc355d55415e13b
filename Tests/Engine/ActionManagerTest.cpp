/*
 * Checks how the action manager steps, pauses, finds, stops and releases the actions of nodes,
 * above all when the list changes while a frame is being stepped. Actions are added through the
 * nodes, and the fixture's frames() drives them at 60 steps a second. An action's first frame just
 * starts it, which is why many counts are written as 1 plus the frames that move the node.
 * Reference counts and destruction flags show who still owns an action or a node.
 */
#include <string>
#include <vector>

#include "Engine/ActionTestSupport.h"
#include "Log.h"

using namespace engine;
using namespace actiontest;

namespace {
using ActionManagerTest = ActionFixture;

// Sets the caller's flag when it is destroyed. The flag has to outlive the node, and null means
// that nobody is watching.
struct TrackedNode : Node {
    bool* destroyed = nullptr;
    ~TrackedNode() override {
        if (destroyed) *destroyed = true;
    }
};

ActionManager& manager() {
    return Director::getInstance().getActionManager();
}
}  // namespace

TEST_F(ActionManagerTest, ActionsOfAPausedTargetWait) {
    RefPtr<Node> offstage(Node::create());  // never entered: its actions start paused
    offstage->runAction(MoveBy::create(1, {60, 0}));
    frames(1 + 30);
    EXPECT_FLOAT_EQ(offstage->getPositionX(), 0);
    offstage->onEnter();
    // The frames spent paused are not caught up: the move starts now and makes one unit per frame,
    // 30 in 30 frames.
    frames(1 + 30);
    EXPECT_NEAR(offstage->getPositionX(), 30, 1e-3f);
    offstage->pauseSchedulerAndActions();
    frames(20);
    EXPECT_NEAR(offstage->getPositionX(), 30, 1e-3f);
    offstage->resumeSchedulerAndActions();
    // A resumed action goes on from where it was, so no extra starting frame is needed to reach
    // 60.
    frames(30);
    EXPECT_FLOAT_EQ(offstage->getPositionX(), 60);
}

TEST_F(ActionManagerTest, ActionsStepInTheOrderTheyWereAdded) {
    std::vector<std::string> log;
    RefPtr<Node> other = runningNode();
    node->runAction(CallFunc::create([&] { log.push_back("a1"); }));
    other->runAction(CallFunc::create([&] { log.push_back("b1"); }));
    node->runAction(CallFunc::create([&] { log.push_back("a2"); }));
    other->runAction(CallFunc::create([&] { log.push_back("b2"); }));
    frames(1);
    // Targets take their turn in the order they were first given an action, and each runs all of
    // its own actions in that turn. So a2 comes before b1, although it was added later.
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "a2", "b1", "b2"}));
}

TEST_F(ActionManagerTest, TagsFindAndStopActions) {
    Action* move = MoveBy::create(1, {10, 0});
    move->setTag(7);
    Action* spin = RotateBy::create(1, 90);
    spin->setTag(8);
    node->runAction(move);
    node->runAction(spin);
    EXPECT_EQ(node->getActionByTag(7), move);
    EXPECT_EQ(node->getActionByTag(9), nullptr);
    EXPECT_EQ(node->numberOfRunningActions(), 2u);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    // Stopping one tag leaves the target's other actions running: the spin completes while the
    // move has no effect.
    frames(1 + 60);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0);
    EXPECT_FLOAT_EQ(node->getRotation(), 90);
}

TEST_F(ActionManagerTest, FinishedActionsAreStoppedAndReleased) {
    RefPtr<Action> move(MoveBy::create(0.5f, {10, 0}));
    node->runAction(move.get());
    // Drops the reference that create() left with the pool, so that the count below shows the
    // lasting owners.
    AutoreleasePool::instance().drain();
    EXPECT_EQ(move->referenceCount(), 2u);  // ours and the manager's
    EXPECT_EQ(move->getTarget(), node.get());
    frames(1 + 30);
    EXPECT_EQ(move->getTarget(), nullptr);
    // Stopping clears the current target but keeps the original one, so the two must not be used
    // interchangeably.
    EXPECT_EQ(move->getOriginalTarget(), node.get());
    EXPECT_EQ(move->referenceCount(), 1u);
}

TEST_F(ActionManagerTest, RunningTheSameActionTwiceIsReported) {
    int reports = 0;
    ReportListener previous = setReportListener([&](const AssertionReport&) { ++reports; });
    Action* move = MoveBy::create(1, {10, 0});
    node->runAction(move);
    node->runAction(move);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    // The listener refers to a local counter, so it must be replaced before the test returns.
    setReportListener(previous);
}

TEST_F(ActionManagerTest, StoppingActionsFromInsideAnActionIsSafe) {
    RefPtr<Node> later = runningNode();
    // The first action of the frame stops its own target's remaining action and a later target's.
    node->runAction(CallFunc::create([&] {
        // This also removes the action whose callback is running, so the manager has to keep that
        // action alive until the callback returns.
        node->stopAllActions();
        later->stopAllActions();
    }));
    node->runAction(MoveBy::create(1, {10, 0}));
    later->runAction(MoveBy::create(1, {10, 0}));
    frames(1 + 60);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0);
    EXPECT_FLOAT_EQ(later->getPositionX(), 0);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    EXPECT_EQ(later->numberOfRunningActions(), 0u);

    // Clearing everything mid-frame, as a reset would, leaves nothing behind.
    node->runAction(CallFunc::create([] { manager().removeAllActions(); }));
    later->runAction(MoveBy::create(1, {10, 0}));
    frames(2);
    EXPECT_EQ(later->numberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(later->getPositionX(), 0);
}

TEST_F(ActionManagerTest, ActionsRunFromInsideAnActionStartNextFrame) {
    node->runAction(CallFuncN::create([](Node* n) { n->runAction(MoveBy::create(1, {60, 0})); }));
    frames(1);
    // The one action counted is the new move, because the instant call has already finished. The
    // move was not stepped in this frame.
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    frames(1 + 30);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3f);
}

TEST_F(ActionManagerTest, RemoveSelfDetachesAndFreesTheTargetAfterTheFrame) {
    bool destroyed = false;
    // The node is dead by the time of the checks, so this pointer is just compared and the
    // position is copied inside the callback.
    Node* seenAfterRemoval = nullptr;
    float xAfterRemoval = 0;
    auto* child = createAutoreleased<TrackedNode>();
    child->destroyed = &destroyed;
    node->addChild(child);  // the parent is running, so the child is too
    child->runAction(
        Sequence::create(MoveBy::create(0.5f, {10, 0}), RemoveSelf::create(), CallFuncN::create([&](Node* n) {
                             seenAfterRemoval = n;
                             xAfterRemoval = n->getPositionX();
                         })));
    AutoreleasePool::instance().drain();  // the parent is now the only owner
    // One starting frame and 29 steps stop just short of the 0.5 seconds. The next frame ends the
    // move and runs the removal and the callback together.
    frames(1 + 29);
    EXPECT_EQ(node->getChildrenCount(), 1u);
    frames(1);
    EXPECT_EQ(node->getChildrenCount(), 0u);
    // The rest of the sequence still ran, on a node that was alive then.
    EXPECT_EQ(seenAfterRemoval, child);
    EXPECT_FLOAT_EQ(xAfterRemoval, 10);
    EXPECT_TRUE(destroyed);
    frames(5);  // nothing of it is left to step
}

TEST_F(ActionManagerTest, TargetDestroyedByAnotherActionMidFrame) {
    bool destroyed = false;
    RefPtr<TrackedNode> victim(createAutoreleased<TrackedNode>());
    victim->destroyed = &destroyed;
    victim->onEnter();
    int victimCalls = 0;
    // Added before the victim's actions, so it runs first in the frame and the victim is gone
    // before its own turn.
    node->runAction(CallFunc::create([&] { victim.reset(); }));
    victim->runAction(
        RepeatForever::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++victimCalls; }))));
    victim->runAction(MoveBy::create(1, {10, 0}));
    // Without this the pool would still hold the victim, and the reset in the callback would not
    // destroy it.
    AutoreleasePool::instance().drain();
    frames(1);
    EXPECT_TRUE(destroyed);
    // Half a second is several periods of 0.1 seconds, so a surviving repeat would have raised the
    // counter.
    frames(30);
    EXPECT_EQ(victimCalls, 0);
}

TEST_F(ActionManagerTest, CleanupStopsTheActionsOfTheWholeSubtree) {
    RefPtr<Node> child(Node::create());
    node->addChild(child.get());
    child->runAction(MoveBy::create(1, {10, 0}));
    node->runAction(MoveBy::create(1, {10, 0}));
    // Called on the parent alone. The child stays attached, but its actions are removed too and
    // don't move it later.
    node->cleanup();
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    EXPECT_EQ(child->numberOfRunningActions(), 0u);
    frames(1 + 60);
    EXPECT_FLOAT_EQ(child->getPositionX(), 0);
}
