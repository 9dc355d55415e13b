#include "E2eSupport.h"

#include "DrivingBot.h"
#include "GameThemes.h"
#include "SingleRunStats.h"

namespace e2e {

VexaScreenBase* passTheLogo(Game& game) {
    const bool ready = game.runUntil(
        [&] {
            VexaScreenBase* top = game.topmost();
            return top && !dynamic_cast<LoadingScreen*>(top);
        },
        kStartUpFrames);
    if (!ready) ADD_FAILURE() << "start-up did not get past the logo; the screens: " << game.describeFront();
    return ready ? game.topmost() : nullptr;
}

MainMenu* menuLaunch(Game& game) {
    auto* menu = dynamic_cast<MainMenu*>(passTheLogo(game));
    if (!menu) ADD_FAILURE() << "the launch opens " << game.describeFront() << ", not the main menu";
    return menu;
}

std::unique_ptr<engine::KeyValueStore> openStore(const std::string& dataDir) {
    return engine::openSqliteStore(dataDir + "/store.sqlite3");
}

void seedProgress(const std::string& dataDir, int currentLevel, int launchCount) {
    std::unique_ptr<engine::KeyValueStore> store = openStore(dataDir);
    ASSERT_NE(store, nullptr);
    // The stored format: the properties as "PD" + number, the theme's current level, and the
    // unlocks shared by every car ("0" + theme + "unlocked" + level).
    store->setInteger("PD" + std::to_string(PD::LAUNCH_COUNT), launchCount);
    store->setInteger("PD" + std::to_string(PD::COINS), 300);
    store->setInteger("PD" + std::to_string(PD::NOTES), 10);
    store->setInteger("arizonalevel", currentLevel);
    for (int level = 1; level <= currentLevel; ++level) store->setBool("0arizonaunlocked" + std::to_string(level), true);
    ASSERT_TRUE(store->flush());
}

GameUI* currentRun(Game& game) {
    return game.topmostIs<GameUI>();
}

bool playRunWithBot(Game& game) {
    GameUI* run = currentRun(game);
    if (!run || !run->getWorld()) {
        ADD_FAILURE() << "no run to play; the screens: " << game.describeFront();
        return false;
    }
    const int level = PlayerData::getInstance()->getCurrentLevel();
    // The bot starts a run of its own of the same level and drives it like a player.
    engine::RefPtr<DrivingBot> bot(DrivingBot::create(level, DrivingBot::Upgrades::Stored, nullptr));
    bot->start();
    const bool over = game.runUntil(
        [&] {
            GameUI* ui = currentRun(game);
            return ui && ui != run && ui->getWorld() && ui->getWorld()->isGameOver();
        },
        kRunFrames);
    // Left to itself the bot ends the application once its game-over screen is shown; the
    // test takes over before that.
    bot->stop();
    if (!over) ADD_FAILURE() << "the bot's run of level " << level << " did not end";
    return over;
}

bool driveThenReachTheFinish(Game& game, int frames) {
    const int level = PlayerData::getInstance()->getCurrentLevel();
    engine::RefPtr<DrivingBot> bot(DrivingBot::create(level, DrivingBot::Upgrades::Stored, nullptr));
    bot->start();
    game.frames(frames);
    bot->stop();
    GameUI* run = currentRun(game);
    if (!run || !run->getWorld() || run->getWorld()->isGameOver()) {
        ADD_FAILURE() << "the bot's run of level " << level << " is not going on: " << game.describeFront();
        return false;
    }
    run->getWorld()->collisionBetweenCarAndFinish(nullptr);
    game.frames(1);
    return run->getWorld()->getSingleRunStats()->getHowPlayerDied() == FINISHED;
}

bool failRun(Game& game) {
    GameUI* run = currentRun(game);
    if (!run || !run->getWorld()) {
        ADD_FAILURE() << "no run to fail; the screens: " << game.describeFront();
        return false;
    }
    GameWorld* world = run->getWorld();
    // A touch on the brake starts the run; holding it the car backs into the start and gets nowhere.
    game.touchDown(11, 0.1f, 0.87f);
    game.runUntil([&] { return world->isRunStarted(); }, 300);
    game.frames(60);
    game.touchUp(11, 0.1f, 0.87f);
    // What the bot does with a run that gets nowhere: it is out of time.
    world->endGameWithReason(OUT_OF_TIME);
    game.frames(1);
    return world->isGameOver();
}

GameOverScreen* waitForGameOver(Game& game) {
    return game.waitForFront<GameOverScreen>("the game-over screen", kGameOverFrames);
}

LevelSelectDialog* openTheGrid(Game& game) {
    if (!game.frontIs<MainMenu>()) {
        ADD_FAILURE() << "the main menu is not in front: " << game.describeFront();
        return nullptr;
    }
    if (!game.tapButton(MainMenu::PLAY_BUTTON_ID)) return nullptr;
    if (!game.waitForFront<LevelSelectDialog>("the level grid")) return nullptr;
    EXPECT_NE(game.topmostIs<MapMenu>(), nullptr) << "the grid is not over the map: " << game.describeFront();
    game.frames(40);  // grown out and settled where a player taps it
    return game.frontIs<LevelSelectDialog>();
}

bool tapLevel(Game& game, int level) {
    return game.tapButton(getThemeButtonId(ARIZONA) + level);
}

Shop* openTheShop(Game& game, int level) {
    if (!openTheGrid(game) || !tapLevel(game, level)) return nullptr;
    Shop* shop = game.waitForFront<Shop>("the shop");
    game.frames(40);  // the arrows' guard is over and the dialogs would grow out of still buttons
    return shop;
}

}  // namespace e2e
