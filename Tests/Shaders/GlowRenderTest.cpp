// The shader sprites drawn on Mesa and read back: the glow around a white square, the motion
// blur along one axis, the attribute locations of the programs and a lost GL context.
#include <GLES2/gl2.h>

#include <functional>
#include <ostream>

#include "BloomSprite.h"
#include "MotionBlurSprite.h"
#include "ShaderTestSupport.h"
#include "ShaderedSprite.h"

namespace {

using rendertest::LogCapture;
using rendertest::PixelBox;
using shadertest::GLShaderTest;
using shadertest::litBox;
using shadertest::squarePicture;

// A 64 x 64 picture whose 16-pixel square sits in its upper left, drawn with its lower-left
// corner at (300, 200): the square covers x 308..323 and y 240..255 on the screen.
constexpr int kPicture = 64;
constexpr int kSquareLeft = 8;
constexpr int kSquareTop = 8;
constexpr int kSide = 16;
constexpr int kOriginX = 300;
constexpr int kOriginY = 200;
constexpr int kSquareMinX = kOriginX + kSquareLeft;
constexpr int kSquareMaxX = kSquareMinX + kSide - 1;
constexpr int kSquareMinY = kOriginY + kPicture - kSquareTop - kSide;
constexpr int kSquareMaxY = kSquareMinY + kSide - 1;
// Anything above this counts as lit; the window is cleared to black.
constexpr int kLit = 8;

class ShaderSpriteDrawTest : public GLShaderTest {
protected:
    engine::Texture2D* squareTexture() {
        engine::Texture2D* t = engine::Texture2D::createWithImage(squarePicture(kPicture, kPicture, kSquareLeft, kSquareTop, kSide), true);
        mKept.push_back(t);
        return t;
    }
    void place(engine::Sprite* s) {
        s->setAnchorPoint({0, 0});
        s->setPosition(kOriginX, kOriginY);
        mScene->addChild(s);
    }
    std::vector<engine::RefPtr<engine::Texture2D>> mKept;
};

void expectGlowAroundTheSquare(const PixelBox& glow) {
    ASSERT_FALSE(glow.empty()) << "nothing was drawn";
    // Wider than the square on every side, but a glow, not a smear across the window.
    EXPECT_LE(glow.minX, kSquareMinX - 2);
    EXPECT_GE(glow.maxX, kSquareMaxX + 2);
    EXPECT_LE(glow.minY, kSquareMinY - 2);
    EXPECT_GE(glow.maxY, kSquareMaxY + 2);
    EXPECT_GE(glow.minX, kSquareMinX - 8);
    EXPECT_LE(glow.maxX, kSquareMaxX + 8);
    EXPECT_GE(glow.minY, kSquareMinY - 8);
    EXPECT_LE(glow.maxY, kSquareMaxY + 8);
}

struct GlowCase {
    const char* name;
    std::function<engine::Sprite*(engine::Texture2D*)> make;
};

void PrintTo(const GlowCase& c, std::ostream* os) {
    *os << c.name;
}

class GlowTest : public ShaderSpriteDrawTest, public ::testing::WithParamInterface<GlowCase> {};

TEST_P(GlowTest, AWhiteSquareGlowsBeyondItsEdgesTheRightWayUp) {
    engine::Sprite* s = GetParam().make(squareTexture());
    ASSERT_NE(s, nullptr);
    place(s);
    for (int frame = 0; frame < 2; ++frame) {  // both render textures take the first pass once
        SCOPED_TRACE(frame);
        engine::Image img = drawAndRead();
        expectGlowAroundTheSquare(litBox(img, kLit));
        // The middle of the square stays white; the glow fades with distance.
        rendertest::Rgba centre = rendertest::pixelAt(img, kSquareMinX + kSide / 2, kSquareMinY + kSide / 2);
        EXPECT_GE(centre.r, 240);
        int near = rendertest::pixelAt(img, kSquareMaxX + 1, kSquareMinY + kSide / 2).r;
        int far = rendertest::pixelAt(img, kSquareMaxX + 3, kSquareMinY + kSide / 2).r;
        EXPECT_GT(near, far);
        EXPECT_GT(far, kLit);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sprites, GlowTest,
    ::testing::Values(GlowCase{"Bloom",
                               [](engine::Texture2D* t) {
                                   return BloomSprite::create(t, {engine::kBlendOne, engine::kBlendOne});
                               }},
                      GlowCase{"Shadered",
                               [](engine::Texture2D* t) {
                                   return ShaderedSprite::create(t, {engine::kBlendOne, engine::kBlendOne});
                               }}),
    [](const ::testing::TestParamInfo<GlowCase>& info) { return std::string(info.param.name); });

TEST_F(ShaderSpriteDrawTest, ADrawRunsFourPassesAndAlternatesTheFirstRenderTexture) {
    BloomSprite* s = BloomSprite::create(squareTexture(), {engine::kBlendOne, engine::kBlendOne});
    place(s);
    drawAndRead();
    EXPECT_EQ(mRenderer->lastFrameStats().drawCalls, 4u);
    EXPECT_EQ(s->getRenderTextureIndex(), 1);
    drawAndRead();
    EXPECT_EQ(s->getRenderTextureIndex(), 0);
}

struct MotionCase {
    float amountX;
    int wantSpreadX;  // least lit pixels beyond the square on the left and the right
};

void PrintTo(const MotionCase& c, std::ostream* os) {
    *os << "amount x " << c.amountX;
}

class MotionBlurDrawTest : public ShaderSpriteDrawTest, public ::testing::WithParamInterface<MotionCase> {};

TEST_P(MotionBlurDrawTest, BlursAlongXByTheAmountOnly) {
    MotionBlurSprite* s = MotionBlurSprite::create(squareTexture());
    ASSERT_NE(s, nullptr);
    s->setBlurAmount(GetParam().amountX, 0.f);
    place(s);
    PixelBox box = litBox(drawAndRead(), kLit);
    ASSERT_FALSE(box.empty());
    if (GetParam().wantSpreadX == 0) {
        EXPECT_EQ(box.minX, kSquareMinX);
        EXPECT_EQ(box.maxX, kSquareMaxX);
    } else {
        EXPECT_LE(box.minX, kSquareMinX - GetParam().wantSpreadX);
        EXPECT_GE(box.maxX, kSquareMaxX + GetParam().wantSpreadX);
    }
    // Never across y, and the picture stays the right way up.
    EXPECT_EQ(box.minY, kSquareMinY);
    EXPECT_EQ(box.maxY, kSquareMaxY);
}

INSTANTIATE_TEST_SUITE_P(Amounts, MotionBlurDrawTest, ::testing::Values(MotionCase{0.f, 0}, MotionCase{3.f, 6}));

TEST_F(GLShaderTest, RegisteredProgramsTakePositionColourAndTexCoordAtZeroOneTwo) {
    for (const char* name : {"brightpass", "blurx", "blury", "default", "blur"}) {
        VexaShaderProgram* p = VexaProgramRegistry::getInstance().getVexaProgram(name);
        ASSERT_NE(p, nullptr) << name;
        GLuint program = p->getGLName();
        ASSERT_NE(program, 0u) << name;
        EXPECT_EQ(glGetAttribLocation(program, "a_position"), 0) << name;
        EXPECT_EQ(glGetAttribLocation(program, "a_color"), 1) << name;
        EXPECT_EQ(glGetAttribLocation(program, "a_texCoord"), 2) << name;
        EXPECT_GE(p->getMatrixUniformLocation(), 0) << name;
    }
    EXPECT_GE(VexaProgramRegistry::getInstance().getVexaProgram("blurx")->getUniformLocation("blurSize"), 0);
    EXPECT_GE(VexaProgramRegistry::getInstance().getVexaProgram("blury")->getUniformLocation("blurSize"), 0);
}

TEST_F(ShaderSpriteDrawTest, AProgramWithTheseLocationsStillDrawsThroughTheBatcher) {
    // Ordinary sprites may borrow a registered program; the batcher feeds its locations.
    engine::Texture2D* tex = engine::Texture2D::createWithImage(rendertest::solidImage(20, 20, {255, 0, 0, 255}));
    engine::Sprite* s = engine::Sprite::createWithTexture(tex);
    s->setShaderProgram(VexaProgramRegistry::getInstance().getVexaProgram("default")->getHandle());
    s->setPosition(100, 100);
    mScene->addChild(s);
    engine::Image img = drawAndRead();
    EXPECT_TRUE(rendertest::near(rendertest::pixelAt(img, 100, 100), rendertest::kRed));
}

TEST_F(ShaderSpriteDrawTest, AfterALostContextTheRegistryReloadsAndTheGlowStillDraws) {
    BloomSprite* s = BloomSprite::create(squareTexture(), {engine::kBlendOne, engine::kBlendOne});
    place(s);
    PixelBox before = litBox(drawAndRead(), kLit);
    expectGlowAroundTheSquare(before);
    VexaProgramRegistry& registry = VexaProgramRegistry::getInstance();
    VexaShaderProgram* blurx = registry.getVexaProgram("blurx");

    LogCapture log;
    std::string error;
    std::vector<engine::Texture2D*> kept;
    for (auto& t : mKept) kept.push_back(t.get());
    ASSERT_TRUE(loseAndRestoreContext(kept, error)) << error;
    std::vector<std::string> reloading;
    for (const std::string& line : log.lines())
        if (line.rfind("Reloading", 0) == 0) reloading.push_back(line);
    // Each entry in name order, then the line of its own reload function.
    EXPECT_EQ(reloading, (std::vector<std::string>{"Reloading Vexa Shaders!!!", "Reloading shader: blur",
                                                   "Reloading shader: blur generic", "Reloading shader: blurx",
                                                   "Reloading shader: blur X", "Reloading shader: blury",
                                                   "Reloading shader: blur Y", "Reloading shader: brightpass",
                                                   "Reloading shader: bright pass", "Reloading shader: default",
                                                   "Reloading shader: default"}));
    EXPECT_EQ(log.countContaining("OpenGL error"), 0u);
    // The same objects, linked on the new context.
    EXPECT_EQ(registry.getVexaProgram("blurx"), blurx);
    ASSERT_NE(blurx->getGLName(), 0u);
    EXPECT_EQ(glIsProgram(blurx->getGLName()), GL_TRUE);
    EXPECT_EQ(glGetAttribLocation(blurx->getGLName(), "a_color"), 1);

    PixelBox after = litBox(drawAndRead(), kLit);
    expectGlowAroundTheSquare(after);
    EXPECT_EQ(after.minX, before.minX);
    EXPECT_EQ(after.maxY, before.maxY);
    EXPECT_EQ(after.count, before.count);
}

}  // namespace
