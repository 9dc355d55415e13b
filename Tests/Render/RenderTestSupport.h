#pragma once
// Offscreen drawing for render tests: one EGL context for the whole program, a fresh GLRenderer
// and scene per test, and helpers to read the window back and find coloured regions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Director.h"
#include "EglContext.h"
#include "GLRenderer.h"
#include "Image.h"
#include "Layer.h"
#include "Log.h"
#include "Sprite.h"
#include "SpriteFrame.h"
#include "TextureCache.h"

namespace rendertest {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// The process-wide context, made at the size of the first call; null with 'reason' when it cannot
// be made, and 'noDisplay' when that is because there is no EGL display at all.
inline EglContext* sharedContext(int width, int height, std::string& reason, bool& noDisplay) {
    static std::unique_ptr<EglContext> ctx;
    static std::string why;
    static bool missing = false;
    static bool tried = false;
    if (!tried) {
        tried = true;
        ctx = std::make_unique<EglContext>();
        if (!ctx->create(width, height, why)) {
            missing = ctx->noDisplay();
            ctx.reset();
        }
    }
    reason = why;
    noDisplay = missing;
    return ctx.get();
}

// Collects log lines while alive.
class LogCapture {
public:
    LogCapture() {
        mPrevious = engine::setLogSink([this](engine::LogPriority, const std::string& line) {
            std::lock_guard<std::mutex> lock(mMutex);
            mLines.push_back(line);
        });
    }
    ~LogCapture() { engine::setLogSink(mPrevious); }
    std::vector<std::string> lines() {
        std::lock_guard<std::mutex> lock(mMutex);
        return mLines;
    }
    size_t countContaining(const std::string& needle) {
        size_t n = 0;
        for (const std::string& l : lines())
            if (l.find(needle) != std::string::npos) ++n;
        return n;
    }

private:
    engine::LogSink mPrevious;
    std::mutex mMutex;
    std::vector<std::string> mLines;
};

struct Rgba {
    int r, g, b, a;
};

// A pixel of a top-row-first image, addressed in scene coordinates (origin bottom-left).
inline Rgba pixelAt(const engine::Image& img, int x, int y) {
    const uint8_t* p = &img.rgba[(static_cast<size_t>(img.height - 1 - y) * img.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

inline bool near(const Rgba& p, const Rgba& want, int tolerance = 3) {
    return std::abs(p.r - want.r) <= tolerance && std::abs(p.g - want.g) <= tolerance &&
           std::abs(p.b - want.b) <= tolerance;
}

struct PixelBox {
    int minX = 0, minY = 0, maxX = -1, maxY = -1;  // inclusive, scene coordinates
    int count = 0;
    bool empty() const { return count == 0; }
};

// The bounding box (and number) of pixels close to a colour.
inline PixelBox findColor(const engine::Image& img, const Rgba& want, int tolerance = 3) {
    PixelBox b;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            if (!near(pixelAt(img, x, y), want, tolerance)) continue;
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

inline engine::Image solidImage(int w, int h, engine::Color4B c) {
    engine::Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = c.r;
        img.rgba[i + 1] = c.g;
        img.rgba[i + 2] = c.b;
        img.rgba[i + 3] = c.a;
    }
    return img;
}

// A picture of four coloured quarters as seen upright: top-left red, top-right green,
// bottom-left blue, bottom-right yellow.
inline engine::Image quartersImage(int w, int h) {
    engine::Image img = solidImage(w, h, {0, 0, 0, 255});
    for (int row = 0; row < h; ++row)  // row 0 is the top
        for (int x = 0; x < w; ++x) {
            bool top = row < h / 2, left = x < w / 2;
            engine::Color4B c = top ? (left ? engine::Color4B{255, 0, 0, 255} : engine::Color4B{0, 255, 0, 255})
                                    : (left ? engine::Color4B{0, 0, 255, 255} : engine::Color4B{255, 255, 0, 255});
            uint8_t* p = &img.rgba[(static_cast<size_t>(row) * w + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    return img;
}

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kYellow{255, 255, 0, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kBlack{0, 0, 0, 255};

// Per test: a GLRenderer on the program's shared context driving the Director at its size.
class GLSceneTest : public ::testing::Test {
protected:
    GLSceneTest(int width, int height) : mWidth(width), mHeight(height) {}

    void SetUp() override {
        std::string reason;
        bool noDisplay = false;
        mContext = sharedContext(mWidth, mHeight, reason, noDisplay);
        if (!mContext && noDisplay) GTEST_SKIP() << "offscreen drawing needs EGL: " << reason;
        ASSERT_NE(mContext, nullptr) << "EGL is there but gave no GL ES 2 context: " << reason;
        ASSERT_TRUE(mContext->makeCurrent());
        mRenderer = std::make_unique<engine::GLRenderer>();
        mRenderer->setDefaultFramebuffer(mContext->framebuffer());
        ASSERT_TRUE(mRenderer->init());
        auto& d = engine::Director::getInstance();
        d.setWinSize({static_cast<float>(mWidth), static_cast<float>(mHeight)});
        d.setRenderer(mRenderer.get());
        mScene = engine::Scene::create();
        d.runWithScene(mScene.get());
    }
    bool setUpFailed() const { return IsSkipped() || HasFatalFailure(); }

    void TearDown() override {
        auto& d = engine::Director::getInstance();
        mScene.reset();
        d.reset();
        engine::AutoreleasePool::instance().drain();
        releaseBeforeTextures();
        engine::SpriteFrameCache::getInstance().removeAll();
        engine::TextureCache::getInstance().removeAllTextures();
        engine::AutoreleasePool::instance().drain();
        d.setRenderer(nullptr);
        mRenderer.reset();
    }
    // What a fixture holds that keeps textures or GL objects alive, let go before the textures.
    virtual void releaseBeforeTextures() {}

    // Loses the GL context as a backgrounded app does, then restores the renderer and re-uploads
    // the texture cache's pictures.
    void loseAndRestoreContext() {
        std::string error;
        ASSERT_TRUE(mContext->recreateContext(error)) << error;
        mRenderer->contextLost();
        mRenderer->setDefaultFramebuffer(mContext->framebuffer());
        ASSERT_TRUE(mRenderer->contextRestored());
        engine::TextureCache::getInstance().reloadAllTextures();
    }
    // One frame of the Director, then the window's pixels.
    engine::Image drawAndRead() {
        engine::Director::getInstance().drawFrame(1.f / 60.f);
        engine::Image img;
        EXPECT_TRUE(mContext->readFramebuffer(img));
        return img;
    }

    engine::Texture2D* texture(const engine::Image& img) { return engine::Texture2D::createWithImage(img); }

    const int mWidth;
    const int mHeight;
    EglContext* mContext = nullptr;
    std::unique_ptr<engine::GLRenderer> mRenderer;
    engine::RefPtr<engine::Scene> mScene;
};

// At 320 x 240.
class RenderTest : public GLSceneTest {
protected:
    RenderTest() : GLSceneTest(kWidth, kHeight) {}
};

}  // namespace rendertest
