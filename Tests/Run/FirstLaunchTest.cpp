// The loading screen's callback: the very first launch goes straight into level 1 with the
// welcome gift; every later launch opens the menu.
#include "MainMenu.h"
#include "RunTestSupport.h"

using namespace runtest;

namespace {

class FirstLaunchTest : public RunFixture {
protected:
    // Calls the callback and makes what it returns the topmost screen, as the loading screen does.
    VexaScreenBase* launch() {
        VexaScreenBase* first = MainMenu::createMainMenuAndLoadEverything();
        if (first) mScene->addTopmostVexaScreen(first, true);
        return first;
    }
};

}  // namespace

TEST_F(FirstLaunchTest, TheFirstLaunchPaysTheGiftAndOpensTheRunOfLevelOne) {
    PlayerData* pd = PlayerData::getInstance();
    pd->setCurrentLevel(ARIZONA, 7, true);  // whatever was there, level 1 is played
    const int coins = pd->getCoins(), notes = pd->getNotes();
    VUU::resetDefaults_FOR_TESTS();

    VexaScreenBase* first = launch();
    auto* run = dynamic_cast<GameUI*>(first);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(pd->getCoins(), coins + 300);
    EXPECT_EQ(pd->getNotes(), notes + 10);
    EXPECT_EQ(pd->getProperty(PD::LAUNCH_COUNT), 1);
    EXPECT_EQ(pd->getCurrentLevel(), 1);
    ASSERT_NE(run->getWorld(), nullptr);
    EXPECT_EQ(run->getWorld()->getLoader()->getFileName(), "Rallox2_arizona_level_01.plhs");
    EXPECT_NE(run->getWorld()->getCar(), nullptr);
    EXPECT_EQ(GameUI::getInstance(), run);
    // The defaults of the screen framework are in place for every screen after it.
    EXPECT_EQ(VUU::getDefaultFont(), "fonts/rallox2font_white_zoririzo_lang.fnt");
    EXPECT_EQ(VUU::getDefaultButtonTexture(), "ui/button1_whitespace.png");
    ASSERT_TRUE(VUU::isDefaultButtonSoundSet());
    EXPECT_EQ(VUU::getDefaultButtonSound(), SOUND_CLICK1);
    EXPECT_TRUE(Audio::isAudioInitialized());
    // The gift goes into the store at once.
    EXPECT_EQ(engine::KeyValueStore::shared()->getInteger("PD14", -1), 1);
}

TEST_F(FirstLaunchTest, LaterLaunchesOpenTheMenuWithoutAGift) {
    PlayerData* pd = PlayerData::getInstance();
    pd->setProperty(PD::LAUNCH_COUNT, 1, true);
    pd->setCurrentLevel(ARIZONA, 4, true);
    const int coins = pd->getCoins(), notes = pd->getNotes();

    for (int launchCount = 2; launchCount <= 3; ++launchCount) {
        SCOPED_TRACE(launchCount);
        VexaScreenBase* first = MainMenu::createMainMenuAndLoadEverything();
        ASSERT_NE(first, nullptr);
        EXPECT_NE(dynamic_cast<MainMenu*>(first), nullptr);
        EXPECT_EQ(dynamic_cast<GameUI*>(first), nullptr);
        if (mScene->getTopmostVexaScreen())
            mScene->replaceTopmostVexaScreen(first, true);
        else
            mScene->addTopmostVexaScreen(first, true);
        EXPECT_EQ(pd->getProperty(PD::LAUNCH_COUNT), launchCount);
        EXPECT_EQ(pd->getCoins(), coins);
        EXPECT_EQ(pd->getNotes(), notes);
        EXPECT_EQ(pd->getCurrentLevel(), 4);
    }
}
