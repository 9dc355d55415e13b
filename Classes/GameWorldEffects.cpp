// The drive effects that follow the car: its shadow, the tire overlays and glows, the garage's
// pictures, skidmarks, dust, the exhaust burst and the blue nitro flame. The frame step calls
// them; the tire contacts only ask for dust, which is raised after the physics step, so nothing
// appears or goes while Box2D is stepping.
#include <algorithm>
#include <cmath>

#include "Actions.h"
#include "Director.h"
#include "GameWorld.h"
#include "LevelTag.h"
#include "ParticleFire.h"
#include "ParticleSystem.h"
#include "PlayerData.h"
#include "RandomEngine.h"
#include "TextureCache.h"

namespace {

// The sheet of the world's small pictures: skidmarks, dust, coins.
const char* const kWorldSheet = "Rallox2Sheet1";
constexpr float kSkidProbe = 10.f;  // metres down from the rear tire

engine::Size winSize() {
    return engine::Director::getInstance().getWinSize();
}

// The closest hit among the fixtures of one list of level sprites.
class ListRayCast : public b2RayCastCallback {
public:
    explicit ListRayCast(const std::vector<levels::LoadedSprite*>& sprites) : mSprites(sprites) {}

    // Box2D calls this for fixtures in no fixed order. Returning -1 skips a fixture and leaves the
    // ray's length alone, so sprites outside the list never hide one behind them. The body's user
    // data must hold either null or its LoadedSprite.
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        (void)point;
        auto* sprite = reinterpret_cast<levels::LoadedSprite*>(fixture->GetBody()->GetUserData().pointer);
        if (!sprite || std::find(mSprites.begin(), mSprites.end(), sprite) == mSprites.end()) return -1.f;
        found = true;
        this->fraction = fraction;
        this->normal = normal;
        return fraction;  // clips the ray: later reports are closer
    }

    bool found = false;
    // With found still false these defaults stand for a miss: the far end of the ray and a normal
    // pointing straight up, so code that uses them anyway gets level ground.
    float fraction = 1.f;
    b2Vec2 normal{0.f, 1.f};

private:
    // A reference, not a copy: the list must outlive the callback and stay unchanged while the ray
    // is cast.
    const std::vector<levels::LoadedSprite*>& mSprites;
};

}  // namespace

// Tries the shared sheet first and falls back to a sprite by unique name under the given parent.
// The result is null when there is no loader, or when the sheet has no such sprite and parent is
// null, so callers check it.
levels::LoadedSprite* GameWorld::worldSheetSprite(const std::string& name, engine::Node* parent) {
    levels::LevelLoader* loader = getLoader();
    if (!loader) return nullptr;
    if (levels::LoadedSprite* s = loader->createSpriteFromSheet(name, kWorldSheet, SHEET_FILE)) return s;
    return parent ? loader->createSpriteWithUniqueName(name, parent) : nullptr;
}

// ---- shadow, tire overlays, garage pictures ----

void GameWorld::updateCarShadow() {
    // Uses the points and angles that probeUnderCar stored earlier in the same step, and leaves
    // the shadow as it was when that did not probe for it.
    if (!mCarShadow || !mShadowProbed) return;
    // The five probes probeUnderCar cast after the ground detection's one.
    const int first = mGroundProbed ? 1 : 0;
    float sum = 0.f;
    for (int i = first; i < first + kShadowProbes; ++i) {
        const float angle = mUnderCarAngles[i];
        // Angles above 180 become negative before averaging. Otherwise 350 and 10 degrees, both
        // nearly level, would average to 180 instead of 0.
        sum += angle > 180.f ? angle - 360.f : angle;
    }
    const float a = sum / 5.f;
    // The last of the five probes has offset 0 (4 * 0.00125 - 0.005), so this point lies right
    // under the body's centre.
    mCarShadow->setPosition(mUnderCarPoints[first + kShadowProbes - 1]);
    const float rotation = mCarShadow->getRotation();
    // The shadow turns by one degree a step and rests once it is within one degree, which hides
    // jumps of the ground angle at the seams between pieces.
    if (std::fabs(rotation - a) > 1.f) mCarShadow->setRotation(rotation + (a > rotation ? 1.f : -1.f));
    mCarShadow->setOpacity(200);
}

void GameWorld::updateTireOverlays() {
    levels::LoadedSprite* car = getCar();
    if (!car || !car->getBody()) return;
    const double phi = car->getBody()->GetAngle();
    // Offsets of the far side's tires, following the body's angle in radians. On a level car w is
    // -4 and p about 2.4 (sin 0.5 * 5), each times mScaleFactor.
    const float w = static_cast<float>(std::cos(-phi) * -4.0 * mScaleFactor);
    const float p = static_cast<float>(std::sin(0.5 - phi) * 5.0 * mScaleFactor);
    levels::LoadedSprite* tires[2] = {mBackTire.get(), mFrontTire.get()};
    for (int i = 0; i < 2; ++i) {
        levels::LoadedSprite* tire = tires[i];
        if (!tire) continue;
        const engine::Vec2 at = tire->getPosition();
        if (levels::LoadedSprite* dark = mDarkTires[i].get()) {
            const float k = tire->getScaleX();
            const float d = tire->getContentSize().width;
            dark->setPosition(at.x - k * 0.1f * d, at.y + k * 0.03f * d);
            dark->setRotation(tire->getRotation());
        }
        if (levels::LoadedSprite* shadow = mTireShadows[i].get()) {
            // The far side's tire peeks out behind, a little further for the rear one.
            shadow->setPosition(at.x + w * (i == 0 ? 1.1f : 1.f), at.y + p);
            shadow->setRotation(tire->getRotation());
        }
    }
    if (mBackGlow && mBackTire) mBackGlow->setPosition(mBackTire->getPosition());
    if (mFrontGlow && mFrontTire) mFrontGlow->setPosition(mFrontTire->getPosition());
}

void GameWorld::updateGarageOverlays() {
    // The pictures are placed only for CHARGER2, and only while the whole-car sprite is showing.
    if (mCarType != CHARGER2 || !mWholeCar || !mWholeCar->isVisible()) return;
    levels::LoadedSprite* car = getCar();
    if (!car) return;
    const engine::Vec2 at = car->getPosition();
    const float rotation = car->getRotation();
    if (engine::Sprite* whole = mWholeCarOverlay.get()) {
        const engine::Size size = whole->getContentSize();
        // The offset is 4% of the picture's width and 11% of its height, scaled, measured along
        // the world's axes; it does not turn with the car.
        whole->setPosition(at.x + size.width * 0.04f * whole->getScaleX(), at.y + size.height * 0.11f * whole->getScaleY());
        whole->setRotation(rotation);
    }
    // Their anchors put them in place on the body.
    for (engine::Sprite* overlay : {mEngineOverlay.get(), mExhaustOverlay.get()}) {
        if (!overlay) continue;
        overlay->setPosition(at);
        overlay->setRotation(rotation);
    }
}

// ---- skidmarks ----

levels::LoadedSprite* GameWorld::takeSkidmark(bool second) {
    // While the pool is growing, each call makes a new mark. The argument matters only here: a
    // reused mark keeps the parent it was created under.
    if (mSkidmarkPool.size() < SKIDMARK_POOL_SIZE) {
        levels::LoadedSprite* mark = nullptr;
        // The second mark joins the parent of the first ground sprite. Without one, or if creation
        // fails, it comes from the sheet like the first.
        if (second && !mGroundSprites.empty() && mGroundSprites.front()->getParent())
            mark = getLoader()->createSpriteWithUniqueName("skidmarks2", mGroundSprites.front()->getParent());
        if (!mark) mark = worldSheetSprite("skidmarks2", nullptr);
        if (mark) mSkidmarkPool.emplace_back(mark);
        return mark;
    }
    // The pool is full: the oldest marks move to where the tire is now.
    levels::LoadedSprite* mark = mSkidmarkPool[mSkidmarkIndex].get();
    // Wraps round, so marks are reused in the order they were made and their number never exceeds
    // SKIDMARK_POOL_SIZE.
    mSkidmarkIndex = (mSkidmarkIndex + 1) % SKIDMARK_POOL_SIZE;
    return mark;
}

void GameWorld::addSkidmarkIfNeeded() {
    if (!mBackTire || !mBackTire->getBody() || !getWorld()) return;
    const b2Vec2 p = mBackTire->getBody()->GetPosition();
    const b2Vec2 end = p - b2Vec2(0.f, kSkidProbe);
    // Jumps are probed first and win over the ground, as a ramp stands on top of it. The ground
    // ray is cast only when no jump was hit.
    ListRayCast jumps(mJumpSprites);
    getWorld()->RayCast(&jumps, p, end);
    ListRayCast grounds(mGroundSprites);
    if (!jumps.found) getWorld()->RayCast(&grounds, p, end);
    const ListRayCast& hit = jumps.found ? jumps : grounds;
    // The fraction runs along the probe, so 0.05 of the 10 metres puts the mark 0.5 metres below
    // the tire's centre.
    const engine::Vec2 h = getLoader()->metresToPoints(p + hit.fraction * b2Vec2(0.f, -kSkidProbe));
    // The normal's x is the sine of the slope: 0.5 gives 30 degrees, 0 gives level ground. The
    // clamp keeps a rounding error such as 1.0000001 from making asin return NaN.
    const float angle = engine::radToDeg(std::asin(std::max(-1.f, std::min(1.f, hit.normal.x))));

    levels::LoadedSprite* first = takeSkidmark(false);
    if (!first) return;
    first->setPosition(mBackTire->getPositionX(), h.y);
    first->setRotation(angle);
    first->setOpacity(100);
    levels::LoadedSprite* second = takeSkidmark(true);
    if (!second) return;
    // The far tire's track, half a mark back. It goes onto the ground's lit top strip, below the
    // ground's edge: above the edge it would hang in the air in front of the hills.
    const engine::Size size = first->getContentSize();
    second->setPosition(first->getPositionX() - size.width * first->getScaleX() * 0.5f,
                        first->getPositionY() - 2.f * size.height * first->getScaleY());
    second->setRotation(angle);
    second->setOpacity(100);
}

// ---- dust ----

void GameWorld::queueDust(levels::LoadedSprite* tire) {
    if (!tire) return;
    const float v = getCarSpeedMph();
    // The gap between puffs in frames: 5 up to 15 mph, 4 below 25, 3 below 45, then 2. At 30 mph a
    // tire in contact asks for dust on every third frame.
    const int n = v > 15.f && v < 25.f ? 4 : v >= 25.f && v < 45.f ? 3 : v >= 45.f ? 2 : 5;
    if (mFrameCounter % n != 0 || !(v > 5.f || mGasPressed || mBrakePressed)) return;
    // One puff a tire a step, however many ground pieces the tire touches.
    mDustQueued[tire == mFrontTire.get() ? 1 : 0] = tire;
}

void GameWorld::raiseQueuedDust() {
    // The loop variable is a reference to the slot itself, so clearing it empties the queue and no
    // request is served twice.
    for (levels::LoadedSprite*& tire : mDustQueued) {
        if (tire) raiseDust(tire);
        tire = nullptr;
    }
}

void GameWorld::raiseDust(levels::LoadedSprite* tire) {
    const float v = getCarSpeedMph();
    // The growth factor lies between 6.4 and 8.8. Puffs start at a fifth of their size, so they
    // end at 1.28 to 1.76 times the original.
    const float s = (1.6f + RandomEngine::randomFloat(0.f, 0.6f)) * 4.f;
    const float r = 60.f + RandomEngine::randomFloat(0.f, 60.f);
    const float d = 2.f * (0.8f + RandomEngine::randomFloat(0.f, 0.4f));
    // Faster driving makes denser dust: at 50 mph the starting opacity falls between 10 and 25 out
    // of 255.
    const float o = v / 100.f * RandomEngine::randomFloat(20.f, 50.f);
    levels::LoadedSprite* car = getCar();
    engine::Node* parent = car ? car->getParent() : nullptr;
    const engine::Vec2 at(tire->getPositionX(), tire->getPositionY() - tire->getContentSize().height * 0.5f * tire->getScaleY());
    for (const char* name : {"smoke_1", "smoke_2"}) {
        levels::LoadedSprite* puff = worldSheetSprite(name, parent);
        if (!puff) continue;
        puff->setPosition(at);
        puff->setOpacity(static_cast<uint8_t>(std::max(0.f, std::min(255.f, std::trunc(o)))));
        // Measured before the shrink below, so the puff climbs half of its full height rather than
        // half of its small starting height.
        const float rise = puff->getContentSize().height * 0.5f * puff->getScaleY();
        puff->setScale(puff->getScaleX() * 0.2f, puff->getScaleY() * 0.2f);
        // The four motions share one duration and run together; the removal comes last in the
        // sequence, so the sprite stays until it has faded out.
        puff->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::MoveBy::create(d, engine::Vec2(0.f, rise)), engine::RotateBy::create(d, r),
                                  engine::ScaleBy::create(d, s), engine::FadeOut::create(d)),
            removeThroughLoader(puff)));
    }
}

// ---- exhaust ----

void GameWorld::getExhaustPipePositionAndAngle(engine::Vec2& position, float& angle) const {
    // The outputs are changed only where there is something to say: without a pipe the position
    // stays, and at exhaust level 0 on a car other than TRUCK the angle stays. Callers must fill
    // in both beforehand.
    if (mExhaustPipe) position = mExhaustPipe->getPosition();
    float base = 0.f;
    if (mCarType == TRUCK) {
        base = 90.f;
    } else {
        switch (mUpgrades[EXHAUST]) {
            case 1: base = 170.f; break;
            case 2: base = 110.f; break;
            case 3: base = 180.f; break;
            default: return;
        }
    }
    // Sprite rotation grows clockwise and particle angles grow counter-clockwise, hence the minus:
    // a base of 180 with the car turned by 10 gives 170.
    angle = base - getCarRotation();
}

void GameWorld::setExhaustFireBurst() {
    if (mUpgrades[EXHAUST] < 1 && mCarType != TRUCK) return;
    // The burst is built on first use and kept. Later calls only restart it, so the spread chosen
    // here from the shop level lasts for the life of this world.
    if (!mExhaustBurst) {
        engine::ParticleSystem* burst = engine::ParticleSystem::create("misc/hellfire.plist");
        if (!burst) return;
        const engine::Size win = winSize();
        burst->setScale(win.height * 0.15f / 640.f);
        PlayerData* pd = PlayerData::getInstance();
        const int selected = pd->getProperty(PD::SELECTED_CAR);
        // The stored number is checked before the cast, so a value that is no car counts as level
        // 0.
        const int level = isValidCarType(selected) ? pd->getShopProperty(static_cast<CarType>(selected), EXHAUST) : 0;
        float spread = 0.005f;
        if (level == 1) spread = 0.045f;
        else if (level == 2) spread = 0.055f;
        else if (selected == HOTROD && level == 3) spread = 0.05f;
        burst->setPosVar(engine::Vec2(win.width * spread, win.width * 0.005f));
        burst->setDuration(0.7f);
        burst->setEmissionRate(burst->getEmissionRate() * 0.05f);
        burst->setTotalParticles(static_cast<int>(burst->getTotalParticles() * 0.1f));
        burst->setSpeed(450.f);
        burst->setSpeedVar(600.f);
        burst->setPositionType(engine::ParticlePositionType::Relative);
        addChild(burst, 10);
        mExhaustBurst = burst;
    }
    // Stopped, moved, then restarted, so that the new burst begins at the outlet's present place
    // and not where the last one ended.
    mExhaustBurst->stopSystem();
    followExhaustOutlet();
    mExhaustBurst->resetSystem();
}

void GameWorld::followExhaustOutlet() {
    if (!mExhaustBurst) return;
    // Starts from the burst's own values, because getExhaustPipePositionAndAngle may leave either
    // one untouched.
    engine::Vec2 at = mExhaustBurst->getPosition();
    float angle = mExhaustBurst->getAngle();
    getExhaustPipePositionAndAngle(at, angle);
    mExhaustBurst->setPosition(at);
    mExhaustBurst->setAngle(angle);
}

// ---- nitro ----

void GameWorld::createNitroFlame() {
    engine::ParticleFire* flame = engine::ParticleFire::createWithTotalParticles(200);
    if (!flame) return;
    const float w = winSize().width;
    if (engine::Texture2D* blue = engine::TextureCache::getInstance().addImage("misc/bluefire.png")) flame->setTexture(blue);
    flame->setPositionType(engine::ParticlePositionType::Relative);
    flame->setScale(w / 480.f * 0.25f);
    flame->setLife(0.4f);
    flame->setLifeVar(0.1f);
    flame->setSpeed(400.f);
    flame->setSpeedVar(70.f);
    flame->setAngle(getCarRotation() - 180.f);
    flame->setAngleVar(6.f);
    flame->setEmissionRate(0.f);  // idle until nitro burns
    flame->setPosVar(engine::Vec2(40.f, 40.f));
    flame->setStartSize(20.f);
    flame->setStartSizeVar(20.f);
    flame->setEndSize(50.f);
    flame->setStartColor(engine::Color4F(0.12f, 0.25f, 0.76f, 1.f));
    flame->setEndColor(engine::Color4F(1.f, 1.f, 1.f, 1.f));
    addChild(flame, 10);
    mNitroFlame = flame;
}

void GameWorld::moveNitroExhaustFire() {
    engine::ParticleSystem* flame = mNitroFlame.get();
    if (!flame) return;
    // An empty tank or a missing rear tire stops the emitter altogether; a tank with fuel keeps it
    // active at rate 0 until gas and nitro are both on.
    if (!mBackTire || mNitroLeft <= 0.f) {
        if (flame->isActive()) flame->stopSystem();
        return;
    }
    if (!flame->isActive()) flame->resetSystem();
    flame->setPosition(mBackTire->getPosition());
    if (mGasPressed && mNitroOn) {
        // Particles divided by life is the rate that keeps the whole supply in the air: 200 over
        // 0.4 seconds gives 500 a second.
        const float burning = static_cast<float>(flame->getTotalParticles()) / flame->getLife();
        // The rate doubles as the marker for burning, so the larger, faster look is set once at
        // the start of a burn and not every frame.
        if (flame->getEmissionRate() != burning) {
            const float k = winSize().width / 480.f;
            flame->setEmissionRate(burning);
            flame->setStartSize(25.f * k);
            flame->setStartSizeVar(20.f * k);
            flame->setEndSize(70.f * k);
            flame->setSpeed(1000.f);
            flame->setSpeedVar(50.f);
        }
    } else {
        flame->setEmissionRate(0.f);
    }
    flame->setAngle(180.f - getCarRotation());
}
