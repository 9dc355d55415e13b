// One small screen drawn offscreen at two window sizes: a relative layout puts everything at the
// same place relative to the window on both.
#include <memory>

#include "EglContext.h"
#include "GLRenderer.h"
#include "LayoutTestSupport.h"
#include "Render/RenderTestSupport.h"

using namespace layouttest;

namespace {

// A sprite, a text button and a green two-line label.
class SampleScreen : public VexaScreenBase {
public:
    void init_OverrideThis() override {
        engine::Node* content = getContentLayer();
        VUU::addSprite(content, "pic200x50.png", {0.25f, 0.7f}, LAYOUT_CENTER, {0.3f, 0.2f}, 1, false);
        VUU::addTextButton(content, "GO", {0.7f, 0.3f}, LAYOUT_CENTER, {0.3f, 0.2f}, 2, this, 1);
        engine::LabelBMFont* text =
            VUU::addLabelMultiLine(content, "AB CD\nEF", {0.5f, 0.9f}, {0.5f, 1}, {0.8f, 0.06f}, 3, false);
        if (text) text->setColor({0, 255, 0});
    }
};

// Where a region lies, as fractions of the window.
struct Placement {
    float cx = 0, cy = 0, w = 0, h = 0;
};

Placement placementOf(const rendertest::PixelBox& b, int width, int height) {
    Placement p;
    p.cx = (static_cast<float>(b.minX + b.maxX) + 1.f) * 0.5f / static_cast<float>(width);
    p.cy = (static_cast<float>(b.minY + b.maxY) + 1.f) * 0.5f / static_cast<float>(height);
    p.w = static_cast<float>(b.maxX - b.minX + 1) / static_cast<float>(width);
    p.h = static_cast<float>(b.maxY - b.minY + 1) / static_cast<float>(height);
    return p;
}

struct Shot {
    Placement sprite, button, label;
    bool buttonHasText = false;
};

class LayoutRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(assetRoot().empty());
        engine::FileUtils& files = engine::FileUtils::getInstance();
        mOldRoot = files.getAssetRoot();
        files.setAssetRoot(assetRoot());
        engine::KeyValueStore::setShared(engine::createMemoryStore());
        engine::TextureCache::getInstance().removeAllTextures();
        engine::BitmapFontCache::getInstance().removeAll();
    }

    void TearDown() override {
        engine::FileUtils::getInstance().setAssetRoot(mOldRoot);
        engine::KeyValueStore::setShared(nullptr);
        VUU::resetDefaults_FOR_TESTS();
    }

    // Builds the screen on a fresh context of the given size, draws a frame and measures it.
    // Returns false (with the reason) when there is no offscreen drawing at all.
    bool shoot(int width, int height, Shot& shot, std::string& skipReason) {
        EglContext context;
        std::string error;
        if (!context.create(width, height, error)) {
            if (context.noDisplay()) {
                skipReason = error;
                return false;
            }
            ADD_FAILURE() << "EGL is there but gave no GL ES 2 context: " << error;
            return false;
        }
        engine::Image img;
        {
            engine::GLRenderer renderer;
            renderer.setDefaultFramebuffer(context.framebuffer());
            EXPECT_TRUE(renderer.init());
            engine::Director& d = engine::Director::getInstance();
            d.reset();
            d.setWinSize({static_cast<float>(width), static_cast<float>(height)});
            d.setRenderer(&renderer);
            VUU::resetDefaults_FOR_TESTS();
            VUU::setDefaultFont(fontFile());
            VUU::initVUU();
            VexaScene* scene = VexaScene::create();
            d.runWithScene(scene);
            scene->addTopmostVexaScreen(new SampleScreen(), true);
            d.drawFrame(1.f / 60.f);
            EXPECT_TRUE(context.readFramebuffer(img));
            d.reset();
            engine::TextureCache::getInstance().removeAllTextures();
            engine::BitmapFontCache::getInstance().removeAll();
            engine::AutoreleasePool::instance().drain();
            d.setRenderer(nullptr);
        }
        rendertest::PixelBox red = rendertest::findColor(img, rendertest::kRed);
        rendertest::PixelBox blue = rendertest::findColor(img, rendertest::kBlue);
        rendertest::PixelBox green = rendertest::findColor(img, rendertest::kGreen);
        EXPECT_FALSE(red.empty());
        EXPECT_FALSE(blue.empty());
        EXPECT_FALSE(green.empty());
        shot.sprite = placementOf(red, width, height);
        shot.button = placementOf(blue, width, height);
        shot.label = placementOf(green, width, height);
        // The button's white text lies inside its picture.
        for (int y = blue.minY; y <= blue.maxY && !shot.buttonHasText; ++y)
            for (int x = blue.minX; x <= blue.maxX && !shot.buttonHasText; ++x)
                shot.buttonHasText = rendertest::near(rendertest::pixelAt(img, x, y), rendertest::kWhite);
        return true;
    }

private:
    std::string mOldRoot;
};

}  // namespace

TEST_F(LayoutRenderTest, TheSameScreenKeepsItsRelativePlacementOnTwoWindowSizes) {
    Shot wide, square;
    std::string reason;
    if (!shoot(1280, 720, wide, reason)) {
        if (!reason.empty()) GTEST_SKIP() << "offscreen drawing needs EGL: " << reason;
        return;
    }
    ASSERT_TRUE(shoot(1024, 768, square, reason));

    constexpr float kTolerance = 0.006f;  // a few pixels
    struct Expect {
        const char* what;
        const Placement& a;
        const Placement& b;
    };
    for (const Expect& e : {Expect{"sprite", wide.sprite, square.sprite}, Expect{"button", wide.button, square.button},
                            Expect{"label", wide.label, square.label}}) {
        SCOPED_TRACE(e.what);
        EXPECT_NEAR(e.a.cx, e.b.cx, kTolerance);
        EXPECT_NEAR(e.a.cy, e.b.cy, kTolerance);
    }
    // Where the layout put them.
    EXPECT_NEAR(wide.sprite.cx, 0.25f, kTolerance);
    EXPECT_NEAR(wide.sprite.cy, 0.7f, kTolerance);
    EXPECT_NEAR(wide.button.cx, 0.7f, kTolerance);
    EXPECT_NEAR(wide.button.cy, 0.3f, kTolerance);
    EXPECT_NEAR(wide.label.cx, 0.5f, kTolerance);
    // The sprite fills 0.3 of the width, the button 0.2 of the height, on both windows.
    EXPECT_NEAR(wide.sprite.w, 0.3f, kTolerance);
    EXPECT_NEAR(square.sprite.w, 0.3f, kTolerance);
    EXPECT_NEAR(wide.button.h, 0.2f, kTolerance);
    EXPECT_NEAR(square.button.h, 0.2f, kTolerance);
    // Two lines, each 0.06 of the height: the label is as tall relative to either window.
    EXPECT_NEAR(wide.label.h, square.label.h, kTolerance);
    EXPECT_GT(wide.label.h, 0.09f);
    EXPECT_LT(wide.label.h, 0.12f + kTolerance);
    EXPECT_TRUE(wide.buttonHasText);
    EXPECT_TRUE(square.buttonHasText);
}
