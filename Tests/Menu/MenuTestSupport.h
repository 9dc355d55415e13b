#pragma once
// Shared pieces of the main menu tests: the end-of-run fixture (real assets, null renderer,
// in-memory store, recording audio) with a temporary data directory, an advertising module that
// writes down its full-screen requests instead of reaching Java, and the advertising singletons
// and the rate-offer flag of the run gone before and after each test.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Files.h"
#include "GameAdsListener.h"
#include "MainMenu.h"
#include "Rewards/RewardsTestSupport.h"
#include "ads/AdInterface.h"
#include "ui/LoadingScreen.h"
#include "vexaadsorig/VexaAds.h"

namespace menutest {

// Takes the advertising singleton's place; every full-screen request that passes the switch is
// written down with its flag.
class RecordingAds : public AdInterface {
public:
    std::vector<bool> fullScreenRequests;

protected:
    void showFullScreenAdImpl(bool flag) override { fullScreenRequests.push_back(flag); }
};

class MenuFixture : public rewardstest::RewardsFixture {
protected:
    void SetUp() override {
        rewardstest::RewardsFixture::SetUp();
        if (IsSkipped()) return;
        char tmpl[] = "/tmp/rallox2-menu-data-XXXXXX";
        const char* dir = ::mkdtemp(tmpl);
        ASSERT_NE(dir, nullptr);
        dataDir = dir;
        engine::FileUtils::getInstance().setWritablePath(dataDir + "/");
        forgetTheRun();
        ads = new RecordingAds();  // the constructed instance becomes the singleton
    }

    void TearDown() override {
        if (!dataDir.empty()) {
            forgetTheRun();
            engine::FileUtils::getInstance().setWritablePath("");
            std::error_code ignored;
            std::filesystem::remove_all(dataDir, ignored);
        }
        rewardstest::RewardsFixture::TearDown();
    }

    // What a new run of the application would not remember.
    static void forgetTheRun() {
        GameAdsListener::destroyInstance_FOR_TESTS();
        VexaAds::destroyInstance_FOR_TESTS();
        AdInterface::destroyInstance_FOR_TESTS();
        MainMenu::resetRateDialogCheckedThisRun_FOR_TESTS();
    }

    // A new run: the singletons are forgotten and a new advertising module records.
    void newRun() {
        forgetTheRun();
        ads = new RecordingAds();
    }

    // The start-up as the game does it: the loading screen's callback on its second frame.
    VexaScreenBase* launch() {
        scene->replaceTopmostVexaScreen(new LoadingScreen(&MainMenu::createMainMenuAndLoadEverything), true);
        frames(3);
        return scene->getTopmostVexaScreen();
    }

    // A main menu made the topmost screen, as its callers do.
    MainMenu* showMenu() {
        auto* menu = new MainMenu();
        scene->replaceTopmostVexaScreen(menu, true);
        frames(1);
        return menu;
    }

    static engine::KeyValueStore* store() { return engine::KeyValueStore::shared(); }

    RecordingAds* ads = nullptr;
    std::string dataDir;
};

}  // namespace menutest
