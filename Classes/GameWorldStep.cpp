// The frame step of the game world and the driving model: pedals, motor, push, suspension, ground
// and air, flips, skidding and wear, damage drains, zoom, breaking joints, stuck and the end.
#include <algorithm>
#include <cmath>

#include "Actions.h"
#include "Audio.h"
#include "Director.h"
#include "GameWorld.h"
#include "GameWorldData.h"
#include "IGameWorldListener.h"
#include "LevelTag.h"
#include "ParallaxHelper.h"
#include "ParticleSystem.h"
#include "PlayerData.h"
#include "SingleRunStats.h"

namespace {

constexpr float kGameOverDelay = 1.7f;
// One six-hundredth of a tank: a full tank of 1.0 lasts 600 frames of burning.
constexpr float kNitroPerFrame = 0.0016666667f;
// Charged on every second skidding frame only, so with TIRES at 0 a health of 1.0 wears away in
// about 600 frames of steady skidding.
constexpr float kSkidWear = 0.0033333336f;
constexpr int kStuckFrames = 60;

engine::Size winSize() {
    return engine::Director::getInstance().getWinSize();
}

}  // namespace

// Runs once a frame, and the order matters: breaks are judged on the forces of the last step, the
// motors and pushes set after stepPhysics act in the next one, and whatever follows sprites runs
// once they sit on their bodies. Without a car body or a world nothing runs.
void GameWorld::update(float dt) {
    levels::LoadedSprite* car = getCar();
    if (!car || !car->getBody() || !getWorld()) return;
    const engine::Size win = winSize();

    // 1. Off the world.
    if (car->getPositionY() < -win.height * 0.5f) endGameWithReason(FELL_TO_CLIFF);
    // 2.
    checkJointBreaks(dt);
    // 3. Coin clinks climb in pitch while they come quickly.
    ++mFrameCounter;
    mTimeSinceCoin += dt;
    if (mTimeSinceCoin > 1.f) mCoinPitch = 1.02f;
    // 4-6.
    liftCollectedCoins();
    updateAirTimeAndTimeScale(dt);
    updateProgress();
    // 7.
    mFrameTimeAccumulator += dt;
    mFrameTimeAccumulator2 += dt;
    // The steps above run in a pause too. Camera, physics, driving and everything else below wait.
    if (mPaused) return;

    // 8-9. Camera, or the count-down to the game-over screen.
    const engine::Vec2 target = cameraTarget();
    if (isGameOver()) {
        // Done once, on the first frame after the end. Stopping the actions also halts a zoom that
        // is still under way.
        if (!mEndShown) {
            mEndShown = true;
            if (mListener) mListener->showEndGameReasonLabel();
            stopAllActions();
        }
        mGameOverTime += dt;
        // Unscheduling keeps this branch from coming round again, so the screen is asked for once.
        // The rest of this frame still runs.
        if (mGameOverTime > kGameOverDelay) {
            if (mListener) mListener->showGameOverScreen();
            unscheduleUpdate();
            unscheduleAllCallbacks();
        }
    } else if (!mIntroPlaying) {
        if (startedAsGarage()) setScale(2.2f);
        setPosition(target);
    }

    // 10-13. Background, suspension, one fixed physics step, sprites onto their bodies.
    if (mData->mParallaxHelper) mData->mParallaxHelper->update();
    updateSuspension();
    stepPhysics();

    // 14-16.
    mFrameParity = !mFrameParity;
    updateSkidding();
    motorSpeedGameStep();
    doSomeGameDecorationSteps();
    // 17-19.
    if (!isGameOver()) adjustZoomLevel();
    updateRunningParticleEffects();
    updateFlipping();
    moveNitroExhaustFire();
    burnNitro();
    // 20-21.
    if (isCarStuck() && !isGameOver()) endGameWithReason(STUCK_ON_TRACK);
    // Counts simulated time, not dt: at a time scale of 0.5 the clock runs at half speed along
    // with the world.
    if (mRunStarted && !isGameOver()) mStats->setRunningTime(mStats->getRunningTime() + mData->mTimeScale * PHYSICS_STEP);
}

// ---- frame step parts ----

void GameWorld::checkJointBreaks(float dt) {
    (void)dt;
    // Reaction forces come from the last physics step, which always lasts PHYSICS_STEP; measuring
    // them over the frame time would make the thresholds depend on the frame rate.
    const float inverseStep = 1.f / PHYSICS_STEP;
    if (mFrontJoint) {
        const b2Vec2 force = mFrontJoint->GetReactionForce(inverseStep);
        // The limit is compared with the squared force, so 1400 means a load of about 37 and 2100
        // about 46. Each STRENGTH level adds 15% to the squared limit: level 2 gives 1820, or
        // about 43.
        const float limit = (mCarType == BLAZER ? 2100.f : 1400.f) * (1.f + 0.15f * mUpgrades[STRENGTH]);
        if (force.LengthSquared() > limit) {
            if (mFrontTire) startExplosionEffect(mFrontTire->getPosition(), 0.2f);
            getWorld()->DestroyJoint(mFrontJoint);
            if (mFrontJoint2) getWorld()->DestroyJoint(mFrontJoint2);
            // Cleared before endGameWithReason, which sets the speed and motor of mFrontJoint and
            // would otherwise reach into a destroyed joint.
            mFrontJoint = mFrontJoint2 = nullptr;
            endGameWithReason(CAR_OUT);
        }
    }
    levels::LevelLoader* loader = getLoader();
    // A changed count means joints have gone since the last look. They must leave both arrays
    // before the loop reads the raw Box2D pointers, which would dangle.
    if (loader->jointsForgotten() != mBreakableJointsSeen) dropForgottenBreakableJoints(0);
    if (mIntroPlaying) return;
    // The Box2D joints are read from their own array, in the order of the level's list, so a frame
    // without a break touches nothing but the joints themselves.
    for (size_t i = 0; i < mBreakableBox2dJoints.size();) {
        b2Joint* box2d = mBreakableBox2dJoints[i];
        // Written so that only a measured load breaks a joint: a distance joint that has not been
        // through a step yet reports a force of NaN, and "not below 50" would break it.
        if (!(box2d->GetReactionForce(inverseStep).LengthSquared() >= 50.f)) {
            ++i;
            continue;
        }
        levels::LoadedJoint* joint = mBreakableJoints[i].get();
        // The count the loader should show once this one joint is gone. It is worked out before
        // the removal so that other losses can be told apart from it.
        const unsigned long long ownRemoval = mBreakableJointsSeen + 1;
        if (joint->getSpriteA()) startExplosionEffect(joint->getSpriteA()->getPosition(), 0.2f);
        Audio::getAudio()->playSound(SOUND_CRUNCH);
        for (b2Body* body : {box2d->GetBodyA(), box2d->GetBodyB()}) {
            for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
                b2Filter filter = f->GetFilterData();
                // Box2D never lets fixtures that share a negative group collide, so the two broken
                // parts pass through each other from now on.
                filter.groupIndex = -1;
                f->SetFilterData(filter);
            }
            body->ApplyAngularImpulse(-0.3f, true);
        }
        loader->removeJoint(joint);
        // Both arrays lose the same entry to stay in step. The index does not advance, since the
        // next joint has just moved into this place.
        mBreakableJoints.erase(mBreakableJoints.begin() + static_cast<long>(i));
        mBreakableBox2dJoints.erase(mBreakableBox2dJoints.begin() + static_cast<long>(i));
        // Our own removal (now, or after the step when the world is locked) is accounted for;
        // anything else gone since must leave the rest of the list before it is read, and the
        // part already read is looked at again next frame.
        const unsigned long long now = loader->jointsForgotten();
        // With 7 seen before, 8 now means the joint went at once, and 7 means the removal is
        // waiting; the next frame then finds 8 and sweeps the list. Any other count means further
        // joints went too.
        if (now == ownRemoval || now + 1 == ownRemoval)
            mBreakableJointsSeen = now;
        else
            dropForgottenBreakableJoints(i);
    }
}

// Rebuilds the raw pointer array from the level's joints. Call it whenever mBreakableJoints is
// filled, since the two are read by the same index. Joints that are already gone are dropped at
// the end.
void GameWorld::rememberBreakableJoints() {
    mBreakableBox2dJoints.clear();
    for (const auto& j : mBreakableJoints) mBreakableBox2dJoints.push_back(j->getJoint());
    mBreakableJointsSeen = getLoader()->jointsForgotten();
    dropForgottenBreakableJoints(0);
}

void GameWorld::dropForgottenBreakableJoints(size_t from) {
    // Joints gone with one of their bodies; the survivors keep their order.
    size_t kept = from;
    for (size_t i = from; i < mBreakableJoints.size(); ++i) {
        if (!mBreakableJoints[i]->getJoint()) continue;
        if (kept != i) {
            mBreakableJoints[kept] = mBreakableJoints[i];
            mBreakableBox2dJoints[kept] = mBreakableBox2dJoints[i];
        }
        ++kept;
    }
    mBreakableJoints.resize(kept);
    mBreakableBox2dJoints.resize(kept);
    // Only a sweep of the whole list may mark the count as seen. After a partial one the count
    // still differs, so checkJointBreaks sweeps from the start next frame.
    if (from == 0) mBreakableJointsSeen = getLoader()->jointsForgotten();
}

void GameWorld::liftCollectedCoins() {
    // Only a coin on its way (fading out) rises; a spinning or travelling coin stays put. Only the
    // coins set going can be on their way (nothing else runs actions on coins), so only they are
    // looked at, in the order of the coin list, which is the order their bodies move in.
    size_t kept = 0;
    for (size_t index : mCoinsOnTheirWay) {
        levels::LoadedSprite* coin = mCoins[index];
        const size_t running = coin->numberOfRunningActions();
        // The coin's own actions, spinning and travelling, do not count as its way up. A spinning
        // coin that fades runs two; when one is left the fade is over and it leaves the list.
        const size_t own = (coin->isAnimationRunning() ? 1 : 0) + (coin->isMovingOnPath() ? 1 : 0);
        if (running <= own) continue;  // faded: it has arrived
        // The write position never passes the one being read, so the list is compacted in place
        // with its order kept.
        mCoinsOnTheirWay[kept++] = index;
        b2Body* body = coin->getBody();
        if (!body) continue;
        body->SetTransform(body->GetPosition() + b2Vec2(0.f, 0.2f), 0.f);
        coin->updateFromBody();  // coins may be static: the mirror after the step skips those
    }
    mCoinsOnTheirWay.resize(kept);
}

void GameWorld::updateAirTimeAndTimeScale(float dt) {
    GameWorldData& d = *mData;
    if (mInAir) {
        // Air time is counted in game time, so slow motion does not stretch the reward. Ten coins
        // go with each second, rounded down: 1.57 seconds give 15.
        d.mAirTime += dt * d.mTimeScale;
        d.mAirTimeCoins = static_cast<int>(d.mAirTime * 10.f);
        // The time scale drifts back to 1 by 0.05 a frame, from above while in the air and from
        // below when not.
        if (d.mTimeScale > 1.f) d.mTimeScale -= 0.05f;
    } else if (d.mTimeScale < 1.f) {
        d.mTimeScale = std::min(1.f, d.mTimeScale + 0.05f);
    }
}

void GameWorld::updateProgress() {
    // The distance left over the whole distance: with the start at 100, the finish at 1100 and the
    // car at 350, 750 of 1000 remain and progress is 0.25. Behind the start it stays 0, past the
    // finish 1.
    const float f = mData->mFinishPoint.x - getCar()->getPositionX();
    const float l = mData->mFinishPoint.x - mData->mCarStartPoint.x;
    float progress = 0.f;
    if (f <= 0.f)
        progress = 1.f;
    else if (f < l)
        progress = 1.f - f / l;
    mStats->setCurrentLocation(progress);
}

engine::Vec2 GameWorld::cameraTarget() const {
    const engine::Size win = winSize();
    levels::LoadedSprite* car = getCar();
    if (startedAsGarage()) {
        constexpr float s = 2.2f;
        const float shadowY = mCarShadow ? mCarShadow->getPositionY() : car->getPositionY();
        return {s * (0.5f * win.width / s - car->getPositionX()), s * (0.35f * win.height / s - shadowY)};
    }
    // The scale is a divisor below, so 0 is replaced by 1.
    const float s = getScaleX() != 0.f ? getScaleX() : 1.f;
    const engine::Vec2 p = getPosition();
    // Across, the car is held at 30% of the screen's width at any scale. Up and down, the camera
    // eases: at scale 1 it covers 30% of the remaining way each frame, so with 100 points to go it
    // moves 30, then 21.
    return {s * (0.3f * win.width / s - car->getPositionX()),
            s * (p.y - (0.3f / s) * (p.y + car->getPositionY() - 0.3f * win.height))};
}

void GameWorld::updateSuspension() {
    const float c = 1.f + mUpgrades[SUSPENSION] * 0.03f;
    // A negative limit would make Box2D push the wrong way; an extending bar just gets no push.
    if (mSlidingJoint) {
        // The joint's motor acts as spring and damper: the force grows with the travel and falls
        // with the joint's speed. For BLAZER at level 0, a travel of 0.2 gives 0.5 * 13.5 = 6.75,
        // less 0.5 when the bar moves at speed 1.
        const float force = c * 0.5f * std::fabs(mSlidingJoint->GetJointTranslation() * getMaxSlidingJointForceBack(mCarType)) -
                            mSlidingJoint->GetJointSpeed() * 0.5f;
        mSlidingJoint->SetMaxMotorForce(std::max(0.f, force));
        mSlidingJoint->SetMotorSpeed(2.f * c);
    }
    if (mSlidingJointFront) {
        const float force =
            c * 0.6f * std::fabs(mSlidingJointFront->GetJointTranslation() * getMaxSlidingJointForceFront(mCarType)) -
            mSlidingJointFront->GetJointSpeed() * 0.5f;
        mSlidingJointFront->SetMaxMotorForce(std::max(0.f, force));
        mSlidingJointFront->SetMotorSpeed(2.2f * c);
    }
}

void GameWorld::stepPhysics() {
    levels::LevelLoader* loader = getLoader();
    loader->stepWorld(mData->mTimeScale * PHYSICS_STEP, 7, 2);
    // Only bodies the step can have moved: static and sleeping ones stay where their sprites are.
    // Whatever moves a body itself puts its sprite there too (a sprite's own moves do both).
    for (b2Body* body = getWorld()->GetBodyList(); body; body = body->GetNext()) {
        if (body->GetType() == b2_staticBody || !body->IsAwake()) continue;
        if (levels::LoadedSprite* sprite = loader->spriteForBody(body)) sprite->updateFromBody();
    }
}

void GameWorld::updateSkidding() {
    // The old state is kept so that the looping screech starts and stops on a change, not on every
    // frame.
    const bool wasSkidding = mSkidding;
    const float v = getCarSpeedMph();
    const float vx = getCar()->getBody()->GetLinearVelocity().x;
    const int engineLevel = mUpgrades[ENGINE];
    const int tires = mUpgrades[TIRES];
    const bool pedal = mGasPressed || mBrakePressed;
    // Skidding takes a pedal and ground contact, plus either low speed or rolling against the
    // pedal. With ENGINE 2 and TIRES 5 the low-speed limit is 25 + 2 - 2.4 = 24.6 mph.
    mSkidding = pedal && mOnGround &&
                (v < 25.f + engineLevel - tires * 0.6f / 1.25f || (mGasPressed && vx < 0.f) || (mBrakePressed && vx > 0.f));
    const float wearFactor = 1.f - 0.03f * tires;
    // Above 35 mph rolling wear stops; with nitro active it goes on up to 70. A skid is charged
    // separately below.
    const bool fast = v > 35.f && !(isNitroActive() && v <= 70.f);
    if (!fast && !mSkidding && pedal && mOnGround) damageTires((isNitroActive() ? 0.08f : 0.05f) * PHYSICS_STEP * wearFactor);
    if (mSkidding && mFrameParity) {
        addSkidmarkIfNeeded();
        damageTires(wearFactor * kSkidWear);
    }
    if (!isGameOver() && mSkidding && !wasSkidding) Audio::getAudio()->playSound(SOUND_TIRES_SCREECH2, 1.f, 1.f, true);
    if (!mSkidding && wasSkidding) Audio::getAudio()->stopSound(SOUND_TIRES_SCREECH2);
}

void GameWorld::motorSpeedGameStep() {
    if (mWaitingForFirstTouch || isGameOver()) return;
    // The drive factor scales both the pull and the top speed. On the ground, without upgrades,
    // the top is 40 * 1.1 = 44; in the air it falls to 4.4, except for TRUCK, which has 0.35 in
    // both cases.
    const double k = mCarType == TRUCK ? 0.35 : mOnGround ? (mCarType == BLAZER ? 0.5 : 1.0) : 0.1;
    const double e = 1.1 + mUpgrades[ENGINE] * 0.1 / 3.0;
    const double x = 1.0 + mUpgrades[EXHAUST] * 0.1 / 3.0;
    const float top = static_cast<float>(k * 40.0 * e * x);
    if (mGasPressed) {
        mMotorSpeed = static_cast<float>(mMotorSpeed + k * 1.5 * x);
        if (mMotorSpeed > top)
            mMotorSpeed = top;  // the joints keep last frame's speed
        else
            setMotorSpeedOnJoints(mMotorSpeed);
    } else if (mBrakePressed) {
        mMotorSpeed -= 0.5f;
        if (mMotorSpeed < -top)
            mMotorSpeed = -top;
        else
            setMotorSpeedOnJoints(mMotorSpeed);
    } else {
        // With no pedal held the motors are switched off, so the wheels roll freely. touchBegan
        // switches them on again.
        enableMotors(false);
    }
    applyPushForce();
}

void GameWorld::applyPushForce() {
    b2Body* body = getCar()->getBody();
    const float theta = engine::degToRad(getCarRotation());
    // The car's forward direction. Rotation grows clockwise while Box2D's angles grow the other
    // way, so y takes a minus sign.
    const b2Vec2 axis(std::cos(theta), -std::sin(theta));
    const float e = static_cast<float>(mUpgrades[ENGINE]);
    const float x = static_cast<float>(mUpgrades[EXHAUST]);
    const float g = (mCarType == BLAZER ? 4.f : mCarType == HOTROD ? 2.5f : 2.f) * 1.25f;
    const bool backwards = mGasPressed && body->GetLinearVelocity().x < 0.f;
    float magnitude = 0.f;
    // Nitro replaces the pedal push, it does not add to it. Without upgrades and with a base of
    // 2.5, a motor speed of 44 gives 5.5, while the gas alone gives 2.5 * 0.75 * 0.84, about 1.6.
    if (mNitroLeft > 0.f && mNitroOn && mOnGround) {
        magnitude = g * 0.05f * mMotorSpeed;
        if (backwards) magnitude *= 2.f;
        float w = (x * 0.2f + 0.5f) + (e * 0.2f + 0.5f);
        if (mCarType == TRUCK) w *= 1.5f;
        magnitude *= w;
    } else if ((mGasPressed || mBrakePressed) && mOnGround) {
        float l = ((x * 0.5f + 0.35f) + (e * 0.5f + 0.35f)) * 1.2f;
        if (mCarType == TRUCK) l *= 1.5f;
        magnitude = g * (mGasPressed ? 0.75f : -0.75f) * l;
        if (backwards) magnitude *= 2.f;
    }
    if (isUpsideDown()) magnitude = 0.f;
    // A zero force is not applied at all, because the call would wake the body and keep it from
    // ever falling asleep.
    if (magnitude != 0.f) body->ApplyForceToCenter(magnitude * axis, true);
}

// Runs after stepPhysics, when bodies may be made and removed again. probeUnderCar must come
// before updateCarShadow and detectGround, which both read its results.
void GameWorld::doSomeGameDecorationSteps() {
    raiseQueuedDust();
    probeUnderCar();
    updateCarShadow();
    detectGround();
    updateTireOverlays();
    if (mWreckPending) {
        mWreckPending = false;
        createWreckedObject();
    }
    updateGarageOverlays();
}

void GameWorld::probeUnderCar() {
    levels::LoadedSprite* car = getCar();
    // Cleared first, so that after an early return the shadow and the ground detection skip this
    // step and do not read old points.
    mShadowProbed = mGroundProbed = false;
    if (!car || !car->getBody()) return;
    b2Vec2 from[kShadowProbes + 1];
    int count = 0;
    // The ground detection's probe from the body first, then the shadow's five.
    if (mBackTire) {
        from[count++] = car->getBody()->GetPosition();
        mGroundProbed = true;
    }
    if (mCarShadow) {
        levels::LevelLoader* loader = getLoader();
        // Five probes a hair apart under the body's centre smooth the ground's angle.
        const float span = car->getContentSize().width * car->getScaleX();
        const float metresY = car->getBody()->GetPosition().y;
        for (int i = 0; i < kShadowProbes; ++i) {
            // The offsets run from -0.5% of the car's width up to 0: on a car 200 points wide,
            // from 1 point left of the centre to the centre itself.
            const float x = car->getPositionX() + span * (static_cast<float>(i) * 0.00125f - 0.005f);
            from[count++] = b2Vec2(loader->pointsToMetres(x), metresY);
        }
        mShadowProbed = true;
    }
    // All rays go in one call, and the results keep the order of the starts: index 0 is the ground
    // probe when there is a rear tire, and the shadow's five follow.
    getShadowPositionsAndAngles(from, count, mUnderCarPoints, mUnderCarAngles);
}

void GameWorld::detectGround() {
    if (!mBackTire || !mGroundProbed) return;
    const engine::Vec2 hit = mUnderCarPoints[0];
    const float h = mBackTire->getPositionY() - (hit.y - 3.f);
    const float theta = engine::degToRad(getCarRotation());
    // Leaving the ground takes more height than touching it, so the state does not flicker on
    // bumps. For a level car with a tire 50 points high, release comes above 84.5 and touch at
    // 45.5 or less. Tilting raises both.
    const float threshold = (std::fabs(std::sin(theta)) * 0.5f + 1.3f) * (mOnGround ? 1.3f : 0.7f) *
                            mBackTire->getContentSize().height * mBackTire->getScaleY();
    if (h <= threshold)
        handleGroundTouch();
    else if (mOnGround)
        handleGroundRelease();
}

void GameWorld::handleGroundRelease() {
    if (mOnGround) {
        // The starting angle against which updateFlipping measures full turns.
        mTakeoffRotation = getCarRotation();
        mFlipCount = 0;
    }
    mOnGround = false;
    if (startedAsGarage()) return;
    // A slow roll off an edge leaves the ground but earns no air time, so mInAir can be false
    // while mOnGround is false too.
    if (getCarSpeedMph() > 15.f) {
        mInAir = true;
        if (mListener) mListener->showAirTime(true);
    }
    if (mUpgrades[FLIPS] > 0 && mListener) mListener->showFlipInfo(true);
}

void GameWorld::handleGroundTouch() {
    // Only the first touch after a flight counts; while the car stays down, nothing here is reset
    // again.
    if (mOnGround || startedAsGarage()) return;
    mOnGround = true;
    mInAir = false;
    mRotationInput = 0.f;
    if (levels::LoadedSprite* car = getCar(); car && car->getBody()) car->getBody()->SetAngularVelocity(0.f);
    if (mListener) {
        mListener->showAirTime(false);
        mListener->showFlipInfo(false);
    }
    mData->mAirTime = 0.f;
    mData->mAirTimeCoins = 0;
}

void GameWorld::adjustZoomLevel() {
    if (startedAsGarage()) {
        setScale(2.2f);
        return;
    }
    // A zoom takes a second, so a new one waits until the last is done. Between 5 and 15 mph the
    // scale is left alone, which stops it from swinging to and fro.
    if (numberOfRunningActions() > 0) return;
    const float v = getCarSpeedMph();
    if (v > 15.f && getScaleX() != 0.75f)
        runAction(engine::ScaleTo::create(1.f, 0.75f));
    else if (v < 5.f && getScaleX() != 1.f)
        runAction(engine::ScaleTo::create(1.f, 1.f));
}

void GameWorld::updateRunningParticleEffects() {
    levels::LoadedSprite* hood = getHood();
    if (!hood) return;
    for (engine::ParticleSystem* smoke : {mCarDamageSmoke.get(), mCarDamageFire.get()}) {
        if (!smoke) continue;
        smoke->setPosition(hood->getPosition());
        // Charged for each effect that exists, so smoke and fire together cost 0.0004 a frame.
        damageCar(0.0002f);
    }
    if (mBackTireFire && mBackGlow) mBackTireFire->setPosition(mBackGlow->getPosition());
    if (mFrontTireFire && mFrontGlow) mFrontTireFire->setPosition(mFrontGlow->getPosition());
    // One charge a frame, whether one tire burns or both.
    if (mBackTireFire || mFrontTireFire) damageTires(0.0004f);
    followExhaustOutlet();
}

void GameWorld::updateFlipping() {
    if (startedAsGarage()) return;
    if (mOnGround) {
        mRotationInput = 0.f;
        return;
    }
    const int flips = mUpgrades[FLIPS];
    const float strength = flips > 0 ? flips * 0.1f + 0.5f : 0.3f;
    if (mGasPressed) {
        // Steering against the present spin counts double, so a turn can be caught quickly. The
        // cap of 20 at strength 0.3 allows at most 6 radians a second.
        mRotationInput = std::min(20.f, mRotationInput + (mRotationInput < 0.f ? 0.2f : 0.1f));
    } else if (mBrakePressed) {
        mRotationInput = std::max(-20.f, mRotationInput - (mRotationInput > 0.f ? 0.2f : 0.1f));
    }
    // Only a held pedal overrides the spin; with both released the body keeps turning by itself.
    if (mGasPressed || mBrakePressed) getCar()->getBody()->SetAngularVelocity(strength * mRotationInput);
    const float rotation = getCarRotation();
    // Measured from the last counted angle, which moves along with each flip, so one long flight
    // can count several. The bonus is 20 for the first, 21 for the second and so on.
    if (std::fabs(rotation - mTakeoffRotation) > 360.f) {
        ++mFlipCount;
        mTakeoffRotation = rotation;
        if (mListener) mListener->showFlipBonus(mFlipCount);
        mStats->increaseFlipBonus(mFlipCount + 19);
    }
}

void GameWorld::burnNitro() {
    if (!mNitroOn || mNitroLeft <= 0.f) return;
    mNitroLeft = std::max(0.f, mNitroLeft - kNitroPerFrame);
}

bool GameWorld::isUpsideDown() const {
    // Reduced to one turn regardless of direction, since the rotation keeps growing over flips:
    // 540 and -180 both give 180, which counts as upside down, while 500 gives 140, which does
    // not.
    const float r = std::fmod(std::fabs(std::trunc(getCarRotation())), 360.f);
    return r > 145.f && r < 215.f;
}

bool GameWorld::isCarStuck() {
    if (getCar()->getBody()->GetLinearVelocity().Length() < 0.1f && isUpsideDown()) {
        // The frames must follow one another; any movement or righting starts the count again. The
        // end comes on frame 61.
        ++mStuckFrames;
        return mStuckFrames > kStuckFrames;
    }
    mStuckFrames = 0;
    return false;
}

void GameWorld::setMotorSpeedOnJoints(float speed) {
    if (mBackMotorJoint) mBackMotorJoint->SetMotorSpeed(speed);
    if (mFrontJoint) mFrontJoint->SetMotorSpeed(speed);
}

void GameWorld::enableMotors(bool on) {
    if (mBackMotorJoint) mBackMotorJoint->EnableMotor(on);
    if (mFrontJoint) mFrontJoint->EnableMotor(on);
}

void GameWorld::damageTires(float amount) {
    // The stored value is health that counts down, in spite of its name; at 0 the run ends.
    // damageCar works the same way.
    const float health = mStats->getTireDamage() - amount;
    if (health <= 0.f) {
        mStats->setTireDamage(0.f);
        endGameWithReason(TIRES_OUT);
    } else {
        mStats->setTireDamage(health);
    }
}

void GameWorld::damageCar(float amount) {
    const float health = mStats->getCarDamage() - amount;
    if (health <= 0.f) {
        mStats->setCarDamage(0.f);
        if (!isGameOver()) endGameWithReason(CAR_OUT);
    } else {
        mStats->setCarDamage(health);
    }
}

// ---- controls ----

void GameWorld::touchBegan(const engine::Vec2& point) {
    if (isGameOver()) return;
    mWaitingForFirstTouch = false;
    // The first touch cuts the intro short: running captions are hidden and the world's own
    // actions stopped, which hands the camera back to update.
    if (mIntroPlaying) {
        mIntroPlaying = false;
        for (auto& label : mData->mIntroLabels) {
            if (label && label->numberOfRunningActions() > 0) {
                label->stopAllActions();
                label->setVisible(false);
            }
        }
        stopAllActions();
    }
    if (point.x > winSize().width * 0.5f) {
        mRunStarted = true;
        setExhaustFireBurst();
        // A press gives the wheels at least 30 at once, or -30 for the brake; motorSpeedGameStep
        // carries on from there.
        mMotorSpeed = std::max(mMotorSpeed, 30.f);
        // Remembers that the other pedal is still held, so that touchEnded can return to it. The
        // newer press wins until then.
        if (mBrakePressed) mBothPressed = true;
        playEngineGasSound();
        playEngineAccSound();
        mGasPressed = true;
        mBrakePressed = false;
    } else {
        mMotorSpeed = std::min(mMotorSpeed, -30.f);
        if (mGasPressed) mBothPressed = true;
        mGasPressed = false;
        stopEngineAccSound();
        mBrakePressed = true;
    }
    enableMotors(true);
    setMotorSpeedOnJoints(mMotorSpeed);
}

void GameWorld::touchEnded(const engine::Vec2& point) {
    // Lifting either finger ends the nitro, whichever side it was on.
    setNitroBoost(false);
    if (point.x > winSize().width * 0.5f) {
        mGasPressed = false;
        stopEngineAccSound();
        if (mBothPressed) {  // the brake is still held
            mBrakePressed = true;
            mMotorSpeed = std::min(mMotorSpeed, -30.f);
            setMotorSpeedOnJoints(mMotorSpeed);
        }
    } else {
        mBrakePressed = false;
        // The gas is still held. The motor speed is not reset here; motorSpeedGameStep raises it
        // from its present value.
        if (mBothPressed) mGasPressed = true;
    }
    mBothPressed = false;
}

void GameWorld::setNitroBoost(bool on) {
    if (startedAsGarage()) return;
    mNitroOn = on;
    if (on)
        Audio::getAudio()->playSound(SOUND_NITROBOOST2, 1.f, 1.f, true);
    else
        Audio::getAudio()->stopSound(SOUND_NITROBOOST2);
}

void GameWorld::setPaused(bool paused) {
    mPaused = paused;
    if (paused) stopAllActions();
}

void GameWorld::applyNitroLevel() {
    // Rounded up to tenths, but fuel that is a tenth to within float error is that tenth: burning
    // sixty frames of a 0.3 tank leaves 0.2, not something a hair above it.
    const int tenths = std::max(0, static_cast<int>(std::ceil(mNitroLeft * 10.f - 0.001f)));
    PlayerData::getInstance()->setShopProperty(mCarType, NITRO, tenths, true);
}

void GameWorld::endGameWithReason(HowPlayerDied reason) {
    // The first reason stands: later calls, such as further tire wear after the end, change
    // nothing.
    if (isGameOver()) return;
    mStats->setHowPlayerDied(reason);
    mStats->setGameOverToTrue();
    applyNitroLevel();
    mMotorSpeed = 0.f;
    mGasPressed = mBrakePressed = mBothPressed = false;
    setMotorSpeedOnJoints(0.f);
    enableMotors(true);  // the wheels lock
    // This also starts the idle loop, so the idle sound has to be stopped after it, not before.
    stopEngineAccSound();
    stopEngineIdleSound();
    if (levels::LoadedSprite* car = getCar()) mCarPositionAtGameOver = car->getPosition();
    if (reason == TIRES_OUT && !mBackTireFire) {
        mBackTireFire = igniteTire();
        if (mBackTireFire && mBackGlow) mBackTireFire->setPosition(mBackGlow->getPosition());
    }
    if (!startedAsGarage() && mListener) mListener->showAirTime(false);
}

// ---- engine sounds ----

void GameWorld::playEngineGasSound() {
    if (!startedAsGarage()) Audio::getAudio()->playSound(SOUND_ACCELERATESTART);
}

void GameWorld::playEngineGasReleaseSound() {
    if (!startedAsGarage()) Audio::getAudio()->playSound(SOUND_GASLETGO);
}

void GameWorld::playEngineAccSound() {
    if (!startedAsGarage()) Audio::getAudio()->playSound(SOUND_REVCHANGINGGEARS, 1.f, 1.f, true);
}

void GameWorld::playEngineIdleSound() {
    if (startedAsGarage()) return;
    // Stopped first, so that repeated calls do not leave two idle loops running.
    stopEngineIdleSound();
    Audio::getAudio()->playSound(SOUND_ENG_V8_IDLE, 1.f, 1.f, true);
}

void GameWorld::stopEngineIdleSound() {
    if (!startedAsGarage()) Audio::getAudio()->stopSound(SOUND_ENG_V8_IDLE);
}

// Letting go of the gas drops the engine back to idle, with the release sound on top, and also
// silences the nitro loop.
void GameWorld::stopEngineAccSound() {
    if (startedAsGarage()) return;
    Audio::getAudio()->stopSound(SOUND_REVCHANGINGGEARS);
    playEngineIdleSound();
    playEngineGasReleaseSound();
    Audio::getAudio()->stopSound(SOUND_NITROBOOST2);
}
