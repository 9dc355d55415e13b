// Measuring nodes on screen and placing them relative to their parents.
#include "LayoutTestSupport.h"
#include "VexaLayouter.h"

using namespace layouttest;

namespace {

// Checks the arithmetic that measures, scales and places nodes, on small hand-built trees whose
// results can be worked out on paper. A test sets sizes and scales, runs one layout call, and
// compares the node's scale, position or bounding box with the expected numbers. Two spaces are in
// play: the total measurements multiply in the scales of the ancestors, while positions and
// bounding boxes are in the parent's own coordinates. Misuse is expected to leave a message in the
// fixture's reports, which tests clear before looking for new ones.
engine::Node* node(float w, float h, float sx = 1.f, float sy = 1.f) {
    engine::Node* n = engine::Node::create();
    n->setContentSize({w, h});
    n->setScale(sx, sy);
    return n;
}

class MeasureAndPlaceTest : public LayoutFixture {};

}  // namespace

TEST_F(MeasureAndPlaceTest, TotalScaleMultipliesEveryAncestorAndReportsZeroAndNegativeScales) {
    struct Case {
        const char* name;
        engine::Vec2 rootScale, parentScale, ownScale;
        float totalX, totalY;
        std::vector<std::string> expectedReports;
    };
    // In the plain case x is 2 * 0.5 * 1.5 = 1.5 and y is 3 * 2 * 1 = 6. The messages are compared
    // as a whole list, so their order counts. A negative ancestor scale gives the same message as
    // a zero one, and a tiny scale such as 0.00001 is reported as zero although the returned value
    // is left as it is.
    const Case cases[] = {
        {"plain", {2, 3}, {0.5f, 2}, {1.5f, 1}, 1.5f, 6.f, {}},
        {"zero ancestor x",
         {1, 1},
         {0, 1},
         {1, 1},
         0.f,
         1.f,
         {"A nodes parent has a scaleX of ZERO! probably something is wrong!"}},
        {"flipped ancestor x",
         {1, 1},
         {-1, 1},
         {2, 1},
         -2.f,
         1.f,
         {"A nodes parent has a scaleX of ZERO! probably something is wrong!",
          "Total ScaleX is NEGATIVE on a node! probably something is wrong!"}},
        {"zero ancestor y",
         {1, 0},
         {1, 1},
         {1, 1},
         1.f,
         0.f,
         {"A nodes parent has a scaleY of ZERO! probably something is wrong!",
          "Total ScaleY is ZERO on a node! probably something is wrong!"}},
        {"tiny own y",
         {1, 1},
         {1, 1},
         {1, 0.00001f},
         1.f,
         0.00001f,
         {"Total ScaleY is ZERO on a node! probably something is wrong!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The RefPtr keeps the top of the tree alive for the case; the other nodes hang below it.
        engine::RefPtr<engine::Node> root(node(10, 10, c.rootScale.x, c.rootScale.y));
        engine::Node* parent = node(10, 10, c.parentScale.x, c.parentScale.y);
        engine::Node* n = node(40, 20, c.ownScale.x, c.ownScale.y);
        root->addChild(parent);
        parent->addChild(n);
        reports.clear();
        EXPECT_FLOAT_EQ(VUU::getScaleFactorTotalX(n), c.totalX);
        EXPECT_FLOAT_EQ(VUU::getScaleFactorTotalY(n), c.totalY);
        // Compared before the width and height are measured, so that a report made by those calls
        // cannot end up in the list.
        EXPECT_EQ(reports, c.expectedReports);
        EXPECT_FLOAT_EQ(VUU::getWTotal(n), 40.f * c.totalX);
        EXPECT_FLOAT_EQ(VUU::getHTotal(n), 20.f * c.totalY);
    }
}

TEST_F(MeasureAndPlaceTest, EqualMarginsKeepTheSameDistanceToTheNearestEdges) {
    struct Case {
        engine::Vec2 pos;
        bool equalMargins;
        engine::Vec2 target;
    };
    // For (0.05, 0.9) in 1024 x 768 the margins are 51.2 to the left edge and 76.8 to the top
    // edge. The larger, 76.8, is used for both, giving x = 76.8 and y = 768 - 76.8 = 691.2. At
    // (0.5, 0.5) the margins are 512 and 384, and y is measured from the top: 768 - 512 = 256.
    const Case cases[] = {
        {{0.05f, 0.9f}, true, {76.8f, 691.2f}},
        {{0.95f, 0.05f}, true, {972.8f, 51.2f}},
        {{0.05f, 0.9f}, false, {51.2f, 691.2f}},
        // The larger margin wins, so the middle of the parent is not its centre.
        {{0.5f, 0.5f}, true, {512.f, 256.f}},
        {{0.1f, 0.1f}, true, {102.4f, 102.4f}},
    };
    engine::RefPtr<engine::Node> parent(node(1024, 768, 3, 3));  // its own scale does not matter here
    engine::Node* n = node(100, 40, 2, 1);
    parent->addChild(n);
    for (const Case& c : cases) {
        // Anchor and anchor point are both the centre, so the node's own size drops out and its
        // position is the target point itself.
        VUU::calculatePosition(parent.get(), n, c.pos, LAYOUT_CENTER, LAYOUT_CENTER, c.equalMargins);
        EXPECT_NEAR(n->getPositionX(), c.target.x, 1e-3) << c.pos.x << "," << c.pos.y;
        EXPECT_NEAR(n->getPositionY(), c.target.y, 1e-3) << c.pos.x << "," << c.pos.y;
    }
}

TEST_F(MeasureAndPlaceTest, TheAnchorPicksThePointOfTheNodeWhateverItsAnchorPoint) {
    struct Case {
        engine::Vec2 pos, anchor, anchorPoint;
        engine::Vec2 position;  // of the 200 x 40 (scaled) node in a 1000 x 500 parent
    };
    // The position is pos * parent size + (anchorPoint - anchor) * scaled node size. For the last
    // case that is 500 + (1 - 0) * 200 = 700 across and 250 + (1 - 0.5) * 40 = 270 up.
    const Case cases[] = {
        // Bottom-left corner on the parent's bottom-left corner: the position is half the size.
        {{0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 20}},
        {{1, 1}, {1, 1}, {0.5f, 0.5f}, {900, 480}},
        {{1, 1}, {1, 1}, {0, 0}, {800, 460}},
        {{0.5f, 0.5f}, {0, 0.5f}, {1, 1}, {700, 270}},
    };
    engine::RefPtr<engine::Node> parent(node(1000, 500));
    engine::Node* n = node(100, 40, 2, 1);
    parent->addChild(n);
    for (const Case& c : cases) {
        VUU::calculatePosition(parent.get(), n, c.pos, c.anchor, c.anchorPoint, false);
        EXPECT_EQ(n->getAnchorPoint(), c.anchorPoint);
        EXPECT_NEAR(n->getPositionX(), c.position.x, 1e-3);
        EXPECT_NEAR(n->getPositionY(), c.position.y, 1e-3);
        engine::Rect box = n->boundingBox();
        // The same rule seen from the outside: whatever the anchor point, the chosen point of the
        // node's box lies on the chosen point of the parent.
        EXPECT_NEAR(box.minX() + box.size.width * c.anchor.x, c.pos.x * 1000.f, 1e-3);
        EXPECT_NEAR(box.minY() + box.size.height * c.anchor.y, c.pos.y * 500.f, 1e-3);
    }
}

TEST_F(MeasureAndPlaceTest, ScaleNodeFitsTheBoxOnOneAxisWithoutLeavingItOnTheOther) {
    struct Case {
        float fw, fh, scale;
    };
    // The smaller of the two ratios wins. For (1, 0.1) the box is 400 x 30, the ratios are 400 /
    // 200 = 2 and 30 / 50 = 0.6, and the scale is 0.6.
    const Case cases[] = {{1, 1, 2.f}, {1, 0.1f, 0.6f}, {0.25f, 1, 0.5f}};
    engine::RefPtr<engine::Node> parent(node(400, 300));
    for (const Case& c : cases) {
        engine::Node* sprite = node(200, 50);
        parent->addChild(sprite);
        VUU::scaleNode(parent.get(), sprite, c.fw, c.fh);
        EXPECT_FLOAT_EQ(sprite->getScaleX(), c.scale) << c.fw << "x" << c.fh;
        EXPECT_FLOAT_EQ(sprite->getScaleY(), c.scale) << c.fw << "x" << c.fh;
    }
    // The real picture through the factory gives the same numbers.
    engine::Sprite* s =
        VUU::addSprite(parent.get(), "pic200x50.png", LAYOUT_CENTER, LAYOUT_CENTER, {1, 0.1f}, 0, false);
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->getScaleX(), 0.6f);
    EXPECT_FLOAT_EQ(s->getScaleY(), 0.6f);
}

TEST_F(MeasureAndPlaceTest, UnderAParentScaledTwoToOneTheNodeStaysUndistorted) {
    engine::RefPtr<engine::Node> root(node(2000, 2000));
    engine::Node* parent = node(400, 300, 2, 1);
    root->addChild(parent);
    engine::Node* n = node(200, 50);
    parent->addChild(n);
    // On screen the parent is 800 x 300, so the ratios are 800 / 200 = 4 and 300 / 50 = 6. The
    // total scale becomes 4 on both axes, which takes a local scale of 2 across and 4 up to cancel
    // the parent's 2 to 1.
    VUU::scaleNode(parent, n, 1, 1);
    EXPECT_FLOAT_EQ(n->getScaleX() * 2.f, n->getScaleY());
    EXPECT_FLOAT_EQ(VUU::getScaleFactorTotalX(n), VUU::getScaleFactorTotalY(n));
    EXPECT_FLOAT_EQ(VUU::getWTotal(n), 800.f);  // the width decides
    EXPECT_FLOAT_EQ(VUU::getHTotal(n), 200.f);

    // The box is now 800 x 150, so the height ratio of 150 / 50 = 3 is below the width's 4.
    VUU::scaleNode(parent, n, 1, 0.5f);  // now the height does
    EXPECT_FLOAT_EQ(VUU::getHTotal(n), 150.f);
    EXPECT_FLOAT_EQ(VUU::getWTotal(n), 600.f);
}

TEST_F(MeasureAndPlaceTest, ScaleNodeNoAspectStretchesToTheBoxEvenUnderAScaledParent) {
    engine::RefPtr<engine::Node> root(node(2000, 2000, 1, 0.5f));
    engine::Node* parent = node(400, 300, 2, 1);
    root->addChild(parent);
    engine::Node* n = node(200, 50);
    parent->addChild(n);
    // The root's scale counts as well: the parent covers 800 x 150 on screen, and the box is 0.5 *
    // 800 = 400 by 0.2 * 150 = 30.
    VUU::scaleNodeNoAspect(parent, n, 0.5f, 0.2f);
    EXPECT_FLOAT_EQ(VUU::getWTotal(n), 400.f);
    EXPECT_FLOAT_EQ(VUU::getHTotal(n), 30.f);
    EXPECT_TRUE(reports.empty());

    // The stranger is a child of the root and not of the parent passed in, which is reported.
    engine::Node* stranger = node(10, 10);
    root->addChild(stranger);
    VUU::scaleNodeNoAspect(parent, stranger, 1, 1);
    EXPECT_TRUE(reported("should this be always like this!!?"));

    reports.clear();
    engine::Node* flat = node(0, 0);
    root->addChild(flat);
    // The zero-sized parent is reported once for each axis.
    VUU::scaleNode(flat, n, 1, 1);
    EXPECT_TRUE(reported("Cannot scaleNode as parent's sizeX is Zero!"));
    EXPECT_TRUE(reported("Cannot scaleNode as parent's sizeY is Zero!"));
}

TEST_F(MeasureAndPlaceTest, TargetScaleIsTheLocalScaleForTheOnScreenBox) {
    engine::RefPtr<engine::Node> parent(node(400, 300, 2, 0.5f));
    engine::Node* n = node(100, 50);
    parent->addChild(n);
    // The call only returns the scale, so the test applies it. The parent is 800 x 150 on screen
    // and half of that is 400 x 75, which needs 400 / (100 * 2) = 2 across and 75 / (50 * 0.5) = 3
    // up.
    engine::Vec2 s = VUU::getTargetScale(parent.get(), n, 0.5f, 0.5f);
    n->setScale(s.x, s.y);
    EXPECT_FLOAT_EQ(VUU::getWTotal(n), 400.f);
    EXPECT_FLOAT_EQ(VUU::getHTotal(n), 75.f);
}

TEST_F(MeasureAndPlaceTest, ContainersHaveATotalScaleOfOneAndAContentSizeInOnScreenPoints) {
    engine::RefPtr<engine::Node> root(node(2000, 2000, 0.5f, 1));
    engine::Node* parent = node(400, 300, 4, 0.5f);
    root->addChild(parent);

    // The parent's total scale is 0.5 * 4 = 2 across and 1 * 0.5 up. The container takes the
    // inverse, 0.5 and 2, so its content size can be read directly as on-screen points.
    engine::Node* box = VUU::addNode(parent, {0, 1}, {0, 1}, {0.5f, 0.5f}, 3, false);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getParent(), parent);
    EXPECT_EQ(box->getZOrder(), 3);
    EXPECT_FLOAT_EQ(VUU::getScaleFactorTotalX(box), 1.f);
    EXPECT_FLOAT_EQ(VUU::getScaleFactorTotalY(box), 1.f);
    EXPECT_FLOAT_EQ(box->getContentSize().width, 400.f);  // half of 800 on screen
    EXPECT_FLOAT_EQ(box->getContentSize().height, 75.f);  // half of 150
    engine::Rect b = box->boundingBox();
    EXPECT_NEAR(b.minX(), 0.f, 1e-3);  // top-left corner on the parent's top-left corner
    EXPECT_NEAR(b.maxY(), 300.f, 1e-3);

    // The parent is used only for measuring: the size and the inverse scale are taken from it, but
    // the node is left unattached.
    engine::Node* loose = VUU::createNodeDontAdd(parent, {0.25f, 1});
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->getParent(), nullptr);
    EXPECT_EQ(loose->getAnchorPoint(), LAYOUT_CENTER);
    EXPECT_FALSE(loose->isIgnoreAnchorPointForPosition());
    EXPECT_FLOAT_EQ(loose->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(loose->getScaleY(), 2.f);
    EXPECT_FLOAT_EQ(loose->getContentSize().width, 200.f);
    EXPECT_FLOAT_EQ(loose->getContentSize().height, 150.f);
    EXPECT_TRUE(reports.empty());
}

TEST_F(MeasureAndPlaceTest, EdgesAndCentresAreInTheParentsCoordinates) {
    engine::RefPtr<engine::Node> root(node(1000, 1000));
    root->setAnchorPoint(LAYOUT_CENTER);
    engine::Node* parent = node(300, 200);
    parent->setAnchorPoint({0, 0});
    parent->setPosition(10, 20);
    root->addChild(parent);
    engine::Node* n = node(40, 20, 2, 2);
    n->setAnchorPoint({0.25f, 0.5f});
    n->setPosition(100, 50);
    parent->addChild(n);
    // Scaled, the node is 80 x 40. A quarter of the width lies left of its position, so the left
    // edge is 100 - 20 = 80 and the right edge 160; half of the height lies below, so the bottom
    // edge is 50 - 20 = 30.
    EXPECT_FLOAT_EQ(VexaLayouter::getPosOfLeftEdge(n), 80.f);
    EXPECT_FLOAT_EQ(VexaLayouter::getPosOfRightEdge(n), 160.f);
    EXPECT_FLOAT_EQ(VexaLayouter::getPosOfBottomEdge(n), 30.f);
    EXPECT_FLOAT_EQ(VexaLayouter::getPosOfTopEdge(n), 70.f);
    EXPECT_FLOAT_EQ(VexaLayouter::getCenterX(n), 120.f);
    EXPECT_FLOAT_EQ(VexaLayouter::getCenterY(n), 50.f);
    // These add the parent's own edge, one level up: 10 + 80 = 90 and 20 + 30 = 50.
    EXPECT_FLOAT_EQ(VexaLayouter::getPosOfLeftEdgeToParent(n), 90.f);
    EXPECT_FLOAT_EQ(VexaLayouter::getPosOfBottomEdgeToParent(n), 50.f);
    EXPECT_FLOAT_EQ(VexaLayouter::getPosOfLeftEdgeToParent(root.get()), -500.f);  // no parent term
}

TEST_F(MeasureAndPlaceTest, SiblingLayoutPutsANodeAgainstItsNeighbour) {
    engine::RefPtr<engine::Node> parent(node(1000, 500));
    engine::Node* target = node(100, 50, 2, 2);
    target->setPosition(300, 200);  // anchor point (0, 0): box 300..500 x 200..300
    parent->addChild(target);
    engine::Node* n = node(40, 20);
    n->setAnchorPoint(LAYOUT_CENTER);
    parent->addChild(n);

    // Left-centre of the node against the right-centre of its neighbour.
    VUU::relayoutSibling(target, n, VexaLayoutSibling({1, 0.5f}, {0, 0.5f}));
    EXPECT_FLOAT_EQ(VexaLayouter::getPosOfLeftEdge(n), 500.f);
    EXPECT_FLOAT_EQ(VexaLayouter::getCenterY(n), 250.f);
    EXPECT_TRUE(reports.empty());

    // Buttons have their box starting at their centre; the new form corrects for both ends.
    VexaButton* button = VUU::addVexaButton(parent.get(), "icon.png", nullptr, nullptr, 1, {0.5f, 0.5f}, LAYOUT_CENTER,
                                            {0.04f, 0.08f}, 0, false);
    ASSERT_NE(button, nullptr);
    engine::Vec2 c = centreOf(button);  // a 40 x 40 picture at (500, 250)
    EXPECT_NEAR(c.x, 500.f, 1e-3);
    EXPECT_NEAR(c.y, 250.f, 1e-3);
    // The button's picture is 40 high around y = 250, so its top edge, and with it the bottom of
    // the node, is at 270.
    VUU::relayoutSiblingNew(button, n, VexaLayoutSibling({0.5f, 1}, {0.5f, 0}));  // on top of the button
    EXPECT_NEAR(VexaLayouter::getCenterX(n), 500.f, 1e-3);
    EXPECT_NEAR(VexaLayouter::getPosOfBottomEdge(n), 270.f, 1e-3);
    // Here the button is the one that moves: its top-right corner goes to the target's bottom-left
    // corner at (300, 200), which puts its centre half a picture further left and down.
    VUU::relayoutSiblingNew(target, button, VexaLayoutSibling({0, 0}, {1, 1}));  // under-left of the target
    c = centreOf(button);
    EXPECT_NEAR(c.x, 300.f - 20.f, 1e-3);
    EXPECT_NEAR(c.y, 200.f - 20.f, 1e-3);

    // This node has no parent at all, so it cannot share one with the target.
    engine::RefPtr<engine::Node> elsewhere(node(10, 10));
    VUU::relayoutSibling(target, elsewhere.get(), VexaLayoutSibling({1, 1}, {0, 0}));
    EXPECT_TRUE(reported("VexaLayouter::LayoutSibling target and sibling dont have same parents!"));
}

TEST_F(MeasureAndPlaceTest, ChildrenTooLargeForTheirParentShrinkUniformly) {
    struct Case {
        const char* name;
        engine::Size child;
        float maxW, maxH;
        bool shrank;
        engine::Size onScreen;
    };
    // The width limit is applied first and the height limit to its result: 800 x 600 shrinks to
    // 200 x 150 for the width limit of 200, then by half to 100 x 75 for the height limit of 75. A
    // limit of 0, or one as small as 0.005 across or 0.01 up, leaves its axis unchecked.
    const Case cases[] = {
        {"too wide", {300, 50}, 0.5f, 0, true, {200, 33.333f}},
        {"too tall", {100, 300}, 0, 0.5f, true, {50, 150}},
        {"both, height after width", {800, 600}, 0.5f, 0.25f, true, {100, 75}},
        {"fits", {100, 50}, 0.5f, 0.5f, false, {100, 50}},
        {"limits off", {1000, 1000}, 0.005f, 0.01f, false, {1000, 1000}},
    };
    engine::RefPtr<engine::Node> parent(node(400, 300));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Node* n = node(c.child.width, c.child.height);
        parent->addChild(n);
        EXPECT_EQ(VUU::makeSureChildFitsInsideParent(n, c.maxW, c.maxH), c.shrank);
        EXPECT_NEAR(VUU::getWTotal(n), c.onScreen.width, 1e-2);
        EXPECT_NEAR(VUU::getHTotal(n), c.onScreen.height, 1e-2);
    }
    // A null node and a node without a parent are both reported and answered with false, the same
    // answer as for a child that fits.
    EXPECT_FALSE(VUU::makeSureChildFitsInsideParent(nullptr, 1, 1));
    EXPECT_TRUE(reported("childNodeWithParent == NULL"));
    engine::RefPtr<engine::Node> orphan(node(10, 10));
    EXPECT_FALSE(VUU::makeSureChildFitsInsideParent(orphan.get(), 1, 1));
    EXPECT_TRUE(reported("childNodeWithParent->parent == NULL"));
}

TEST_F(MeasureAndPlaceTest, SettingTheOnScreenWidthKeepsTheAspectRatio) {
    engine::RefPtr<engine::Node> parent(node(400, 300, 2, 2));
    engine::Node* n = node(100, 50);
    parent->addChild(n);
    // The width is meant on screen, so under the parent's scale of 2 the local scale becomes 300 /
    // (100 * 2) = 1.5 and the height follows as 50 * 3 = 150.
    VUU::setSizeInPixelsWidth_KeepAspectRatio(n, 300);
    EXPECT_FLOAT_EQ(VUU::getWTotal(n), 300.f);
    EXPECT_FLOAT_EQ(VUU::getHTotal(n), 150.f);
    VUU::setSizeInPixelsWidth_KeepAspectRatio(n, 0.3f);     // too small to mean anything
    VUU::setSizeInPixelsWidth_KeepAspectRatio(n, 300.05f);  // already close enough
    // One check covers both calls: had either been carried out, the width would no longer be 300.
    EXPECT_FLOAT_EQ(VUU::getWTotal(n), 300.f);
}

TEST_F(MeasureAndPlaceTest, RelayoutRescalesAndReplacesKeepingTheAnchorPoint) {
    engine::RefPtr<engine::Node> parent(node(400, 300));
    engine::Node* n = node(200, 50);
    parent->addChild(n);
    n->setAnchorPoint({1, 0});
    // The box is 100 x 300, so the width decides: 100 / 200 = 0.5. The anchor (0, 0) puts the
    // node's bottom-left corner at (200, 150), although its anchor point is the bottom-right one.
    VUU::relayoutChild(n, VexaLayout({0.5f, 0.5f}, {0, 0}, {0.25f, 1}, false));
    EXPECT_EQ(n->getAnchorPoint(), engine::Vec2(1, 0));
    EXPECT_FLOAT_EQ(n->getScaleX(), 0.5f);
    engine::Rect b = n->boundingBox();
    EXPECT_NEAR(b.minX(), 200.f, 1e-3);
    EXPECT_NEAR(b.minY(), 150.f, 1e-3);

    // The size of 5 x 5 parents would show at once if this call scaled the node.
    VUU::relayoutChildOnlyPosition(n, VexaLayout({1, 1}, {1, 1}, {5, 5}, false));
    EXPECT_FLOAT_EQ(n->getScaleX(), 0.5f);  // unscaled
    b = n->boundingBox();
    EXPECT_NEAR(b.maxX(), 400.f, 1e-3);
    EXPECT_NEAR(b.maxY(), 300.f, 1e-3);

    VUU::relayoutChildTextOnlyPosition(n, VexaTextLayout({0.1f, 0.1f}, {0, 0}, FONTSIZE::FONTSIZE_4, true));
    b = n->boundingBox();
    EXPECT_NEAR(b.minX(), 40.f, 1e-3);  // equal margins: the larger of 0.1 x 400 and 0.1 x 300
    EXPECT_NEAR(b.minY(), 40.f, 1e-3);

    engine::RefPtr<engine::Node> orphan(node(10, 10));
    VUU::relayoutChild(orphan.get(), LAYOUT_DEFAULT);
    EXPECT_FALSE(reports.empty());
}

TEST_F(MeasureAndPlaceTest, PlacingAtAPointUsesTheParentsScaledSizeForEqualMargins) {
    engine::RefPtr<engine::Node> parent(node(500, 250, 2, 2));  // 1000 x 500 scaled
    engine::Node* n = node(20, 20);
    n->setAnchorPoint(LAYOUT_CENTER);
    parent->addChild(n);
    VUU::calculatePositionImpl(n, {100, 400}, LAYOUT_CENTER, false);
    EXPECT_EQ(n->getPosition(), engine::Vec2(100, 400));
    VUU::calculatePositionImpl(n, {100, 400}, LAYOUT_CENTER, true);
    // 0.1 across and 0.8 up on the scaled 1000 x 500: both margins are 100.
    EXPECT_NEAR(n->getPositionX(), 100.f, 1e-3);
    EXPECT_NEAR(n->getPositionY(), 400.f, 1e-3);
    // The margins are 100 to the right and 50 to the bottom, so both become 100 and the target is
    // (900, 100). The node's bottom-right corner goes there, which puts the centre of the 20 x 20
    // node 10 to the left and 10 above.
    VUU::calculatePositionImpl(n, {900, 50}, {1, 0}, true);
    EXPECT_NEAR(n->getPositionX(), 900.f - 10.f, 1e-3);
    EXPECT_NEAR(n->getPositionY(), 100.f + 10.f, 1e-3);
}

TEST_F(MeasureAndPlaceTest, TheScreenAboveANodeIsFoundAndTheNodeItselfIsNotCounted) {
    uitest::JournalScreen* screen = addTopmost("menu");
    uitest::JournalScreen* dialog = openDialog(screen, "dialog");
    engine::Node* inner = VUU::addNode(dialog->getContentLayer(), LAYOUT_DEFAULT, 1);
    EXPECT_EQ(VUU::getVexaScreenBaseFromParentsOrNull(inner), dialog);
    // Starting from a screen, the search begins at its parent, so the dialog finds the screen it
    // was opened on, and the menu, with no other screen above it, finds none.
    EXPECT_EQ(VUU::getVexaScreenBaseFromParentsOrNull(dialog), screen);
    EXPECT_EQ(VUU::getVexaScreenBaseFromParentsOrNull(screen), nullptr);
    engine::RefPtr<engine::Node> loose(node(5, 5));
    EXPECT_EQ(VUU::getVexaScreenBaseFromParentsOrNull(loose.get()), nullptr);
}
