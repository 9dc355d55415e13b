#pragma once
// The world of a run, or of the garage view behind the shop: one level from the level loader, one
// vehicle assembled from the catalogue's tables, a Box2D world stepped exactly 1/60 s per frame,
// and the driving model on top (pedals, motor, suspension, air control, wear, the end of a run).
//
// The screen that shows the world listens to it through IGameWorldListener. The last world built
// is GameWorld::getInstance() until it goes.
#include <box2d/box2d.h>

#include <memory>
#include <string>
#include <vector>

#include "CarPart.h"
#include "CarType.h"
#include "HowPlayerDied.h"
#include "Layer.h"
#include "LevelLoader.h"
#include "Ref.h"
#include "ShopItem.h"

class GameWorldData;
class IGameWorldListener;
class SingleRunStats;

namespace engine {
class FiniteTimeAction;
class ParticleSystem;
class Sprite;
}  // namespace engine

class GameWorld : public engine::Layer {
public:
    // Factors of the rear and front suspension motor force in the driving step.
    static float getMaxSlidingJointForceBack(CarType car);
    static float getMaxSlidingJointForceFront(CarType car);

    // The level file of a run at the given level. Levels above 30 fall back to level 1, and so do
    // levels below 1 (a stored level can only be that low when the store was tampered with).
    static std::string getLevelFileName(int level);
    static const char* const GARAGE_LEVEL_FILE;
    static const char* const SHEET_FILE;
    static const char* const CARS_SHEET;
    // Simulated time per frame, whatever the frame time is.
    static constexpr float PHYSICS_STEP = 1.f / 60.f;

    // A run (garage false: the car comes from the player data, 'car' is ignored) or the garage view
    // of 'car'. Builds, assembles and schedules the world. Autoreleased.
    static GameWorld* create(bool garage, CarType car);
    GameWorld(bool garage, CarType car);
    ~GameWorld() override;

    // The world built last, or null once it is gone.
    static GameWorld* getInstance();

    void setListener(IGameWorldListener* listener) { mListener = listener; }
    IGameWorldListener* getListener() const { return mListener; }

    levels::LevelLoader* getLoader() const;
    b2World* getWorld() const;
    levels::LoadedSprite* getCar() const;
    levels::LoadedSprite* getHood() const;
    CarType getCarType() const { return mCarType; }
    SingleRunStats* getSingleRunStats() const { return mStats.get(); }
    bool startedAsGarage() const;
    // True also when there are no statistics.
    bool isGameOver() const;

    // Setters the assembly calls.
    void setCar(levels::LoadedSprite* car);
    void setHood(levels::LoadedSprite* hood);
    void setWheelsAndJoints(levels::LoadedSprite* backTire, levels::LoadedSprite* frontTire, b2WheelJoint* backMotorJoint,
                            b2WheelJoint* frontJoint, levels::LoadedSprite* backGlow, levels::LoadedSprite* frontGlow,
                            b2WheelJoint* frontJoint2);
    void setSlidingJoint(b2PrismaticJoint* joint) { mSlidingJoint = joint; }
    void setSlidingJointFront(b2PrismaticJoint* joint) { mSlidingJointFront = joint; }
    void setExhaustPipe(levels::LoadedSprite* pipe);
    void setEngineGraphics(levels::LoadedSprite* sprite);
    void setExhaustGraphics(levels::LoadedSprite* sprite);
    void setWholeCarGraphics(levels::LoadedSprite* sprite);

    // The level intro: captions on the listener's node and a camera ride from the finish flag
    // over the first jump back to the start. The first touch ends it.
    void startLevelShowing();

    // Ground probes. The start position keeps point.x and puts y 140 points above the ground
    // found under the start; the shadow probe casts 15 m down from p (metres) and gives the hit
    // in points, nudged, with the ground's angle in degrees.
    void getCarStartPosition(engine::Vec2& point);
    void getShadowPositionAndAngle(b2Vec2 p, engine::Vec2& point, float& angle, bool startPosition);
    // The same for several probes close together (not from the start position), with one walk of
    // the broad-phase tree for all of them: the car's shadow casts five a hair apart every frame.
    void getShadowPositionsAndAngles(const b2Vec2* from, int count, engine::Vec2* points, float* angles);

    // The frame step.
    void update(float dt) override;

    // Pedals: a touch in the right half of the window is gas, anything else brake. Points in
    // window coordinates with the origin bottom left.
    void touchBegan(const engine::Vec2& point);
    void touchEnded(const engine::Vec2& point);
    void setNitroBoost(bool on);
    float getNitroLeft() const { return mNitroLeft; }
    int getCurrentAirtimeCoins() const;
    // Pausing skips the camera, the physics and everything after them; it stops the layer's actions.
    void setPaused(bool paused);
    bool isPaused() const { return mPaused; }
    // Stores the nitro left, in tenths rounded up, as the car's NITRO level.
    void applyNitroLevel();
    // Ends the run once; later calls do nothing.
    void endGameWithReason(HowPlayerDied reason);

    void playEngineGasSound();
    void playEngineGasReleaseSound();
    void playEngineAccSound();
    void playEngineIdleSound();
    void stopEngineIdleSound();
    void stopEngineAccSound();

    // Ground and air, also called by the tire and body contacts.
    void handleGroundTouch();
    void handleGroundRelease();

    // What the HUD, a bot and the tests read.
    float getMotorSpeed() const { return mMotorSpeed; }
    bool isGasPressed() const { return mGasPressed; }
    bool isBrakePressed() const { return mBrakePressed; }
    bool isBothPressed() const { return mBothPressed; }
    bool isOnGround() const { return mOnGround; }
    bool isInAir() const { return mInAir; }
    bool isNitroOn() const { return mNitroOn; }
    bool isSkidding() const { return mSkidding; }
    bool isRunStarted() const { return mRunStarted; }
    bool isWaitingForFirstTouch() const { return mWaitingForFirstTouch; }
    bool isIntroPlaying() const { return mIntroPlaying; }
    float getRotationInput() const { return mRotationInput; }
    float getTakeoffRotation() const { return mTakeoffRotation; }
    int getFlipCount() const { return mFlipCount; }
    int getStuckFrames() const { return mStuckFrames; }
    int getFrameCounter() const { return mFrameCounter; }
    float getGameOverTime() const { return mGameOverTime; }
    float getAirTime() const;
    float getTimeScale() const;
    // Car speed in mph and rotation in degrees, clockwise.
    float getCarSpeedMph() const;
    float getCarRotation() const;
    engine::Vec2 getCarStartPoint() const;
    engine::Vec2 getFinishPoint() const;
    engine::Vec2 getCarPositionAtGameOver() const { return mCarPositionAtGameOver; }
    int getUpgradeLevel(ShopItem item) const;
    float getScaleFactor() const { return mScaleFactor; }
    bool isFourByThree() const { return mFourByThree; }

    levels::LoadedSprite* getBackTire() const { return mBackTire.get(); }
    levels::LoadedSprite* getFrontTire() const { return mFrontTire.get(); }
    levels::LoadedSprite* getBackSupport() const { return mBackSupport.get(); }
    levels::LoadedSprite* getFrontSupport() const { return mFrontSupport.get(); }
    levels::LoadedSprite* getBackTireGlow() const { return mBackGlow.get(); }
    levels::LoadedSprite* getFrontTireGlow() const { return mFrontGlow.get(); }
    levels::LoadedSprite* getExhaustPipe() const { return mExhaustPipe.get(); }
    levels::LoadedSprite* getEngineGraphics() const { return mEngineGraphics.get(); }
    levels::LoadedSprite* getExhaustGraphics() const { return mExhaustGraphics.get(); }
    levels::LoadedSprite* getWholeCarGraphics() const { return mWholeCar.get(); }
    engine::Sprite* getWholeCarOverlay() const { return mWholeCarOverlay.get(); }
    engine::Sprite* getEngineOverlay() const { return mEngineOverlay.get(); }
    engine::Sprite* getExhaustOverlay() const { return mExhaustOverlay.get(); }
    levels::LoadedSprite* getCarShadow() const { return mCarShadow.get(); }
    b2WheelJoint* getBackMotorJoint() const { return mBackMotorJoint; }
    b2WheelJoint* getFrontJoint() const { return mFrontJoint; }
    b2WheelJoint* getFrontJoint2() const { return mFrontJoint2; }
    b2PrismaticJoint* getSlidingJoint() const { return mSlidingJoint; }
    b2PrismaticJoint* getSlidingJointFront() const { return mSlidingJointFront; }
    const std::vector<levels::LoadedSprite*>& getGroundSprites() const { return mGroundSprites; }
    const std::vector<levels::LoadedSprite*>& getJumpSprites() const { return mJumpSprites; }
    const std::vector<levels::LoadedSprite*>& getCoinSprites() const { return mCoins; }
    const std::vector<levels::LoadedSprite*>& getShadowSurfaces() const { return mShadowSurfaces; }
    size_t getBreakableJointCount() const { return mBreakableJoints.size(); }

    // Welds 'part' to 'partner' as every rigid car part is held: two soft welds (10 Hz, damping
    // ratio 1), one anchored at each body's centre, the bodies not colliding with each other.
    static void weldCarPart(b2World* world, b2Body* partner, b2Body* part);

    // Contact handlers; the loader calls them inside the physics step.
    enum CarCollisionType { FRONT_HIT = 0, BACK_HIT = 1, ROOF_HIT = 2 };
    void preCollisionBetweenCarFrontAndGround(levels::ContactInfo* contact);
    void preCollisionBetweenCarBackAndGround(levels::ContactInfo* contact);
    void preCollisionBetweenCarRoofAndGround(levels::ContactInfo* contact);
    void preCollisionBetweenCarOrTireAndBox(levels::ContactInfo* contact);
    void preCollisionBetweenTireAndWreck(levels::ContactInfo* contact);
    void preCollisionBetweenTireAndWreckedWreck(levels::ContactInfo* contact);
    void preCollisionBetweenCarAndDollar(levels::ContactInfo* contact);
    void collisionBetweenCarAndFinish(levels::ContactInfo* contact);
    void preCollisionBetweenBackTireAndFire(levels::ContactInfo* contact);
    void preCollisionBetweenFrontTireAndFire(levels::ContactInfo* contact);
    void preCollisionBetweenTireAndGround(levels::ContactInfo* contact);
    void preCollisionBetweenFrontTireAndGround(levels::ContactInfo* contact);
    void ignoreContact(levels::ContactInfo* contact);
    void createCarCollisionEffect(levels::ContactInfo* contact, CarCollisionType type);
    void throwDollarToTheSky(levels::LoadedSprite* coin, bool countIt);
    float calculateDeviceSpecificDestructionCoef(float impulse) const;
    float getCoinPitch() const { return mCoinPitch; }
    int getCoinCounter() const { return mCoinCounter; }
    int getWreckStage(CarCollisionType type) const { return mWreckStages[type]; }
    size_t getPendingBreakCount() const { return mWrecksToCreate.size(); }
    bool isWreckPending() const { return mWreckPending; }
    const std::vector<std::string>& getBrokenNames() const { return mBrokenNames; }

    // Drive effects.
    static constexpr size_t SKIDMARK_POOL_SIZE = 300;
    // The exhaust outlet's position, and the flame's emission angle (degrees, counter-clockwise)
    // for this car; a car whose exhaust level has no flame leaves 'angle' as it was.
    void getExhaustPipePositionAndAngle(engine::Vec2& position, float& angle) const;
    const std::vector<engine::RefPtr<levels::LoadedSprite>>& getSkidmarkPool() const { return mSkidmarkPool; }
    size_t getSkidmarkIndex() const { return mSkidmarkIndex; }
    engine::ParticleSystem* getExhaustBurst() const { return mExhaustBurst.get(); }
    engine::ParticleSystem* getNitroFlame() const { return mNitroFlame.get(); }
    engine::ParticleSystem* getCarDamageSmoke() const { return mCarDamageSmoke.get(); }
    engine::ParticleSystem* getBackTireFire() const { return mBackTireFire.get(); }
    levels::LoadedSprite* getTireShadow(int i) const { return mTireShadows[i].get(); }
    levels::LoadedSprite* getDarkTire(int i) const { return mDarkTires[i].get(); }

private:
    // Construction.
    void initStuff();
    void init_stuff_helper(CarType car);
    void collectLevelLists();
    CarType chooseCar();
    void readUpgradeLevels();
    void findCarShadow();
    void setUpWheelMotors();
    void createTireOverlays();
    void placeGarageCamera();
    levels::LoadedSprite* carSprite(const std::string& name, bool byUniqueNameAsFallback);
    void placeCarPart(levels::LoadedSprite* sprite, CarPart part);
    void attachCarPart(levels::LoadedSprite* sprite, CarPart part, float scaleYFactor, levels::LoadedSprite* partner);
    b2WheelJoint* makeWheelJoints(levels::LoadedSprite* tire, levels::LoadedSprite* bar, b2WheelJoint** second);
    b2PrismaticJoint* makeSuspension(levels::LoadedSprite* bar, float motorForce, float motorSpeed);
    void setCollisionGroupsAndDamping();
    void tintLockedCar();
    void addGarageOverlay(engine::RefPtr<engine::Sprite>& overlay, const std::string& file,
                          levels::LoadedSprite* source, const engine::Vec2& anchor, int z);
    void endIntro();

    // The frame step's parts.
    void checkJointBreaks(float dt);
    void rememberBreakableJoints();
    void dropForgottenBreakableJoints(size_t from);
    void liftCollectedCoins();
    void updateAirTimeAndTimeScale(float dt);
    void updateProgress();
    engine::Vec2 cameraTarget() const;
    void updateSuspension();
    void stepPhysics();
    void updateSkidding();
    void motorSpeedGameStep();
    void applyPushForce();
    void doSomeGameDecorationSteps();
    void detectGround();
    // The ground under the car, probed once a frame after the step for the ground detection (one
    // probe from the body) and the shadow (five a hair apart), with one walk of the broad phase.
    void probeUnderCar();
    void adjustZoomLevel();
    void updateRunningParticleEffects();
    void updateFlipping();
    void burnNitro();
    bool isCarStuck();
    void setMotorSpeedOnJoints(float speed);
    void enableMotors(bool on);
    void damageTires(float amount);
    void damageCar(float amount);
    bool isUpsideDown() const;
    bool isNitroActive() const { return mNitroOn && mNitroLeft != 0.f; }

    // Effects and contacts. These are the places the drive effects, the contact handlers and the
    // damage visuals hang on; each is called where the step needs it.
    void registerCollisionChecks();
    void startFire();
    void createNitroFlame();
    void updateCarShadow();
    void updateTireOverlays();
    void createWreckedObject();
    void updateGarageOverlays();
    void addSkidmarkIfNeeded();
    levels::LoadedSprite* takeSkidmark(bool second);
    void setExhaustFireBurst();
    void followExhaustOutlet();
    void moveNitroExhaustFire();
    void queueDust(levels::LoadedSprite* tire);
    void raiseQueuedDust();
    void raiseDust(levels::LoadedSprite* tire);
    // A picture of the world sheet, else the level's sprite of that name under 'parent'.
    levels::LoadedSprite* worldSheetSprite(const std::string& name, engine::Node* parent);
    // An action that takes the sprite out through the loader, which keeps lookups of it.
    static engine::FiniteTimeAction* removeThroughLoader(levels::LoadedSprite* sprite);
    void startExplosionEffect(const engine::Vec2& point, float size);
    engine::ParticleSystem* igniteTire();
    void addWreckToBeWrecked(levels::LoadedSprite* object);
    // False when the object was broken before in this run.
    bool markBroken(levels::LoadedSprite* object);
    levels::LoadedSprite* sheetOrLevelSprite(const std::string& name, bool sheetFirst);
    void spawnSplinters(const engine::Vec2& point, float varianceX, float varianceY, int count,
                        const engine::Color3B& colour);

    static GameWorld* mInstance;

    std::unique_ptr<GameWorldData> mData;
    std::unique_ptr<SingleRunStats> mStats;
    IGameWorldListener* mListener = nullptr;

    // Vehicle.
    CarType mCarType = CHARGER2;
    bool mLevelMadeCar = false;
    engine::RefPtr<levels::LoadedSprite> mBackTire;
    engine::RefPtr<levels::LoadedSprite> mFrontTire;
    engine::RefPtr<levels::LoadedSprite> mTrunk;
    engine::RefPtr<levels::LoadedSprite> mRoof;
    engine::RefPtr<levels::LoadedSprite> mBackSupport;
    engine::RefPtr<levels::LoadedSprite> mFrontSupport;
    engine::RefPtr<levels::LoadedSprite> mBackWell;
    engine::RefPtr<levels::LoadedSprite> mFrontWell;
    engine::RefPtr<levels::LoadedSprite> mBackGlow;
    engine::RefPtr<levels::LoadedSprite> mFrontGlow;
    engine::RefPtr<levels::LoadedSprite> mExhaustPipe;
    engine::RefPtr<levels::LoadedSprite> mEngineGraphics;
    engine::RefPtr<levels::LoadedSprite> mExhaustGraphics;
    engine::RefPtr<levels::LoadedSprite> mWholeCar;
    engine::RefPtr<engine::Sprite> mWholeCarOverlay;
    engine::RefPtr<engine::Sprite> mEngineOverlay;
    engine::RefPtr<engine::Sprite> mExhaustOverlay;
    b2WheelJoint* mBackMotorJoint = nullptr;
    b2WheelJoint* mFrontJoint = nullptr;
    b2WheelJoint* mFrontJoint2 = nullptr;
    b2PrismaticJoint* mSlidingJoint = nullptr;
    b2PrismaticJoint* mSlidingJointFront = nullptr;

    // Controls and motion.
    float mMotorSpeed = 0.f;
    bool mGasPressed = false;
    bool mBrakePressed = false;
    bool mBothPressed = false;
    float mRotationInput = 0.f;
    bool mOnGround = false;
    bool mInAir = false;
    float mTakeoffRotation = 0.f;
    int mFlipCount = 0;
    int mFrameCounter = 0;
    bool mFrameParity = false;
    bool mSkidding = false;
    int mStuckFrames = 0;

    // Upgrade levels of ShopItem 0 to 6, read once.
    int mUpgrades[7] = {0, 0, 0, 0, 0, 0, 0};
    float mNitroLeft = 0.f;
    bool mNitroOn = false;

    // Run.
    bool mRunStarted = false;
    bool mWaitingForFirstTouch = true;
    bool mIntroPlaying = false;
    bool mPaused = false;
    bool mEndShown = false;
    float mGameOverTime = 0.f;
    engine::Vec2 mCarPositionAtGameOver;
    float mCoinPitch = 1.02f;
    float mTimeSinceCoin = 0.f;
    float mFrameTimeAccumulator = 0.f;
    float mFrameTimeAccumulator2 = 0.f;
    engine::Vec2 mFinishFlagPosition;
    bool mHasFinishFlag = false;

    // Taken from the level.
    std::vector<levels::LoadedSprite*> mGroundSprites;
    std::vector<levels::LoadedSprite*> mJumpSprites;
    std::vector<levels::LoadedSprite*> mCoins;
    std::vector<size_t> mCoinsOnTheirWay;  // indices into mCoins of the coins fading out, ascending
    std::vector<levels::LoadedSprite*> mShadowSurfaces;
    std::vector<engine::RefPtr<levels::LoadedJoint>> mBreakableJoints;
    std::vector<b2Joint*> mBreakableBox2dJoints;  // each one's Box2D joint, same order
    std::vector<const b2FixtureProxy*> mProbeScratch;  // the fixtures under the shadow's probes
    static constexpr int kShadowProbes = 5;
    engine::Vec2 mUnderCarPoints[kShadowProbes + 1];
    float mUnderCarAngles[kShadowProbes + 1] = {};
    bool mGroundProbed = false;  // mUnderCarPoints[0] is the ground detection's
    bool mShadowProbed = false;  // the shadow's follow
    unsigned long long mBreakableJointsSeen = 0;   // the loader's jointsForgotten() they reflect
    std::vector<engine::RefPtr<levels::LoadedSprite>> mRetainedSprites;  // keeps the lists' sprites alive

    // Effects.
    engine::RefPtr<levels::LoadedSprite> mCarShadow;
    engine::RefPtr<levels::LoadedSprite> mTireShadows[2];
    engine::RefPtr<levels::LoadedSprite> mDarkTires[2];
    engine::RefPtr<engine::ParticleSystem> mCarDamageSmoke;
    engine::RefPtr<engine::ParticleSystem> mCarDamageFire;
    engine::RefPtr<engine::ParticleSystem> mBackTireFire;
    engine::RefPtr<engine::ParticleSystem> mFrontTireFire;
    engine::RefPtr<engine::ParticleSystem> mExhaustBurst;
    engine::RefPtr<engine::ParticleSystem> mNitroFlame;
    std::vector<engine::RefPtr<levels::LoadedSprite>> mSkidmarkPool;
    size_t mSkidmarkIndex = 0;
    // Tires whose ground contact asked for dust inside the physics step; raised after it.
    levels::LoadedSprite* mDustQueued[2] = {nullptr, nullptr};
    bool mWreckPending = false;
    std::vector<std::string> mBrokenNames;
    std::vector<engine::RefPtr<engine::Sprite>> mWrecksToCreate;
    float mCrushedScaleY = 1.f;
    int mWreckStages[3] = {0, 0, 0};
    int mCoinCounter = 0;

    // Screen.
    float mScaleFactor = 1.f;  // window height / 320
    bool mFourByThree = false;
};
