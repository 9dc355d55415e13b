#pragma once
// Fixtures of the shader sprite tests: logic on the null renderer, drawing on an offscreen
// 800 x 480 GL context (the window size the blur factors are made for), pictures and pixel
// helpers, and the lost-context round trip the desktop host goes through.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Director.h"
#include "EglContext.h"
#include "Files.h"
#include "GLRenderer.h"
#include "Image.h"
#include "Layer.h"
#include "Render/RenderTestSupport.h"
#include "TextureCache.h"
#include "VexaProgramRegistry.h"
#include "VexaShaders.h"

namespace shadertest {

constexpr int kWinWidth = 800;
constexpr int kWinHeight = 480;

// A transparent picture with one opaque white square; top and left count from the picture's
// top-left corner, as the picture is seen.
inline engine::Image squarePicture(int width, int height, int left, int top, int side) {
    engine::Image img = rendertest::solidImage(width, height, {0, 0, 0, 0});
    for (int row = top; row < top + side; ++row)
        for (int x = left; x < left + side; ++x) {
            uint8_t* p = &img.rgba[(static_cast<size_t>(row) * width + x) * 4];
            p[0] = p[1] = p[2] = p[3] = 255;
        }
    return img;
}

// The box of pixels with any colour channel above 'threshold', in scene coordinates.
inline rendertest::PixelBox litBox(const engine::Image& img, int threshold) {
    rendertest::PixelBox b;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            rendertest::Rgba p = rendertest::pixelAt(img, x, y);
            if (std::max(p.r, std::max(p.g, p.b)) <= threshold) continue;
            if (b.count == 0) {
                b.minX = b.maxX = x;
                b.minY = b.maxY = y;
            } else {
                b.minX = std::min(b.minX, x);
                b.maxX = std::max(b.maxX, x);
                b.minY = std::min(b.minY, y);
                b.maxY = std::max(b.maxY, y);
            }
            ++b.count;
        }
    return b;
}

inline void useResources() {
    engine::FileUtils::getInstance().setAssetRoot(RALLOX2_RESOURCES_DIR);
}

// Logic on the null renderer in a window of the given size.
class NullRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        useResources();
        setWindow(kWinWidth, kWinHeight);
        engine::Director::getInstance().setRenderer(&mRenderer);
    }
    void TearDown() override {
        VexaProgramRegistry::getInstance().removeAllVexaPrograms();
        engine::AutoreleasePool::instance().drain();
        engine::Director::getInstance().reset();
        engine::Director::getInstance().setRenderer(nullptr);
    }
    static void setWindow(int width, int height) {
        engine::Director::getInstance().setWinSize({static_cast<float>(width), static_cast<float>(height)});
    }

    engine::NullRenderer mRenderer;
};

// Drawing on the GL renderer, with the shared programs registered.
class GLShaderTest : public rendertest::GLSceneTest {
protected:
    GLShaderTest() : GLSceneTest(kWinWidth, kWinHeight) {}

    void SetUp() override {
        useResources();
        GLSceneTest::SetUp();
        if (setUpFailed()) return;
        VexaShaders::initAllShaders();
    }
    void releaseBeforeTextures() override { VexaProgramRegistry::getInstance().removeAllVexaPrograms(); }

    // What the desktop host does when the device takes the GL context away: a fresh context,
    // the engine's programs and textures rebuilt, then the registry's programs.
    bool loseAndRestoreContext(const std::vector<engine::Texture2D*>& keptPictures, std::string& error) {
        if (!mContext->recreateContext(error)) return false;
        mRenderer->contextLost();
        mRenderer->setDefaultFramebuffer(mContext->framebuffer());
        if (!mRenderer->contextRestored()) {
            error = "the renderer did not come back";
            return false;
        }
        engine::TextureCache::getInstance().reloadAllTextures();
        for (engine::Texture2D* t : keptPictures) t->reload();
        VexaProgramRegistry::getInstance().reloadVexaPrograms();
        return true;
    }
};

}  // namespace shadertest
