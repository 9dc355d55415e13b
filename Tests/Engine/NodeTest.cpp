/*
 * Checks where nodes are placed, the order they draw in, how they enter and leave a running scene,
 * and when they are freed. The geometry and drawing tests need no scene, while the lifecycle tests
 * go through the Director, which is reset after each test. Reference counts matter throughout: a
 * node from create has its first reference dropped when a frame drains the pool, but one made with
 * new keeps it until the test releases it.
 */
#include <gtest/gtest.h>

#include "Director.h"
#include "Layer.h"
#include "Node.h"

using namespace engine;

namespace {
void expectNear(Vec2 a, Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
}

class NodeTest : public ::testing::Test {
protected:
    void TearDown() override { Director::getInstance().reset(); }
};
}  // namespace

TEST_F(NodeTest, AnchorPointPlacesTheNodeAroundItsPosition) {
    // The lower left corner is the position less the anchor times the size: for (0.5, 0.5) that is
    // (100 - 20, 50 - 10). When the anchor is ignored, the corner sits at the position itself.
    struct Case {
        Vec2 anchor;
        bool ignoreAnchor;
        Vec2 expectedLowerLeft;
    } cases[] = {
        {{0, 0}, false, {100, 50}},
        {{0.5f, 0.5f}, false, {80, 40}},
        {{1, 1}, false, {60, 30}},
        {{0.5f, 0.5f}, true, {100, 50}},
    };
    for (const Case& c : cases) {
        RefPtr<Node> n(Node::create());
        n->setContentSize({40, 20});
        n->setPosition(100, 50);
        n->setAnchorPoint(c.anchor);
        n->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        expectNear(n->convertToWorldSpace({0, 0}), c.expectedLowerLeft);
        // The box is in the parent's space, which equals world space for a node without a parent,
        // so both share one expected corner.
        Rect bb = n->boundingBox();
        expectNear(bb.origin, c.expectedLowerLeft);
        EXPECT_NEAR(bb.size.width, 40, 1e-3f);
    }
}

TEST_F(NodeTest, RotationIsClockwiseAndScaleIsAboutTheAnchor) {
    RefPtr<Node> n(Node::create());
    n->setContentSize({10, 10});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(0, 0);
    n->setRotation(90);
    // The local point right of the centre goes below it when turned clockwise.
    expectNear(n->convertToWorldSpace({10, 5}), {0, -5});
    n->setRotation(0);
    n->setScale(2, 3);
    // The corner is (5, 5) away from the central anchor, which stays at the origin, so scaling
    // gives (10, 15).
    expectNear(n->convertToWorldSpace({10, 10}), {10, 15});
    // The AR variants measure from the anchor instead of the lower left corner.
    expectNear(n->convertToWorldSpaceAR({0, 0}), {0, 0});
}

TEST_F(NodeTest, NodeAndWorldConversionsRoundTripThroughParents) {
    RefPtr<Node> parent(Node::create());
    parent->setPosition(200, 100);
    parent->setScale(2.f);
    parent->setRotation(30);
    Node* child = Node::create();
    child->setPosition(10, 20);
    child->setContentSize({8, 8});
    child->setAnchorPoint({0.5f, 0.5f});
    parent->addChild(child);
    // The result passes through the parent's scale, rotation and position as well, so the way back
    // has to undo them in the opposite order.
    Vec2 world = child->convertToWorldSpace({3, 4});
    expectNear(child->convertToNodeSpace(world), {3, 4});
    // The child's anchor sits at its position in the parent's space.
    expectNear(parent->convertToNodeSpace(child->convertToWorldSpaceAR({0, 0})), {10, 20});
    expectNear(child->convertToNodeSpaceAR(child->convertToWorldSpaceAR({1, 2})), {1, 2});
}

TEST_F(NodeTest, ChildrenSortByZThenArrivalAndNegativeZDrawsFirst) {
    struct Recorder : Node {
        std::vector<int>* log;
        int id;
        Recorder(std::vector<int>* l, int i) : log(l), id(i) {}
        void draw(RenderContext&, const AffineTransform&) override { log->push_back(id); }
    };
    std::vector<int> order;
    RefPtr<Node> root(new Recorder(&order, 0));
    root->release();  // the RefPtr holds the only reference now
    auto add = [&](int id, int z) {
        auto* n = new Recorder(&order, id);
        root->addChild(n, z);
        // The parent holds its own reference after addChild, so the one from new is given up here.
        n->release();
    };
    add(1, 5);
    add(2, -1);
    add(3, 5);
    add(4, 0);
    add(5, -1);
    RenderContext ctx;
    // Visiting also leaves the child list sorted, here as 2, 5, 4, 1, 3. The index used further
    // down depends on that.
    root->visit(ctx);
    // Children with negative z come before the parent, which is 0 in the log, and the rest after
    // it. Equal z keeps the order of adding: 2 before 5, and 1 before 3.
    EXPECT_EQ(order, (std::vector<int>{2, 5, 0, 4, 1, 3}));

    // Changing a child's z gives it a fresh arrival among equals.
    root->getChildren()[3]->setZOrder(5);  // child 1 (z 5) moves behind child 3
    order.clear();
    root->visit(ctx);
    EXPECT_EQ(order, (std::vector<int>{2, 5, 0, 4, 3, 1}));
}

TEST_F(NodeTest, EnterExitAndCleanupReachTheWholeSubtree) {
    RefPtr<Scene> scene(Scene::create());
    Node* a = Node::create();
    Node* b = Node::create();
    a->addChild(b);
    scene->addChild(a);
    EXPECT_FALSE(b->isRunning());
    Director::getInstance().runWithScene(scene.get());
    EXPECT_TRUE(a->isRunning());
    EXPECT_TRUE(b->isRunning());
    Node* late = Node::create();
    a->addChild(late);
    // A child added to a running parent enters at once, without waiting for a frame.
    EXPECT_TRUE(late->isRunning());
    // Without this reference, b could be freed once its parent and the pool let go of it, and the
    // checks below would read a dead node.
    RefPtr<Node> keepB(b);
    a->removeChild(b, true);
    EXPECT_FALSE(b->isRunning());
    EXPECT_EQ(b->getParent(), nullptr);
    Director::getInstance().drawFrame(1 / 60.f);  // drains the creation reference
    EXPECT_EQ(keepB->referenceCount(), 1u);
}

TEST_F(NodeTest, AutoreleasePoolFreesUnownedNodesAtTheEndOfTheFrame) {
    struct Counted : Node {
        int* alive;
        explicit Counted(int* a) : alive(a) { ++*alive; }
        ~Counted() override { --*alive; }
    };
    int alive = 0;
    auto* kept = new Counted(&alive);
    kept->autorelease();
    auto* dropped = new Counted(&alive);
    dropped->autorelease();
    // From here one node has an owner besides the pool and the other has none. Draining must free
    // only the second.
    RefPtr<Node> holder(kept);
    EXPECT_EQ(alive, 2);
    Director::getInstance().drawFrame(1 / 60.f);
    EXPECT_EQ(alive, 1);
    holder.reset();
    EXPECT_EQ(alive, 0);
}
