// Advertising in the running game: a full-screen ad over a run pauses it, and a rewarded video
// played by the desktop Java side pays one note and shows the reward dialog. Then the progress
// made in one process is there in the next one.
#include <unistd.h>

#include "Audio.h"
#include "E2eSupport.h"
#include "GameAdsListener.h"
#include "PauseMenu.h"
#include "RewardDialog.h"
#include "Settings.h"
#include "localization/Localization.h"
#include "ui/VexaButton.h"

using namespace e2e;

namespace {

// The desktop's stand-in video lasts a couple of seconds of the Java side's own time; the game
// is waited for by frames, with a short rest after each so the wait does not spin.
RewardDialog* waitForReward(Game& game) {
    // Each check rests 5 ms, so 6000 of them give the video at least 30 s of real time, however
    // fast the frames run.
    const bool shown = game.runUntil(
        [&] {
            ::usleep(5000);
            return game.frontIs<RewardDialog>() != nullptr;
        },
        6000);
    // The failure is recorded without stopping, and the null returned below lets the caller's
    // assertion end the case.
    if (!shown) ADD_FAILURE() << "no reward dialog; the screens: " << game.describeFront();
    return game.frontIs<RewardDialog>();
}

}  // namespace

TEST(Ads, AFullScreenAdOverARunPausesItUntilThePlayerGoesOn) {
    TempDir dir;
    launchGame(dir.path(), [](Game& game) {
        // The data directory is empty, so this launch opens a run and not the main menu. The cast
        // gives null both for another screen and for a start-up that failed, and one assertion
        // covers the two.
        auto* run = dynamic_cast<GameUI*>(passTheLogo(game));
        ASSERT_NE(run, nullptr);
        game.touchDown(11, kGasX, kGasY);
        game.frames(60);
        game.touchUp(11, kGasX, kGasY);
        // A run that has not started has no running clock, and the time comparisons below would
        // then say nothing.
        ASSERT_TRUE(run->getWorld()->isRunStarted());
        game.fullScreenAdDisplayed();
        game.frames(2);
        ASSERT_NE(game.frontIs<PauseMenu>(), nullptr) << "the run goes on under the ad: " << game.describeFront();
        EXPECT_TRUE(run->getWorld()->isPaused());
        // Read once the pause is in place. The clock must show exactly this value through 30
        // frames under the ad and 30 after it closes.
        const float time = run->getWorld()->getSingleRunStats()->getRunningTime();
        game.frames(30);
        game.fullScreenAdClosed();
        game.frames(30);
        EXPECT_NE(game.frontIs<PauseMenu>(), nullptr) << "the pause menu waits for the player";
        EXPECT_EQ(run->getWorld()->getSingleRunStats()->getRunningTime(), time);
        ASSERT_TRUE(game.tapButton(PauseMenu::PLAY_BUTTON_ID));
        game.frames(30);
        EXPECT_GT(run->getWorld()->getSingleRunStats()->getRunningTime(), time);
    });
}

TEST(Ads, ARewardedVideoPaysOneNoteAndShowsTheRewardDialog) {
    TempDir dir;
    // The seeded launch count makes the main menu open first, and the store begins with 10 notes.
    seedProgress(dir.path(), 1);
    LaunchResult r = launchGame(dir.path(), [](Game& game) {
        MainMenu* menu = dynamic_cast<MainMenu*>(passTheLogo(game));
        ASSERT_NE(menu, nullptr);
        if (!game.logged("Java side on")) GTEST_SKIP() << "no Java side on this machine";
        // Remembered before the video is offered, so the payment is measured as a difference.
        const int notes = PlayerData::getInstance()->getNotes();
        // The menu stands in for the screen that will offer the video (the coin exchange).
        ASSERT_TRUE(GameAdsListener::getInstance()->offerRewardedVideo(menu));
        RewardDialog* reward = waitForReward(game);
        ASSERT_NE(reward, nullptr);
        EXPECT_EQ(reward->getAmount(), 1);
        EXPECT_EQ(PlayerData::getInstance()->getNotes(), notes + 1);
        EXPECT_TRUE(game.frontShows("1 *")) << "the dialog shows the note it paid";
        game.frames(30);
        ASSERT_TRUE(game.tapButton(RewardDialog::OK_BUTTON_ID));
        game.frames(30);
        EXPECT_EQ(game.frontIs<RewardDialog>(), nullptr) << game.describeFront();
        EXPECT_EQ(PlayerData::getInstance()->getNotes(), notes + 1) << "one video, one note";
    });
    // Read from the store after the launch has ended: the 10 seeded notes and the one paid. The
    // default of -1 would show that nothing was stored.
    EXPECT_EQ(openStore(dir.path())->getInteger("PD15", -1), 11);
}

TEST(Progress, CoinsNotesStarsUnlocksSwitchesAndLanguageAreThereInTheNextProcess) {
    // All three launches share this directory; it is the only thing that carries progress from one
    // to the next.
    TempDir dir;
    LaunchResult first = launchGame(dir.path(), [](Game& game) {
        ASSERT_NE(dynamic_cast<GameUI*>(passTheLogo(game)), nullptr);
        ASSERT_TRUE(playRunWithBot(game));
        ASSERT_NE(waitForGameOver(game), nullptr);
        PlayerData* pd = PlayerData::getInstance();
        // Values leave a launch as text in its notes, which the test reads from the result and
        // compares in the third launch.
        game.note("coins", std::to_string(pd->getCoins()));
        game.note("notes", std::to_string(pd->getNotes()));
        game.note("stars", std::to_string(pd->getLevelStars(ARIZONA, 1)));
    });
    // A missing note reads as an empty string, so this stops the test when the first launch broke
    // off before handing its values back.
    ASSERT_FALSE(first.notes["coins"].empty());
    LaunchResult second = launchGame(dir.path(), [](Game& game) {
        ASSERT_NE(dynamic_cast<MainMenu*>(passTheLogo(game)), nullptr);
        ASSERT_TRUE(game.tapButton(MainMenu::SETTINGS_BUTTON_ID));
        ASSERT_NE(game.waitForFront<Settings>("the settings"), nullptr);
        ASSERT_TRUE(game.tapButton(Settings::SOUNDS_BUTTON_ID));
        ASSERT_TRUE(game.tapButton(Settings::CLOSE_BUTTON_ID));
        // The language as the platform's language choice stores it.
        Localization::setLanguage(LanguageIds::GERMAN);
        // Changes the notes after the first launch, so the third must find the second launch's
        // amount and not the earlier one.
        PlayerData::getInstance()->modifyNotes(3);
        game.note("notes", std::to_string(PlayerData::getInstance()->getNotes()));
    });
    // Coins and stars come from the first launch, as the second leaves them alone; the notes come
    // from the second, which added 3.
    const std::string coins = first.notes["coins"], stars = first.notes["stars"], notes = second.notes["notes"];
    launchGame(dir.path(), [&](Game& game) {
        ASSERT_NE(dynamic_cast<MainMenu*>(passTheLogo(game)), nullptr);
        PlayerData* pd = PlayerData::getInstance();
        EXPECT_EQ(std::to_string(pd->getCoins()), coins);
        EXPECT_EQ(std::to_string(pd->getNotes()), notes);
        EXPECT_EQ(std::to_string(pd->getLevelStars(ARIZONA, 1)), stars);
        // Finishing level 1 opens level 2 and no more, so level 3 must still be locked.
        EXPECT_TRUE(pd->getLevelUnlocked(ARIZONA, 2));
        EXPECT_FALSE(pd->getLevelUnlocked(ARIZONA, 3));
        EXPECT_EQ(pd->getCurrentLevel(), 1);
        EXPECT_EQ(pd->getProperty(PD::LAUNCH_COUNT), 3);
        EXPECT_EQ(pd->getProperty(PD::LEVELS_COMPLETED), 1);
        // Only the sounds were switched, so the music must still be on; this shows that the two
        // settings are stored apart.
        EXPECT_TRUE(Audio::getAudio()->isMusicOn());
        EXPECT_FALSE(Audio::getAudio()->isSoundsOn());
        EXPECT_EQ(Localization::getLanguage(), LanguageIds::GERMAN);
        // The stored values are right by now; opening the settings checks that the screen shows
        // them too, in its language and in both switches.
        ASSERT_TRUE(game.tapButton(MainMenu::SETTINGS_BUTTON_ID));
        Settings* settings = game.waitForFront<Settings>("the settings");
        ASSERT_NE(settings, nullptr);
        EXPECT_TRUE(game.frontShows("Einstellungen")) << "the settings are not in German";
        EXPECT_TRUE(settings->getMusicButton()->getToggleState());
        EXPECT_FALSE(settings->getSoundsButton()->getToggleState());
    });
}
