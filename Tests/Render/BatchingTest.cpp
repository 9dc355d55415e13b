// Draw-call batching and culling: counted by the renderer, the same on the GL and null backends.
#include <functional>

#include "RenderTestSupport.h"

using namespace engine;
using namespace rendertest;

namespace {

struct SceneStats {
    RenderStats stats;
    std::vector<std::pair<size_t, size_t>> batches;  // vertices, indices of each issued batch (null only)
};

class BatchingTest : public RenderTest {
protected:
    // Builds a scene with the Director's current renderer, draws one frame and returns its counts.
    RenderStats drawWith(const std::function<void(Node* root)>& build) {
        mScene->removeAllChildren();
        build(mScene.get());
        Director::getInstance().drawFrame(1.f / 60.f);
        RenderStats s = Director::getInstance().getRenderer()->lastFrameStats();
        mScene->removeAllChildren();
        return s;
    }

    // The same scene drawn by a NullRenderer in place of the GL one.
    RenderStats drawWithNull(const std::function<void(Node* root)>& build) {
        NullRenderer null;
        Director::getInstance().setRenderer(&null);
        RenderStats s = drawWith(build);
        AutoreleasePool::instance().drain();
        Director::getInstance().setRenderer(mRenderer.get());
        return s;
    }
};

void expectSameCounts(const RenderStats& gl, const RenderStats& null) {
    EXPECT_EQ(gl.drawCalls, null.drawCalls);
    EXPECT_EQ(gl.triangles, null.triangles);
    EXPECT_EQ(gl.quads, null.quads);
    EXPECT_EQ(gl.culled, null.culled);
}

Sprite* spriteAt(Texture2D* t, float x, float y) {
    Sprite* s = t ? Sprite::createWithTexture(t) : Sprite::create();
    if (!t) s->setContentSize({8, 8});
    s->setAnchorPoint({0, 0});
    s->setPosition(x, y);
    return s;
}

}  // namespace

TEST_F(BatchingTest, ThousandSpritesOfOneTextureDrawInOneCall) {
    // 40 x 25 tiles of 8 x 8 fill x 0..319, y 0..199 exactly.
    auto build = [](Node* root) {
        Texture2D* t = Texture2D::createWithImage(solidImage(8, 8, {255, 255, 255, 255}));
        for (int i = 0; i < 1000; ++i) root->addChild(spriteAt(t, (i % 40) * 8.f, (i / 40) * 8.f));
    };
    mScene->removeAllChildren();
    build(mScene.get());
    Image img = drawAndRead();
    RenderStats gl = mRenderer->lastFrameStats();
    EXPECT_EQ(gl.drawCalls, 1u);
    EXPECT_EQ(gl.quads, 1000u);
    EXPECT_EQ(gl.triangles, 2000u);
    PixelBox w = findColor(img, kWhite);
    EXPECT_EQ(w.count, 320 * 200);
    EXPECT_EQ(w.maxY, 199);
    expectSameCounts(gl, drawWithNull(build));
}

TEST_F(BatchingTest, InterleavedTexturesBlendsAndProgramsBreakBatchesTheSameOnBothBackends) {
    // Each entry: texture (0 none, 1 A, 2 B), blend, custom program?
    struct Entry {
        int texture;
        BlendFunc blend;
        bool custom;
    };
    const BlendFunc pm = BlendFunc::premultiplied(), add = BlendFunc::additive();
    // Draw calls with the sprites stacked on one spot (every state change must keep its place)
    // and side by side (nothing overlaps, so each state needs one batch).
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        unsigned stacked;
        unsigned apart;
    } cases[] = {
        {"one state", {{1, pm, false}, {1, pm, false}, {1, pm, false}}, 1, 1},
        {"texture changes", {{1, pm, false}, {2, pm, false}, {1, pm, false}, {2, pm, false}}, 4, 2},
        {"runs of the same texture merge", {{1, pm, false}, {1, pm, false}, {2, pm, false}, {2, pm, false}}, 2, 2},
        {"blend changes", {{1, pm, false}, {1, add, false}, {1, add, false}, {1, pm, false}}, 3, 2},
        {"untextured quads share one batch", {{0, pm, false}, {0, pm, false}, {1, pm, false}, {0, pm, false}}, 3, 2},
        {"custom program", {{1, pm, false}, {1, pm, true}, {1, pm, true}, {1, pm, false}}, 3, 2},
        {"everything interleaved",
         {{1, pm, false},
          {2, pm, false},
          {2, add, false},
          {0, pm, false},
          {0, pm, false},
          {1, pm, true},
          {1, pm, false}},
         6, 5},
    };
    for (const Case& c : cases)
        for (const bool stacked : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (stacked ? ", stacked" : ", side by side"));
            auto build = [&c, stacked](Node* root) {
                Renderer* r = Director::getInstance().getRenderer();
                Texture2D* a = Texture2D::createWithImage(solidImage(4, 4, {255, 0, 0, 255}));
                Texture2D* b = Texture2D::createWithImage(solidImage(4, 4, {0, 255, 0, 255}));
                ProgramHandle custom = r->createProgram(
                    "", "varying vec4 v_fragmentColor;\nvoid main() { gl_FragColor = v_fragmentColor; }\n",
                    "flat colour");
                ASSERT_NE(custom, 0u);
                float x = 10;
                for (const Entry& e : c.entries) {
                    Sprite* s = spriteAt(e.texture == 1 ? a : e.texture == 2 ? b : nullptr, x, 100);
                    s->setBlendFunc(e.blend);
                    if (e.custom) s->setShaderProgram(custom);
                    root->addChild(s);
                    if (!stacked) x += 12;
                }
            };
            RenderStats gl = drawWith(build);
            EXPECT_EQ(gl.drawCalls, stacked ? c.stacked : c.apart);
            EXPECT_EQ(gl.quads, c.entries.size());
            expectSameCounts(gl, drawWithNull(build));
        }
}

TEST_F(BatchingTest, JoiningAnEarlierBatchNeverChangesWhatIsOnTop) {
    // Red, green, red: the last red covers half of the green, so it cannot be drawn before it;
    // the blue beside them all joins nothing that it overlaps.
    auto build = [](Node* root) {
        Texture2D* red = Texture2D::createWithImage(solidImage(8, 8, {255, 0, 0, 255}));
        Texture2D* green = Texture2D::createWithImage(solidImage(8, 8, {0, 255, 0, 255}));
        Texture2D* blue = Texture2D::createWithImage(solidImage(8, 8, {0, 0, 255, 255}));
        root->addChild(spriteAt(red, 10, 10));
        root->addChild(spriteAt(green, 30, 10));
        root->addChild(spriteAt(red, 34, 10));   // over the right half of the green
        root->addChild(spriteAt(blue, 60, 10));
        root->addChild(spriteAt(green, 80, 10));  // joins the first green: nothing between overlaps it
    };
    mScene->removeAllChildren();
    build(mScene.get());
    Image img = drawAndRead();
    EXPECT_EQ(mRenderer->lastFrameStats().drawCalls, 4u);
    EXPECT_EQ(findColor(img, kGreen).count, 4 * 8 + 8 * 8);
    EXPECT_EQ(findColor(img, kRed).count, 8 * 8 + 8 * 8);
    EXPECT_TRUE(near(pixelAt(img, 36, 14), kRed, 3));
    EXPECT_TRUE(near(pixelAt(img, 31, 14), kGreen, 3));
    expectSameCounts(mRenderer->lastFrameStats(), drawWithNull(build));
}

TEST_F(BatchingTest, BatchesSplitAtTheIndexLimitAndStillDrawEverything) {
    // 160 x 120 tiles of 2 x 2 cover the window: 76,800 vertices, more than 16-bit indices reach.
    auto build = [](Node* root) {
        Texture2D* t = Texture2D::createWithImage(solidImage(2, 2, {255, 255, 255, 255}));
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x) root->addChild(spriteAt(t, x * 2.f, y * 2.f));
    };
    mScene->removeAllChildren();
    build(mScene.get());
    Image img = drawAndRead();
    RenderStats gl = mRenderer->lastFrameStats();
    EXPECT_EQ(gl.quads, 19200u);
    EXPECT_EQ(gl.drawCalls, 2u);
    EXPECT_EQ(findColor(img, kWhite).count, kWidth * kHeight);
    expectSameCounts(gl, drawWithNull(build));
}

TEST_F(BatchingTest, OffscreenSpritesAreCulledAndCounted) {
    struct Placement {
        const char* name;
        Vec2 position;
        float rotation;
        bool culled;
    } placements[] = {
        {"left of the window", {-100, 120}, 0, true},
        {"right of the window", {420, 120}, 0, true},
        {"below the window", {160, -100}, 0, true},
        {"above the window", {160, 400}, 0, true},
        {"straddling the left edge", {-5, 120}, 0, false},
        {"inside", {160, 120}, 0, false},
        {"turned so a corner reaches in", {-12, 60}, 45, false},
    };
    auto build = [&placements](Node* root) {
        Texture2D* t = Texture2D::createWithImage(solidImage(20, 20, {255, 255, 255, 255}));
        for (const Placement& p : placements) {
            Sprite* s = Sprite::createWithTexture(t);
            s->setPosition(p.position);
            s->setRotation(p.rotation);
            root->addChild(s);
        }
        // A parent far away takes its child off the window too.
        Node* far = Node::create();
        far->setPosition(1000, 0);
        far->addChild(Sprite::createWithTexture(t));
        root->addChild(far);
    };
    unsigned expectCulled = 1, expectDrawn = 0;
    for (const Placement& p : placements) (p.culled ? expectCulled : expectDrawn) += 1;

    mScene->removeAllChildren();
    build(mScene.get());
    Image img = drawAndRead();
    RenderStats gl = mRenderer->lastFrameStats();
    EXPECT_EQ(gl.culled, expectCulled);
    EXPECT_EQ(gl.quads, expectDrawn);
    // What straddles the edge is drawn, not culled.
    EXPECT_TRUE(near(pixelAt(img, 2, 120), kWhite));
    expectSameCounts(gl, drawWithNull(build));
}
