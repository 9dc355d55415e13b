/*
 * Gives each test a fresh history and feeds it made-up touches by calling its touch callbacks
 * directly, with no dispatcher in between. The begin, move and end helpers build their touch
 * through touchAt and pass it on at once. The Director, the texture cache and the effects switch
 * outlive a single test, so SetUp configures what the history needs before building it, and
 * TearDown clears them again.
 */
#pragma once
// A touch history in an 800 x 480 window on the null renderer, and touches given in window
// coordinates (origin top-left) as the host reports them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Director.h"
#include "Files.h"
#include "Log.h"
#include "ParticleSystem.h"
#include "Renderer.h"
#include "TextureCache.h"
#include "Touch.h"
#include "input/TouchHistory.h"

namespace touchtest {

constexpr float kWinWidth = 800.f;
constexpr float kWinHeight = 480.f;
const char kParticleFile[] = "misc/touchtrail.plist";

class TouchHistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance().setAssetRoot(RALLOX2_RESOURCES_DIR);
        auto& d = engine::Director::getInstance();
        d.setWinSize({kWinWidth, kWinHeight});
        d.setRenderer(&mRenderer);
        TouchHistory::disableEffects(false);
        mHistory = new TouchHistory(true, false, kParticleFile);
    }
    // The history goes first, while the renderer and textures it uses are still there. The
    // Director must let go of mRenderer because that member dies with the fixture.
    void TearDown() override {
        TouchHistory::disableEffects(false);
        mHistory.reset();
        mTouches.clear();
        engine::AutoreleasePool::instance().drain();
        engine::TextureCache::getInstance().removeAllTextures();
        engine::Director::getInstance().reset();
        engine::Director::getInstance().setRenderer(nullptr);
    }

    // A touch at a window position; it stays alive for the test.
    engine::Touch* touchAt(float windowX, float windowY) {
        // The engine's y runs upward, so window y 40 becomes 480 - 40 = 440. Holding each touch by
        // unique_ptr keeps earlier pointers valid when the vector grows.
        mTouches.push_back(std::make_unique<engine::Touch>(1, engine::Vec2(windowX, kWinHeight - windowY)));
        return mTouches.back().get();
    }
    void begin(float x, float y) { mHistory->touchBegan(touchAt(x, y), nullptr); }
    void move(float x, float y) { mHistory->touchMoved(touchAt(x, y), nullptr); }
    void end(float x, float y) { mHistory->touchEnded(touchAt(x, y), nullptr); }

    int activeParticleSystems() const {
        int n = 0;
        for (int i = 0; i < 50; ++i)
            if (mHistory->getParticleSystem(i) && mHistory->getParticleSystem(i)->isActive()) ++n;
        return n;
    }

    engine::NullRenderer mRenderer;
    engine::RefPtr<TouchHistory> mHistory;
    std::vector<std::unique_ptr<engine::Touch>> mTouches;
};

}  // namespace touchtest
