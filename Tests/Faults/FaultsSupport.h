#pragma once
// The whole game in this process the way the headless host runs it: the build's assets, a data
// directory of its own with the SQLite store, the null renderer and silent audio, launched through
// GameApplication. Log lines are kept so tests can look for what the game reported.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Audio.h"
#include "AudioEngine.h"
#include "BitmapFont.h"
#include "Director.h"
#include "Files.h"
#include "GameApplication.h"
#include "KeyValueStore.h"
#include "Log.h"
#include "Platform.h"
#include "PlayerData.h"
#include "Renderer.h"
#include "SheetLibrary.h"
#include "SpriteFrame.h"
#include "TextureCache.h"
#include "VUU.h"
#include "localization/Localization.h"
#include "tasks/TaskManager.h"

namespace faultstest {

// The build's assets; RALLOX2_RESOURCES points elsewhere (scripts/soak uses the main build's, so
// the sanitized build need not make its own).
inline std::string resourcesDir() {
    const char* env = std::getenv("RALLOX2_RESOURCES");
    return env && *env ? env : RALLOX2_RESOURCES_DIR;
}

inline std::string makeTempDir(const std::string& what) {
    std::string pattern = (std::filesystem::temp_directory_path() / ("rallox2-" + what + "-XXXXXX")).string();
    const char* made = mkdtemp(pattern.data());
    return made ? std::string(made) + "/" : std::string();
}

// Frees every singleton the game fills, so the next launch starts as a new process would.
inline void forgetTheGame() {
    engine::Director::getInstance().reset();
    engine::AutoreleasePool::instance().drain();
    levels::SheetLibrary::getInstance().clear();
    engine::SpriteFrameCache::getInstance().removeAll();
    engine::BitmapFontCache::getInstance().removeAll();
    engine::TextureCache::getInstance().removeAllTextures();
    TaskManager::destroyInstanceHAX();
    PlayerData::destroyInstanceHAX();
    Audio::destroyAudio_FOR_TESTS();
    Localization::destroyInstanceHAX();
    VUU::resetDefaults_FOR_TESTS();
}

class GameProcess : public ::testing::Test {
protected:
    void SetUp() override {
        mDataDir = makeTempDir("faults");
        ASSERT_FALSE(mDataDir.empty());
        setAssetRoot(resourcesDir());
        mPreviousSink = engine::setLogSink([this](engine::LogPriority priority, const std::string& line) {
            mLog.push_back(line);
            if (priority == engine::LogPriority::Error) mErrors.push_back(line);
        });
        engine::Platform::setDeviceLanguage("en");
    }

    void TearDown() override {
        if (mLaunched) forgetTheGame();
        engine::AudioEngine::setShared(nullptr);
        engine::KeyValueStore::setShared(nullptr);
        engine::setLogSink(mPreviousSink);
        engine::Platform::setDeviceLanguage("");
        engine::FileUtils::getInstance().setWritablePath("");
        std::error_code ignored;
        std::filesystem::remove_all(mDataDir, ignored);
        if (!mAssetCopy.empty()) std::filesystem::remove_all(mAssetCopy, ignored);
    }

    void setAssetRoot(const std::string& root) {
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.setAssetRoot(root);
        files.setSearchPaths({});
    }

    // A private copy of the build's assets without the given files, as the asset root.
    void useAssetsWithout(const std::vector<std::string>& removed) {
        mAssetCopy = makeTempDir("assets");
        namespace fs = std::filesystem;
        fs::copy(resourcesDir(), mAssetCopy, fs::copy_options::recursive);
        for (const std::string& name : removed) ASSERT_TRUE(fs::remove(mAssetCopy + name)) << name;
        setAssetRoot(mAssetCopy);
    }

    std::string storePath() const { return mDataDir + "store.sqlite3"; }

    // What the host does before and at launch.
    // Sound is muted unless a test asks for the device (ALSOFT_DRIVERS picks OpenAL's output).
    void launch(std::unique_ptr<engine::KeyValueStore> store = nullptr, bool mute = true) {
        engine::FileUtils::getInstance().setWritablePath(mDataDir);
        engine::KeyValueStore::setShared(store ? std::move(store) : engine::openSqliteStore(storePath()));
        engine::AudioEngine::setShared(engine::createAudioEngine(mute));
        engine::Director& d = engine::Director::getInstance();
        d.reset();
        static engine::NullRenderer* renderer = new engine::NullRenderer();  // textures keep its handles
        d.setRenderer(renderer);
        d.setWinSize({1280, 720});
        mApp = std::make_unique<GameApplication>();
        ASSERT_TRUE(mApp->applicationDidFinishLaunching());
        mLaunched = true;
    }

    GameApplication& app() { return *mApp; }

    static void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance().drawFrame(1.f / 60.f);
    }

    int countLogged(const std::string& part) const {
        return static_cast<int>(std::count_if(mLog.begin(), mLog.end(),
                                              [&](const std::string& l) { return l.find(part) != std::string::npos; }));
    }

    std::string mDataDir;
    std::vector<std::string> mLog;
    std::vector<std::string> mErrors;

private:
    engine::LogSink mPreviousSink;
    std::unique_ptr<GameApplication> mApp;
    std::string mAssetCopy;
    bool mLaunched = false;
};

}  // namespace faultstest
