#pragma once
// Shared pieces of the end-of-run screen tests: a running scene over the generated game assets
// with the null renderer, a fresh in-memory store, English texts, the audio module over a
// recording sound service, a recording analytics service, and helpers to make run statistics,
// find buttons and tap them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Audio/AudioTestSupport.h"
#include "BitmapFont.h"
#include "Director.h"
#include "Files.h"
#include "GameUI.h"
#include "GameWorld.h"
#include "GoogleAnalyticsInterface.h"
#include "KeyValueStore.h"
#include "Platform.h"
#include "PlayerData.h"
#include "RandomEngine.h"
#include "Renderer.h"
#include "SheetLibrary.h"
#include "SingleRunStats.h"
#include "SpriteFrame.h"
#include "TextureCache.h"
#include "UI/ScreenTestSupport.h"
#include "VUU.h"
#include "VexaButton.h"
#include "localization/Localization.h"

namespace rewardstest {

struct AnalyticsEvent {
    std::string category, action, label;
    int value = 0;
    bool operator==(const AnalyticsEvent& o) const {
        return category == o.category && action == o.action && label == o.label && value == o.value;
    }
};

inline std::ostream& operator<<(std::ostream& out, const AnalyticsEvent& e) {
    return out << "{" << e.category << ", " << e.action << ", " << e.label << ", " << e.value << "}";
}

// Takes the analytics singleton's place for one test and writes down every event.
class RecordingAnalytics : public GoogleAnalyticsInterface {
public:
    std::vector<AnalyticsEvent> events;

protected:
    void sendEventImpl(const std::string& category, const std::string& action, const std::string& label,
                       int value) override {
        events.push_back({category, action, label, value});
    }
};

inline const std::string& resourcesDir() {
    static const std::string dir = RALLOX2_RESOURCES_DIR;
    return dir;
}

inline bool haveResources() {
    return std::filesystem::exists(resourcesDir() + "/fonts/rallox2font_white_zoririzo_lang.fnt") &&
           std::filesystem::exists(resourcesDir() + "/languages/language-en.xml");
}

inline bool haveLevel(int level) {
    return std::filesystem::exists(resourcesDir() + "/" + GameWorld::getLevelFileName(level)) &&
           std::filesystem::exists(resourcesDir() + "/" + GameWorld::SHEET_FILE);
}

// A finished or failed run as the world leaves it when it ends.
struct RunSetup {
    HowPlayerDied how = FINISHED;
    int coins = 0;
    int possibleCoins = 10;
    int boxes = 0;
    int wrecks = 0;
    int flipBonus = 0;
    float location = 1.f;
};

inline std::unique_ptr<SingleRunStats> makeRun(const RunSetup& setup) {
    auto stats = std::make_unique<SingleRunStats>();
    stats->setPossibleCollectableCoins(setup.possibleCoins);
    stats->modifyCoinsCollected(setup.coins);
    for (int i = 0; i < setup.boxes; ++i) stats->increaseBoxesBroken();
    for (int i = 0; i < setup.wrecks; ++i) stats->increaseCarsBroken();
    stats->increaseFlipBonus(setup.flipBonus);
    stats->setCurrentLocation(setup.location);
    stats->setHowPlayerDied(setup.how);
    stats->setGameOverToTrue();
    return stats;
}

// The visible button with the id under 'node', or null.
inline VexaButton* findButton(engine::Node* node, int id) {
    if (!node) return nullptr;
    for (engine::Node* child : node->getChildren()) {
        auto* button = dynamic_cast<VexaButton*>(child);
        if (button && button->getIdentifier() == id && button->isVisible()) return button;
        if (VexaButton* inner = findButton(child, id)) return inner;
    }
    return nullptr;
}

// A node's own rectangle in scene points.
inline engine::Rect worldBox(const engine::Node* node) {
    const engine::Size& cs = node->getContentSize();
    const engine::Vec2 a = node->convertToWorldSpace({0.f, 0.f});
    const engine::Vec2 b = node->convertToWorldSpace({cs.width, cs.height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// True when inner lies in outer shrunk by inset on every side.
inline bool boxInside(const engine::Rect& inner, const engine::Rect& outer, float inset = 0.f) {
    return inner.origin.x >= outer.origin.x + inset && inner.origin.y >= outer.origin.y + inset &&
           inner.origin.x + inner.size.width <= outer.origin.x + outer.size.width - inset &&
           inner.origin.y + inner.size.height <= outer.origin.y + outer.size.height - inset;
}

// The window as a 4:3 tablet's, with the text sizes scaled to it; set before a screen is made.
inline void useTabletWindow() {
    engine::Director::getInstance().setWinSize({1024, 768});
    VUU::initVUU();
}

class RewardsFixture : public uitest::ScreenFixture {
protected:
    void SetUp() override {
        if (!haveResources()) GTEST_SKIP() << "no generated assets in " << resourcesDir();
        engine::FileUtils& files = engine::FileUtils::getInstance();
        mOldRoot = files.getAssetRoot();
        mOldSearchPaths = files.getSearchPaths();
        files.setAssetRoot(resourcesDir());
        files.setSearchPaths({});
        engine::KeyValueStore::setShared(engine::createMemoryStore());
        PlayerData::destroyInstanceHAX();
        engine::Platform::setDeviceLanguage("en");
        Localization::destroyInstanceHAX();
        mAnalytics = std::make_unique<RecordingAnalytics>();

        uitest::ScreenFixture::SetUp();
        engine::Director::getInstance().setRenderer(&renderer());

        Audio::destroyAudio_FOR_TESTS();
        initSounds(false);
        auto engine = std::make_unique<audiotest::RecordingAudioEngine>();
        sound = engine.get();
        engine::AudioEngine::setShared(std::move(engine));
        Audio::getAudio();

        VUU::resetDefaults_FOR_TESTS();
        VUU::setDefaultFont("fonts/rallox2font_white_zoririzo_lang.fnt");
        VUU::initVUU();
        Localization::loadIfNeeded();
        RandomEngine::init(20240611L);
    }

    void TearDown() override {
        if (!haveResources()) return;
        uitest::ScreenFixture::TearDown();
        engine::AutoreleasePool::instance().drain();
        Audio::destroyAudio_FOR_TESTS();
        engine::AudioEngine::setShared(nullptr);
        mAnalytics.reset();
        VUU::resetDefaults_FOR_TESTS();
        Localization::destroyInstanceHAX();
        PlayerData::destroyInstanceHAX();
        levels::SheetLibrary::getInstance().clear();
        engine::SpriteFrameCache::getInstance().removeAll();
        engine::BitmapFontCache::getInstance().removeAll();
        engine::TextureCache::getInstance().removeAllTextures();
        engine::Platform::setDeviceLanguage("");
        engine::KeyValueStore::setShared(nullptr);
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.setAssetRoot(mOldRoot);
        files.setSearchPaths(mOldSearchPaths);
    }

    static engine::NullRenderer& renderer() {
        static engine::NullRenderer* r = new engine::NullRenderer();  // cached textures keep its handles
        return *r;
    }

    PlayerData* pd() { return PlayerData::getInstance(); }
    const std::vector<AnalyticsEvent>& events() const { return mAnalytics->events; }

    // A plain screen standing in for the HUD, as the scene's topmost screen.
    uitest::JournalScreen* addHost() { return addTopmost("hud"); }

    // The run of the current level on the generated assets, as the scene's topmost screen.
    GameUI* startGameUI(int level) {
        pd()->setCurrentLevel(ARIZONA, level, true);
        auto* ui = new GameUI();
        scene->addTopmostVexaScreen(ui, true);
        return ui;
    }

    // Touches in scene points (origin bottom-left).
    static void tapAt(const engine::Vec2& p) {
        engine::Director& d = engine::Director::getInstance();
        const float h = d.getWinSize().height;
        d.handleTouchBegin(1, p.x, h - p.y);
        d.handleTouchEnd(1, p.x, h - p.y);
    }
    static void tapButton(VexaButton* b) {
        ASSERT_NE(b, nullptr);
        tapAt(b->convertToWorldSpace({0.f, 0.f}));
    }
    // The centre of a node's own rectangle in scene points.
    static engine::Vec2 centreOf(const engine::Node* n) {
        const engine::Size& cs = n->getContentSize();
        return n->convertToWorldSpace({cs.width * 0.5f, cs.height * 0.5f});
    }

    int effectsPlayed(const std::string& name) const {
        int n = 0;
        for (const audiotest::EngineCall& c : sound->callsOf("playEffect"))
            if (c.file.find("/" + name + ".") != std::string::npos) ++n;
        return n;
    }
    int musicStarts(const std::string& file) const {
        int n = 0;
        for (const audiotest::EngineCall& c : sound->callsOf("playMusic"))
            if (c.file == file) ++n;
        return n;
    }
    bool logged(const std::string& line) const { return uitest::contains(logLines, line); }

    audiotest::RecordingAudioEngine* sound = nullptr;

private:
    std::unique_ptr<RecordingAnalytics> mAnalytics;
    std::string mOldRoot;
    std::vector<std::string> mOldSearchPaths;
};

}  // namespace rewardstest
