// The pause menu: its tip, the music and sound switches, and the ways out of it.
#include "AudioManager.h"
#include "GameOverScreen.h"
#include "PauseMenu.h"
#include "RewardsTestSupport.h"
#include "Shop.h"

using namespace rewardstest;

namespace {

// Checks the pause menu at two levels: the plain mapping from a roll to a tip key, and the menu
// itself as a child screen. Except in the tip test, the menu sits over a real run of level 1,
// opened by a tap on the HUD's pause button. Taps and the back key go in through the Director, and
// results are read back from the world's paused flag, the stored settings, PlayerData and the
// recording sound service. After leaving the menu, the tests step a frame before they look at the
// screen tree.
TEST(PauseTipTest, EachHundredRollsHasItsTipAndTheLastTipTakesSevenHundred) {
    struct Row {
        int r;
        const char* key;
    };
    // The rows sit on both sides of several limits, such as 99 and 100 or 599 and 600. A plain
    // division would give roll 700 an index of 7, an eighth tip, so 700 has to share the seventh
    // tip with 600.
    for (const Row& row : {Row{0, "assistanttipjumptimecoins"}, Row{99, "assistanttipjumptimecoins"},
                           Row{100, "assistanttipjumptimecoins2"}, Row{199, "assistanttipjumptimecoins2"},
                           Row{200, "assistanttipjumptimecoins3"}, Row{300, "assistanttipflips"},
                           Row{399, "assistanttipflips"}, Row{400, "assistanttipnitroboost"},
                           Row{500, "assistanttipgarage"}, Row{599, "assistanttipgarage"},
                           Row{600, "assistanttipplayeasylevels"}, Row{700, "assistanttipplayeasylevels"}})
        EXPECT_STREQ(PauseMenu::tipKeyForRoll(row.r), row.key) << row.r;
}

class PauseMenuTest : public RewardsFixture {
protected:
    // A run of the generated level 1 with its pause menu open.
    PauseMenu* pauseRun() {
        ui = startGameUI(1);
        frames(2);
        tapButton(ui->getPauseButton());
        auto* menu = dynamic_cast<PauseMenu*>(ui->getChildScreen());
        // ASSERT_NE cannot be used in a function that returns a value, so a wrong screen is only
        // recorded here and null goes back. Callers have to assert on the result before they use
        // it.
        EXPECT_NE(menu, nullptr);
        return menu;
    }

    // A key that was never written reads as true, so it is an expected false that proves the
    // switch reached the store.
    bool storedSwitch(const char* key) { return engine::KeyValueStore::shared()->getBool(key, true); }

    GameUI* ui = nullptr;
};

// This has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper it
// would leave the test body running.
#define NEED_LEVEL_1() \
    if (!haveLevel(1)) GTEST_SKIP() << "level 1 is not generated"

TEST_F(PauseMenuTest, TheTipIsTheOneItsRollPicks) {
    for (long seed : {1L, 7L, 99L, 123456L}) {
        RandomEngine::init(seed);
        const int r = RandomEngine::randomInt(PauseMenu::TIP_ROLL_MIN, PauseMenu::TIP_ROLL_MAX);
        // Seeding again makes the constructor draw the same r. This holds as long as the tip's
        // roll is the first random number the menu takes; an earlier draw would shift it.
        RandomEngine::init(seed);
        auto* menu = new PauseMenu(nullptr);
        // The host is made on the first pass and serves the later seeds too. Each menu is closed
        // and given a frame at the end of its pass, before the next one is added.
        if (!scene->getTopmostVexaScreen()) addHost();
        scene->getTopmostVexaScreen()->addChildScreen(menu);
        EXPECT_EQ(menu->getTipKey(), PauseMenu::tipKeyForRoll(r)) << seed;
        ASSERT_NE(menu->getTipLabel(), nullptr);
        EXPECT_EQ(menu->getTipLabel()->getString(), Localization::getStr(menu->getTipKey()));
        menu->closeScreen();
        frames(1);
    }
}

TEST_F(PauseMenuTest, ThePauseButtonPausesTheRunAndPlayDrivesOn) {
    NEED_LEVEL_1();
    PauseMenu* menu = pauseRun();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(ui->getWorld()->isPaused());
    EXPECT_EQ(menu->getTitleLabel()->getString(), Localization::getStr("paused") + " " +
                                                      Localization::getStr("arizona") + " " +
                                                      Localization::getStrReplaceInt("levelno", "%d", 1));
    tapButton(findButton(menu, PauseMenu::PLAY_BUTTON_ID));
    frames(1);
    EXPECT_EQ(ui->getChildScreen(), nullptr);
    EXPECT_FALSE(ui->getWorld()->isPaused());
}

TEST_F(PauseMenuTest, TheBackKeyDrivesOnAndOpensNoSecondMenu) {
    NEED_LEVEL_1();
    PauseMenu* menu = pauseRun();
    ASSERT_NE(menu, nullptr);
    engine::Director::getInstance().handleBackKey();
    frames(1);
    EXPECT_EQ(ui->getChildScreen(), nullptr);
    EXPECT_FALSE(ui->getWorld()->isPaused());
    // The next back key is the HUD's again: one new menu.
    engine::Director::getInstance().handleBackKey();
    frames(1);
    auto* again = dynamic_cast<PauseMenu*>(ui->getChildScreen());
    ASSERT_NE(again, nullptr);
    // A child here would be a second menu stacked on the new one.
    EXPECT_EQ(again->getChildScreen(), nullptr);
    EXPECT_TRUE(ui->getWorld()->isPaused());
}

TEST_F(PauseMenuTest, GoingToTheBackgroundWithTheMenuOpenKeepsOneMenu) {
    NEED_LEVEL_1();
    PauseMenu* menu = pauseRun();
    ASSERT_NE(menu, nullptr);
    VexaScene::enterBackground_InGameOnlyHax();
    // Comparing with the old pointer shows that the open menu was kept, not replaced by a fresh
    // one.
    EXPECT_EQ(ui->getChildScreen(), menu);
    EXPECT_EQ(menu->getChildScreen(), nullptr);
}

// The parameter is the state of the switch before the tap, so each test runs once turning it off
// and once turning it on.
class ToggleTest : public PauseMenuTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ToggleTest, TheMusicSwitchIsStoredAndStartsOrStopsTheMusic) {
    NEED_LEVEL_1();
    const bool wasOn = GetParam();
    // The state is set before the menu is built, because the toggle has to show it from the start.
    Audio::getAudio()->setMusicOn(wasOn, true);
    PauseMenu* menu = pauseRun();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->getMusicToggle(), nullptr);
    EXPECT_EQ(menu->getMusicToggle()->getToggleState(), wasOn);
    frames(2);
    // These counts are taken after the pause has settled for two frames, so sounds that pausing
    // itself starts or stops are not put down to the switch.
    const int idle = effectsPlayed("eng_v8_idle");
    const size_t stops = sound->callsOf("stopMusic").size();
    const int music = musicStarts(GameOverScreen::MENU_MUSIC);

    tapButton(menu->getMusicToggle());
    frames(2);
    EXPECT_EQ(Audio::getAudio()->isMusicOn(), !wasOn);
    EXPECT_EQ(storedSwitch(AUDIO_NS::MUSIC_ENABLED_USERDEFAULT), !wasOn);
    EXPECT_EQ(menu->getMusicToggle()->getToggleState(), !wasOn);
    if (wasOn) {
        // Off: the music stops, and the paused car is heard idling again.
        EXPECT_GT(sound->callsOf("stopMusic").size(), stops);
        EXPECT_EQ(effectsPlayed("eng_v8_idle"), idle + 1);
        EXPECT_FALSE(sound->musicPlaying);
    } else {
        EXPECT_EQ(musicStarts(GameOverScreen::MENU_MUSIC), music + 1);
        EXPECT_TRUE(sound->musicPlaying);
        EXPECT_EQ(effectsPlayed("eng_v8_idle"), idle);
    }
    // The music goes on when the run resumes.
    tapButton(findButton(menu, PauseMenu::PLAY_BUTTON_ID));
    frames(2);
    // With wasOn true this expects silence: resuming must not bring back music that was just
    // turned off.
    EXPECT_EQ(sound->musicPlaying, !wasOn);
}

TEST_P(ToggleTest, TheSoundSwitchIsStoredAndTurningItOffStopsEverySound) {
    NEED_LEVEL_1();
    const bool wasOn = GetParam();
    Audio::getAudio()->setSoundsOn(wasOn, true);
    PauseMenu* menu = pauseRun();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->getSoundToggle(), nullptr);
    EXPECT_EQ(menu->getSoundToggle()->getToggleState(), wasOn);
    frames(2);
    const size_t stopAlls = sound->callsOf("stopAllEffects").size();
    const size_t plays = sound->callsOf("playEffect").size();

    tapButton(menu->getSoundToggle());
    EXPECT_EQ(Audio::getAudio()->isSoundsOn(), !wasOn);
    EXPECT_EQ(storedSwitch(AUDIO_NS::SOUND_ENABLED_USERDEFAULT), !wasOn);
    EXPECT_EQ(menu->getSoundToggle()->getToggleState(), !wasOn);
    // Turning the sounds off must stop all effects exactly once, and turning them on must not do
    // it at all.
    EXPECT_EQ(sound->callsOf("stopAllEffects").size(), stopAlls + (wasOn ? 1 : 0));
    // Neither direction plays anything by itself (the paused world asks for no sound).
    frames(5);
    EXPECT_EQ(sound->callsOf("playEffect").size(), plays);
}

INSTANTIATE_TEST_SUITE_P(Switches, ToggleTest, ::testing::Values(true, false));

TEST_F(PauseMenuTest, RetryKeepsTheNitroLeft) {
    NEED_LEVEL_1();
    // The shop keeps nitro in tenths of a tank, so a stored 5 starts the run with 0.5. It must be
    // stored before the run is made.
    pd()->setShopProperty(CHARGER2, NITRO, 5, true);
    ui = startGameUI(1);
    GameWorld* world = ui->getWorld();
    ASSERT_NE(world, nullptr);
    ASSERT_FLOAT_EQ(world->getNitroLeft(), 0.5f);
    // End the intro with a touch, then burn some fuel.
    const engine::Size win = engine::Director::getInstance().getWinSize();
    tapAt({win.width * 0.75f, win.height * 0.5f});
    world->setNitroBoost(true);
    frames(90);
    const float left = world->getNitroLeft();
    ASSERT_LT(left, 0.5f) << "the nitro did not burn";
    ASSERT_GT(left, 0.f);
    // The rest is stored in whole tenths, rounded up in the player's favour: 0.43 left gives
    // ceil(4.299) = 5. Taking off 0.001 keeps float noise from adding a tenth, so 4.00001 still
    // gives 4.
    const int tenths = static_cast<int>(std::ceil(left * 10.f - 0.001f));

    tapButton(ui->getPauseButton());
    auto* menu = dynamic_cast<PauseMenu*>(ui->getChildScreen());
    ASSERT_NE(menu, nullptr);
    tapButton(findButton(menu, PauseMenu::RETRY_BUTTON_ID));
    frames(1);
    auto* next = dynamic_cast<GameUI*>(scene->getTopmostVexaScreen());
    ASSERT_NE(next, nullptr);
    // A different screen shows that retry builds a new run. The old world may be gone with its
    // HUD, so from here on the new one is asked.
    EXPECT_NE(next, ui);
    EXPECT_EQ(pd()->getShopProperty(CHARGER2, NITRO), tenths);
    ASSERT_NE(next->getWorld(), nullptr);
    EXPECT_NEAR(next->getWorld()->getNitroLeft(), tenths * 0.1f, 1e-6f);
    EXPECT_EQ(pd()->getCurrentLevel(), 1);
}

TEST_F(PauseMenuTest, TheGarageButtonStoresTheNitroAndStartsTheMenuMusic) {
    NEED_LEVEL_1();
    pd()->setShopProperty(CHARGER2, NITRO, 7, true);
    PauseMenu* menu = pauseRun();
    ASSERT_NE(menu, nullptr);
    pd()->setShopProperty(CHARGER2, NITRO, 2, true);  // the run's own 0.7 must win
    const int music = musicStarts(GameOverScreen::MENU_MUSIC);
    tapButton(findButton(menu, PauseMenu::GARAGE_BUTTON_ID));
    // The fuel and the music are checked before any frame passes, so both must happen within the
    // tap itself; the shop is looked for one frame later.
    EXPECT_EQ(pd()->getShopProperty(CHARGER2, NITRO), 7);
    EXPECT_EQ(musicStarts(GameOverScreen::MENU_MUSIC), music + 1);
    frames(1);
    EXPECT_NE(dynamic_cast<Shop*>(scene->getTopmostVexaScreen()), nullptr);
}

}  // namespace
