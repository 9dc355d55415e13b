#pragma once
// A driver for tests, benchmarks and players who want to watch. It plays the way a player does:
// it touches the right half of the screen for gas, the left half for brake and the HUD's nitro
// button, through the engine's own touch input, and it looks only at what a player sees — where
// the car is, how fast it goes, how it is turned and whether it is on the ground.
//
// On the ground it holds the pace the road on screen asks for: steady on open road, easing off
// for crests, rocks, wrecks and jumps (so a flight lands on the far down-slope, not beyond it),
// and fast enough at a kicker with fire behind it to fly over the flames. In the air it keeps
// the car level with gas (nose up) and brake (nose down), and it uses nitro on the ground while
// the car runs straight.
#include <cmath>
#include <functional>
#include <string>

#include "Node.h"
#include "Touch.h"

class GameUI;
class GameWorld;
class SingleRunStats;

class DrivingBot : public engine::Node, private engine::TargetedTouchDelegate {
public:
    enum class Upgrades { Stored, Start, Max };
    // One line per finished run: "result: level=N reason=NAME time=SECONDS coins=C/P".
    using ResultCallback = std::function<void(const std::string& line)>;

    // Touch ids of the bot's fingers; hosts keep theirs below.
    static constexpr int GAS_TOUCH_ID = 3000;
    static constexpr int BRAKE_TOUCH_ID = 3001;
    static constexpr int NITRO_TOUCH_ID = 3002;
    // Frames without getting further before the bot gives the run up as out of time.
    static constexpr int GIVE_UP_FRAMES = 1800;

    // level 1 to 30 plays that level once and then ends the application; 0 plays every level in
    // turn until a touch of someone else hands the game back. Autoreleased.
    static DrivingBot* create(int level, Upgrades upgrades, ResultCallback onResult);
    DrivingBot(int level, Upgrades upgrades, ResultCallback onResult);
    ~DrivingBot() override;

    // Starts listening to the frames; the first run starts once the first real screen is up.
    void start();
    // Lets go of every touch and stops for good.
    void stop();
    bool isStopped() const { return mStopped; }
    int getLevel() const { return mLevel; }

    void update(float dt) override;

    // What the bot sees in one frame, and what it does about it.
    struct Look {
        bool onGround = false;
        float rotation = 0.f;      // degrees, clockwise, as the car is drawn
        float rotationRate = 0.f;  // degrees per frame since the last look
        float mph = 0.f;
        engine::Vec2 velocity;  // points per frame
        int framesOnGround = 0;
        bool nitroLeft = false;
        // How fast the rim of the rear tire turns, in points per frame like the velocity.
        float rimSpeed = 0.f;
        // The road ahead as far as the screen shows it, in metres from the car; below 0: none in view.
        float gapAhead = -1.f;       // where the road ends: a gap, a cliff or a ramp's lip
        float obstacleAhead = -1.f;  // a rock or a wreck standing on the road
        float fireAhead = -1.f;      // a fire pit on the road
        float bridgeAhead = -1.f;    // planks of a bridge (0: the car is on them)
        float crestMph = 0.f;        // the speed over which the car leaves the road on a crest ahead (0: none)
        // How steeply the road under the car climbs, degrees (NaN: no road under it in view).
        float roadAngle = NAN;
    };
    enum class Pedal { None, Gas, Brake };
    struct Move {
        Pedal pedal = Pedal::Gas;
        bool nitro = false;
    };
    static Move decide(const Look& look);
    // The speed a careful driver holds on the ground for what lies ahead.
    static float wantedMph(const Look& look);
    // Reads the road between the car and the right edge of the screen into the look: where it
    // ends, what stands on it, fire on it and how sharp its crests are.
    static void lookAhead(GameWorld* world, Look& look);

    // Writes every upgrade of the selected car at its start or its top level (Stored: nothing).
    static void applyUpgrades(Upgrades upgrades);
    static const char* howPlayerDiedName(int howPlayerDied);
    static std::string resultLine(int level, const SingleRunStats& stats);

private:
    void startRun();
    void drive(GameUI* ui, GameWorld* world);
    void finishRun(GameWorld* world);
    // Holds exactly the touch the move needs: gas, brake or the nitro button (which is gas too).
    void holdTouchFor(const Move& move, GameUI* ui);
    void releaseTouch();
    Pedal heldPedal() const;
    bool touchBegan(engine::Touch* touch, engine::Event* event) override;

    int mLevel;
    const bool mAttract;
    Upgrades mUpgrades;
    ResultCallback mOnResult;
    bool mStarted = false;
    bool mStopped = false;
    bool mHandBack = false;
    GameUI* mRun = nullptr;  // the HUD of the run being driven; not owned, compared only
    bool mRunFinished = false;
    int mHeldTouch = -1;
    engine::Vec2 mHeldAt;
    bool mFirstLook = true;
    engine::Vec2 mLastPosition;
    float mLastRotation = 0.f;
    float mLastTireRotation = 0.f;
    float mRimSpeed = 0.f;
    int mFramesOnGround = 0;
    bool mLanded = false;
    int mFramesWaited = 0;
    int mFramesSinceChange = 0;
    float mRotationRate = 0.f;
    engine::Vec2 mVelocity;
    float mBestX = 0.f;
    int mFramesWithoutProgress = 0;
    size_t mBreakableJoints = 0;
    bool mFirstJointCount = true;
};
