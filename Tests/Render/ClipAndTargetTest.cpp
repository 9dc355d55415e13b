// Scissor clipping and render textures, drawn offscreen and read back.
#include "RenderTestSupport.h"
#include "RenderTexture.h"

using namespace engine;
using namespace rendertest;

namespace {

// Clips its subtree to a rectangle of world points while it is visited.
class ClipNode : public Node {
public:
    static ClipNode* create(const Rect& r) {
        auto* n = createAutoreleased<ClipNode>();
        n->mClip = r;
        return n;
    }
    // The pop must follow the children's visit, or whatever is drawn after this node would stay
    // clipped. The rectangle is passed on as it is, so moving the node shifts its children but not
    // the clip.
    void visit(RenderContext& ctx) override {
        ctx.renderer->pushScissor(mClip);
        Node::visit(ctx);
        ctx.renderer->popScissor();
    }

private:
    Rect mClip;
};

// Stretches each axis separately and centres the sprite on the window. For an 8 x 8 texture and
// the 320 x 240 window the scales are 40 and 30. The texture must not be null or have a zero side.
Sprite* fullWindowSprite(Texture2D* t) {
    Sprite* s = Sprite::createWithTexture(t);
    s->setScale(kWidth / t->getContentSize().width, kHeight / t->getContentSize().height);
    s->setPosition(kWidth / 2.f, kHeight / 2.f);
    return s;
}

class ClipAndTargetTest : public RenderTest {};

}  // namespace

TEST_F(ClipAndTargetTest, NestedScissorsCutToTheirIntersectionAndPopBack) {
    RefPtr<Texture2D> white(texture(solidImage(8, 8, {255, 255, 255, 255})));
    RefPtr<Texture2D> red(texture(solidImage(8, 8, {255, 0, 0, 255})));
    ClipNode* outer = ClipNode::create(Rect(50, 50, 200, 100));
    // The outer clip covers x 50..249 and y 50..149, the inner one x 100..399 and y 0..299. Their
    // overlap is x 100..249 and y 50..149, which is the white box expected below.
    ClipNode* inner = ClipNode::create(Rect(100, 0, 300, 300));
    inner->addChild(fullWindowSprite(white.get()));
    outer->addChild(inner);
    // Drawn after the inner clip is popped: only the outer one holds.
    Sprite* afterInner = fullWindowSprite(red.get());
    afterInner->setScale(40.f / 8, kHeight / 8.f);
    afterInner->setPosition(70, kHeight / 2.f);  // x 50..89
    // The order of 1 places it after the inner clip's subtree. Its columns end at 89, left of the
    // white area, so neither colour hides the other.
    outer->addChild(afterInner, 1);
    mScene->addChild(outer);
    // After both are popped nothing clips.
    Sprite* free = Sprite::createWithTexture(red.get());
    free->setAnchorPoint({0, 0});
    free->setPosition(300, 220);
    mScene->addChild(free);

    Image img = drawAndRead();
    PixelBox w = findColor(img, kWhite);
    EXPECT_EQ(w.minX, 100);
    EXPECT_EQ(w.maxX, 249);
    EXPECT_EQ(w.minY, 50);
    EXPECT_EQ(w.maxY, 149);
    EXPECT_EQ(w.count, 150 * 100);
    PixelBox r = findColor(img, kRed);
    // The strip is as tall as the window but the outer clip leaves 100 rows, giving 40 * 100. The
    // unclipped 8 x 8 sprite adds 64.
    EXPECT_EQ(r.count, 40 * 100 + 8 * 8);
    EXPECT_EQ(r.minX, 50);
    EXPECT_TRUE(near(pixelAt(img, 303, 223), kRed));
    EXPECT_FALSE(mRenderer->isScissorActive());
}

// The two rectangles do not touch. An empty intersection must clip everything and not be taken for
// no clip at all, which would let the window-sized sprite show.
TEST_F(ClipAndTargetTest, EmptyScissorIntersectionDrawsNothing) {
    RefPtr<Texture2D> white(texture(solidImage(8, 8, {255, 255, 255, 255})));
    ClipNode* a = ClipNode::create(Rect(0, 0, 100, 100));
    ClipNode* b = ClipNode::create(Rect(150, 150, 50, 50));
    b->addChild(fullWindowSprite(white.get()));
    a->addChild(b);
    mScene->addChild(a);
    Image img = drawAndRead();
    EXPECT_TRUE(findColor(img, kWhite).empty());
}

TEST_F(ClipAndTargetTest, RenderTextureRoundTripsThroughASprite) {
    RefPtr<RenderTexture> rt(RenderTexture::create(64, 32));
    ASSERT_TRUE(rt);
    RefPtr<Texture2D> red(texture(solidImage(64, 16, {255, 0, 0, 255})));
    RefPtr<Texture2D> green(texture(solidImage(16, 32, {0, 255, 0, 255})));
    RefPtr<Sprite> top(Sprite::createWithTexture(red.get()));
    top->setAnchorPoint({0, 0});
    top->setPosition(0, 16);  // upper half of the target
    RefPtr<Sprite> left(Sprite::createWithTexture(green.get()));
    left->setAnchorPoint({0, 0});
    left->setPosition(0, 0);
    left->setOpacity(128);  // half-covered pixels come back with half alpha

    // Neither sprite is in the scene: they reach the target through renderNode, between begin and
    // end. The order matters, as the half-opaque green has to blend over the red and blue already
    // there.
    ASSERT_TRUE(rt->beginWithClear(Color4F(0, 0, 1, 1)));
    rt->renderNode(top.get());
    rt->renderNode(left.get());
    rt->end();

    // Read the target itself: top row first, straight alpha.
    Image saved;
    ASSERT_TRUE(rt->saveToImage(saved));
    ASSERT_EQ(saved.width, 64);
    ASSERT_EQ(saved.height, 32);
    // The coordinates count from the bottom although the image stores its top row first, so y 24
    // falls in the red upper half and y 8 in the blue lower one.
    EXPECT_TRUE(near(pixelAt(saved, 40, 24), kRed));
    EXPECT_TRUE(near(pixelAt(saved, 40, 8), kBlue));
    // Green at opacity 128 over red gives 128 of green and leaves 255 - 128 = 127 of red.
    EXPECT_TRUE(near(pixelAt(saved, 8, 24), {127, 128, 0, 255}, 3));

    // And show it on the window at its place.
    rt->setAnchorPoint({0, 0});
    rt->setPosition(100, 50);
    mScene->addChild(rt.get());
    Image img = drawAndRead();
    PixelBox r = findColor(img, kRed);
    // The target starts at x 100 and its first 16 columns are tinted green, so pure red begins at
    // 116 and ends at 100 + 63. Its rows are 50 + 16 to 50 + 31.
    EXPECT_EQ(r.minX, 116);
    EXPECT_EQ(r.maxX, 163);
    EXPECT_EQ(r.minY, 66);
    EXPECT_EQ(r.maxY, 81);
    PixelBox b = findColor(img, kBlue);
    EXPECT_EQ(b.minY, 50);
    EXPECT_EQ(b.maxY, 65);
    EXPECT_EQ(b.minX, 116);
    EXPECT_TRUE(near(pixelAt(img, 108, 70), {127, 128, 0, 255}, 3));
    EXPECT_TRUE(near(pixelAt(img, 108, 55), {0, 128, 127, 255}, 3));
}

TEST_F(ClipAndTargetTest, DrawingIntoATargetDuringAFrameLeavesTheWindowAlone) {
    RefPtr<RenderTexture> rt(RenderTexture::create(32, 32));
    ASSERT_TRUE(rt);
    RefPtr<Texture2D> white(texture(solidImage(8, 8, {255, 255, 255, 255})));
    Sprite* onWindow = Sprite::createWithTexture(white.get());
    onWindow->setPosition(20, 20);
    mScene->addChild(onWindow);
    // A node that paints into the target while the window's frame is in progress.
    struct Painter : Node {
        // Both pointers are plain and own nothing, so the test's own references must outlive the
        // frame.
        RenderTexture* target = nullptr;
        Sprite* brush = nullptr;
        void draw(RenderContext& ctx, const AffineTransform&) override {
            // A failed ASSERT here leaves draw() only, and the test itself goes on.
            ASSERT_TRUE(target->beginWithClear(Color4F(0, 1, 0, 1)));
            target->renderNode(brush);
            target->end();
            // Scissors and culling of the window are back after the target.
            EXPECT_EQ(ctx.renderer->getCullRect(), Rect(0, 0, kWidth, kHeight));
        }
    };
    RefPtr<Painter> painter(new Painter);
    // The new object starts with a count of one and RefPtr adds its own. Dropping the first leaves
    // the RefPtr as owner, and without this the node would leak.
    painter->release();
    painter->target = rt.get();
    RefPtr<Sprite> brush(Sprite::createWithTexture(white.get()));
    // Centres the brush in the 32 x 32 target. It is never added to the scene, so white from it on
    // the window would mean the drawing went to the wrong place.
    brush->setPosition(16, 16);
    painter->brush = brush.get();
    mScene->addChild(painter.get());
    // Drawn after the painter and far outside 32 x 32, so it would be lost if the target's size or
    // clip were still in force.
    Sprite* later = Sprite::createWithTexture(white.get());
    later->setPosition(300, 220);
    mScene->addChild(later);
    Image img = drawAndRead();
    // Two window sprites of 8 x 8 pixels, one drawn before the target was used and one after.
    EXPECT_EQ(findColor(img, kWhite).count, 2 * 64);
    EXPECT_TRUE(findColor(img, kGreen).empty());
    Image saved;
    ASSERT_TRUE(rt->saveToImage(saved));
    EXPECT_EQ(findColor(saved, kWhite).count, 64);
    // The clear fills all 1024 pixels and the brush covers 64 of them, which leaves 960 green.
    EXPECT_EQ(findColor(saved, kGreen).count, 32 * 32 - 64);
}
