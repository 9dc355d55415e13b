/*
 * Checks which scheduled callbacks run, in what order and how often, by counting them over a fixed
 * number of drawn frames. The fixture starts a scene first, because a node's callbacks run only
 * while it is in a running tree. Callbacks write to locals of their test, and resetting the
 * Director afterwards ends the scene.
 */
#include <gtest/gtest.h>

#include "Director.h"
#include "Layer.h"

using namespace engine;

namespace {
class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        Director::getInstance().runWithScene(scene);
    }
    void TearDown() override { Director::getInstance().reset(); }
    void frames(int n, float dt = 1 / 60.f) {
        for (int i = 0; i < n; ++i) Director::getInstance().drawFrame(dt);
    }
    Scene* scene = nullptr;
};

// Writes its name on each update, so the log shows both order and count.
struct Updating : Node {
    std::vector<std::string>* log;
    std::string name;
    Updating(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
    void update(float) override { log->push_back(name); }
};
}  // namespace

TEST_F(SchedulerTest, UpdatesRunByPriorityThenArrivalAndOnlyWhileRunning) {
    std::vector<std::string> log;
    auto* a = new Updating(&log, "a");
    auto* b = new Updating(&log, "b");
    auto* c = new Updating(&log, "c");
    scene->addChild(a);
    scene->addChild(b);
    a->scheduleUpdate();
    // A lower number runs earlier, so b comes before a, which has the default priority, although
    // it was scheduled later.
    b->scheduleUpdateWithPriority(-1);
    c->scheduleUpdate();  // not in the tree: paused until it enters
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
    log.clear();
    // Entering the tree resumes the schedule made earlier; c does not have to ask again.
    scene->addChild(c);
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a", "c"}));
    log.clear();
    scene->removeChild(a, true);  // cleanup unschedules
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "c"}));
    // The references from new are kept until here, which also keeps a valid after its removal from
    // the scene.
    for (auto* n : {a, b, c}) n->release();
}

TEST_F(SchedulerTest, IntervalOnceAndRepeatCallbacks) {
    Node* n = Node::create();
    scene->addChild(n);
    int every = 0, once = 0, repeated = 0, interval = 0;
    n->schedule([&](float) { ++every; }, 0.f, "every");
    n->scheduleOnce([&](float) { ++once; }, 0.5f, "once");
    // The count is of repeats after the first run, so 2 gives three runs in all.
    n->schedule([&](float) { ++repeated; }, 0.f, 2, 0.f, "thrice");
    n->schedule([&](float) { ++interval; }, 0.25f, "interval");
    frames(60);
    EXPECT_EQ(every, 60);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeated, 3);
    // Sixty rounded frame times may add up to just under 1 s, so the fourth interval may or may
    // not fall within the last frame.
    EXPECT_GE(interval, 3);
    EXPECT_LE(interval, 4);
    EXPECT_FALSE(n->isScheduled("once"));
    EXPECT_TRUE(n->isScheduled("every"));
}

TEST_F(SchedulerTest, CallbacksMayUnscheduleAndScheduleFromInside) {
    Node* n = Node::create();
    scene->addChild(n);
    int first = 0, second = 0;
    n->schedule(
        [&](float) {
            ++first;
            // The callback removes its own entry while it is running, so the scheduler must cope
            // with its list changing during the pass.
            n->unschedule("first");
            n->schedule([&](float) { ++second; }, 0.f, "second");
        },
        0.f, "first");
    frames(3);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);  // added during frame 1, runs from frame 2 on
}

TEST_F(SchedulerTest, StoppedLoopRunsNothing) {
    Node* n = Node::create();
    scene->addChild(n);
    int calls = 0;
    n->schedule([&](float) { ++calls; }, 0.f, "k");
    // Frames are still requested while stopped, but they must not reach the scheduler.
    Director::getInstance().stopAnimation();
    frames(5);
    EXPECT_EQ(calls, 0);
    Director::getInstance().startAnimation();
    frames(2);
    // Only the two new frames count; the five that were missed are not made up.
    EXPECT_EQ(calls, 2);
}

TEST_F(SchedulerTest, MainThreadQueueRunsAtTheNextFrame) {
    int ran = 0;
    // The function is queued even though the caller is already on the main thread.
    Director::getInstance().runOnMainThread([&] { ++ran; });
    EXPECT_EQ(ran, 0);
    frames(1);
    EXPECT_EQ(ran, 1);
}
