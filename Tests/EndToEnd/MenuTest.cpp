// The main menu and its dialogs across launches: settings that a later process still has, the
// info screen, the exit dialog that ends the process, and the game going to the background and
// back during a run, under a dialog and on the menu.
#include <regex>

#include "Audio.h"
#include "Director.h"
#include "E2eSupport.h"
#include "ExitDialog.h"
#include "InfoScreen.h"
#include "PauseMenu.h"
#include "Settings.h"
#include "ui/VexaButton.h"

using namespace e2e;

TEST(Menu, SettingsSwitchesAreKeptForTheNextLaunch) {
    TempDir dir;
    seedProgress(dir.path(), 1);
    launchGame(dir.path(), [](Game& game) {
        ASSERT_NE(menuLaunch(game), nullptr);
        ASSERT_TRUE(game.tapButton(MainMenu::SETTINGS_BUTTON_ID));
        Settings* settings = game.waitForFront<Settings>("the settings");
        ASSERT_NE(settings, nullptr);
        EXPECT_TRUE(settings->getMusicButton()->getToggleState());
        EXPECT_TRUE(settings->getSoundsButton()->getToggleState());
        ASSERT_TRUE(game.tapButton(Settings::MUSIC_BUTTON_ID));
        EXPECT_FALSE(settings->getMusicButton()->getToggleState());
        EXPECT_EQ(game.musicPlaying(), "") << "music off stops the track";
        ASSERT_TRUE(game.tapButton(Settings::SOUNDS_BUTTON_ID));
        EXPECT_FALSE(settings->getSoundsButton()->getToggleState());
        ASSERT_TRUE(game.tapButton(Settings::CLOSE_BUTTON_ID));
        EXPECT_NE(game.waitForFront<MainMenu>("the menu after the settings"), nullptr);
    });
    std::unique_ptr<engine::KeyValueStore> store = openStore(dir.path());
    EXPECT_FALSE(store->getBool("a_music", true));
    EXPECT_FALSE(store->getBool("a_sound", true));
    store.reset();

    launchGame(dir.path(), [](Game& game) {
        ASSERT_NE(menuLaunch(game), nullptr);
        EXPECT_EQ(game.musicPlaying(), "") << "the menu plays no music with music off";
        EXPECT_FALSE(Audio::getAudio()->isMusicOn());
        EXPECT_FALSE(Audio::getAudio()->isSoundsOn());
        ASSERT_TRUE(game.tapButton(MainMenu::SETTINGS_BUTTON_ID));
        Settings* settings = game.waitForFront<Settings>("the settings");
        ASSERT_NE(settings, nullptr);
        EXPECT_FALSE(settings->getMusicButton()->getToggleState());
        EXPECT_FALSE(settings->getSoundsButton()->getToggleState());
        // Music on again plays the menu's track at once; the back key closes the dialog.
        ASSERT_TRUE(game.tapButton(Settings::MUSIC_BUTTON_ID));
        EXPECT_EQ(game.musicPlaying(), MainMenu::MENU_MUSIC);
        game.back();
        EXPECT_NE(game.waitForFront<MainMenu>("the menu after the back key"), nullptr);
    });
    EXPECT_TRUE(openStore(dir.path())->getBool("a_music", false));
}

TEST(Menu, TheInfoScreenOpensItsPagesAndClosesBackToTheMenu) {
    TempDir dir;
    seedProgress(dir.path(), 1);
    launchGame(dir.path(), [](Game& game) {
        MainMenu* menu = menuLaunch(game);
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(game.tapButton(MainMenu::INFO_BUTTON_ID));
        InfoScreen* info = game.waitForFront<InfoScreen>("the info screen");
        ASSERT_NE(info, nullptr);
        // The desktop Java side opens no browser in a headless run; it writes the link down.
        ASSERT_TRUE(game.tapButton(InfoScreen::LICENCE_BUTTON_ID));
        ASSERT_TRUE(game.tapButton(InfoScreen::PRIVACY_BUTTON_ID));
        EXPECT_EQ(game.front(), info) << "the page buttons leave the dialog open";
        ASSERT_TRUE(game.tapButton(InfoScreen::CLOSE_BUTTON_ID));
        EXPECT_EQ(game.waitForFront<MainMenu>("the menu"), menu);
    });
}

TEST(Menu, NoClosesTheExitDialogAndYesEndsTheProcessWithExitCodeZero) {
    TempDir dir;
    seedProgress(dir.path(), 1);
    LaunchResult first = launchGame(dir.path(), [&](Game& game) {
        MainMenu* menu = menuLaunch(game);
        ASSERT_NE(menu, nullptr);
        game.back();
        ASSERT_NE(game.waitForFront<ExitDialog>("the exit dialog"), nullptr);
        game.frames(30);  // settled where a player would tap it
        for (auto [name, id] : {std::pair{"yes", ExitDialog::YES_BUTTON_ID}, std::pair{"no", ExitDialog::NO_BUTTON_ID}}) {
            const engine::Vec2 at = game.buttonFraction(id);
            game.note(name, std::to_string(at.x) + " " + std::to_string(at.y));
        }
        ASSERT_TRUE(game.tapButton(ExitDialog::NO_BUTTON_ID));
        EXPECT_EQ(game.waitForFront<MainMenu>("the menu after no"), menu);
        game.back();
        ASSERT_NE(game.waitForFront<ExitDialog>("the exit dialog"), nullptr);
        game.back();
        EXPECT_EQ(game.waitForFront<MainMenu>("the menu after the back key"), menu);
        game.back();
        ASSERT_NE(game.waitForFront<ExitDialog>("the exit dialog"), nullptr);
        game.frames(30);
        ASSERT_TRUE(game.tapButton(ExitDialog::YES_BUTTON_ID));
        EXPECT_TRUE(game.hasEnded());
    });
    const std::string yes = first.notes["yes"], no = first.notes["no"];
    ASSERT_FALSE(yes.empty());

    // The binary itself, as a player leaves it: back, no, back again, then yes where the dialog
    // shows its buttons.
    const std::string script = "20 back\n60 touch begin 1 " + no + "\n61 touch end 1 " + no +
                               "\n90 back\n130 touch begin 1 " + yes + "\n131 touch end 1 " + yes + "\n";
    LaunchResult r = runBinary(dir.path(), script, 600);
    EXPECT_EQ(r.exitCode, 0) << logTail(r.log, 20);
    EXPECT_NE(r.log.find("ExitDialog: leaving the game"), std::string::npos) << logTail(r.log, 20);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.log, m, std::regex("headless run ended after (\\d+) frames"))) << logTail(r.log, 20);
    EXPECT_LT(std::stol(m[1]), 140) << "the game did not end at the yes";
    EXPECT_GT(std::stol(m[1]), 90) << "the game ended at the no";
}

TEST(Menu, BackgroundAndForegroundPauseARunAndKeepDialogsAndTheMenu) {
    TempDir dir;
    launchGame(dir.path(), [](Game& game) {
        // During a run: the run pauses under its pause menu and stays paused on return.
        auto* run = dynamic_cast<GameUI*>(passTheLogo(game));
        ASSERT_NE(run, nullptr);
        game.touchDown(11, kGasX, kGasY);
        game.frames(60);
        ASSERT_TRUE(run->getWorld()->isRunStarted());
        const unsigned long long drawn = engine::Director::getInstance().getTotalFrames();
        game.background();
        game.frames(30);
        EXPECT_EQ(engine::Director::getInstance().getTotalFrames(), drawn) << "frames went on in the background";
        game.foreground();
        game.frames(2);
        ASSERT_NE(game.frontIs<PauseMenu>(), nullptr) << game.describeFront();
        EXPECT_TRUE(run->getWorld()->isPaused());
        // A second trip to the background with the pause menu open opens no second one.
        game.background();
        game.foreground();
        game.frames(2);
        EXPECT_EQ(run->getChildScreen(), game.front());
        EXPECT_EQ(game.front()->getChildScreen(), nullptr);
        ASSERT_TRUE(game.tapButton(PauseMenu::PLAY_BUTTON_ID));
        EXPECT_FALSE(run->getWorld()->isPaused());
    });
    launchGame(dir.path(), [](Game& game) {
        // On the menu and under a dialog: everything is where it was, and the music plays again.
        MainMenu* menu = menuLaunch(game);
        ASSERT_NE(menu, nullptr);
        game.frames(10);
        game.background();
        EXPECT_EQ(game.musicPlaying(), "") << "the music pauses in the background";
        game.foreground();
        game.frames(2);
        EXPECT_EQ(game.front(), menu);
        EXPECT_EQ(game.musicPlaying(), MainMenu::MENU_MUSIC);
        ASSERT_TRUE(game.tapButton(MainMenu::SETTINGS_BUTTON_ID));
        Settings* settings = game.waitForFront<Settings>("the settings");
        ASSERT_NE(settings, nullptr);
        game.background();
        game.foreground();
        game.frames(2);
        EXPECT_EQ(game.front(), settings);
        EXPECT_EQ(game.musicPlaying(), MainMenu::MENU_MUSIC);
        ASSERT_TRUE(game.tapButton(Settings::CLOSE_BUTTON_ID));
        EXPECT_EQ(game.waitForFront<MainMenu>("the menu"), menu);
    });
}
