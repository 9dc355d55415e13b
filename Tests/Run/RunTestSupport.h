#pragma once
// The run's screen on the build's own assets: a running scene on a 1280 x 720 window with the null
// renderer, an in-memory store, the English texts and the start-up defaults, and log lines kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Audio.h"
#include "AudioEngine.h"
#include "BitmapFont.h"
#include "Director.h"
#include "Files.h"
#include "GameUI.h"
#include "GameWorld.h"
#include "KeyValueStore.h"
#include "Log.h"
#include "Platform.h"
#include "PlayerData.h"
#include "Renderer.h"
#include "SheetLibrary.h"
#include "SingleRunStats.h"
#include "SoundEnum.h"
#include "SpriteFrame.h"
#include "TextureCache.h"
#include "VUU.h"
#include "localization/Localization.h"
#include "ui/VexaScene.h"

namespace runtest {

class RunFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string resources = RALLOX2_RESOURCES_DIR;
        ASSERT_TRUE(std::filesystem::exists(resources + "/" + GameWorld::getLevelFileName(1)))
            << "the build has not made the level files in " << resources;
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.setAssetRoot(resources);
        files.setSearchPaths({});
        engine::KeyValueStore::setShared(engine::createMemoryStore());
        engine::Platform::setDeviceLanguage("en");
        Localization::destroyInstanceHAX();
        PlayerData::destroyInstanceHAX();
        Audio::destroyAudio_FOR_TESTS();
        initSounds(false);
        VUU::resetDefaults_FOR_TESTS();
        VUU::setDefaultFont(GameUI::HUD_FONT);
        VUU::initVUU();

        engine::Director& d = engine::Director::getInstance();
        d.reset();
        static engine::NullRenderer* renderer = new engine::NullRenderer();  // textures keep its handles
        d.setRenderer(renderer);
        d.setWinSize({1280, 720});
        mPreviousSink =
            engine::setLogSink([this](engine::LogPriority, const std::string& line) { mLog.push_back(line); });
        mScene = VexaScene::create();
        ASSERT_NE(mScene, nullptr);
        d.runWithScene(mScene);
        mReady = true;
    }

    void TearDown() override {
        if (!mReady) return;
        engine::Director::getInstance().reset();
        engine::AutoreleasePool::instance().drain();
        engine::setLogSink(mPreviousSink);
        levels::SheetLibrary::getInstance().clear();
        engine::SpriteFrameCache::getInstance().removeAll();
        engine::BitmapFontCache::getInstance().removeAll();
        engine::TextureCache::getInstance().removeAllTextures();
        PlayerData::destroyInstanceHAX();
        Audio::destroyAudio_FOR_TESTS();
        Localization::destroyInstanceHAX();
        VUU::resetDefaults_FOR_TESTS();
        engine::Platform::setDeviceLanguage("");
        engine::KeyValueStore::setShared(nullptr);
    }

    // A run of the current level made the topmost screen, as the game makes one.
    GameUI* openRun(int level = 1) {
        PlayerData::getInstance()->setCurrentLevel(ARIZONA, level, true);
        auto* ui = new GameUI();
        if (mScene->getTopmostVexaScreen())
            mScene->replaceTopmostVexaScreen(ui, true);
        else
            mScene->addTopmostVexaScreen(ui, true);
        frames(1);  // the scene starts running, and the HUD with it
        return ui;
    }

    static void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance().drawFrame(1.f / 60.f);
    }

    // Touches in window coordinates (origin top-left).
    static void touchDown(int id, float x, float y) { engine::Director::getInstance().handleTouchBegin(id, x, y); }
    static void touchUp(int id, float x, float y) { engine::Director::getInstance().handleTouchEnd(id, x, y); }
    // A point on screen (origin bottom-left) as a window point.
    static engine::Vec2 windowPoint(const engine::Vec2& screen) {
        return {screen.x, engine::Director::getInstance().getWinSize().height - screen.y};
    }

    bool logged(const std::string& part) const {
        return std::any_of(mLog.begin(), mLog.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }

    VexaScene* mScene = nullptr;
    std::vector<std::string> mLog;

private:
    engine::LogSink mPreviousSink;
    bool mReady = false;
};

}  // namespace runtest
