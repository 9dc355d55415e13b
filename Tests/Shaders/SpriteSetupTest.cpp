// Blur factors, render texture hand-outs and creation of the three shader sprites, on the null
// renderer (no GL needed for any of it).
#include <functional>
#include <ostream>

#include "BloomSprite.h"
#include "MotionBlurSprite.h"
#include "ShaderTestSupport.h"
#include "ShaderedSprite.h"

namespace {

using shadertest::NullRendererTest;

// Transparent black is enough here, since the tests look at sizes, factors and object identity and
// read no pixels.
engine::Texture2D* blankTexture(int width, int height) {
    return engine::Texture2D::createWithImage(rendertest::solidImage(width, height, {0, 0, 0, 0}));
}

// Registers the shader programs after the base fixture has set up the null renderer. Tests that
// need the state before registration use NullRendererTest directly.
class ShaderSpriteSetupTest : public NullRendererTest {
protected:
    void SetUp() override {
        NullRendererTest::SetUp();
        VexaShaders::initAllShaders();
    }
};

// A window size and the blur step expected in it for a 400x240 texture. The step is one texel
// times the window's size relative to 800x480: at 1600x960 that is 2/400 = 1/200 across and 2/240
// = 1/120 down.
struct WindowCase {
    int winWidth, winHeight;
    float wantX, wantY;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// WindowCase. Without it a failing case would be shown as raw bytes instead of, say, 1600x960.
void PrintTo(const WindowCase& c, std::ostream* os) {
    *os << c.winWidth << "x" << c.winHeight;
}

class WindowBlurFactorTest : public ShaderSpriteSetupTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(WindowBlurFactorTest, BloomAndMotionBlurScaleTheTexelStepWithTheWindow) {
    const WindowCase& c = GetParam();
    // The window is set before the sprites are created, so anything creation derives from the
    // window size belongs to this case.
    setWindow(c.winWidth, c.winHeight);
    engine::Texture2D* tex = blankTexture(400, 240);
    BloomSprite* bloom = BloomSprite::create(tex, engine::BlendFunc::additive());
    MotionBlurSprite* motion = MotionBlurSprite::create(tex);
    ASSERT_NE(bloom, nullptr);
    ASSERT_NE(motion, nullptr);
    EXPECT_FLOAT_EQ(bloom->getBlurFactors().x, c.wantX);
    EXPECT_FLOAT_EQ(bloom->getBlurFactors().y, c.wantY);
    EXPECT_FLOAT_EQ(motion->getBlurFactors().x, c.wantX);
    EXPECT_FLOAT_EQ(motion->getBlurFactors().y, c.wantY);
    // The static factors are the window scale alone, without the texel size. For 1600 the factor
    // is 2, which times 1/400 gives the 1/200 expected of the sprite above.
    EXPECT_FLOAT_EQ(BloomSprite::getBlurFactorX(), c.winWidth / 800.f);
    EXPECT_FLOAT_EQ(MotionBlurSprite::getBlurFactorY(), c.winHeight / 480.f);
}

// The first window gives a scale of exactly 1 and the second doubles both axes, so a step that
// ignored the window would fail the second case.
INSTANTIATE_TEST_SUITE_P(Windows, WindowBlurFactorTest,
                         ::testing::Values(WindowCase{800, 480, 1.f / 400, 1.f / 240},
                                           WindowCase{1600, 960, 1.f / 200, 1.f / 120}));

TEST_F(ShaderSpriteSetupTest, ShaderedSpriteStepsOneTexelWhateverTheWindow) {
    // Unlike the two sprites above, this one has to give the same step in each window. The odd
    // width 333 makes a height of 199 by integer division, so the window is not an exact multiple
    // of 800x480 either.
    for (int width : {800, 1600, 333}) {
        setWindow(width, width * 3 / 5);
        ShaderedSprite* s = ShaderedSprite::create(blankTexture(256, 128), engine::BlendFunc::additive());
        ASSERT_NE(s, nullptr);
        EXPECT_FLOAT_EQ(s->getBlurFactors().x, 1.f / 256) << "window width " << width;
        EXPECT_FLOAT_EQ(s->getBlurFactors().y, 1.f / 128) << "window width " << width;
    }
}

TEST_F(ShaderSpriteSetupTest, CreationKeepsTheBlendAndStartsMotionBlurAtRest) {
    // One/one is passed in explicitly and must come back unchanged from getFinalBlendFunc on both
    // classes that take a blend.
    const engine::BlendFunc glow{engine::kBlendOne, engine::kBlendOne};
    engine::Texture2D* tex = blankTexture(32, 32);
    EXPECT_EQ(BloomSprite::create(tex, glow)->getFinalBlendFunc(), glow);
    EXPECT_EQ(ShaderedSprite::create(tex, glow)->getFinalBlendFunc(), glow);
    MotionBlurSprite* motion = MotionBlurSprite::create(tex);
    EXPECT_EQ(motion->getBlurAmount(), engine::Vec2(0, 0));
    // The two amounts differ, so swapped axes would show.
    motion->setBlurAmount(2.5f, 0.5f);
    EXPECT_EQ(motion->getBlurAmount(), engine::Vec2(2.5f, 0.5f));
}

TEST_F(ShaderSpriteSetupTest, NoSpriteWithoutAUsableTexture) {
    // A texture object that was never given an image: the pointer is valid, but there is nothing
    // to draw. It covers the second way creation has to refuse, next to the null pointer.
    engine::RefPtr<engine::Texture2D> empty(new engine::Texture2D());
    empty->release();  // the RefPtr holds the only reference
    // The cast gives both list elements the same type; a bare nullptr beside a Texture2D pointer
    // would leave the loop's list without a deducible type.
    for (engine::Texture2D* tex : {static_cast<engine::Texture2D*>(nullptr), empty.get()}) {
        EXPECT_EQ(BloomSprite::create(tex, engine::BlendFunc::additive()), nullptr);
        EXPECT_EQ(MotionBlurSprite::create(tex), nullptr);
        EXPECT_EQ(ShaderedSprite::create(tex, engine::BlendFunc::additive()), nullptr);
    }
}

// Uses the plain fixture on purpose, because ShaderSpriteSetupTest would already have registered
// the programs. Missing programs are reported but do not stop creation: both sprites still come
// back non-null.
TEST_F(NullRendererTest, SpritesMadeBeforeTheProgramsAreRegisteredRaiseTheReport) {
    std::vector<std::string> reports;
    // The listener writes into the local vector by reference, so it must not stay installed after
    // this test returns.
    auto previous = engine::setReportListener([&](const engine::AssertionReport& r) { reports.push_back(r.message); });
    engine::Texture2D* tex = blankTexture(16, 16);
    EXPECT_NE(BloomSprite::create(tex, engine::BlendFunc::additive()), nullptr);
    EXPECT_NE(MotionBlurSprite::create(tex), nullptr);
    // Restored before the ASSERT below, which leaves the function on failure and would otherwise
    // skip this line.
    engine::setReportListener(previous);
    // One report for each of the two sprites. The size is asserted before reports[0] is read.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NE(reports[0].find("initAllShaders"), std::string::npos);
}

// The three classes hand out their render textures the same way.
struct HandOutCase {
    // Also becomes the suffix of the test's name, so it has to be unique among the cases and made
    // of characters GoogleTest accepts there.
    const char* name;
    // Hides the different create signatures, as two of the classes also need a blend function.
    std::function<engine::Sprite*(engine::Texture2D*)> make;
    // Takes the base class and casts down inside, so it may be given only a sprite made by the
    // same case's make.
    std::function<engine::RenderTexture*(engine::Sprite*)> handOut;
    std::function<int(engine::Sprite*)> index;
};

// The std::function members have no readable form, so the name stands for the whole case.
void PrintTo(const HandOutCase& c, std::ostream* os) {
    *os << c.name;
}

class RenderTextureHandOutTest : public ShaderSpriteSetupTest, public ::testing::WithParamInterface<HandOutCase> {};

TEST_P(RenderTextureHandOutTest, ThreeHandOutsGiveFirstSecondFirstAndLeaveTheIndexAtOne) {
    const HandOutCase& c = GetParam();
    engine::Sprite* s = c.make(blankTexture(40, 30));
    ASSERT_NE(s, nullptr);
    // The index tells which texture goes out next. It runs 0, 1, 0, 1 over the three calls below,
    // so two textures alternate.
    EXPECT_EQ(c.index(s), 0);
    engine::RenderTexture* first = c.handOut(s);
    engine::RenderTexture* second = c.handOut(s);
    engine::RenderTexture* third = c.handOut(s);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(third, first);
    EXPECT_EQ(c.index(s), 1);
    // Each is as large as the texture's content.
    EXPECT_EQ(first->getPixelsWide(), 40);
    EXPECT_EQ(second->getPixelsHigh(), 30);
}

// Each static_cast is valid because make, in the same case, created exactly that class. The last
// lambda turns the case name into the test name, so a failure reads Bloom, MotionBlur or Shadered
// instead of a number.
INSTANTIATE_TEST_SUITE_P(
    Sprites, RenderTextureHandOutTest,
    ::testing::Values(
        HandOutCase{"Bloom", [](engine::Texture2D* t) { return BloomSprite::create(t, engine::BlendFunc::additive()); },
                    [](engine::Sprite* s) { return static_cast<BloomSprite*>(s)->getRenderTexture(); },
                    [](engine::Sprite* s) { return static_cast<BloomSprite*>(s)->getRenderTextureIndex(); }},
        HandOutCase{"MotionBlur", [](engine::Texture2D* t) { return MotionBlurSprite::create(t); },
                    [](engine::Sprite* s) { return static_cast<MotionBlurSprite*>(s)->getRenderTexture(); },
                    [](engine::Sprite* s) { return static_cast<MotionBlurSprite*>(s)->getRenderTextureIndex(); }},
        HandOutCase{"Shadered",
                    [](engine::Texture2D* t) { return ShaderedSprite::create(t, engine::BlendFunc::additive()); },
                    [](engine::Sprite* s) { return static_cast<ShaderedSprite*>(s)->getRenderTexture(); },
                    [](engine::Sprite* s) { return static_cast<ShaderedSprite*>(s)->getRenderTextureIndex(); }}),
    [](const ::testing::TestParamInfo<HandOutCase>& info) { return std::string(info.param.name); });

TEST_F(ShaderSpriteSetupTest, ReloadingTheRenderTexturesMakesNewOnesAndStartsAtTheFirst) {
    // The RefPtrs keep the two sprites alive through the drain of the autorelease pool below.
    engine::RefPtr<BloomSprite> bloom(BloomSprite::create(blankTexture(20, 20), engine::BlendFunc::additive()));
    engine::RefPtr<MotionBlurSprite> motion(MotionBlurSprite::create(blankTexture(20, 20)));
    // Only the sprites hold their render textures from here on.
    engine::AutoreleasePool::instance().drain();
    // Holding the old textures keeps their addresses from being reused, so the later pointer
    // comparison really tells old from new. Taking them also moves each index to 1, which makes
    // the reset to 0 visible.
    engine::RefPtr<engine::RenderTexture> oldBloom(bloom->getRenderTexture());
    engine::RefPtr<engine::RenderTexture> oldMotion(motion->getRenderTexture());
    ASSERT_EQ(bloom->getRenderTextureIndex(), 1);
    bloom->reloadRenderTextures();
    motion->reloadRenderTextures();
    EXPECT_EQ(bloom->getRenderTextureIndex(), 0);
    EXPECT_EQ(motion->getRenderTextureIndex(), 0);
    // The first hand-out after the reload is compared with the first one before it, the same slot
    // in both cases.
    EXPECT_NE(bloom->getRenderTexture(), oldBloom.get());
    EXPECT_NE(motion->getRenderTexture(), oldMotion.get());
    // The sprites gave up their hold on the old ones.
    EXPECT_EQ(oldBloom->referenceCount(), 1u);
    // The one remaining reference is this test's own RefPtr.
    EXPECT_EQ(oldMotion->referenceCount(), 1u);
}

}  // namespace
