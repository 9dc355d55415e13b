#pragma once
// What --autoplay does around the driving bot, the same in both hosts.
//
//   --autoplay N   the bot plays level N once. When the run's game-over screen is up the result
//                  line is printed, the screen is left to play its reward show, and then the game
//                  ends. Leaving the screen first (a script pressing "next") keeps the game going.
//   --autoplay     attract mode: the bot plays level after level, showing each game-over screen
//                  for a while, until a player presses any key or touches the screen; then the bot
//                  lets go and the player has the game as it stands.
//
// The bot is made for one level at a time, and its end of the game is taken over here: the
// session stops it on the frame the game-over screen appears, before it would end the game.
#include <functional>
#include <string>

#include "DrivingBot.h"
#include "HostOptions.h"
#include "Ref.h"

class GameUI;

class AutoplaySession {
public:
    // Seconds the game-over screen is given before the game ends: the stars, the bonus plate,
    // the rating word and the notes are all in place by then.
    static constexpr float kSettleSeconds = 3.f;
    // Seconds an attract run's game-over screen stays before the next level.
    static constexpr float kAttractShowSeconds = 5.f;

    using Printer = std::function<void(const std::string& line)>;

    // 'print' takes each result line (the host writes them to stdout).
    AutoplaySession(const HostOptions& options, Printer print);
    ~AutoplaySession();
    AutoplaySession(const AutoplaySession&) = delete;
    AutoplaySession& operator=(const AutoplaySession&) = delete;

    bool isOn() const { return mMode != Mode::Off; }
    bool isAttract() const { return mMode == Mode::Attract; }

    // Once the game has launched: the first bot starts (it plays when the first screen is up).
    void start();
    // After each drawn frame, with its frame time. 'moreInputsComing': the host still has timed
    // inputs to deliver (a script), so the game does not end under them.
    void afterFrame(float dt, bool moreInputsComing);
    // True while an end the game asked for must wait: the bot ended it itself and its game-over
    // screen is still settling.
    bool holdsEnd() const;
    // Someone pressed a key, a button or touched the screen ('what' says which, for the log).
    // In attract mode this hands the game back; otherwise it changes nothing.
    void playerInput(const char* what);
    // Stops the bot for good (the host is going).
    void stop();

    // The bot of the current level, or null.
    DrivingBot* bot() const { return mBot.get(); }

private:
    enum class Mode { Off, Level, Attract };
    enum class Phase {
        Driving,   // the bot drives (or waits for the first screen)
        Showing,   // the bot stopped at the game-over screen, which plays its show
        Released,  // the game is someone else's: a player, or a script that moved on
    };
    void startBot(int level);
    void runEnded(GameUI* run);
    void release(const char* why);

    Mode mMode = Mode::Off;
    Phase mPhase = Phase::Driving;
    DrivingBot::Upgrades mUpgrades = DrivingBot::Upgrades::Stored;
    Printer mPrint;
    engine::RefPtr<DrivingBot> mBot;
    int mLevel = 1;
    GameUI* mRun = nullptr;       // the HUD whose game-over screen is showing; compared only
    GameUI* mEndedRun = nullptr;  // the last run shown, until another HUD takes its place
    float mShownFor = 0.f;
    bool mSettled = false;
    bool mBotEndedGame = false;
};
