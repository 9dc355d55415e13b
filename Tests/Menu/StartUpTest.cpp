// The loading screen's callback: the first launch goes straight into level 1 with the welcome
// gift and no ad; every later launch asks for a full-screen ad and opens the main menu.
#include "GameUI.h"
#include "MenuTestSupport.h"
#include "SoundEnum.h"

using namespace menutest;

namespace {

class StartUpTest : public MenuFixture {};

TEST_F(StartUpTest, TheFirstLaunchPaysTheGiftAndStartsLevelOneWithoutAnAd) {
    if (!rewardstest::haveLevel(1)) GTEST_SKIP() << "level 1 is not generated";
    pd()->setCurrentLevel(ARIZONA, 7, true);
    const int coins = pd()->getCoins(), notes = pd()->getNotes();

    VexaScreenBase* first = launch();

    EXPECT_NE(dynamic_cast<GameUI*>(first), nullptr);
    EXPECT_EQ(dynamic_cast<MainMenu*>(first), nullptr);
    EXPECT_EQ(pd()->getCoins(), coins + 300);
    EXPECT_EQ(pd()->getNotes(), notes + 10);
    EXPECT_EQ(pd()->getProperty(PD::LAUNCH_COUNT), 1);
    EXPECT_EQ(pd()->getCurrentTheme(), ARIZONA);
    EXPECT_EQ(pd()->getCurrentLevel(), 1);
    EXPECT_TRUE(ads->fullScreenRequests.empty());
    // The gift is in the store, not only in memory.
    PlayerData::destroyInstanceHAX();
    EXPECT_EQ(pd()->getCoins(), coins + 300);
    EXPECT_EQ(pd()->getNotes(), notes + 10);
}

TEST_F(StartUpTest, LaterLaunchesAskForAFullScreenAdAndOpenTheMenu) {
    for (int launches : {1, 2, 41}) {
        SCOPED_TRACE(launches);
        newRun();
        pd()->setProperty(PD::LAUNCH_COUNT, launches, true);
        pd()->setCurrentLevel(ARIZONA, 5, true);
        const int coins = pd()->getCoins(), notes = pd()->getNotes();

        VexaScreenBase* first = launch();

        EXPECT_NE(dynamic_cast<MainMenu*>(first), nullptr);
        EXPECT_EQ(ads->fullScreenRequests, std::vector<bool>{true});
        EXPECT_EQ(pd()->getProperty(PD::LAUNCH_COUNT), launches + 1);
        EXPECT_EQ(pd()->getCoins(), coins);
        EXPECT_EQ(pd()->getNotes(), notes);
        EXPECT_EQ(pd()->getCurrentLevel(), 5);
    }
}

// The player's stored switch decides whether requests reach the Java side at all.
TEST_F(StartUpTest, TheStoredAdsSwitchIsHandedToTheAdvertisingModule) {
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        newRun();
        pd()->setProperty(PD::LAUNCH_COUNT, 3, true);
        pd()->setProperty(PD::ADS_ENABLED, enabled ? 1 : 0, true);
        launch();
        EXPECT_EQ(ads->isAdsEnabled(), enabled);
        EXPECT_EQ(ads->fullScreenRequests.size(), enabled ? 1u : 0u);
    }
}

TEST_F(StartUpTest, TheStartUpBringsUpTheHouseAdsTheAdListenerAndTheDefaults) {
    pd()->setProperty(PD::LAUNCH_COUNT, 1, true);
    VUU::resetDefaults_FOR_TESTS();
    launch();
    EXPECT_TRUE(VexaAds::hasInstance());
    ASSERT_TRUE(GameAdsListener::hasInstance());
    EXPECT_EQ(ads->getCallbackInterface(), GameAdsListener::getInstance());
    EXPECT_EQ(VUU::getDefaultFont(), "fonts/rallox2font_white_zoririzo_lang.fnt");
    EXPECT_EQ(VUU::getDefaultButtonTexture(), "ui/button1_whitespace.png");
    ASSERT_TRUE(VUU::isDefaultButtonSoundSet());
    EXPECT_EQ(VUU::getDefaultButtonSound(), SOUND_CLICK1);
    // Every effect is preloaded.
    EXPECT_FALSE(sound->callsOf("preloadEffect").empty());
}

}  // namespace
