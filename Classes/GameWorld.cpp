/*
 * Sets up the physics world of a run or of the garage view: it loads the level, finds or assembles
 * the car out of sheet sprites, bodies and joints, casts the downward probes that place shadows,
 * and plays the camera ride before a run. The constructor loads the level and then hands over to
 * initStuff, whose order matters: the level lists come first because the car's start height is
 * probed against them, and the car comes before the shadow, motors, tire overlays and camera,
 * which all read it. The level file may bring its own car, and then the assembly is skipped.
 * Sprites are placed in points and bodies in metres, so a part is moved in both systems before a
 * joint is made on it.
 */
#include "GameWorld.h"

#include <algorithm>
#include <cmath>

#include "Actions.h"
#include "Audio.h"
#include "CarCatalogue.h"
#include "CarExtraGraphics.h"
#include "Director.h"
#include "GameWorldData.h"
#include "IGameWorldListener.h"
#include "KeyValueStore.h"
#include "LevelTag.h"
#include "Log.h"
#include "ParallaxHelper.h"
#include "ParticleSystem.h"
#include "PlayerData.h"
#include "SingleRunStats.h"
#include "VUU.h"
#include "localization/Localization.h"

const char* const GameWorld::GARAGE_LEVEL_FILE = "Rallox2_garage.plhs";
const char* const GameWorld::SHEET_FILE = "Rallox2Miami.pshs";
const char* const GameWorld::CARS_SHEET = "CarsSheet";

GameWorld* GameWorld::mInstance = nullptr;

namespace {

constexpr int kLastLevel = 30;
constexpr float kProbeLength = 15.f;  // metres
const char* const kGarageViewKey = "garageview";
const char* const kRunMusic = "music/Vevava_Zeva.mp3";
const char* const kIntroFont = "fonts/rallox2font_white_zoririzo_lang.fnt";

// A wheel joint uses its axis as given, so a slanted direction is first brought to length 1: (0.5,
// -1) becomes about (0.447, -0.894).
b2Vec2 unit(float x, float y) {
    b2Vec2 v(x, y);
    v.Normalize();
    return v;
}

// Accepts a null sprite or one without a body and then does nothing, so callers can pass optional
// car parts untested.
void forEachFixture(levels::LoadedSprite* sprite, const std::function<void(b2Fixture*)>& fn) {
    if (!sprite || !sprite->getBody()) return;
    for (b2Fixture* f = sprite->getBody()->GetFixtureList(); f; f = f->GetNext()) fn(f);
}

void makeSensors(levels::LoadedSprite* sprite) {
    forEachFixture(sprite, [](b2Fixture* f) { f->SetSensor(true); });
}

// Puts the sprite's body where the sprite is, at the given angle.
void moveBody(levels::LoadedSprite* sprite, float angle) {
    // The angle is in radians and counter-clockwise, as Box2D wants it. The sprite's own rotation
    // is not read, so a caller that turns the sprite has to pass the matching angle here.
    levels::LevelLoader* loader = sprite ? sprite->getLoader() : nullptr;
    if (!loader || !sprite->getBody()) return;
    sprite->getBody()->SetTransform(loader->pointsToMetres(sprite->getPosition()), angle);
}

// The closest hit of a downward probe among three groups of level sprites.
class GroundProbe : public b2RayCastCallback {
public:
    // Without a hit the fraction stays 1 and the normal zero, which shadowFromProbe turns into a
    // point at the far end of the probe with angle 0.
    struct Hit {
        bool found = false;
        float fraction = 1.f;
        b2Vec2 normal{0.f, 0.f};
    };

    GroundProbe(const std::vector<levels::LoadedSprite*>& jumps, const std::vector<levels::LoadedSprite*>& grounds,
                const std::vector<levels::LoadedSprite*>& shadows)
        : mJumps(jumps), mGrounds(grounds), mShadows(shadows) {}

    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        (void)point;
        // The body's user data is read as its level sprite. A body without one gets -1, which
        // tells Box2D to ignore the fixture and go on with the ray unchanged.
        auto* sprite = reinterpret_cast<levels::LoadedSprite*>(fixture->GetBody()->GetUserData().pointer);
        if (!sprite) return -1.f;
        consider(mJumps, sprite, normal, fraction, jump);
        consider(mGrounds, sprite, normal, fraction, ground);
        consider(mShadows, sprite, normal, fraction, shadow);
        return 1.f;  // every group needs its own closest hit
    }

    Hit jump, ground, shadow;

private:
    static void consider(const std::vector<levels::LoadedSprite*>& list, levels::LoadedSprite* sprite,
                         const b2Vec2& normal, float fraction, Hit& best) {
        // The ray is never shortened, so hits come in tree order and not by distance; each group
        // has to keep its own smallest fraction. On a tie the first hit stays. Testing the
        // fraction first also spares the list search for hits that could not win.
        if (best.found && fraction >= best.fraction) return;
        if (std::find(list.begin(), list.end(), sprite) == list.end()) return;
        best.found = true;
        best.fraction = fraction;
        best.normal = normal;
    }

    // References, not copies: the lists have to outlive the probe and stay unchanged while it is
    // used.
    const std::vector<levels::LoadedSprite*>& mJumps;
    const std::vector<levels::LoadedSprite*>& mGrounds;
    const std::vector<levels::LoadedSprite*>& mShadows;
};

// Where the shadow of a probe cast down from p lies: the closest jump, else the closest ground,
// unless a shadow surface is closer still; in points, nudged, with the ground's angle in degrees.
void shadowFromProbe(const GroundProbe& probe, b2Vec2 p, levels::LevelLoader* loader, levels::LoadedSprite* car,
                     bool startPosition, engine::Vec2& point, float& angle) {
    // A jump wins over the ground even where the ground is closer. With a jump at 0.4 and ground
    // at 0.3 the result is 0.4, which is 6 of the 15 metres below p; a shadow surface at 0.35
    // would replace it.
    GroundProbe::Hit best = probe.jump.found ? probe.jump : probe.ground;
    if (probe.shadow.found && probe.shadow.fraction < best.fraction) best = probe.shadow;
    const b2Vec2 hit = p + best.fraction * b2Vec2(0.f, -kProbeLength);
    // The clamp keeps a normal that rounding pushed slightly past 1 from giving NaN in asin. Flat
    // ground gives 0; a normal of (0.5, 0.866), a surface falling to the right, gives 30 degrees.
    angle = engine::radToDeg(std::asin(std::max(-1.f, std::min(1.f, best.normal.x))));
    point = loader->metresToPoints(hit);
    // The nudge lifts the point 5 points off the surface and shifts it right by a twentieth of the
    // car's drawn width: 200 points at scale 0.5 give 5. The start position is probed before the
    // assembled body is set as the car, so it uses a fixed shift.
    if (startPosition || !car)
        point += engine::Vec2(0.05f, 5.f);
    else
        point += engine::Vec2(car->getContentSize().width * car->getScaleX() * 0.05f, 5.f);
}

// The fixtures whose broad-phase boxes overlap a box, in the order the tree walk meets them, so
// that several rays inside the box share one walk of the tree. castRay then reports exactly what
// b2World::RayCast would for a segment inside the box: the same fixtures, hits and order (the
// ray walk visits the leaves of the same walk that its segment overlaps), with the callback's
// answer clipping, ending or ignoring as there.
class ProbeCandidates {
public:
    // The scratch vector belongs to the caller and is only emptied here, so its memory serves
    // again on the next call. A second object on the same vector would wipe the first one's list,
    // and the proxies stay valid only while no fixture is added or removed.
    ProbeCandidates(const b2World& world, const b2AABB& box, std::vector<const b2FixtureProxy*>& scratch)
        : mBroadPhase(world.GetContactManager().m_broadPhase), mProxies(scratch) {
        mProxies.clear();
        mBroadPhase.Query(this, box);
    }

    bool QueryCallback(int32 proxyId) {
        mProxies.push_back(static_cast<const b2FixtureProxy*>(mBroadPhase.GetUserData(proxyId)));
        // True asks the tree to go on; false would end the query after the first overlapping box.
        return true;
    }

    void castRay(b2RayCastCallback& callback, const b2Vec2& p1, const b2Vec2& p2) const {
        b2RayCastInput input;
        input.p1 = p1;
        input.p2 = p2;
        input.maxFraction = 1.f;
        for (const b2FixtureProxy* proxy : mProxies) {
            b2RayCastOutput output;
            // The broad-phase only compares boxes, so the exact shape test is done here. It also
            // rejects hits beyond the current maxFraction, which is how clipping by an earlier
            // answer takes effect.
            if (!proxy->fixture->RayCast(&output, input, proxy->childIndex)) continue;
            const float fraction = output.fraction;
            const b2Vec2 point = (1.f - fraction) * p1 + fraction * p2;
            const float value = callback.ReportFixture(proxy->fixture, point, output.normal, fraction);
            if (value == 0.f) return;
            // A negative answer leaves the ray's length alone. GroundProbe answers 1 for bodies
            // with a sprite, so its rays keep their full length throughout.
            if (value > 0.f) input.maxFraction = value;
        }
    }

private:
    const b2BroadPhase& mBroadPhase;
    std::vector<const b2FixtureProxy*>& mProxies;
};

}  // namespace

// Only numbers below 1 are logged; a number past the last level, such as 31, goes back to level 1
// silently. Single digits are padded: 7 ends in "level_07.plhs" and 12 in "level_12.plhs".
std::string GameWorld::getLevelFileName(int level) {
    if (level < 1 || level > kLastLevel) {
        if (level < 1) ENGINE_LOG("GameWorld: stored level %d is not a level; playing level 1", level);
        level = 1;
    }
    if (level <= 9) return "Rallox2_arizona_level_0" + std::to_string(level) + ".plhs";
    return "Rallox2_arizona_level_" + std::to_string(level) + ".plhs";
}

GameWorld* GameWorld::create(bool garage, CarType car) {
    return engine::createAutoreleased<GameWorld>(garage, car);
}

GameWorld* GameWorld::getInstance() {
    return mInstance;
}

GameWorld::GameWorld(bool garage, CarType car) : mData(new GameWorldData(garage, car)) {
    setContentSize(engine::Director::getInstance().getWinSize());

    engine::KeyValueStore* store = engine::KeyValueStore::shared();
    store->setBool(kGarageViewKey, garage);
    store->flush();

    mData->mWorld.reset(new b2World(b2Vec2(0.f, -10.f)));
    mData->mWorld->SetAllowSleeping(true);
    mData->mWorld->SetContinuousPhysics(true);

    const std::string file = garage ? GARAGE_LEVEL_FILE : getLevelFileName(PlayerData::getInstance()->getCurrentLevel());
    mData->mLoader = levels::LevelLoader::create(file);
    mData->mLoader->dontStretchArt();
    mData->mLoader->addObjectsToWorld(mData->mWorld.get(), this);
    std::vector<levels::LoadedSprite*> cars = mData->mLoader->spritesWithTag(CAR_TAG);
    // This choice is provisional: chooseCar replaces it with a car the level names, or
    // init_stuff_helper with the one it assembles. It stays only if neither produces a body.
    if (!cars.empty()) mData->mCar = cars.front();

    mData->mParallaxHelper.reset(ParallaxHelper::createParallaxHelper(this));
    // Needs the loader, the Box2D world and the level's sprites, so it comes after all of them.
    // Updates are scheduled last, when the set-up is complete.
    initStuff();
    scheduleUpdate();
}

GameWorld::~GameWorld() {
    // A newer world may have taken over mInstance before this one dies; the test keeps that newer
    // pointer.
    if (mInstance == this) mInstance = nullptr;
    // The six pairs of front, back and roof with ground and jump are cancelled while the loader
    // can still be reached; mData.reset below lets go of it.
    if (levels::LevelLoader* loader = getLoader()) {
        for (int part : {CAR_FRONT_TAG, CAR_BACK_TAG, CAR_ROOF_TAG})
            for (int ground : {GROUND_TAG, JUMP_TAG}) loader->cancelBeforeSolve(part, ground);
    }
    mGroundSprites.clear();
    mJumpSprites.clear();
    mCoins.clear();
    mCoinsOnTheirWay.clear();
    mShadowSurfaces.clear();
    mBreakableJoints.clear();
    mBreakableBox2dJoints.clear();
    mRetainedSprites.clear();
    // Joints of our own die with the Box2D world; forget them first.
    mBackMotorJoint = mFrontJoint = mFrontJoint2 = nullptr;
    mSlidingJoint = mSlidingJointFront = nullptr;
    mData.reset();
    mStats.reset();
}

levels::LevelLoader* GameWorld::getLoader() const {
    return mData ? mData->mLoader.get() : nullptr;
}

b2World* GameWorld::getWorld() const {
    return mData ? mData->mWorld.get() : nullptr;
}

levels::LoadedSprite* GameWorld::getCar() const {
    return mData ? mData->mCar.get() : nullptr;
}

levels::LoadedSprite* GameWorld::getHood() const {
    return mData ? mData->mHood.get() : nullptr;
}

bool GameWorld::startedAsGarage() const {
    return mData && mData->mGarage;
}

// Without stats, before initStuff has made them or once the destructor has dropped them, the run
// counts as over.
bool GameWorld::isGameOver() const {
    return !mStats || mStats->isGameOver();
}

float GameWorld::getAirTime() const {
    return mData->mAirTime;
}

float GameWorld::getTimeScale() const {
    return mData->mTimeScale;
}

int GameWorld::getCurrentAirtimeCoins() const {
    return mData->mAirTimeCoins;
}

engine::Vec2 GameWorld::getCarStartPoint() const {
    return mData->mCarStartPoint;
}

engine::Vec2 GameWorld::getFinishPoint() const {
    return mData->mFinishPoint;
}

// The items from ENGINE to FLIPS come from the copy taken when the world was set up, so a later
// change in PlayerData does not alter them in this world. Other items are read from PlayerData at
// each call.
int GameWorld::getUpgradeLevel(ShopItem item) const {
    if (item >= ENGINE && item <= FLIPS) return mUpgrades[item];
    return PlayerData::getInstance()->getShopProperty(mCarType, item);
}

float GameWorld::getCarSpeedMph() const {
    levels::LoadedSprite* car = getCar();
    if (!car || !car->getBody()) return 0.f;
    // Metres per second times 3.6 is km/h, and 1.609344 km make a mile: 20 m/s is 72 km/h or about
    // 44.7 mph. The length of the velocity is used, so reversing and falling count as speed too.
    return car->getBody()->GetLinearVelocity().Length() * 3.6f / 1.609344f;
}

float GameWorld::getCarRotation() const {
    levels::LoadedSprite* car = getCar();
    return car ? car->getRotation() : 0.f;
}

// ---- second stage ----

void GameWorld::initStuff() {
    mInstance = this;
    mStats.reset(new SingleRunStats());
    mGameOverTime = 0.f;
    mEndShown = false;
    mRunStarted = false;
    mFrameCounter = 0;
    mStuckFrames = 0;
    const engine::Size win = engine::Director::getInstance().getWinSize();
    // Screen height relative to 320 design units: a window 640 high gives 2. startLevelShowing
    // uses it to keep the flag at the same relative height.
    mScaleFactor = win.height / 320.f;
    // The height is tested first to avoid dividing by zero. The tolerance is tight: 1024 by 768
    // passes, while 1366 by 1024, about 1.33398, does not.
    mFourByThree = win.height > 0.f && std::fabs(win.width / win.height - 1.3333334f) < 0.0001f;

    // Has to run before the car is assembled, because the probe for the start height only knows
    // the ground, jump and shadow sprites in these lists.
    collectLevelLists();

    // The member has to be set before the assembly: placeCarPart, makeSuspension,
    // getCarStartPosition and the garage overlays read mCarType and not a parameter.
    mCarType = chooseCar();
    if (!mLevelMadeCar) init_stuff_helper(mCarType);
    // mUpgrades is filled only after the assembly, which is why the tire friction and suspension
    // code asks PlayerData directly.
    readUpgradeLevels();

    levels::LoadedSprite* car = getCar();
    // The rest of the set-up reads the car. Without one the world still exists, with its lists and
    // stats filled, but no wheel motors, finish point or camera are set here.
    if (!car) {
        ENGINE_REPORT("GameWorld: the level has no car and none could be assembled");
        return;
    }
    mData->mCarStartPoint = car->getPosition();
    std::vector<levels::LoadedSprite*> finishes = getLoader()->spritesWithTag(FINISH_TAG);
    // A level without a finish sprite gets a finish 1000 points to the right of the car at height
    // 0: a car at x 240 gives (1240, 0).
    mData->mFinishPoint = finishes.empty() ? engine::Vec2(car->getPositionX() + 1000.f, 0.f)
                                           : finishes.front()->getPosition();

    registerCollisionChecks();
    findCarShadow();
    mWaitingForFirstTouch = true;
    setUpWheelMotors();
    createTireOverlays();
    // Comes after findCarShadow, since the camera's height is taken from the shadow.
    if (startedAsGarage()) placeGarageCamera();

    // Each NITRO level gives 0.1, so level 5 starts with 0.5. The flame depends on another item:
    // it is made only when the car's NITRO_SYSTEM is above 0.
    mNitroLeft = mUpgrades[NITRO] * 0.1f;
    if (PlayerData::getInstance()->getShopProperty(mCarType, NITRO_SYSTEM) > 0) createNitroFlame();

    mTimeSinceCoin = 0.f;
    mCoinPitch = 1.02f;
    mFrameTimeAccumulator = mFrameTimeAccumulator2 = 0.f;
    if (!startedAsGarage()) {
        stopEngineIdleSound();
        playEngineIdleSound();
    }
    startFire();
    mTakeoffRotation = car->getRotation();

    if (!startedAsGarage()) Audio::getAudio()->playMusic(kRunMusic);
    // When the level has this sprite, startLevelShowing begins its ride here and not at the finish
    // point.
    if (levels::LoadedSprite* flag = getLoader()->spriteWithUniqueName("finish2_512")) {
        mHasFinishFlag = true;
        mFinishFlagPosition = flag->getPosition();
    }
    // The run is silent; the track stays the audio module's current music for coming back from
    // the background.
    if (!startedAsGarage()) Audio::getAudio()->stopMusic();
}

void GameWorld::collectLevelLists() {
    levels::LevelLoader* loader = getLoader();
    auto keep = [this](const std::vector<levels::LoadedSprite*>& sprites) {
        // The member lists hold plain pointers. This extra reference keeps a sprite alive even if
        // it leaves the node tree during the run, so the lists cannot dangle before the destructor
        // clears them.
        for (levels::LoadedSprite* s : sprites) mRetainedSprites.emplace_back(s);
        return sprites;
    };
    mGroundSprites = keep(loader->spritesWithTag(GROUND_TAG));
    mJumpSprites = keep(loader->spritesWithTag(JUMP_TAG));
    mShadowSurfaces = keep(loader->spritesWithTag(SHADOW_SURFACE_TAG));
    // The loop walks tag values, so the wreck tags have to stay one unbroken range from WRECK_TAG
    // to WRECKED_TAG_LAST. Their sprites catch the car's shadow like the real shadow surfaces.
    for (int tag = WRECK_TAG; tag <= WRECKED_TAG_LAST; ++tag) {
        std::vector<levels::LoadedSprite*> more = keep(loader->spritesWithTag(tag));
        mShadowSurfaces.insert(mShadowSurfaces.end(), more.begin(), more.end());
    }
    mCoins = keep(loader->spritesWithTag(DOLLAR_TAG));
    mStats->setPossibleCollectableCoins(static_cast<int>(mCoins.size()));
    for (levels::LoadedJoint* j : loader->jointsWithTag(BREAKABLE_JOINT_TAG)) mBreakableJoints.emplace_back(j);
    rememberBreakableJoints();
}

// A car that the level names comes first, the barracuda before the charger, and sets mLevelMadeCar
// so that initStuff skips the assembly. Otherwise the garage shows the car it was given, or
// CHARGER2 if that is not a valid type, and a run uses the player's selected car.
CarType GameWorld::chooseCar() {
    levels::LevelLoader* loader = getLoader();
    for (auto [name, car] : {std::make_pair("barracuda_middle", BARRACUDA), std::make_pair("charger_middle", CHARGER)}) {
        if (levels::LoadedSprite* own = loader->spriteWithUniqueName(name)) {
            mLevelMadeCar = true;
            setCar(own);
            return car;
        }
    }
    if (startedAsGarage()) return isValidCarType(mData->mCarPassed) ? mData->mCarPassed : CHARGER2;
    return PlayerData::getInstance()->getSelectedCarForRun();
}

void GameWorld::readUpgradeLevels() {
    PlayerData* pd = PlayerData::getInstance();
    // Relies on the shop items from ENGINE to FLIPS being consecutive values that also serve as
    // indexes into mUpgrades.
    for (int item = ENGINE; item <= FLIPS; ++item) mUpgrades[item] = pd->getShopProperty(mCarType, static_cast<ShopItem>(item));
}

void GameWorld::findCarShadow() {
    levels::LevelLoader* loader = getLoader();
    // A shadow with this name is used at the scale the level gave it; only a shadow found by tag
    // is resized for the car below.
    if (levels::LoadedSprite* shadow = loader->spriteWithUniqueName("dodge_shadow")) {
        mCarShadow = shadow;
        return;
    }
    std::vector<levels::LoadedSprite*> shadows = loader->spritesWithTag(CAR_SHADOW_TAG);
    if (shadows.empty()) {
        ENGINE_LOG("GameWorld: %s has no car shadow", loader->getFileName().c_str());
        return;
    }
    levels::LoadedSprite* shadow = shadows.front();
    float sx = 1.f, sy = 0.8f;
    if (mCarType == BARRACUDA || mCarType == CONTINENTAL || mCarType == CHARGER) {
        sx = 1.2f;
    } else if (mCarType == TRUCK) {
        sx = 2.f;
        sy = 1.f;
    }
    // The factors multiply the level's own scale. A shadow at 0.5 by 0.5 becomes 0.6 by 0.4 for
    // the barracuda and 1.0 by 0.5 for the truck.
    shadow->setScale(shadow->getScaleX() * sx, shadow->getScaleY() * sy);
    mCarShadow = shadow;
}

void GameWorld::setUpWheelMotors() {
    levels::LevelLoader* loader = getLoader();
    levels::LoadedJoint* back = loader->jointWithUniqueName("backwheeljoint");
    // For a car from the level the joints are found by name, and the type is tested because the
    // static_cast below would be wrong for another kind of joint. Only the torque limit changes at
    // the rear; whether the motor runs, and how fast, stays as the level has it. The front wheel
    // is left to roll freely.
    if (mLevelMadeCar && back && back->getJoint() && back->getJoint()->GetType() == e_wheelJoint) {
        auto* motor = static_cast<b2WheelJoint*>(back->getJoint());
        motor->SetMaxMotorTorque(40.f);
        mBackMotorJoint = motor;
        levels::LoadedJoint* front = loader->jointWithUniqueName("frontwheeljoint");
        if (front && front->getJoint() && front->getJoint()->GetType() == e_wheelJoint) {
            auto* free = static_cast<b2WheelJoint*>(front->getJoint());
            free->EnableMotor(false);
            free->SetMaxMotorTorque(0.f);
            free->SetMotorSpeed(0.f);
        }
        return;
    }
    // For an assembled car the joints came through setWheelsAndJoints. An enabled motor at speed 0
    // holds the rear wheel with up to 40 of torque until another speed is set.
    if (mBackMotorJoint) {
        mBackMotorJoint->SetMaxMotorTorque(40.f);
        mBackMotorJoint->SetMotorSpeed(0.f);
        mBackMotorJoint->EnableMotor(true);
    }
    if (mFrontJoint) {
        // Replaces the limit of 10 that the assembly gave this joint. The motor stays off, so the
        // limit has no effect until something enables it.
        mFrontJoint->SetMaxMotorTorque(40.f);
        mFrontJoint->SetMotorSpeed(0.f);
        mFrontJoint->EnableMotor(false);
    }
}

// Each tire gets two copies of one picture, a dark overlay and a shadow three z levels lower, both
// at the tire's scale. Index 0 is the back tire and 1 the front; a missing tire leaves its entries
// unset. Grey 150 shows the picture at about 59 percent brightness.
void GameWorld::createTireOverlays() {
    const std::string name = mCarType == BLAZER ? "MonsterTireDark" : "Tire3offroad_2_shadow";
    levels::LoadedSprite* tires[2] = {mBackTire.get(), mFrontTire.get()};
    for (int i = 0; i < 2; ++i) {
        if (!tires[i]) continue;
        levels::LoadedSprite* dark = carSprite(name, true);
        levels::LoadedSprite* shadow = carSprite(name, true);
        if (shadow) {
            shadow->setAnchorPoint({0.5f, 0.5f});
            shadow->setColor({150, 150, 150});
            shadow->setZOrder(shadow->getZOrder() - 3);
            shadow->setScale(tires[i]->getScaleX(), tires[i]->getScaleY());
        }
        if (dark) {
            if (mCarType == BLAZER) {
                dark->setZOrder(dark->getZOrder() - 1);
                dark->setColor({150, 150, 150});
            }
            dark->setScale(tires[i]->getScaleX(), tires[i]->getScaleY());
        }
        mDarkTires[i] = dark;
        mTireShadows[i] = shadow;
    }
}

void GameWorld::placeGarageCamera() {
    const engine::Size win = engine::Director::getInstance().getWinSize();
    levels::LoadedSprite* car = getCar();
    const float shadowY = mCarShadow ? mCarShadow->getPositionY() : car->getPositionY();
    constexpr float s = 2.2f;
    setScale(s);
    // Solves position + 2.2 * x = half the window for the car, and the same for the shadow at 35
    // percent of the height. With a window 480 wide and the car at 120 the position is -24, and
    // -24 + 2.2 * 120 is 240.
    setPosition(s * (win.width * 0.5f / s - car->getPositionX()), s * (win.height * 0.35f / s - shadowY));
}

// ---- assembly ----

levels::LoadedSprite* GameWorld::carSprite(const std::string& name, bool byUniqueNameAsFallback) {
    levels::LevelLoader* loader = getLoader();
    levels::LoadedSprite* sprite = loader->createSpriteFromSheet(name, CARS_SHEET, SHEET_FILE);
    if (!sprite && byUniqueNameAsFallback) {
        levels::LoadedSprite* car = getCar();
        engine::Node* parent = car && car->getParent() ? car->getParent() : loader->getLevelParent();
        sprite = loader->createSpriteWithUniqueName(name, parent);
    }
    return sprite;
}

// Needs the car to be set already. Offsets are in design units: with a device ratio of 2, a car at
// (240, 300) and an offset of (30, -10) put the part at (300, 280). The body is moved as well,
// because joints are measured from bodies and not from sprites.
void GameWorld::placeCarPart(levels::LoadedSprite* sprite, CarPart part) {
    levels::LoadedSprite* car = getCar();
    const float r = getLoader()->getDeviceRatio().x;
    const engine::Vec2 offset = getCarPartPosition(mCarType, part);
    sprite->setRotation(0.f);
    sprite->setPosition(car->getPosition() + offset * r);
    moveBody(sprite, 0.f);
}

// A weld with stiffness is springy in its angle but firm at its anchor. Two of them, anchored at
// the centre of each body, hold the part at two points and so resist turning far better than one.
// They are set to 10 hertz with a damping ratio of 1, so the spring settles without swinging.
void GameWorld::weldCarPart(b2World* world, b2Body* partner, b2Body* part) {
    if (!world || !partner || !part) return;
    b2WeldJointDef first;
    first.Initialize(partner, part, partner->GetWorldCenter());
    b2AngularStiffness(first.stiffness, first.damping, 10.f, 1.f, partner, part);
    first.collideConnected = false;
    world->CreateJoint(&first);
    b2WeldJointDef second;
    second.Initialize(part, partner, part->GetWorldCenter());
    b2AngularStiffness(second.stiffness, second.damping, 10.f, 1.f, part, partner);
    second.collideConnected = false;
    world->CreateJoint(&second);
}

void GameWorld::attachCarPart(levels::LoadedSprite* sprite, CarPart part, float scaleYFactor,
                              levels::LoadedSprite* partner) {
    // Placement has to come first: the weld takes its anchor and rest angle from where the two
    // bodies are when it is made.
    placeCarPart(sprite, part);
    sprite->setScaleY(sprite->getScaleY() * scaleYFactor);
    if (partner) weldCarPart(getWorld(), partner->getBody(), sprite->getBody());
}

b2WheelJoint* GameWorld::makeWheelJoints(levels::LoadedSprite* tire, levels::LoadedSprite* bar, b2WheelJoint** second) {
    *second = nullptr;
    if (!tire || !bar || !tire->getBody() || !bar->getBody()) return nullptr;
    b2Body* a = tire->getBody();
    b2Body* b = bar->getBody();
    b2WheelJoint* joints[2] = {nullptr, nullptr};
    // A wheel joint lets the tire slide only along its own axis. Two joints with different axes
    // share no direction, so the tire can turn but hardly shift against the bar; the visible
    // travel comes from makeSuspension.
    const b2Vec2 axes[2] = {unit(0.5f, -1.f), unit(-0.5f, -1.f)};
    for (int i = 0; i < 2; ++i) {
        b2WheelJointDef def;
        // The tire is body A and the bar body B. Motor speed is B's turning relative to A, so a
        // positive speed turns the tire clockwise, which drives the car to the right.
        def.Initialize(a, b, a->GetWorldCenter(), axes[i]);
        def.enableMotor = false;
        def.maxMotorTorque = 40.f;
        def.motorSpeed = 0.f;
        b2LinearStiffness(def.stiffness, def.damping, 20.f, 0.9f, a, b);
        def.collideConnected = false;
        joints[i] = static_cast<b2WheelJoint*>(getWorld()->CreateJoint(&def));
    }
    *second = joints[1];
    return joints[0];
}

b2PrismaticJoint* GameWorld::makeSuspension(levels::LoadedSprite* bar, float motorForce, float motorSpeed) {
    levels::LoadedSprite* car = getCar();
    if (!bar || !bar->getBody() || !car->getBody()) return nullptr;
    // Travel in design units, like the part offsets: each suspension level adds 0.4 units.
    const int suspension = PlayerData::getInstance()->getShopProperty(mCarType, SUSPENSION);
    // A tampered store can hold a level below -50; travel can shrink to nothing but never turn
    // around, which Box2D refuses outright.
    const float lower = std::min(0.f, (-20.f - 0.4f * static_cast<float>(suspension)) / 32.f);
    b2PrismaticJointDef def;
    // The bar is body A and the car body B, with the axis pointing up, so a negative translation
    // means the car has sunk towards the bar. It can sink as far as the lower limit and not rise
    // above its built position. The motor pushes it back up with at most motorForce, which makes
    // it act as the spring.
    def.Initialize(bar->getBody(), car->getBody(), bar->getBody()->GetWorldCenter(), b2Vec2(0.f, 1.f));
    def.enableLimit = true;
    def.lowerTranslation = lower;
    def.upperTranslation = 0.f;
    def.enableMotor = true;
    def.maxMotorForce = motorForce;
    def.motorSpeed = motorSpeed;
    def.collideConnected = false;
    auto* first = static_cast<b2PrismaticJoint*>(getWorld()->CreateJoint(&def));
    // CreateJoint copies what it needs from the definition, so these changes do not reach the
    // first joint. The second one repeats the axis and limits with its motor off; only the first
    // is returned, as it is the one that carries the load.
    def.enableMotor = false;
    def.maxMotorForce = 1.f;
    def.motorSpeed = 1.f;
    getWorld()->CreateJoint(&def);
    return first;
}

void GameWorld::init_stuff_helper(CarType car) {
    levels::LevelLoader* loader = getLoader();
    const float r = loader->getDeviceRatio().x;
    const std::string prefix = getCarSpritePrefix(car);
    const engine::Size win = engine::Director::getInstance().getWinSize();
    const bool garage = startedAsGarage();

    // 1. The body, dropped above the ground at a quarter of the window.
    levels::LoadedSprite* body = loader->createSpriteFromSheet(prefix + "middle", CARS_SHEET, SHEET_FILE);
    if (!body) {
        ENGINE_REPORT("GameWorld: the sheet has no body for " + prefix);
        return;
    }
    // Only x is decided here: a window 480 wide gives 120. getCarStartPosition writes y and leaves
    // x alone.
    engine::Vec2 start(win.width * 0.25f, 0.f);
    getCarStartPosition(start);
    body->setRotation(0.f);
    body->setPosition(start);
    moveBody(body, 0.f);
    body->setTag(CAR_TAG);
    // From here on getCar() is this body. Every part below is placed relative to it, so no part
    // may be placed earlier.
    setCar(body);

    // 2-4. Hood, trunk and roof, welded to the body.
    levels::LoadedSprite* hood = loader->createSpriteFromSheet(prefix + "front", CARS_SHEET, SHEET_FILE);
    if (hood) {
        hood->setTag(CAR_FRONT_TAG);
        attachCarPart(hood, FRONT, 1.f, body);
        setHood(hood);
    }
    levels::LoadedSprite* trunk = loader->createSpriteFromSheet(prefix + "back", CARS_SHEET, SHEET_FILE);
    if (trunk) {
        trunk->setTag(CAR_BACK_TAG);
        attachCarPart(trunk, BACK, car == BARRACUDA ? 0.98f : 1.f, body);
        mTrunk = trunk;
    }
    levels::LoadedSprite* roof = loader->createSpriteFromSheet(prefix + "roof", CARS_SHEET, SHEET_FILE);
    if (roof) {
        roof->setTag(CAR_ROOF_TAG);
        attachCarPart(roof, ROOF, 1.f, body);
        mRoof = roof;
    }
    createExtraGraphics(car, body, loader);

    // 5. The garage shows the whole-car picture over the parts.
    if (garage) {
        if (levels::LoadedSprite* whole = loader->createSpriteFromSheet(prefix + "whole", CARS_SHEET, SHEET_FILE)) {
            // Removing the sprite from its parent could drop the last reference to it; this one
            // keeps it alive until the body takes it as a child.
            engine::RefPtr<levels::LoadedSprite> keep(whole);
            whole->removeFromParentAndCleanup(false);
            body->addChild(whole);
            body->setZOrder(16);
            const engine::Vec2 t = getCarTopDecorationPosition(car);
            whole->setPosition(body->getContentSize().width * t.x, body->getContentSize().height * t.y);
            // A child is drawn with its parent's scale on top of its own, so that scale is divided
            // out: 0.6 on a body at 0.5 becomes 1.2 and still shows as 0.6.
            whole->setScale(whole->getScaleX() / body->getScaleX(), whole->getScaleY() / body->getScaleY());
            setWholeCarGraphics(whole);
        }
    }

    // 6-8. Wheel wells: pictures only, their bodies never collide.
    levels::LoadedSprite* backWell = loader->createSpriteFromSheet("barracuda_takarengaspaikka", CARS_SHEET, SHEET_FILE);
    if (backWell) {
        attachCarPart(backWell, BACK_TIRE_PLACE, 1.f, body);
        makeSensors(backWell);
        float wellScale = car == CHARGER2 ? 1.2f : car == CAMARO ? 1.3f : car == HOTROD ? 1.35f : 1.f;
        backWell->setScale(backWell->getScaleX() * wellScale, backWell->getScaleY() * wellScale);
        if (car == TRUCK) backWell->setVisible(false);
        backWell->setColor({0, 0, 0});
        mBackWell = backWell;
    }
    if (hood) {
        levels::LoadedSprite* frontWell =
            loader->createSpriteFromSheet("barracuda_eturengaspaikka", CARS_SHEET, SHEET_FILE);
        if (frontWell) {
            // Welded to the hood and not to the body, so it moves with the hood and is made only
            // when there is one.
            attachCarPart(frontWell, FRONT_TIRE_PLACE, 1.f, hood);
            makeSensors(frontWell);
            if (car == CAMARO) frontWell->setScale(frontWell->getScaleX() * 1.3f);
            frontWell->setColor({0, 0, 0});
            mFrontWell = frontWell;
        }
    }
    if (backWell && (car == CHARGER2 || car == HOTROD || car == BLAZER)) {
        if (levels::LoadedSprite* base = loader->createSpriteFromSheet("blazer_base", CARS_SHEET, SHEET_FILE)) {
            engine::RefPtr<levels::LoadedSprite> keep(base);
            base->removeFromParentAndCleanup(false);
            // Divides by the well's scale after the enlargement for the car above, so this has to
            // stay below that step. As with the whole-car picture, the reference keeps the sprite
            // alive between its two parents.
            base->setScale(base->getScaleX() / backWell->getScaleX(), base->getScaleY() / backWell->getScaleY());
            backWell->addChild(base);
            const float f = car == BLAZER ? 0.3f : 0.1f;
            base->setPosition(backWell->getContentSize().width * 1.6f, -backWell->getContentSize().height * f);
        }
    }

    // 9-10. Tires.
    const bool offroad = car == CHARGER2 || car == HOTROD;
    const std::string backTireName = offroad ? "Tire3offroad_2" : car == BLAZER ? "MonsterTire" : "Tire1_2_size";
    const std::string frontTireName = offroad ? "Tire3offroad_2" : car == BLAZER ? "MonsterTire" : "Tire1_size";
    const int tires = PlayerData::getInstance()->getShopProperty(car, TIRES);
    levels::LoadedSprite* backTire = loader->createSpriteFromSheet(backTireName, CARS_SHEET, SHEET_FILE);
    if (backTire) {
        placeCarPart(backTire, BACK_TIRE);
        backTire->setTag(BACK_TIRE_TAG);
        if (b2Body* b = backTire->getBody(); b && b->GetFixtureList()) {
            // The grip of the driven wheel grows with the TIRES level. At level 4 the off-road
            // tires get 1.2, the BLAZER 0.34 and the other cars 1.6.
            float friction = offroad ? 1.f + 0.05f * tires : car == BLAZER ? 0.3f + 0.01f * tires : 1.f + 0.15f * tires;
            b->GetFixtureList()->SetFriction(friction);
            b->GetFixtureList()->SetRestitution(0.0001f);
        }
        backTire->setZOrder(20);
    }
    levels::LoadedSprite* frontTire = carSprite(frontTireName, true);
    if (frontTire) {
        placeCarPart(frontTire, FRONT_TIRE);
        frontTire->setTag(FRONT_TIRE_TAG);
        // Only the bounce is changed at the front; the friction stays as the sheet defines it.
        if (b2Body* b = frontTire->getBody(); b && b->GetFixtureList()) b->GetFixtureList()->SetRestitution(0.0001f);
        frontTire->setZOrder(20);
    }

    // 11-13. Rear support bar, its wheel joints and its suspension.
    float scale = 1.f, angle = 0.f;
    levels::LoadedSprite* backBar = carSprite("tukipalkki", true);
    if (backBar) {
        backBar->setVisible(false);
        getSupportScaleAndAngle(car, BACK_SUPPORT, scale, angle);
        backBar->setScaleX(backBar->getScaleX() * scale);
        const engine::Vec2 offset = getCarPartPosition(car, BACK_SUPPORT);
        // Sprites turn clockwise in degrees and bodies counter-clockwise in radians. An angle of
        // 10 gives the sprite 350 and the body about +0.175, which is the same tilt.
        backBar->setRotation(360.f - angle);
        backBar->setPosition(body->getPositionX() - 0.02f + r * offset.x, body->getPositionY() + r * offset.y);
        moveBody(backBar, angle * b2_pi / 180.f);
        makeSensors(backBar);
        mBackSupport = backBar;
    }
    b2WheelJoint* backJoint2 = nullptr;
    b2WheelJoint* backMotor = makeWheelJoints(backTire, backBar, &backJoint2);
    if (backMotor) backMotor->SetMaxMotorTorque(40.f);
    const float backForce = car == TRUCK ? 7.f : car == BLAZER ? 6.5f : 4.5f;
    const float backSpeed = car == TRUCK ? 2.f : car == BLAZER ? 1.7f : 1.5f;
    setSlidingJoint(makeSuspension(backBar, backForce, backSpeed));

    // 14-15. Front support bar and its wheel joints.
    scale = 1.f;
    angle = 0.f;
    levels::LoadedSprite* frontBar = carSprite("tukipalkki", true);
    if (frontBar) {
        frontBar->setVisible(false);
        getSupportScaleAndAngle(car, FRONT_SUPPORT, scale, angle);
        frontBar->setScaleX(frontBar->getScaleX() * scale);
        placeCarPart(frontBar, FRONT_SUPPORT);
        frontBar->setRotation(angle);
        // placeCarPart left the body at angle 0, so it is moved again with the real angle. The
        // front bar leans the other way from the rear one: 10 turns the sprite by +10 and the body
        // by about -0.175.
        moveBody(frontBar, -angle * b2_pi / 180.f);
        mFrontSupport = frontBar;
    }
    b2WheelJoint* frontJoint2 = nullptr;
    b2WheelJoint* frontJoint = makeWheelJoints(frontTire, frontBar, &frontJoint2);
    if (frontJoint) frontJoint->SetMaxMotorTorque(10.f);

    // 16. Tire glows, shown when a tire burns.
    const std::string backGlowName = car == BLAZER ? "Tire3offroad_2_hohde" : "Tire1_2_size_hohde";
    const std::string frontGlowName = car == BLAZER ? "Tire3offroad_2_hohde" : "Tire1_size_hohde";
    levels::LoadedSprite* backGlow = carSprite(backGlowName, true);
    levels::LoadedSprite* frontGlow = carSprite(frontGlowName, true);
    if (backGlow && backTire) backGlow->setScale(backTire->getScaleX(), backTire->getScaleY());
    if (frontGlow && frontTire) frontGlow->setScale(frontTire->getScaleX(), frontTire->getScaleY());
    // Stores the tires in members, which the collision groups, the tint and later the tire
    // overlays read, so it has to come before them.
    setWheelsAndJoints(backTire, frontTire, backMotor, frontJoint, backGlow, frontGlow, frontJoint2);

    // 17. Front suspension.
    setSlidingJointFront(makeSuspension(frontBar, car == TRUCK ? 45.f : 4.f, car == TRUCK ? 15.f : 1.f));

    // 18. The car's own parts never collide with one another.
    setCollisionGroupsAndDamping();

    // 19. A car the player does not have is shown dark.
    tintLockedCar();

    // 20. The truck's exhaust leaves at its rear top.
    if (car == TRUCK) {
        if (levels::LoadedSprite* pipe = loader->createSpriteFromSheet("exhaustpipeout", CARS_SHEET, SHEET_FILE)) {
            pipe->setPosition(body->getPositionX() + body->getScaleX() * body->getContentSize().width * 0.08f,
                              body->getPositionY() + body->getScaleY() * body->getContentSize().height * 1.2f);
            moveBody(pipe, 0.f);
            // The hidden pipe is welded on so that its position follows the body through every
            // move and tilt.
            weldCarPart(getWorld(), body->getBody(), pipe->getBody());
            pipe->setVisible(false);
            setExhaustPipe(pipe);
        }
    }

    // 21. The garage's high-resolution pictures of this car take the parts' place.
    if (garage && car == CHARGER2) {
        for (levels::LoadedSprite* s : {mTrunk.get(), body, hood, mRoof.get(), mWholeCar.get()})
            if (s) s->setOpacity(0);
    }
}

void GameWorld::setCollisionGroupsAndDamping() {
    levels::LoadedSprite* body = getCar();
    levels::LoadedSprite* hood = getHood();
    for (levels::LoadedSprite* s : {mBackTire.get(), mFrontTire.get(), body, hood, mTrunk.get(), mRoof.get()}) {
        forEachFixture(s, [](b2Fixture* f) {
            b2Filter filter = f->GetFilterData();
            // Fixtures that share a negative group index never collide, whatever their categories
            // say. The filter is written back with SetFilterData because that also makes Box2D
            // check existing contacts again.
            filter.groupIndex = -1;
            f->SetFilterData(filter);
        });
    }
    for (levels::LoadedSprite* s : {body, hood, mTrunk.get(), mRoof.get()})
        forEachFixture(s, [](b2Fixture* f) { f->SetRestitution(0.01f); });
    std::vector<levels::LoadedSprite*> damped = {body};
    if (hood) damped.insert(damped.end(), {hood, mTrunk.get(), mRoof.get()});
    for (levels::LoadedSprite* s : damped) {
        if (!s || !s->getBody()) continue;
        s->getBody()->SetLinearDamping(0.1f);
        s->getBody()->SetAngularDamping(0.05f);
    }
}

void GameWorld::tintLockedCar() {
    if (!PlayerData::getInstance()->isCarLocked(mCarType)) return;
    const engine::Color3B dark(80, 80, 80);
    // The whole-car picture covers the parts, so when it exists it alone is darkened; otherwise
    // the parts are. The tires are separate from that picture and are darkened in both cases. A
    // value of 80 leaves about 31 percent of the brightness.
    if (mWholeCar) {
        mWholeCar->setColor(dark);
    } else {
        for (levels::LoadedSprite* s : {getHood(), mTrunk.get(), mRoof.get(), getCar()})
            if (s) s->setColor(dark);
    }
    if (mBackTire) mBackTire->setColor(dark);
    if (mFrontTire) mFrontTire->setColor(dark);
}

// ---- setters ----

void GameWorld::setCar(levels::LoadedSprite* car) {
    mData->mCar = car;
}

void GameWorld::setHood(levels::LoadedSprite* hood) {
    mData->mHood = hood;
}

void GameWorld::setWheelsAndJoints(levels::LoadedSprite* backTire, levels::LoadedSprite* frontTire,
                                   b2WheelJoint* backMotorJoint, b2WheelJoint* frontJoint,
                                   levels::LoadedSprite* backGlow, levels::LoadedSprite* frontGlow,
                                   b2WheelJoint* frontJoint2) {
    mBackTire = backTire;
    mFrontTire = frontTire;
    // The joints belong to the Box2D world; these are plain pointers, which is why the destructor
    // clears them before the world goes.
    mBackMotorJoint = backMotorJoint;
    mFrontJoint = frontJoint;
    mFrontJoint2 = frontJoint2;
    mBackGlow = backGlow;
    mFrontGlow = frontGlow;
    if (backGlow) {
        // The glow has to lie just above its tire: the assembly puts tires at 20, so it goes to
        // 21. It stays hidden until the tire burns.
        if (backTire) backGlow->setZOrder(backTire->getZOrder() + 1);
        backGlow->setVisible(false);
    }
    if (frontGlow) {
        if (frontTire) frontGlow->setZOrder(frontTire->getZOrder() + 1);
        frontGlow->setVisible(false);
    }
}

void GameWorld::setExhaustPipe(levels::LoadedSprite* pipe) {
    mExhaustPipe = pipe;
}

void GameWorld::addGarageOverlay(engine::RefPtr<engine::Sprite>& overlay, const std::string& file,
                                 levels::LoadedSprite* source, const engine::Vec2& anchor, int z) {
    levels::LoadedSprite* car = getCar();
    if (!car || !source) return;
    engine::Sprite* picture = engine::Sprite::create(file);
    // An empty picture is refused as well as a missing one, because its width is the divisor of
    // the scale below.
    if (!picture || picture->getContentSize().width <= 0.f) return;
    picture->setAnchorPoint(anchor);
    picture->setPosition(car->getPosition());
    picture->setRotation(car->getRotation());
    // Makes the picture as wide as the source appears on the car. A source 400 wide at 0.5 on a
    // car at 0.5 shows 100 points; a picture 1000 wide then gets 0.1. The overlay is a child of
    // the world, placed once, and does not follow the car.
    picture->setScale(source->getContentSize().width * source->getScaleX() * car->getScaleX() /
                      picture->getContentSize().width);
    addChild(picture, z);
    overlay = picture;
}

void GameWorld::setEngineGraphics(levels::LoadedSprite* sprite) {
    mEngineGraphics = sprite;
    if (!startedAsGarage() || mCarType != CHARGER2) return;
    const int engineLevel = PlayerData::getInstance()->getShopProperty(mCarType, ENGINE);
    if (engineLevel < 1 || engineLevel > 3) return;
    // The overlay's anchor sits on the car's centre, so values outside 0 to 1 move the picture
    // away from it: (-0.52, -0.47) puts its lower-left corner 0.52 of its width to the right and
    // 0.47 of its height above.
    const engine::Vec2 anchor = engineLevel == 3 ? engine::Vec2(-0.456f, -0.235f) : engine::Vec2(-0.52f, -0.47f);
    addGarageOverlay(mEngineOverlay, "shop/eng" + std::to_string(engineLevel) + ".png", sprite, anchor, 101);
}

void GameWorld::setExhaustGraphics(levels::LoadedSprite* sprite) {
    mExhaustGraphics = sprite;
    if (!startedAsGarage() || mCarType != CHARGER2) return;
    const int exhaustLevel = PlayerData::getInstance()->getShopProperty(mCarType, EXHAUST);
    // Files and anchors are both indexed by level minus 1 and have to stay in step. The file
    // numbers do not follow the levels: level 1 shows exhaust3.png, level 2 exhaust1.png and level
    // 3 exhaust2.png.
    static const char* const files[3] = {"shop/exhaust3.png", "shop/exhaust1.png", "shop/exhaust2.png"};
    static const engine::Vec2 anchors[3] = {{-1.5f, 1.f}, {-0.48f, 1.1f}, {0.365f, 1.78f}};
    if (exhaustLevel < 1 || exhaustLevel > 3) return;
    addGarageOverlay(mExhaustOverlay, files[exhaustLevel - 1], sprite, anchors[exhaustLevel - 1], 101);
}

void GameWorld::setWholeCarGraphics(levels::LoadedSprite* sprite) {
    mWholeCar = sprite;
    if (!startedAsGarage() || mCarType != CHARGER2) return;
    // Drawn at 100, one below the engine and exhaust overlays at 101, so that those stay visible
    // on top.
    addGarageOverlay(mWholeCarOverlay, "cars/charger2.png", sprite, {0.5f, 0.5f}, 100);
}

// ---- probes ----

void GameWorld::getCarStartPosition(engine::Vec2& point) {
    const float r = getLoader()->getDeviceRatio().y;
    const float k = r <= 1.f ? 2.f : 1.f;
    const float height = mCarType == TRUCK ? 3.5f : mCarType == BLAZER ? 4.35f : 4.1f;
    engine::Vec2 hit;
    float angle = 0.f;
    // Probes from high above the ground at x 0.5 metres. A device ratio of 1 doubles the height,
    // so ratios 1 and 2 both start most cars' probes at 8.2 metres, and the truck's at 7.
    getShadowPositionAndAngle(b2Vec2(0.5f, r * k * height), hit, angle, true);
    // The hit already includes the nudge of 5 points, so the car starts 145 points above the
    // surface and drops onto it.
    point.y = hit.y + 140.f;
}

void GameWorld::getShadowPositionAndAngle(b2Vec2 p, engine::Vec2& point, float& angle, bool startPosition) {
    GroundProbe probe(mJumpSprites, mGroundSprites, mShadowSurfaces);
    const b2Vec2 end = p - b2Vec2(0.f, kProbeLength);
    // A ray from a NaN or infinite point, or without a world, is not cast. The probe then holds no
    // hit and the answer is simply the far end of the probe.
    if (b2World* world = getWorld(); world && std::isfinite(p.x) && std::isfinite(p.y)) world->RayCast(&probe, p, end);
    shadowFromProbe(probe, p, getLoader(), getCar(), startPosition, point, angle);
}

void GameWorld::getShadowPositionsAndAngles(const b2Vec2* from, int count, engine::Vec2* points, float* angles) {
    if (count <= 0) return;
    b2World* world = getWorld();
    bool finite = world != nullptr;
    b2AABB box;
    // The box grows from the first point, so the empty case has to leave before this. Points (10,
    // 5) and (12, 6) give a box from (10, -10) to (12, 6), which contains both rays in full, as
    // ProbeCandidates requires.
    box.lowerBound = from[0] - b2Vec2(0.f, kProbeLength);
    box.upperBound = from[0];
    for (int i = 0; i < count; ++i) {
        finite = finite && std::isfinite(from[i].x) && std::isfinite(from[i].y);
        box.lowerBound = b2Min(box.lowerBound, from[i] - b2Vec2(0.f, kProbeLength));
        box.upperBound = b2Max(box.upperBound, from[i]);
    }
    // One bad coordinate would spoil the shared box for every ray, so the points are then probed
    // one by one and the good ones still get proper answers.
    if (!finite) {
        for (int i = 0; i < count; ++i) getShadowPositionAndAngle(from[i], points[i], angles[i], false);
        return;
    }
    const ProbeCandidates candidates(*world, box, mProbeScratch);
    for (int i = 0; i < count; ++i) {
        // A fresh probe for each ray; a reused one would carry the closest hits of the previous
        // ray into this one.
        GroundProbe probe(mJumpSprites, mGroundSprites, mShadowSurfaces);
        candidates.castRay(probe, from[i], from[i] - b2Vec2(0.f, kProbeLength));
        shadowFromProbe(probe, from[i], getLoader(), getCar(), false, points[i], angles[i]);
    }
}

// ---- intro ----

void GameWorld::startLevelShowing() {
    // The garage and a world without a car get no intro, and mIntroPlaying is left as it was.
    if (startedAsGarage() || !getCar()) return;
    mIntroPlaying = true;
    VUU::setDefaultFont(kIntroFont);
    // Without a listener, or if it gives no parent, the captions are left out but the camera ride
    // still plays.
    engine::Node* parent = mListener ? mListener->getIntroLabelParent() : nullptr;
    if (parent) {
        static const char* const keys[3] = {"thegoal", "thejump", "thecar"};
        for (int i = 0; i < 3; ++i) {
            engine::LabelBMFont* label = VUU::addLabel(parent, Localization::getStr(keys[i]), {0.5f, 0.5f},
                                                       {0.5f, 0.5f}, engine::Size(0.5f, 0.2f), 100, false);
            mData->mIntroLabels[i] = label;
            if (!label) continue;
            if (i == 0) {
                label->runAction(engine::Sequence::create(engine::DelayTime::create(0.6f), engine::FadeOut::create(0.9f)));
            } else {
                label->setOpacity(0);
                // The captions follow one another: the first is gone at 1.5 seconds, the second
                // fades in from 2.1 and is gone at 4.1, the third runs from 4.5 to 7.1. With a
                // jump the ride takes 6 seconds, so the last caption is still fading when it ends.
                const float delay = i == 1 ? 2.1f : 4.5f;
                const float fadeOut = i == 1 ? 0.9f : 1.5f;
                label->runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::FadeIn::create(0.9f),
                                                          engine::DelayTime::create(0.2f),
                                                          engine::FadeOut::create(fadeOut)));
            }
        }
    }

    const engine::Size win = engine::Director::getInstance().getWinSize();
    const engine::Vec2 flag = mHasFinishFlag ? mFinishFlagPosition : getFinishPoint();
    // Shifts the world so that the flag stands 200 points from the left edge and 128 design units
    // up. A flag at x 3000 gives x -2800; a window 640 high puts it at height 256.
    setPosition(200.f - flag.x, mScaleFactor * 128.f - flag.y);
    std::vector<engine::FiniteTimeAction*> ride;
    // A level without jumps skips this stop, and the ride is one move of 3 seconds straight back
    // to the start.
    if (!mJumpSprites.empty()) {
        const engine::Vec2 jump = mJumpSprites.front()->getPosition();
        ride.push_back(engine::EaseInOut::create(
            engine::MoveTo::create(3.f, {win.width * 0.5f - jump.x, win.height * 0.25f - jump.y}), 2.f));
    }
    ride.push_back(engine::EaseInOut::create(engine::MoveTo::create(3.f, {0.f, 0.f}), 2.f));
    // Last in the sequence, so mIntroPlaying stays true until the world is back at the origin.
    ride.push_back(engine::CallFunc::create([this]() { endIntro(); }));
    runAction(engine::Sequence::create(ride));
}

void GameWorld::endIntro() {
    mIntroPlaying = false;
}
