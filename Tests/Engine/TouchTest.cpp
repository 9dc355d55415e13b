/*
 * Feeds window touches and the back key into the Director and checks who receives them. A targeted
 * delegate is asked about each new touch and may claim it; what nobody claims goes on to the layer
 * as a set. The dispatcher is shared and holds plain pointers to delegates, so tests take theirs
 * out before the objects go out of scope.
 */
#include <gtest/gtest.h>

#include "Director.h"
#include "Layer.h"

using namespace engine;

namespace {
// Logs each batch as a letter for its phase and the ids in it, so a test can see both the grouping
// and the order.
struct SetLayer : Layer {
    std::vector<std::pair<char, std::vector<int>>> log;
    static std::vector<int> ids(const TouchSet& t) {
        std::vector<int> r;
        for (auto* x : t) r.push_back(x->getID());
        return r;
    }
    void touchesBegan(const TouchSet& t, Event*) override { log.push_back({'b', ids(t)}); }
    void touchesMoved(const TouchSet& t, Event*) override { log.push_back({'m', ids(t)}); }
    void touchesEnded(const TouchSet& t, Event*) override { log.push_back({'e', ids(t)}); }
    int backs = 0;
    void keyBackClicked() override { ++backs; }
};

struct Claimer : TargetedTouchDelegate {
    float claimLeftOf;
    std::vector<std::string> log;
    explicit Claimer(float x) : claimLeftOf(x) {}
    // The return value decides the touch's future: true claims its later moves and its end, false
    // leaves them to others.
    bool touchBegan(Touch* t, Event*) override {
        bool claim = t->getLocation().x < claimLeftOf;
        log.push_back((claim ? "claim " : "pass ") + std::to_string(t->getID()));
        return claim;
    }
    void touchMoved(Touch* t, Event*) override { log.push_back("move " + std::to_string(t->getID())); }
    void touchEnded(Touch* t, Event*) override { log.push_back("end " + std::to_string(t->getID())); }
};

class TouchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Y is flipped against the window height, so the expected points depend on this size.
        // TearDown sets another size again for later tests.
        Director::getInstance().setWinSize({480, 320});
        scene = Scene::create();
        layer = new SetLayer();
        // Creating the layer with new does not initialise it, so this is called by hand before
        // input is switched on.
        layer->init();
        layer->setTouchEnabled(true);
        layer->setKeypadEnabled(true);
        scene->addChild(layer);
        // The scene now owns the layer, and the plain pointer stays valid only while the scene
        // keeps it or a test retains it.
        layer->release();
        Director::getInstance().runWithScene(scene);
    }
    void TearDown() override {
        Director::getInstance().getTouchDispatcher().removeAllDelegates();
        Director::getInstance().reset();
        Director::getInstance().setWinSize({1280, 720});
    }
    Scene* scene = nullptr;
    SetLayer* layer = nullptr;
};
}  // namespace

TEST_F(TouchTest, WindowCoordinatesBecomeScenePointsWithYUp) {
    struct Probe : TargetedTouchDelegate {
        Vec2 at;
        bool touchBegan(Touch* t, Event*) override {
            at = t->getLocation();
            // Not claiming is enough here, as the probe only needs to see where the touch began.
            return false;
        }
    } probe;
    Director::getInstance().getTouchDispatcher().addTargetedDelegate(&probe, 0);
    Director::getInstance().handleTouchBegin(1, 100, 20);
    // The height is 320, so a touch 20 below the top edge is at 320 - 20 = 300 when y points up.
    EXPECT_EQ(probe.at, Vec2(100, 300));
    Director::getInstance().getTouchDispatcher().removeTargetedDelegate(&probe);
}

TEST_F(TouchTest, AClaimedTouchLeavesTheSetsAndFollowsItsClaimer) {
    Claimer claimer(240);
    Director::getInstance().getTouchDispatcher().addTargetedDelegate(&claimer, -10);
    Director& d = Director::getInstance();
    d.handleTouchBegin(1, 100, 100);  // left: claimed
    d.handleTouchBegin(2, 400, 100);  // right: passes to the sets
    d.handleTouchMove(1, 110, 100);
    d.handleTouchMove(2, 410, 100);
    d.handleTouchEnd(1, 110, 100);
    d.handleTouchEnd(2, 410, 100);
    // After passing on touch 2, the claimer hears nothing more about it, while touch 1 comes back
    // for its move and its end.
    EXPECT_EQ(claimer.log, (std::vector<std::string>{"claim 1", "pass 2", "move 1", "end 1"}));
    // The layer gets three batches with only touch 2 in them. Touch 1 must not show up in any
    // phase once it is claimed.
    ASSERT_EQ(layer->log.size(), 3u);
    EXPECT_EQ(layer->log[0], (std::pair<char, std::vector<int>>{'b', {2}}));
    EXPECT_EQ(layer->log[1], (std::pair<char, std::vector<int>>{'m', {2}}));
    EXPECT_EQ(layer->log[2], (std::pair<char, std::vector<int>>{'e', {2}}));
    Director::getInstance().getTouchDispatcher().removeTargetedDelegate(&claimer);
}

TEST_F(TouchTest, LayersHearInputOnlyWhileRunningAndEnabled) {
    Director& d = Director::getInstance();
    d.handleBackKey();
    EXPECT_EQ(layer->backs, 1);
    layer->setKeypadEnabled(false);
    d.handleBackKey();
    EXPECT_EQ(layer->backs, 1);
    layer->setTouchEnabled(false);
    d.handleTouchBegin(1, 10, 10);
    d.handleTouchEnd(1, 10, 10);
    // The layer is still in the running tree here, so the switch alone has to keep touches away.
    EXPECT_TRUE(layer->log.empty());
    layer->setTouchEnabled(true);
    // Removal drops the scene's reference, so the test needs one of its own to read the log
    // afterwards.
    layer->retain();
    scene->removeChild(layer, false);  // off the tree: unregistered
    d.handleTouchBegin(2, 10, 10);
    EXPECT_TRUE(layer->log.empty());
    layer->release();
}

TEST_F(TouchTest, ADelegateRemovedDuringDispatchIsNotCalledAgain) {
    struct SelfRemover : TargetedTouchDelegate {
        int calls = 0;
        bool touchBegan(Touch*, Event*) override {
            ++calls;
            // The delegate leaves while the dispatcher is in the middle of calling it, so the
            // removal must not upset the pass that is under way.
            Director::getInstance().getTouchDispatcher().removeTargetedDelegate(this);
            return false;
        }
    } r;
    Director::getInstance().getTouchDispatcher().addTargetedDelegate(&r, 0);
    Director::getInstance().handleTouchBegin(1, 10, 10);
    Director::getInstance().handleTouchEnd(1, 10, 10);
    Director::getInstance().handleTouchBegin(2, 10, 10);
    // One call in all: neither the end of the first touch nor the second touch may reach it after
    // the removal.
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(layer->log.size(), 3u);  // both begins and the end reached the set handler
}
