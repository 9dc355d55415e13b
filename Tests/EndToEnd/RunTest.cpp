// Runs as a player plays them: the bot drives level 1 to the finish, the game-over screen pays
// and leads on to the next level or a retry; a failed run offers a retry; the pause menu resumes
// and retries; the last level leads to the levels-done dialog.
#include "E2eSupport.h"
#include "Director.h"
#include "DrivingBot.h"
#include "LevelsDoneDialog.h"
#include "PauseMenu.h"
#include "VUU.h"
#include "VexaSliderNew.h"

using namespace e2e;

namespace {

// The first launch, which goes straight into level 1.
GameUI* firstRun(Game& game) {
    auto* run = dynamic_cast<GameUI*>(passTheLogo(game));
    if (!run) ADD_FAILURE() << "the first launch opens " << game.describeFront();
    return run;
}

}  // namespace

TEST(Run, TheBotFinishesLevelOneAndNextStartsLevelTwoWithTheRewardsStored) {
    TempDir dir;
    launchGame(dir.path(), [&](Game& game) {
        ASSERT_NE(firstRun(game), nullptr);
        ASSERT_TRUE(playRunWithBot(game));
        GameWorld* world = currentRun(game)->getWorld();
        ASSERT_EQ(world->getSingleRunStats()->getHowPlayerDied(), FINISHED) << "the bot did not finish level 1";
        const int stars = std::max(1, world->getSingleRunStats()->getStars());
        GameOverScreen* over = waitForGameOver(game);
        ASSERT_NE(over, nullptr);
        // Paid and stored when the screen is built.
        PlayerData* pd = PlayerData::getInstance();
        EXPECT_GT(pd->getCoins(), 300);
        EXPECT_EQ(pd->getLevelStars(ARIZONA, 1), stars);
        EXPECT_TRUE(pd->getLevelUnlocked(ARIZONA, 2));
        EXPECT_EQ(pd->getProperty(PD::LEVELS_COMPLETED), 1);
        game.frames(60 * 3);  // the star show
        ASSERT_TRUE(game.tapButton(GameOverScreen::NEXT_BUTTON_ID));
        GameUI* next = game.waitForFront<GameUI>("the run of level 2");
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->getWorld()->getLoader()->getFileName(), "Rallox2_arizona_level_02.plhs");
        EXPECT_EQ(pd->getCurrentLevel(), 2);
    });
    std::unique_ptr<engine::KeyValueStore> store = openStore(dir.path());
    EXPECT_TRUE(store->getBool("0arizonaunlocked2", false));
    EXPECT_GE(store->getInteger("0arizonastars1", 0), 1);
    EXPECT_EQ(store->getInteger("arizonalevel", 0), 2);
    EXPECT_GT(store->getInteger("PD0", 0), 300);
}

TEST(Run, AFailedRunShowsWhyAndRetryStartsTheSameLevelAfresh) {
    TempDir dir;
    launchGame(dir.path(), [&](Game& game) {
        GameUI* run = firstRun(game);
        ASSERT_NE(run, nullptr);
        const int coins = PlayerData::getInstance()->getCoins();
        ASSERT_TRUE(failRun(game));
        GameOverScreen* over = waitForGameOver(game);
        ASSERT_NE(over, nullptr);
        // The failed screen offers retry, garage and menu, and no next level.
        EXPECT_EQ(game.findButton(GameOverScreen::NEXT_BUTTON_ID), nullptr);
        EXPECT_NE(game.findButton(GameOverScreen::MENU_BUTTON_ID), nullptr);
        EXPECT_NE(game.findButton(GameOverScreen::GARAGE_BUTTON_ID), nullptr);
        EXPECT_EQ(PlayerData::getInstance()->getCoins(), coins) << "a failed run pays nothing";
        EXPECT_FALSE(PlayerData::getInstance()->getLevelUnlocked(ARIZONA, 2));
        game.frames(30);
        ASSERT_TRUE(game.tapButton(GameOverScreen::RETRY_BUTTON_ID));
        GameUI* again = game.waitForFront<GameUI>("the retried run");
        ASSERT_NE(again, nullptr);
        EXPECT_NE(again, run);
        EXPECT_EQ(again->getWorld()->getLoader()->getFileName(), "Rallox2_arizona_level_01.plhs");
        EXPECT_FALSE(again->getWorld()->isGameOver());
        EXPECT_EQ(game.front(), again) << "the old run's dialogs went with it: " << game.describeFront();
    });
    EXPECT_EQ(openStore(dir.path())->getInteger("PD9", -1), -1) << "no completed level is counted";
}

TEST(Run, PauseStopsTheRunResumeGoesOnAndRetryStartsAgain) {
    TempDir dir;
    launchGame(dir.path(), [&](Game& game) {
        GameUI* run = firstRun(game);
        ASSERT_NE(run, nullptr);
        GameWorld* world = run->getWorld();
        game.touchDown(11, kGasX, kGasY);  // gas
        game.frames(90);
        ASSERT_TRUE(world->isRunStarted());
        // The pause button: the world stops where it is, touches no longer reach it.
        ASSERT_TRUE(game.tapButton(GameUI::PAUSE_BUTTON_ID));
        PauseMenu* pause = game.waitForFront<PauseMenu>("the pause menu");
        ASSERT_NE(pause, nullptr);
        EXPECT_TRUE(world->isPaused());
        const float time = world->getSingleRunStats()->getRunningTime();
        game.frames(60);
        EXPECT_EQ(world->getSingleRunStats()->getRunningTime(), time) << "the run went on under the pause menu";
        // The back key opens no second pause menu over the first: it resumes.
        game.touchUp(11, kGasX, kGasY);
        game.back();
        game.frames(2);
        EXPECT_EQ(game.front(), run) << game.describeFront();
        EXPECT_FALSE(world->isPaused());
        game.frames(30);
        EXPECT_GT(world->getSingleRunStats()->getRunningTime(), time);
        // Paused again, the play button goes on too; then retry starts a new run of the level.
        ASSERT_TRUE(game.tapButton(GameUI::PAUSE_BUTTON_ID));
        ASSERT_NE(game.waitForFront<PauseMenu>("the pause menu"), nullptr);
        ASSERT_TRUE(game.tapButton(PauseMenu::PLAY_BUTTON_ID));
        game.frames(2);
        EXPECT_EQ(game.front(), run) << game.describeFront();
        EXPECT_FALSE(world->isPaused());
        ASSERT_TRUE(game.tapButton(GameUI::PAUSE_BUTTON_ID));
        ASSERT_NE(game.waitForFront<PauseMenu>("the pause menu"), nullptr);
        ASSERT_TRUE(game.tapButton(PauseMenu::RETRY_BUTTON_ID));
        GameUI* again = game.waitForFront<GameUI>("the retried run");
        ASSERT_NE(again, nullptr);
        EXPECT_NE(again, run);
        EXPECT_FALSE(again->getWorld()->isRunStarted());
        EXPECT_EQ(PlayerData::getInstance()->getCurrentLevel(), 1);
    });
}

TEST(Run, FinishingTheLastLevelLeadsToTheLevelsDoneDialogAndOnToTheMenu) {
    TempDir dir;
    seedProgress(dir.path(), 30);
    launchGame(dir.path(), [&](Game& game) {
        ASSERT_NE(dynamic_cast<MainMenu*>(passTheLogo(game)), nullptr);
        // Level 30 from the grid, which opens on its second page for it, then the shop's play.
        LevelSelectDialog* grid = openTheGrid(game);
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->getSlider()->getCurrentIndex(), 1);
        ASSERT_TRUE(tapLevel(game, 30));
        ASSERT_NE(game.waitForFront<Shop>("the shop"), nullptr);
        game.frames(30);
        ASSERT_TRUE(game.tapButton(Shop::PLAY_BUTTON_ID));
        ASSERT_NE(game.waitForFront<GameUI>("the run of level 30"), nullptr);
        ASSERT_NE(currentRun(game), nullptr);
        EXPECT_EQ(currentRun(game)->getWorld()->getLoader()->getFileName(), "Rallox2_arizona_level_30.plhs");
        // The bot drives the level for a while; the late levels are beyond it still, so the
        // finish flag's contact is reported as the car would make it there.
        ASSERT_TRUE(driveThenReachTheFinish(game, 60 * 5));
        ASSERT_NE(waitForGameOver(game), nullptr);
        EXPECT_TRUE(PlayerData::getInstance()->getLevelUnlocked(ARIZONA, 31));
        game.frames(60 * 3);
        ASSERT_TRUE(game.tapButton(GameOverScreen::NEXT_BUTTON_ID));
        LevelsDoneDialog* done = game.waitForFront<LevelsDoneDialog>("the levels-done dialog");
        ASSERT_NE(done, nullptr);
        EXPECT_EQ(game.topmost(), done) << "it replaces the run's screens";
        // The store and e-mail buttons leave it open; the close button leads to the menu.
        ASSERT_TRUE(game.tapButton(LevelsDoneDialog::RATE_THE_GAME_BUTTON_ID));
        EXPECT_EQ(game.front(), done);
        ASSERT_TRUE(game.tapButton(LevelsDoneDialog::CLOSE_BUTTON_ID));
        EXPECT_NE(game.waitForFront<MainMenu>("the main menu"), nullptr);
    });
}

// Every language the game ships, on the narrow 4:3 window: the run, its pause menu and the
// game-over screen find every text they show (the log checks), and the pause menu's title,
// the longest text on it, stays inside its panel.
class RunInEveryLanguage : public ::testing::TestWithParam<const char*> {};

TEST_P(RunInEveryLanguage, FindsItsTextsAndKeepsThePauseTitleInsideThePanel) {
    TempDir dir;
    LaunchOptions options;
    options.width = 1024;
    options.height = 768;
    options.deviceLanguage = GetParam();
    launchGame(
        dir.path(),
        [](Game& game) {
            ASSERT_NE(firstRun(game), nullptr);
            ASSERT_TRUE(game.tapButton(GameUI::PAUSE_BUTTON_ID));
            PauseMenu* pause = game.waitForFront<PauseMenu>("the pause menu");
            ASSERT_NE(pause, nullptr);
            ASSERT_NE(pause->getTitleLabel(), nullptr);
            // The panel is 0.8 of the window wide, and its rim takes 0.02 of that on either side.
            EXPECT_LE(VUU::getWTotal(pause->getTitleLabel()), 0.76f * 1024) << pause->getTitleLabel()->getString();
            ASSERT_TRUE(game.tapButton(PauseMenu::PLAY_BUTTON_ID));
            ASSERT_TRUE(failRun(game));
            EXPECT_NE(waitForGameOver(game), nullptr);
        },
        options);
}

INSTANTIATE_TEST_SUITE_P(Languages, RunInEveryLanguage, ::testing::Values("en", "fr", "es", "it", "de", "pt", "fi"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// A new player has the nitro system and one unit of fuel: the HUD shows the nitro control, the
// gas pedal leaves the fuel alone, and a finger on the control burns the unit in a second, after
// which the control is gone.
TEST(Run, ANewPlayersNitroControlShowsAndItsOneUnitBurnsOnlyOnTheControl) {
    TempDir dir;
    launchGame(dir.path(), [&](Game& game) {
        GameUI* run = firstRun(game);
        ASSERT_NE(run, nullptr);
        GameWorld* world = run->getWorld();
        ASSERT_TRUE(run->hasNitroControl());
        EXPECT_TRUE(run->getNitroButton()->isVisible());
        EXPECT_FLOAT_EQ(world->getNitroLeft(), 0.1f);
        game.touchDown(11, kGasX, kGasY);
        game.frames(150);
        ASSERT_TRUE(world->isRunStarted());
        EXPECT_FLOAT_EQ(world->getNitroLeft(), 0.1f) << "the gas pedal burnt nitro";
        EXPECT_TRUE(run->getNitroButton()->isVisible());
        engine::Vec2 centre;
        ASSERT_TRUE(run->getNitroButtonCentre(centre));
        const engine::Size win = engine::Director::getInstance().getWinSize();
        game.touchDown(12, centre.x / win.width, 1.f - centre.y / win.height);
        game.frames(70);
        EXPECT_LE(world->getNitroLeft(), 0.f);
        EXPECT_FALSE(run->getNitroButton()->isVisible());
        EXPECT_FALSE(run->getNitroFrame()->isVisible());
        game.touchUp(12, centre.x / win.width, 1.f - centre.y / win.height);
        game.touchUp(11, kGasX, kGasY);
    });
}
