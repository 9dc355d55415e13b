// Measuring, scaling and the point-based factory: sizes use the node's own scale only, and the
// three-piece background keeps its ends' shape.
#include "AnimationTestSupport.h"

using namespace animtest;

namespace {

class PointFactoryTest : public AnimationFixture {
protected:
    engine::Node* content() const { return screen->getContentLayer(); }
};

TEST_F(PointFactoryTest, ScaleNodeFitsIntoTheParentsContentSize) {
    // fw and fh are shares of the parent's content size, and the tighter axis decides. Full size
    // gives min(400 / 200, 300 / 50) = 2, a tenth of the height gives min(2, 30 / 50) = 0.6, and a
    // quarter of the width gives min(100 / 200, 6) = 0.5.
    struct Case {
        float fw, fh, expected;
    };
    // A 200 x 50 picture into a 400 x 300 parent.
    for (const Case& c : {Case{1, 1, 2}, Case{1, 0.1f, 0.6f}, Case{0.25f, 1, 0.5f}}) {
        SCOPED_TRACE(testing::Message() << c.fw << " x " << c.fh);
        engine::Node* parent = VU::addNode(content(), 0, 0, 400, 300, 0, 0);
        parent->setScale(3.f, 0.5f);  // its own scale does not count
        engine::Sprite* s = VU::createScaledSprite("pic200x50.png", parent, c.fw, c.fh);
        ASSERT_NE(s, nullptr);
        EXPECT_FLOAT_EQ(s->getScaleX(), c.expected);
        EXPECT_FLOAT_EQ(s->getScaleY(), c.expected);
        // createScaledSprite uses the parent only for measuring; adding the sprite is left to the
        // caller.
        EXPECT_EQ(s->getParent(), nullptr);

        // The sprite still has the scale from the fit above, so this also shows that the new scale
        // replaces the old one and is not multiplied onto it.
        VU::scaleNodeNoAspect(parent, s, c.fw, c.fh);
        EXPECT_FLOAT_EQ(VU::getW(s), 400 * c.fw);
        EXPECT_FLOAT_EQ(VU::getH(s), 300 * c.fh);
    }
}

TEST_F(PointFactoryTest, SizesCountTheNodesOwnScaleOnly) {
    engine::Node* parent = VU::addNode(content(), 0, 0, 10, 10, 0, 0);
    parent->setScale(4.f);
    engine::Sprite* s = VU::addSpriteMaxSizeNoAspect(parent, "pic200x50.png", 5, 5, 100, 100, 0.5f, 0.5f, 3);
    ASSERT_NE(s, nullptr);
    // The 200 x 50 picture is stretched by 0.5 and 2 to a square of 100. The parent's scale of 4
    // shows only in the total width, 4 * 100 = 400.
    EXPECT_EQ(VU::getSizeInPixels(s), engine::Size(100, 100));
    EXPECT_FLOAT_EQ(VUU::getWTotal(s), 400.f);
    EXPECT_EQ(s->getZOrder(), 3);
    EXPECT_EQ(s->getPosition(), engine::Vec2(5, 5));
}

TEST_F(PointFactoryTest, MaxSizeFitsTheTighterAxisAndLeavesContentlessNodesAlone) {
    // Without a parent the sprite is still made and fitted: min(100 / 200, 100 / 50) = 0.5 on both
    // axes.
    engine::Sprite* s = VU::addSpriteMaxSize(nullptr, "pic200x50.png", 0, 0, 100, 100, 0, 0, 0);
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(s->getScaleY(), 0.5f);

    // A content size of zero leaves nothing to divide by, so both fits must keep the scale of 1.5
    // and not produce an infinite one.
    engine::Node* empty = VU::addNode(nullptr, 0, 0, 0, 0, 0, 0);
    empty->setScale(1.5f);
    VU::scaleNodeMaxSize(empty, 10, 10);
    VU::scaleNodeMaxSizeNoAspect(empty, 10, 10);
    EXPECT_FLOAT_EQ(empty->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(empty->getScaleY(), 1.5f);
}

TEST_F(PointFactoryTest, AMissingPictureAddsNothingAndLogs) {
    size_t before = content()->getChildrenCount();
    EXPECT_EQ(VU::addSprite(content(), "nothing.png", 0, 0, 1, 1, 0, 0, 0), nullptr);
    // The three-piece background must give up before adding its container, or an empty node would
    // stay behind and change the child count.
    EXPECT_EQ(VU::addCappedXBg(content(), "nothing.png", 10, 0, 0, 100, 20, 0, 0, 0), nullptr);
    EXPECT_EQ(content()->getChildrenCount(), before);
    EXPECT_TRUE(layouttest::has(logLines, "Could not create Sprite for file, nothing.png doesnt exist?"));
}

TEST_F(PointFactoryTest, LabelsFitTheirBoxInTheDefaultFont) {
    // Three fixture letters: 96 x 48.
    engine::LabelBMFont* one = VU::addLabelRight(content(), "abc", 10, 20, 48, 100, 1, 0, 2);
    ASSERT_NE(one, nullptr);
    // The width decides here: 48 / 96 = 0.5, while the height of 100 would allow more than 2.
    EXPECT_FLOAT_EQ(one->getScaleX(), 0.5f);
    EXPECT_EQ(one->getAlignment(), engine::TextAlignment::Right);
    EXPECT_EQ(one->getAnchorPoint(), engine::Vec2(1, 0));

    // Wrapped at two letters: two lines of 48, fitted to 48 high.
    engine::LabelBMFont* wrapped = VU::addLabelMultiline(content(), "ab cd", 0, 0, 64, 48, 0, 0, 1);
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(wrapped->getLineCount(), 2u);
    // Two lines are 96 high before fitting, so the label is scaled by 0.5.
    EXPECT_FLOAT_EQ(VU::getH(wrapped), 48.f);
}

TEST_F(PointFactoryTest, TouchInsideUsesTheNodesRectangleInItsOwnSpace) {
    engine::Node* n = VU::addNode(content(), 100, 100, 50, 20, 0, 0);
    // The 50 x 20 node now covers 100 x 40 on screen. A point at (99, 39) is therefore inside,
    // though it lies far outside the unscaled size.
    n->setScale(2.f);
    engine::Vec2 origin = n->convertToWorldSpace({0, 0});
    struct Case {
        engine::Vec2 offset;  // from the node's lower-left corner, on screen
        bool inside;
    };
    for (const Case& c : {Case{{1, 1}, true}, Case{{99, 39}, true}, Case{{101, 10}, false}, Case{{10, -1}, false}}) {
        engine::Touch t(1, origin + c.offset);
        EXPECT_EQ(VU::touchInside(n, &t), c.inside) << c.offset.x << ", " << c.offset.y;
    }
}

struct CappedCase {
    const char* name;
    float width, height;
    bool middle;
    float capScale;      // both ends
    float middleScaleX;  // when there is a middle
};

TEST_F(PointFactoryTest, CappedBackgroundKeepsItsEndsAndDropsTheMiddleWhenTooNarrow) {
    // The 200 x 50 picture with 30-wide ends.
    const CappedCase cases[] = {
        // Ends fit (40 / 2 + 1) = 21 wide: 0.7, so 21 + 21 > 40 and there is no middle.
        {"narrower than its caps", 40, 50, false, 0.7f, 0},
        // Ends fit the 25 height: 0.5, 15 wide each; the middle's 140 stretches over 270.
        {"wide", 300, 25, true, 0.5f, 270.f / 140.f},
    };
    for (const CappedCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Node* bg = VU::addCappedXBg(content(), "pic200x50.png", 30, 640, 360, c.width, c.height, 0.5f, 1, 7);
        ASSERT_NE(bg, nullptr);
        EXPECT_EQ(bg->getParent(), content());
        EXPECT_EQ(bg->getZOrder(), 7);
        // The container has the requested size whatever its pieces measure, so it can be anchored
        // and placed like a single picture.
        EXPECT_EQ(bg->getContentSize(), engine::Size(c.width, c.height));
        EXPECT_EQ(bg->getAnchorPoint(), engine::Vec2(0.5f, 1));
        EXPECT_EQ(bg->getPosition(), engine::Vec2(640, 360));

        // The order of the children matters: left end, middle if there is one, then right end.
        // That is why front() and back() find the ends in both cases.
        const std::vector<engine::Node*>& pieces = bg->getChildren();
        ASSERT_EQ(pieces.size(), c.middle ? 3u : 2u);
        auto* left = dynamic_cast<engine::Sprite*>(pieces.front());
        auto* right = dynamic_cast<engine::Sprite*>(pieces.back());
        ASSERT_NE(left, nullptr);
        ASSERT_NE(right, nullptr);
        // The ends are cut 30 wide from the 200-wide picture, so the right one starts at 200 - 30
        // = 170 and 200 - 60 = 140 remain for the middle.
        EXPECT_EQ(left->getTextureRect(), engine::Rect(0, 0, 30, 50));
        EXPECT_EQ(right->getTextureRect(), engine::Rect(170, 0, 30, 50));
        float d = 30 * c.capScale;
        for (engine::Sprite* end : {left, right}) {
            EXPECT_EQ(end->getAnchorPoint(), engine::Vec2(0, 0));
            // Equal scales on both axes keep the ends' shape. In the narrow case they end up 35
            // high, less than the 50 asked for.
            EXPECT_FLOAT_EQ(end->getScaleX(), c.capScale);
            EXPECT_FLOAT_EQ(end->getScaleY(), c.capScale);
        }
        EXPECT_EQ(left->getPosition(), engine::Vec2(0, 0));
        // The right end is placed from the far edge. In the narrow case that is 40 - 21 = 19, so
        // the two ends overlap by 2; in the wide case it is 300 - 15 = 285.
        EXPECT_FLOAT_EQ(right->getPositionX(), c.width - d);
        if (c.middle) {
            auto* middle = dynamic_cast<engine::Sprite*>(pieces[1]);
            ASSERT_NE(middle, nullptr);
            EXPECT_EQ(middle->getTextureRect(), engine::Rect(30, 0, 140, 50));
            EXPECT_FLOAT_EQ(middle->getPositionX(), d);
            EXPECT_FLOAT_EQ(middle->getScaleX(), c.middleScaleX);
            EXPECT_FLOAT_EQ(VU::getH(middle), c.height);
            // In the wide case 15 + 270 = 285, exactly where the right end begins.
            EXPECT_FLOAT_EQ(d + VU::getW(middle), right->getPositionX());  // no seam
        }
    }
}

}  // namespace
