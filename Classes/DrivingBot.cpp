#include "DrivingBot.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <vector>

#include "Director.h"
#include "GameThemes.h"
#include "GameUI.h"
#include "GameWorld.h"
#include "HowPlayerDied.h"
#include "LevelLoader.h"
#include "LevelTag.h"
#include "Log.h"
#include "PlayerData.h"
#include "SingleRunStats.h"
#include "ui/LoadingScreen.h"
#include "ui/VexaScene.h"

namespace {

constexpr int kLastLevel = 30;
// Where the pedal fingers rest, as fractions of the window from its top-left corner: clear of
// the pause button at the top and the nitro button at the right.
const engine::Vec2 kGasPoint{0.75f, 0.5f};
const engine::Vec2 kBrakePoint{0.25f, 0.5f};

// In-air levelling: the wanted turn rate is proportional to how far off the car is, and the
// pedals nudge the rate towards it. Degrees and frames.
constexpr float kLevelGain = 0.06f;
constexpr float kMaxTurnRate = 3.f;
constexpr float kTurnRateBand = 0.2f;
// Short hops over bumps are not worth taking the foot off the gas.
constexpr int kHopFrames = 3;
constexpr int kMinHoldFrames = 4;
// On the ground: past these the car is tipping over rather than driving.
constexpr float kTipNoseDown = 8.f;
constexpr float kTipRate = 0.3f;
constexpr float kTipNoseUp = 50.f;
constexpr float kNitroBelowMph = 35.f;
// On the ground: the nose this far above the road is a wheelie; the motor only lifts it further,
// and the front wheel slams down when it falls back.
constexpr float kWheelieDegrees = 35.f;
// On the ground: the pace held on open road, for jumps (a flight that lands on the far side's
// down-slope rather than beyond it), past rocks and wrecks, and the least that flies over fire
// off the kicker before it. Boxes are smashed at full pace: slower, the car climbs them.
constexpr float kCruiseMph = 48.f;
constexpr float kJumpMph = 42.f;
constexpr float kObstacleMph = 36.f;
constexpr float kObstacleReach = 14.f;  // metres
constexpr float kFireMph = 44.f;
constexpr float kBridgeMph = 30.f;
constexpr float kBridgeReach = 30.f;  // metres: slowing down from full pace takes a while
// Crests: a little take-off is fine, and below this pace hills are no fun.
constexpr float kCrestFactor = 1.25f;
constexpr float kMinCrestMph = 30.f;
// Coasting rolls the speed down; the brake skids, so only for this much too fast.
constexpr float kBrakeOverMph = 6.f;
// Looking ahead: one look down the screen every this many metres.
constexpr float kLookStep = 0.5f;
constexpr float kUnderReach = 1.5f;  // metres either side of the car for the road under it
// Wheels whose rim runs slower than this share of the car's speed lag behind the road.
constexpr float kWheelLag = 0.7f;
// In the air the brake spins the wheels backwards, which lands hard: only against a looping nose.
constexpr float kAirBrakeNoseUp = 30.f;
constexpr float kRateSmoothing = 0.5f;
// Frames on the ground that count as having landed from the start drop, and the most to wait.
constexpr int kSettleFrames = 10;
constexpr int kMaxWaitFrames = 180;

struct TopLevel {
    ShopItem item;
    int level;
};
const TopLevel kTopLevels[] = {{ENGINE, 3},    {EXHAUST, 3}, {SUSPENSION, 10}, {TIRES, 10},
                               {STRENGTH, 10}, {NITRO, 10},  {FLIPS, 10},      {NITRO_SYSTEM, 1}};

// Degrees into -180..180.
float wrapDegrees(float degrees) {
    float d = std::fmod(degrees, 360.f);
    if (d > 180.f) d -= 360.f;
    if (d < -180.f) d += 360.f;
    return d;
}

// What a look straight down the screen meets first: the road (ground, ramps, planks, rocks), a
// box or wreck standing on it, and whether it passes through flames on the way.
class LookDown : public b2RayCastCallback {
public:
    enum class Kind { None, Road, Obstacle, Box };
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        (void)normal;
        auto* sprite = reinterpret_cast<levels::LoadedSprite*>(fixture->GetBody()->GetUserData().pointer);
        if (!sprite) return -1.f;
        const int tag = sprite->getTag();
        if (tag == FIRE_TAG) {
            fire = true;
            return -1.f;
        }
        if (fixture->IsSensor()) return -1.f;
        Kind kind = Kind::None;
        if (tag == GROUND_TAG || tag == JUMP_TAG)
            kind = Kind::Road;
        else if (tag == SHADOW_SURFACE_TAG || isWreckTag(tag) || isWreckedTag(tag))
            kind = Kind::Obstacle;
        else if (tag == BOX_TAG)
            kind = Kind::Box;
        if (kind == Kind::None) return -1.f;
        if (fraction < best) {
            best = fraction;
            hit = kind;
            y = point.y;
            jump = tag == JUMP_TAG;
            // Road that moves is a plank of a bridge.
            plank = kind == Kind::Road && fixture->GetBody()->GetType() == b2_dynamicBody;
        }
        return fraction;
    }
    float best = 1.f;
    Kind hit = Kind::None;
    float y = 0.f;
    bool jump = false;
    bool plank = false;
    bool fire = false;
};

engine::Vec2 windowPoint(const engine::Vec2& fractions) {
    const engine::Size win = engine::Director::getInstance().getWinSize();
    return {fractions.x * win.width, fractions.y * win.height};
}

}  // namespace

DrivingBot* DrivingBot::create(int level, Upgrades upgrades, ResultCallback onResult) {
    return engine::createAutoreleased<DrivingBot>(level, upgrades, std::move(onResult));
}

DrivingBot::DrivingBot(int level, Upgrades upgrades, ResultCallback onResult)
    : mLevel(level >= 1 && level <= kLastLevel ? level : 1),
      mAttract(level < 1 || level > kLastLevel),
      mUpgrades(upgrades),
      mOnResult(std::move(onResult)) {}

DrivingBot::~DrivingBot() {
    stop();
}

void DrivingBot::start() {
    if (mStarted || mStopped) return;
    mStarted = true;
    engine::Director& director = engine::Director::getInstance();
    // Before every screen and the world, so its touches land as a player's would, at the start
    // of the frame.
    director.getScheduler().scheduleUpdate(this, INT_MIN, false);
    if (mAttract) director.getTouchDispatcher().addTargetedDelegate(this, INT_MIN, false);
}

void DrivingBot::stop() {
    if (mStopped) return;
    mStopped = true;
    releaseTouch();
    if (!mStarted) return;
    engine::Director& director = engine::Director::getInstance();
    director.getScheduler().unscheduleUpdate(this);
    if (mAttract) director.getTouchDispatcher().removeTargetedDelegate(this);
}

bool DrivingBot::touchBegan(engine::Touch* touch, engine::Event* event) {
    (void)event;
    const int id = touch->getID();
    // Letting go of the bot's own touches has to wait for the frame: this is inside the dispatch.
    if (id != GAS_TOUCH_ID && id != BRAKE_TOUCH_ID && id != NITRO_TOUCH_ID) mHandBack = true;
    return false;  // never claims: the touch goes on to the game
}

void DrivingBot::update(float dt) {
    (void)dt;
    if (mStopped) return;
    if (mHandBack) {
        ENGINE_LOG("DrivingBot: a player touched the screen; the game is theirs");
        stop();
        return;
    }
    VexaScene* scene = VexaScene::isInitialized() ? VexaScene::getInstance() : nullptr;
    VexaScreenBase* top = scene ? scene->getTopmostVexaScreen() : nullptr;
    if (!top || dynamic_cast<LoadingScreen*>(top)) return;  // still starting up
    if (!mRun) {
        startRun();
        return;
    }
    GameUI* ui = GameUI::getInstance();
    if (ui != mRun || !ui->getWorld()) {
        // Something else replaced the run (a later screen, or the player): nothing to drive.
        ENGINE_LOG("DrivingBot: the run it drove is gone");
        stop();
        return;
    }
    GameWorld* world = ui->getWorld();
    if (ui->isGameOverScreenShown()) {
        finishRun(world);
        return;
    }
    if (world->isGameOver()) {
        releaseTouch();
        return;
    }
    drive(ui, world);
}

void DrivingBot::startRun() {
    releaseTouch();
    applyUpgrades(mUpgrades);
    PlayerData::getInstance()->setCurrentLevel(ARIZONA, mLevel, true);
    ENGINE_LOG("DrivingBot: playing level %d", mLevel);
    auto* run = new GameUI();
    VexaScene::getInstance()->replaceTopmostVexaScreen(run, true);
    mRun = run;
    mRunFinished = false;
    mFirstLook = true;
    mRimSpeed = 0.f;
    mFramesOnGround = 0;
    mLanded = false;
    mFramesWaited = 0;
    mFramesSinceChange = 0;
    mRotationRate = 0.f;
    mVelocity = engine::Vec2();
    mBestX = 0.f;
    mFramesWithoutProgress = 0;
    mFirstJointCount = true;
}

void DrivingBot::finishRun(GameWorld* world) {
    if (mRunFinished) return;
    mRunFinished = true;
    releaseTouch();
    if (SingleRunStats* stats = world->getSingleRunStats()) {
        const std::string line = resultLine(mLevel, *stats);
        ENGINE_LOG("DrivingBot: %s", line.c_str());
        if (mOnResult) mOnResult(line);
    }
    if (!mAttract) {
        stop();
        engine::Director::getInstance().end();
        return;
    }
    mLevel = mLevel % kLastLevel + 1;
    mRun = nullptr;  // the next frame starts the next level
}

void DrivingBot::drive(GameUI* ui, GameWorld* world) {
    levels::LoadedSprite* car = world->getCar();
    if (!car) return;
    const engine::Vec2 position = car->getPosition();
    const float rotation = world->getCarRotation();
    Look look;
    look.onGround = world->isOnGround();
    look.rotation = rotation;
    look.mph = world->getCarSpeedMph();
    look.nitroLeft = ui->hasNitroControl() && world->getNitroLeft() > 0.f;
    lookAhead(world, look);
    // The rear tire as it is drawn turning, for how fast its rim runs.
    levels::LoadedSprite* tire = world->getBackTire();
    const float tireRotation = tire ? tire->getRotation() : 0.f;
    if (!mFirstLook) {
        // Smoothed: the body shakes on its welds and springs from frame to frame.
        mRotationRate += kRateSmoothing * ((rotation - mLastRotation) - mRotationRate);
        mVelocity = mVelocity + (position - mLastPosition - mVelocity) * kRateSmoothing;
        if (tire) {
            const float radius = tire->getContentSize().width * tire->getScaleX() * 0.5f;
            const float rim = engine::degToRad(tireRotation - mLastTireRotation) * radius;
            mRimSpeed += kRateSmoothing * (rim - mRimSpeed);
        }
    }
    mLastTireRotation = tireRotation;
    look.rotationRate = mRotationRate;
    look.velocity = mVelocity;
    look.rimSpeed = mRimSpeed;
    mFramesOnGround = look.onGround ? std::max(0, mFramesOnGround) + 1 : std::min(0, mFramesOnGround) - 1;
    look.framesOnGround = mFramesOnGround;
    mFirstLook = false;
    mLastPosition = position;
    mLastRotation = rotation;

    // A plank bridge giving way under the car is worth a line in the log: the bot should never
    // land hard enough for that.
    const size_t joints = world->getBreakableJointCount();
    if (!mFirstJointCount && joints < mBreakableJoints)
        ENGINE_LOG("DrivingBot: %zu bridge joints broke at x=%.1f m, %.0f mph, %s", mBreakableJoints - joints,
                   world->getLoader()->pointsToMetres(position).x, world->getCarSpeedMph(),
                   world->isOnGround() ? "on the ground" : "in the air");
    mBreakableJoints = joints;
    mFirstJointCount = false;
    // A car that gets nowhere for long is given up; nothing else would end such a run.
    if (position.x > mBestX + 1.f) {
        mBestX = position.x;
        mFramesWithoutProgress = 0;
    } else if (world->isRunStarted() && ++mFramesWithoutProgress > GIVE_UP_FRAMES) {
        ENGINE_LOG("DrivingBot: no progress for %d frames; giving the run up", GIVE_UP_FRAMES);
        releaseTouch();
        world->endGameWithReason(OUT_OF_TIME);
        return;
    }
    // The start drop is sat out: gas while the car falls onto its wheels only jars them.
    if (!mLanded) {
        mLanded = look.framesOnGround >= kSettleFrames || ++mFramesWaited > kMaxWaitFrames;
        if (!mLanded) return;
    }
    Move mv = decide(look);
    // Pedals swapped every frame wrench the wheels: a choice stands a few frames.
    ++mFramesSinceChange;
    const Pedal held = heldPedal();
    if (mv.pedal != held && mFramesSinceChange < kMinHoldFrames) {
        mv.pedal = held;
        mv.nitro = false;
    }
    if (mv.pedal != held) mFramesSinceChange = 0;
    holdTouchFor(mv, ui);
}

DrivingBot::Move DrivingBot::decide(const Look& look) {
    Move move;
    if (look.onGround || look.framesOnGround > -kHopFrames) {
        const float rotation = wrapDegrees(look.rotation);
        // Pushing while the car tips over its nose or its tail only tips it further, and the motor
        // wrenched against wheels that lag far behind the road (just landed with them stalled or
        // turning backwards) flips the car: coast until the road has spun them up.
        const bool tipping = (rotation > kTipNoseDown && look.rotationRate > kTipRate) ||
                             (rotation < -kTipNoseUp && look.rotationRate < 0.f);
        const bool wheelsLag = look.onGround && look.velocity.x > 1.f && look.rimSpeed < kWheelLag * look.velocity.x;
        const bool wheelie = look.onGround && !std::isnan(look.roadAngle) && -rotation - look.roadAngle > kWheelieDegrees;
        if (tipping || wheelsLag || wheelie) {
            move.pedal = Pedal::None;
            return move;
        }
        const float wanted = wantedMph(look);
        if (look.onGround && look.mph > wanted) {
            // Off the gas rolls the speed down; the brake only for a lot too much, as it skids.
            // Braking loads the front wheel: only with the car level and steady.
            const bool steady = std::fabs(rotation) < 8.f && std::fabs(look.rotationRate) < 0.5f;
            move.pedal = look.mph > wanted + kBrakeOverMph && steady ? Pedal::Brake : Pedal::None;
            return move;
        }
        move.pedal = Pedal::Gas;
        // Nitro only pushes on the ground; spend it where the car runs steadily and slowly: above
        // about 35 mph the tires only wear while nitro burns, so there it costs more than it gives.
        move.nitro = look.onGround && look.nitroLeft && look.framesOnGround > 20 && look.mph < kNitroBelowMph &&
                     std::fabs(look.rotationRate) < 0.5f && std::fabs(rotation) < 20.f;
        return move;
    }
    // In the air: nose along half the flight path, so the car meets a down-slope on its wheels.
    const float descent = engine::radToDeg(std::atan2(-look.velocity.y, std::max(0.1f, look.velocity.x)));
    const float target = std::clamp(descent * 0.5f, -10.f, 25.f);
    const float error = wrapDegrees(look.rotation - target);
    const float wanted = std::clamp(-kLevelGain * error, -kMaxTurnRate, kMaxTurnRate);
    // Gas turns the nose up (the drawn rotation falls), brake turns it down.
    if (look.rotationRate > wanted + kTurnRateBand)
        move.pedal = Pedal::Gas;
    else if (look.rotationRate < wanted - kTurnRateBand && wrapDegrees(look.rotation) < -kAirBrakeNoseUp &&
             look.rotationRate < 0.f)
        move.pedal = Pedal::Brake;
    else
        move.pedal = Pedal::None;
    return move;
}

float DrivingBot::wantedMph(const Look& look) {
    float wanted = kCruiseMph;
    // Over a crest faster than the road falls away the car takes off; a little of that is fine.
    if (look.crestMph > 0.f) wanted = std::min(wanted, std::max(kMinCrestMph, look.crestMph * kCrestFactor));
    // Jumps are taken at a pace that lands on the far side's down-slope, not beyond it.
    if (look.gapAhead >= 0.f) wanted = std::min(wanted, kJumpMph);
    if (look.obstacleAhead >= 0.f && look.obstacleAhead < kObstacleReach) wanted = std::min(wanted, kObstacleMph);
    // Plank bridges are crossed at an even, moderate pace: the seams between the planks jolt.
    if (look.bridgeAhead >= 0.f && look.bridgeAhead < kBridgeReach) wanted = std::min(wanted, kBridgeMph);
    // Flames on the road are flown over off the kicker before them, never driven through.
    if (look.fireAhead >= 0.f) wanted = std::max(wanted, kFireMph);
    return wanted;
}

void DrivingBot::lookAhead(GameWorld* world, Look& look) {
    levels::LoadedSprite* car = world->getCar();
    levels::LevelLoader* loader = world->getLoader();
    b2World* physics = world->getWorld();
    if (!car || !loader || !physics || !car->getParent()) return;
    // The part of the level the screen shows, from the car to the right edge.
    const engine::Size win = engine::Director::getInstance().getWinSize();
    const engine::Node* level = car->getParent();
    const engine::Vec2 topRight = level->convertToNodeSpace({win.width, win.height});
    const engine::Vec2 bottomRight = level->convertToNodeSpace({win.width, 0.f});
    const b2Vec2 carAt = loader->pointsToMetres(car->getPosition());
    const b2Vec2 top = loader->pointsToMetres(topRight);
    const b2Vec2 bottom = loader->pointsToMetres(bottomRight);
    const float reach = top.x - carAt.x;
    if (!(reach > 1.f) || !(top.y > bottom.y)) return;
    // The road under the car, a wheelbase's half either side of its middle.
    {
        LookDown behind;
        LookDown ahead;
        physics->RayCast(&behind, {carAt.x - kUnderReach, top.y}, {carAt.x - kUnderReach, bottom.y});
        physics->RayCast(&ahead, {carAt.x + kUnderReach, top.y}, {carAt.x + kUnderReach, bottom.y});
        if (behind.hit == LookDown::Kind::Road && ahead.hit == LookDown::Kind::Road)
            look.roadAngle = engine::radToDeg(std::atan2(ahead.y - behind.y, 2.f * kUnderReach));
    }
    const int n = std::min(200, static_cast<int>(reach / kLookStep));
    std::vector<float> road(n + 1, NAN);
    std::vector<bool> ramp(n + 1, false);
    float lastRoad = NAN;
    for (int i = 0; i <= n; ++i) {
        const float d = i * kLookStep;
        LookDown down;
        physics->RayCast(&down, {carAt.x + d, top.y}, {carAt.x + d, bottom.y});
        if (down.fire && look.fireAhead < 0.f && d > 1.f) look.fireAhead = d;
        if (down.hit == LookDown::Kind::Box) continue;  // the road under a stack is out of sight
        if (down.hit == LookDown::Kind::Obstacle) {
            if (look.obstacleAhead < 0.f && d > 1.f) look.obstacleAhead = d;
            continue;
        }
        if (down.plank && look.bridgeAhead < 0.f) look.bridgeAhead = d;
        if (down.hit == LookDown::Kind::Road) {
            road[i] = down.y;
            ramp[i] = down.jump;
        }
        // The road ends: nothing under this look, or a ledge too deep to roll down.
        const bool ends = down.hit == LookDown::Kind::None || (!std::isnan(lastRoad) && lastRoad - down.y > 1.5f);
        if (ends && look.gapAhead < 0.f && i > 0) look.gapAhead = d;
        if (down.hit == LookDown::Kind::Road) lastRoad = down.y;
    }
    // The sharpest crest before the road ends, away from ramps (their lips are meant to launch).
    const int span = static_cast<int>(2.f / kLookStep);
    float sharpest = 0.f;
    for (int i = span; i + span <= n; ++i) {
        if (look.gapAhead >= 0.f && i * kLookStep > look.gapAhead) break;
        if (std::isnan(road[i - span]) || std::isnan(road[i]) || std::isnan(road[i + span])) continue;
        if (ramp[i - span] || ramp[i] || ramp[i + span]) continue;
        const float curvature = (road[i - span] - 2.f * road[i] + road[i + span]) / (2.f * 2.f);
        sharpest = std::max(sharpest, -curvature);
    }
    // Leaving the road where g = v² × curvature.
    if (sharpest > 0.005f) look.crestMph = std::sqrt(10.f / sharpest) * 3.6f / 1.609344f;
}

void DrivingBot::holdTouchFor(const Move& move, GameUI* ui) {
    int id = -1;
    engine::Vec2 at;
    engine::Vec2 nitro;
    if (move.pedal == Pedal::Gas && move.nitro && ui->getNitroButtonCentre(nitro)) {
        id = NITRO_TOUCH_ID;
        const engine::Size win = engine::Director::getInstance().getWinSize();
        at = {nitro.x, win.height - nitro.y};
    } else if (move.pedal == Pedal::Gas) {
        id = GAS_TOUCH_ID;
        at = windowPoint(kGasPoint);
    } else if (move.pedal == Pedal::Brake) {
        id = BRAKE_TOUCH_ID;
        at = windowPoint(kBrakePoint);
    }
    if (id == mHeldTouch) return;
    // One finger at a time: lifting any finger also lifts the nitro, and lifting a second gas
    // finger would lift the gas of the first.
    releaseTouch();
    if (id < 0) return;
    mHeldTouch = id;
    mHeldAt = at;
    engine::Director::getInstance().handleTouchBegin(id, at.x, at.y);
}

DrivingBot::Pedal DrivingBot::heldPedal() const {
    switch (mHeldTouch) {
        case GAS_TOUCH_ID:
        case NITRO_TOUCH_ID:
            return Pedal::Gas;
        case BRAKE_TOUCH_ID:
            return Pedal::Brake;
        default:
            return Pedal::None;
    }
}

void DrivingBot::releaseTouch() {
    if (mHeldTouch < 0) return;
    const int id = mHeldTouch;
    mHeldTouch = -1;
    engine::Director::getInstance().handleTouchEnd(id, mHeldAt.x, mHeldAt.y);
}

void DrivingBot::applyUpgrades(Upgrades upgrades) {
    if (upgrades == Upgrades::Stored) return;
    PlayerData* pd = PlayerData::getInstance();
    const CarType car = pd->getSelectedCarForRun();
    for (const TopLevel& top : kTopLevels)
        pd->setShopProperty(car, top.item, upgrades == Upgrades::Max ? top.level : 1, true);
}

const char* DrivingBot::howPlayerDiedName(int howPlayerDied) {
    switch (howPlayerDied) {
        case TIRES_OUT:
            return "TIRES_OUT";
        case TIRES_OUT_UNUSED:
            return "TIRES_OUT_UNUSED";
        case CAR_OUT:
            return "CAR_OUT";
        case FELL_TO_CLIFF:
            return "FELL_TO_CLIFF";
        case STUCK_ON_TRACK:
            return "STUCK_ON_TRACK";
        case OUT_OF_TIME:
            return "OUT_OF_TIME";
        case FINISHED:
            return "FINISHED";
        default:
            return "UNKNOWN";
    }
}

std::string DrivingBot::resultLine(int level, const SingleRunStats& stats) {
    char line[160];
    std::snprintf(line, sizeof line, "result: level=%d reason=%s time=%.2f coins=%d/%d", level,
                  howPlayerDiedName(stats.getHowPlayerDied()), stats.getRunningTime(), stats.getCoinsCollected(),
                  stats.getPossibleCollectableCoins());
    return line;
}
