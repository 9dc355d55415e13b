/*
 * Runs the driving bot through one level or an endless round of levels, and decides when the game
 * may end. start() creates the first bot; after that afterFrame() watches the HUD and moves from
 * Driving to Showing at the game-over screen, then to the next level, the end of the game, or
 * Released. Released is final: no bot starts again from there by itself.
 */
#include "AutoplaySession.h"

#include "Director.h"
#include "GameUI.h"
#include "GameWorld.h"
#include "Log.h"
#include "SingleRunStats.h"

namespace {
constexpr int kLastLevel = 30;
}

AutoplaySession::AutoplaySession(const HostOptions& options, Printer print) : mPrint(std::move(print)) {
    if (!options.autoplay) return;
    // A level below 1 means attract mode, which begins at level 1.
    mMode = options.autoplayLevel >= 1 ? Mode::Level : Mode::Attract;
    mLevel = options.autoplayLevel >= 1 ? options.autoplayLevel : 1;
    // Any text other than "max" or "start" selects the stored upgrades.
    mUpgrades = options.upgrades == "max"     ? DrivingBot::Upgrades::Max
                : options.upgrades == "start" ? DrivingBot::Upgrades::Start
                                              : DrivingBot::Upgrades::Stored;
}

AutoplaySession::~AutoplaySession() {
    stop();
}

void AutoplaySession::start() {
    if (mMode == Mode::Off || mBot) return;
    if (mMode == Mode::Attract)
        ENGINE_LOG("autoplay: attract mode; any key or touch hands the game to the player");
    startBot(mLevel);
}

void AutoplaySession::stop() {
    // Stopped explicitly, because dropping this reference does not end a bot that something else
    // still holds. The phase is left alone, which is why afterFrame() allows for Driving without a
    // bot.
    if (mBot) mBot->stop();
    mBot.reset();
}

// mEndedRun is not reset here: the old HUD may still be up with its game-over screen, which must
// not count as the end of the new level.
void AutoplaySession::startBot(int level) {
    stop();
    mLevel = level;
    // The bot prints its own result only when it ends a run itself, which the session forestalls.
    mBot = DrivingBot::create(level, mUpgrades, [this](const std::string& line) {
        if (mPrint) mPrint(line);
    });
    mBot->start();
    mPhase = Phase::Driving;
    mShownFor = 0.f;
    mSettled = false;
}

void AutoplaySession::afterFrame(float dt, bool moreInputsComing) {
    if (mMode == Mode::Off || mPhase == Phase::Released) return;
    engine::Director& director = engine::Director::getInstance();
    GameUI* ui = GameUI::getInstance();

    if (mPhase == Phase::Driving) {
        if (!mBot) return;
        if (mBot->isStopped()) {
            if (director.isEnding()) {
                // The bot ended the game at its game-over screen before the session saw it.
                mBotEndedGame = true;
                // Recorded so that the Showing checks below accept this HUD; with mBotEndedGame
                // set, holdsEnd() now delays the end until the screen has settled.
                mRun = ui;
                mPhase = Phase::Showing;
                mShownFor = 0.f;
            } else {
                release("the bot's run is gone; the game goes on without it");
            }
            return;
        }
        // After level 1 ends on one HUD, that HUD is ignored until it is gone or another replaces
        // it; from then on a game-over screen counts again.
        if (ui != mEndedRun) mEndedRun = nullptr;
        if (ui && ui != mEndedRun && ui->isGameOverScreenShown()) runEnded(ui);
        return;
    }

    // Showing: the bot is stopped and its game-over screen is up.
    if (!ui || ui != mRun || !ui->isGameOverScreenShown()) {
        release("the game-over screen was left; the game goes on");
        return;
    }
    mShownFor += dt;
    if (mMode == Mode::Attract) {
        // Level 29 leads to 30, and 30 % 30 + 1 goes back to 1.
        if (mShownFor >= kAttractShowSeconds) startBot(mLevel % kLastLevel + 1);
        return;
    }
    // The time keeps adding up while inputs are pending, so the end comes on the first frame
    // without them once the settling time has passed.
    if (mSettled || mShownFor < kSettleSeconds || moreInputsComing) return;
    mSettled = true;
    ENGINE_LOG("autoplay: the game-over screen has settled; the game ends");
    // When the bot has already asked for the end, setting mSettled is enough, as it makes
    // holdsEnd() false.
    if (!director.isEnding()) director.end();
}

bool AutoplaySession::holdsEnd() const {
    return mPhase == Phase::Showing && mBotEndedGame && !mSettled;
}

void AutoplaySession::runEnded(GameUI* run) {
    // Stopped before its next frame, in which it would end the game itself.
    if (mBot) mBot->stop();
    mRun = run;
    mEndedRun = run;
    mPhase = Phase::Showing;
    mShownFor = 0.f;
    GameWorld* world = run->getWorld();
    // Without a world or its stats no result line is written, but the phase has changed all the
    // same.
    if (SingleRunStats* stats = world ? world->getSingleRunStats() : nullptr) {
        const std::string line = DrivingBot::resultLine(mLevel, *stats);
        ENGINE_LOG("autoplay: %s", line.c_str());
        if (mPrint) mPrint(line);
    }
}

void AutoplaySession::release(const char* why) {
    ENGINE_LOG("autoplay: %s", why);
    stop();
    mPhase = Phase::Released;
}

void AutoplaySession::playerInput(const char* what) {
    // In level mode input may come from a script, so it does not stop the bot.
    if (mMode != Mode::Attract || mPhase == Phase::Released) return;
    ENGINE_LOG("autoplay: the player pressed %s; the bot has stopped and the game is theirs", what);
    stop();
    mPhase = Phase::Released;
}
