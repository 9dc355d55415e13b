// What the world does when the car touches the level: the finish, coins, boxes and parked
// wrecks that break, the body parts that take damage and crumple, fire. Every handler here runs
// inside the physics step, so bodies appear only on the next frame (createWreckedObject) and go
// through the loader, which holds removals until the step is over.
#include <algorithm>
#include <cmath>

#include "Actions.h"
#include "Audio.h"
#include "CarCatalogue.h"
#include "Director.h"
#include "GameWorld.h"
#include "IGameWorldListener.h"
#include "LevelTag.h"
#include "ParticleSystem.h"
#include "RandomEngine.h"
#include "SingleRunStats.h"
#include "TextureCache.h"

namespace {

// Tags of parked wrecks by how their names begin, tested in this order.
int breakRecordTag(const std::string& name) {
    // rfind with a start of 0 can match only at the very beginning, so this tests the prefix
    // without searching the rest: "dodge1_left" passes for "dodge1", "old_dodge1" does not.
    auto startsWith = [&name](const char* prefix) { return name.rfind(prefix, 0) == 0; };
    if (startsWith("cadillac1_scaled")) return 47;
    if (startsWith("station_wagon1")) return 48;
    if (startsWith("dodge1")) return 49;
    if (startsWith("box")) return BOX_TAG;
    // A name that fits no prefix gets 0. createWreckedObject still throws a coin for such a
    // record, but picks no crushed picture and launches no box pieces.
    return 0;
}

}  // namespace

// Scales a raw impulse so the break handlers can compare it with a multiple of the object's scale
// area. The 4:3 layout gets four times the factor: an impulse of 0.01 counts as 4.8 there and as
// 1.2 elsewhere.
float GameWorld::calculateDeviceSpecificDestructionCoef(float impulse) const {
    return impulse * (mFourByThree ? 480.f : 120.f);
}

// Registered for the after-solve stage of the back tire on the ground, where there is nothing left
// to do: preCollisionBetweenTireAndGround has already handled the contact before the solve.
void GameWorld::ignoreContact(levels::ContactInfo* contact) {
    (void)contact;
}

// ---- the finish ----

void GameWorld::collisionBetweenCarAndFinish(levels::ContactInfo* contact) {
    (void)contact;
    // Only the first arrival counts, and a run that has already ended for another reason is not
    // turned into a finish.
    if (isGameOver()) return;
    // As endGameWithReason, but the air time stays on screen: a finish in the air still pays it.
    mStats->setHowPlayerDied(FINISHED);
    mStats->setGameOverToTrue();
    applyNitroLevel();
    mMotorSpeed = 0.f;
    mGasPressed = mBrakePressed = mBothPressed = false;
    // The speed goes to zero before the motors are switched on. An enabled joint motor with a
    // target speed of zero resists turning, so the wheels are braked instead of rolling on freely.
    setMotorSpeedOnJoints(0.f);
    enableMotors(true);
    stopEngineAccSound();
    stopEngineIdleSound();
    if (levels::LoadedSprite* car = getCar()) mCarPositionAtGameOver = car->getPosition();
}

// ---- coins ----

void GameWorld::preCollisionBetweenCarAndDollar(levels::ContactInfo* contact) {
    // Sprite B is the coin, because the coin's tag is the second one in each registration that
    // uses this handler.
    if (contact && contact->getSpriteB()) throwDollarToTheSky(contact->getSpriteB(), true);
}

// Sends a coin on its way once: sound, fade and a place in mCoinsOnTheirWay. Contacts pass countIt
// as true; the coin from a broken object passes false, so it looks and sounds the same but adds
// nothing to the collected coins.
void GameWorld::throwDollarToTheSky(levels::LoadedSprite* coin, bool countIt) {
    // A coin that has fully faded may still be touched; without the opacity test it would be paid
    // a second time.
    if (!coin || coin->getOpacity() == 0) return;
    // The spin and a path ride are the coin's own actions; anything else means it is already going.
    const size_t own = (coin->isAnimationRunning() ? 1 : 0) + (coin->isMovingOnPath() ? 1 : 0);
    // A spinning coin that rides a path has two actions of its own, so two running actions let it
    // through. Once the fade below is added there are three, and further contacts with the same
    // coin stop here.
    if (coin->numberOfRunningActions() > own) return;
    Audio::getAudio()->playSound(SOUND_KLIRR, 1.f, mCoinPitch);
    // Each coin sounds a little higher than the one before: after three coins the pitch is 0.3
    // above where it began. Clearing mTimeSinceCoin marks the moment of the latest coin.
    mCoinPitch += 0.1f;
    mTimeSinceCoin = 0.f;
    ++mCoinCounter;
    coin->runAction(engine::FadeOut::create(0.5f));
    // The frame step lifts it while the fade runs; it looks only at the coins set going.
    const auto known = std::find(mCoins.rbegin(), mCoins.rend(), coin);
    if (known != mCoins.rend()) {
        // Turns the reverse iterator into a forward index. With five coins and a match on the last
        // one, rend minus known is 5, so the index is 4. The search runs from the back because
        // createWreckedObject appends its coins there.
        const size_t index = static_cast<size_t>(mCoins.rend() - known) - 1;
        const auto at = std::lower_bound(mCoinsOnTheirWay.begin(), mCoinsOnTheirWay.end(), index);
        // The list stays sorted and free of duplicates, which the binary search above depends on.
        // A plain push_back would break that order.
        if (at == mCoinsOnTheirWay.end() || *at != index) mCoinsOnTheirWay.insert(at, index);
    }
    // mCoinCounter above rises for every coin thrown; the collected total rises only here.
    if (countIt && mStats) mStats->modifyCoinsCollected(1);
}

// ---- boxes and wrecks ----

void GameWorld::addWreckToBeWrecked(levels::LoadedSprite* object) {
    // The record is a sprite used purely as a data carrier: it is hidden and is not added to the
    // scene here. It keeps what createWreckedObject needs after the original has gone.
    engine::RefPtr<engine::Sprite> record(engine::Sprite::create());
    b2Body* body = object->getBody();
    const b2Vec2 position = body ? body->GetPosition() : b2Vec2(0.f, 0.f);
    // Position and angle are stored in physics units, that is body coordinates and radians, not
    // screen points and degrees. createWreckedObject hands them straight back to SetTransform, so
    // both ends must keep to this.
    record->setPosition(engine::Vec2(position.x, position.y));
    record->setRotation(body ? body->GetAngle() : 0.f);
    // The horizontal scale is used for both axes, so the record's getScaleY later returns the
    // object's X scale.
    record->setScale(object->getScaleX());
    record->setContentSize(object->getContentSize());
    record->setTag(breakRecordTag(object->getUniqueName()));
    record->setVisible(false);
    mWrecksToCreate.push_back(record);
    mWreckPending = true;
}

// Returns true only the first time a name is seen. Several car parts can hit the same object
// before its removal takes effect, and this keeps it from yielding two records and two explosions.
// The name is the key, not the pointer, so an entry keeps its meaning after the sprite is gone.
bool GameWorld::markBroken(levels::LoadedSprite* object) {
    const std::string& name = object->getUniqueName();
    if (std::find(mBrokenNames.begin(), mBrokenNames.end(), name) != mBrokenNames.end()) return false;
    mBrokenNames.push_back(name);
    return true;
}

void GameWorld::preCollisionBetweenCarOrTireAndBox(levels::ContactInfo* contact) {
    // The handler is registered for both solve stages, but the decision needs the impulse the
    // solver worked out, so only the after-solve call goes further.
    if (!contact || contact->kind != levels::ContactKind::AfterSolve) return;
    levels::LoadedSprite* box = contact->getSpriteB();
    if (!box) return;
    const float c = calculateDeviceSpecificDestructionCoef(contact->getImpulse());
    // Bigger boxes need a harder hit. At scale 0.5 by 0.5 the limit is 0.375, which with the
    // factor of 120 means an impulse above 0.003125. A hit exactly on the limit leaves the box
    // whole.
    if (c <= box->getScaleX() * box->getScaleY() * 1.5f) return;
    if (markBroken(box)) {
        addWreckToBeWrecked(box);
        startExplosionEffect(box->getPosition(), 0.15f);
    }
    getLoader()->removeSprite(box);
}

// Works like the box handler, with twice the resistance, three explosions in a row and splinters.
// It is registered for the tires only, so the car body does not break wrecks.
void GameWorld::preCollisionBetweenTireAndWreck(levels::ContactInfo* contact) {
    if (!contact || contact->kind != levels::ContactKind::AfterSolve) return;
    levels::LoadedSprite* wreck = contact->getSpriteB();
    if (!wreck) return;
    const float c = calculateDeviceSpecificDestructionCoef(contact->getImpulse());
    if (c <= wreck->getScaleX() * wreck->getScaleY() * 3.f) return;
    if (markBroken(wreck)) {
        addWreckToBeWrecked(wreck);
        const engine::Vec2 at = wreck->getPosition();
        // A quarter of the drawn width. For a 200 wide picture at scale 0.5 it is 25, so the outer
        // explosions sit 25 to either side of the middle, and the splinters start within the same
        // distance.
        const float side = wreck->getScaleX() * wreck->getContentSize().width * 0.25f;
        startExplosionEffect(at, 0.13f);
        startExplosionEffect(engine::Vec2(at.x - side, at.y), 0.13f);
        startExplosionEffect(engine::Vec2(at.x + side, at.y), 0.13f);
        spawnSplinters(at, side, wreck->getScaleY() * wreck->getContentSize().height * 0.25f, 200,
                       engine::Color3B(255, 255, 255));
    }
    // The list holds plain pointers, so the wreck must leave it before the loader is asked to
    // remove the sprite; otherwise a dangling entry could remain.
    mShadowSurfaces.erase(std::remove(mShadowSurfaces.begin(), mShadowSurfaces.end(), wreck), mShadowSurfaces.end());
    getLoader()->removeSprite(wreck);
}

// Flattens an already crushed wreck a little more with each hard enough press of a tire. Nothing
// is removed or recorded here; only the vertical scale changes.
void GameWorld::preCollisionBetweenTireAndWreckedWreck(levels::ContactInfo* contact) {
    if (!contact || contact->kind != levels::ContactKind::AfterSolve) return;
    levels::LoadedSprite* wreck = contact->getSpriteB();
    if (!wreck) return;
    const float c = calculateDeviceSpecificDestructionCoef(contact->getImpulse());
    // At scale 1 by 1 the scaled impulse must exceed 5/3, about 1.67. Each press takes 5 percent
    // until the height is no longer above 70 percent of mCrushedScaleY: from 1.0, six presses
    // leave 0.735 and the seventh ends at 0.698, where it stops.
    if (3.f * c > wreck->getScaleX() * wreck->getScaleY() * 5.f && wreck->getScaleY() > mCrushedScaleY * 0.7f)
        wreck->setScaleY(wreck->getScaleY() * 0.95f);
}

// Makes a sprite from one of two sources, the car sheet or the level, in the order the flag asks
// for, with the other as fallback. The result is null if both fail, so callers test it. The loader
// is used unchecked, so callers must make sure there is one.
levels::LoadedSprite* GameWorld::sheetOrLevelSprite(const std::string& name, bool sheetFirst) {
    levels::LevelLoader* loader = getLoader();
    levels::LoadedSprite* car = getCar();
    engine::Node* parent = car && car->getParent() ? car->getParent() : loader->getLevelParent();
    levels::LoadedSprite* sprite = nullptr;
    if (sheetFirst) sprite = loader->createSpriteFromSheet(name, CARS_SHEET, SHEET_FILE);
    if (!sprite) sprite = loader->createSpriteWithUniqueName(name, parent);
    if (!sprite && !sheetFirst) sprite = loader->createSpriteFromSheet(name, CARS_SHEET, SHEET_FILE);
    return sprite;
}

// Turns the records left by addWreckToBeWrecked into real bodies. It must run outside the physics
// step, since Box2D does not allow bodies to be created or moved while the world is locked.
void GameWorld::createWreckedObject() {
    levels::LevelLoader* loader = getLoader();
    if (!loader) {
        mWrecksToCreate.clear();
        return;
    }
    levels::LoadedSprite* car = getCar();
    // Read once before the loop, so all box pieces of this call fly the same way. A car that
    // stands still, or no car at all, counts as moving left.
    const bool movingRight = car && car->getBody() && car->getBody()->GetLinearVelocity().x > 0.f;
    while (!mWrecksToCreate.empty()) {
        // The newest record is handled first. The counted pointer keeps it alive until the end of
        // the pass, even after it is popped from the list.
        engine::RefPtr<engine::Sprite> record = mWrecksToCreate.back();
        const b2Vec2 at(record->getPositionX(), record->getPositionY());
        const float angle = record->getRotation();
        const int tag = record->getTag();

        // 1. A coin flies up from every break; it shows, it does not pay.
        if (levels::LoadedSprite* coin = sheetOrLevelSprite("dollar01", false)) {
            coin->setScale(coin->getScaleX() * 1.5f);
            // The body is placed first and the picture then follows it through updateFromBody. The
            // stored position is in physics units and would be wrong as a sprite position.
            if (b2Body* body = coin->getBody()) body->SetTransform(at, 0.f);
            coin->updateFromBody();
            if (loader->prepareAnimation(coin, "dollaranimation", SHEET_FILE)) loader->playAnimation(coin);
            coin->setTag(DOLLAR_TAG);
            // The coin has to be in mCoins before it is thrown, because throwDollarToTheSky looks
            // up its index there. Without the entry it would fade but not be listed for the lift.
            mCoins.push_back(coin);
            mRetainedSprites.emplace_back(coin);
            throwDollarToTheSky(coin, false);
        }

        // 2. What it breaks into.
        levels::LoadedSprite* crushed = nullptr;
        if (tag == 47) crushed = sheetOrLevelSprite("cadillac1_crushed_scaled", true);
        else if (tag == 48) crushed = sheetOrLevelSprite("station_wagon1_crushed", true);
        else if (tag == 49) crushed = sheetOrLevelSprite("dodge1_crushed", true);
        // The shift by three gives the crushed sprite a tag of its own: 47 becomes 50, 48 becomes
        // 51 and 49 becomes 52.
        if (crushed) crushed->setTag(tag + 3);
        if (tag == BOX_TAG) {
            if (mStats) mStats->increaseBoxesBroken();
            const float height = record->getScaleY() * record->getContentSize().height;
            // Builds one piece of the box and gives it the broken box's angle. A piece without a
            // picture or a body is skipped, and the others still appear.
            auto launch = [&](const std::string& name, const b2Vec2& p, bool thrown) {
                levels::LoadedSprite* piece = sheetOrLevelSprite(name, true);
                if (!piece || !piece->getBody()) return;
                b2Body* body = piece->getBody();
                body->SetTransform(p, angle);
                if (b2Fixture* f = body->GetFixtureList()) {
                    b2Filter filter = f->GetFilterData();
                    // In Box2D, fixtures that share the same negative group never collide. The
                    // pieces therefore pass through each other, and through the car and tires once
                    // those get the same group below.
                    filter.groupIndex = -1;
                    f->SetFilterData(filter);
                    f->SetFriction(2.f);
                }
                const float u = RandomEngine::randomFloat();
                // A draw of 0.5 gives no spin, 0 gives 20 radians per second one way and 1 gives
                // 20 the other way.
                body->SetAngularVelocity(u * 40.f - 20.f);
                if (thrown) {
                    const float v = RandomEngine::randomFloat();
                    // The pieces fly on in the car's direction. With v at 0.5 the sideways speed
                    // is 4.5 to the right or left, always with 5 upwards.
                    body->SetLinearVelocity(movingRight ? b2Vec2(2.f + 5.f * v, 5.f) : b2Vec2(-2.f - 5.f * v, 5.f));
                }
                piece->updateFromBody();
            };
            // Three thrown pieces start slightly above, at and below the middle; the fourth, of
            // another kind, gets a spin but no push and drops from where the box stood.
            for (float k : {0.05f, 0.f, -0.05f}) launch("boxi_osa5_scaled_light", b2Vec2(at.x, at.y + height * k), true);
            launch("boxi_osa3_scaled_light", at, false);
            // The pieces must not knock the car about.
            for (levels::LoadedSprite* tire : {mBackTire.get(), mFrontTire.get()}) {
                if (!tire || !tire->getBody() || !tire->getBody()->GetFixtureList()) continue;
                b2Fixture* f = tire->getBody()->GetFixtureList();
                b2Filter filter = f->GetFilterData();
                filter.groupIndex = -1;
                f->SetFilterData(filter);
            }
            if (car && car->getBody()) {
                // The car body can carry several fixtures and each has its own filter, so the
                // whole list is walked. The group is not set back here.
                for (b2Fixture* f = car->getBody()->GetFixtureList(); f; f = f->GetNext()) {
                    b2Filter filter = f->GetFilterData();
                    filter.groupIndex = -1;
                    f->SetFilterData(filter);
                }
            }
            Audio::getAudio()->playSound(SOUND_CRACK);
            if (mListener) mListener->setBoxCrashBonus();
        }

        // 3. The record is used up.
        mWrecksToCreate.pop_back();
        // The tag was copied before the pop. The wreck is counted and heard even when no crushed
        // sprite could be made; only the placing depends on it.
        if (isWreckTag(tag)) {
            if (mStats) mStats->increaseCarsBroken();
            if (crushed) {
                mShadowSurfaces.push_back(crushed);
                mRetainedSprites.emplace_back(crushed);
                if (b2Body* body = crushed->getBody()) body->SetTransform(at, angle);
                crushed->updateFromBody();
                // preCollisionBetweenTireAndWreckedWreck takes this height as the start from which
                // it limits further flattening.
                mCrushedScaleY = crushed->getScaleY();
            }
            Audio::getAudio()->playSound(SOUND_CRUNCH);
        }
    }
}

// ---- body parts against the ground ----

void GameWorld::preCollisionBetweenCarFrontAndGround(levels::ContactInfo* contact) {
    // The damage comes first and the ground touch is reported in any case, even when the hit is
    // too weak or too slow to leave a mark. The back and roof handlers do the same.
    createCarCollisionEffect(contact, FRONT_HIT);
    handleGroundTouch();
}

void GameWorld::preCollisionBetweenCarBackAndGround(levels::ContactInfo* contact) {
    createCarCollisionEffect(contact, BACK_HIT);
    handleGroundTouch();
}

void GameWorld::preCollisionBetweenCarRoofAndGround(levels::ContactInfo* contact) {
    createCarCollisionEffect(contact, ROOF_HIT);
    handleGroundTouch();
}

// Rates a hit on one body part in four tiers, then lets the tier drive sound, splinters, damage,
// picture and crumpling. The part is sprite A and the ground piece sprite B, in the order of the
// registered tags.
void GameWorld::createCarCollisionEffect(levels::ContactInfo* contact, CarCollisionType type) {
    if (!contact || contact->getImpulse() <= 0.f || !mStats || isGameOver()) return;
    // A roof takes damage from just above 7 mph, front and back only above 20, so a car sliding
    // slowly on its roof still suffers.
    if (getCarSpeedMph() <= (type == ROOF_HIT ? 7.f : 20.f)) return;
    levels::LoadedSprite* part = contact->getSpriteA();
    levels::LoadedSprite* ground = contact->getSpriteB();
    if (!part || !ground) return;

    // 1. and 2. The tier the hit reaches, relative to the ground piece's size and the screen.
    const float i = contact->getImpulse() * (mFourByThree ? 16.f : 4.f);
    const float s = ground->getScaleX() * ground->getScaleY();
    const engine::Vec2 ratio = getLoader()->getDeviceRatio();
    const float r = ratio.x * ratio.y;
    struct Tier {
        float gain, damage, shrink;
        int splinters;
    };
    Tier tier;
    // The tests run from hardest to softest and the first match wins. With s and r both 1 the
    // limits are 1, 0.448, 0.4 and 0.24; an impulse of 0.2 times 4 is 0.8, which lands in the
    // second tier with 0.03 damage and 80 splinters.
    if (i > s) tier = {1.f, 0.05f, 0.975f, 100};
    else if (i > s * 0.448f / (r * r)) tier = {0.95f, 0.03f, 0.985f, 80};
    else if (i > s * 0.4f / r) tier = {0.9f, 0.015f, 0.99f, 60};
    else if (i > s * 0.24f / r) tier = {0.85f, 0.007f, 0.997f, 30};
    else return;
    // The exact float comparison works because the field was filled from the same literal and not
    // computed.
    const bool topTier = tier.damage == 0.05f;

    // 3. Sound.
    if (type == ROOF_HIT) {
        // A roof dragging along the ground reports contacts again and again, so its sound needs
        // more than 0.4 on the accumulator since the last one. Front and back have no such wait,
        // but sound only in the top tier.
        if (mFrameTimeAccumulator2 > 0.4f) {
            Audio::getAudio()->playSound(SOUND_CAR_CRASH_SHORT2, tier.gain, 1.f);
            mFrameTimeAccumulator2 = 0.f;
        }
    } else if (topTier) {
        Audio::getAudio()->playSound(SOUND_CAR_CRASH_SHORT2, 1.f, 0.9f + RandomEngine::randomFloat(0.f, 0.2f));
    }

    // 4. Splinters.
    spawnSplinters(part->getPosition(), part->getScaleX() * part->getContentSize().width * 0.5f,
                   part->getScaleY() * part->getContentSize().height * 0.5f, tier.splinters,
                   engine::Color3B(255, 100, 100));

    // 5. Damage; a stronger car takes less.
    float damage = tier.damage * 1.2f / (1.f + mUpgrades[STRENGTH] * 0.5f);
    // Example: a top tier hit with strength 2 gives 0.05 * 1.2 / 2 = 0.03. On the front that
    // becomes 0.048, on the back 0.006 and on the roof 0.045.
    damage *= type == FRONT_HIT ? 1.6f : type == BACK_HIT ? 0.2f : 1.5f;

    // 6. Wreck pictures.
    int& stage = mWreckStages[type];
    // stage refers to the stored value, so the lines below change it for good; before keeps the
    // old one to tell whether this hit moved it.
    const int before = stage;
    // Any counted hit brings the first wreck picture. The second needs a shrink of at most 0.98,
    // which only the top tier's 0.975 meets. One hit moves at most one stage.
    if (stage == 0) stage = 1;
    else if (stage == 1 && tier.shrink <= 0.98f) stage = 2;
    if (stage != before) {
        static const char* const names[3][2] = {
            {"front_wreck1", "front_wreck2"}, {"back_wreck1", "back_wreck2"}, {"roof_wreck1", "roof_wreck2"}};
        const std::string name = getCarSpritePrefix(mCarType) + names[type][stage - 1];
        // The sprite is made only to read where its picture lies on the sheet. The part takes over
        // that rectangle and stays the same node, and the helper is removed at once.
        if (levels::LoadedSprite* picture = getLoader()->createSpriteFromSheet(name, CARS_SHEET, SHEET_FILE)) {
            part->setTextureRect(picture->getTextureRect(), picture->isTextureRectRotated());
            getLoader()->removeSprite(picture);
        }
    }

    // 7. A wrecked hood smokes, then burns.
    if (type == FRONT_HIT && stage == 2 && before == 2) {
        const engine::Size win = engine::Director::getInstance().getWinSize();
        if (!mCarDamageSmoke) {
            if (engine::ParticleSystem* smoke = engine::ParticleSystem::create("misc/simplesmoke.plist")) {
                mCarDamageSmoke = smoke;
                smoke->setScale(win.height * 0.3f / 640.f);
                smoke->setPosVar(engine::Vec2(win.width * 0.05f, win.width * 0.005f));
                smoke->setEmissionRate(smoke->getEmissionRate() * 0.25f);
                smoke->setTotalParticles(static_cast<int>(smoke->getTotalParticles() * 0.25f));
                smoke->setPositionType(engine::ParticlePositionType::Relative);
                addChild(smoke, 10);
                smoke->setPosition(part->getPosition());
            }
        } else if (!mCarDamageFire && mStats->getCarDamage() < 0.5f) {
            // Fire needs a later hit than the smoke and less than half of the health left,
            // measured before this hit is taken off. If no fire could be made the pointer stays
            // null and the next hit tries again.
            mCarDamageFire = igniteTire();
            mCarDamageSmoke->setPosition(part->getPosition());
        }
    }

    // 8. Crumple.
    const float k = tier.shrink;
    const engine::Vec2 anchor = part->getAnchorPoint();
    if (type == FRONT_HIT) {
        // Stops the part from getting narrower than 0.6 of its height scale. From equal scales,
        // twenty top tier hits shrink it (0.975 to the 20th is about 0.603) and the next one is
        // refused.
        if (k * part->getScaleX() / part->getScaleY() > 0.6f) {
            // Moving the anchor along with the scale makes the loss show at the right edge. From
            // 0.5 with k at 0.975 the anchor becomes 0.525, and the right edge falls from 0.5 to
            // about 0.463 of the old width.
            part->setAnchorPoint(engine::Vec2((1.f - k) + anchor.x, 0.5f));
            part->setScaleX(part->getScaleX() * k);
        }
    } else if (type == BACK_HIT) {
        // A BLAZER keeps its rear shape, though it still takes the damage and the wreck pictures.
        // For the others the anchor moves the opposite way, so the left edge gives in.
        if (mCarType != BLAZER && k * part->getScaleX() / part->getScaleY() > 0.6f) {
            part->setAnchorPoint(engine::Vec2(anchor.x - (1.f - k), 0.5f));
            part->setScaleX(part->getScaleX() * k);
        }
    } else if (k * part->getScaleY() / part->getScaleX() > 0.6f) {
        // The roof is pressed down from the top: the same step on the vertical axis, with the
        // limit measured against the width scale.
        part->setAnchorPoint(engine::Vec2(0.5f, (1.f - k) + anchor.y));
        part->setScaleY(part->getScaleY() * k);
    }

    // 9. Health.
    const float health = mStats->getCarDamage() - damage;
    if (health <= 0.f) {
        mStats->setCarDamage(0.f);
        endGameWithReason(CAR_OUT);
    } else {
        mStats->setCarDamage(health);
    }
}

// ---- tires on the ground ----

void GameWorld::preCollisionBetweenTireAndGround(levels::ContactInfo* contact) {
    // Only the back tire reports the ground touch as well as dust; the front tire's handler queues
    // dust alone.
    handleGroundTouch();
    queueDust(contact ? contact->getSpriteA() : nullptr);
}

void GameWorld::preCollisionBetweenFrontTireAndGround(levels::ContactInfo* contact) {
    queueDust(contact ? contact->getSpriteA() : nullptr);
}

// ---- fire ----

void GameWorld::preCollisionBetweenBackTireAndFire(levels::ContactInfo* contact) {
    (void)contact;
    // One flame per tire, however often the contact is reported. If igniteTire fails the pointer
    // stays null, so the next contact tries again.
    if (mBackTireFire) return;
    mBackTireFire = igniteTire();
    if (mBackTireFire && mBackGlow) mBackTireFire->setPosition(mBackGlow->getPosition());
}

void GameWorld::preCollisionBetweenFrontTireAndFire(levels::ContactInfo* contact) {
    (void)contact;
    if (mFrontTireFire) return;
    mFrontTireFire = igniteTire();
    if (mFrontTireFire && mFrontGlow) mFrontTireFire->setPosition(mFrontGlow->getPosition());
}

// Builds a small flame and adds it to the world; the caller stores the pointer and decides on the
// position. It serves the burning hood as well as the tires. Null means the effect could not be
// loaded.
engine::ParticleSystem* GameWorld::igniteTire() {
    engine::ParticleSystem* fire = engine::ParticleSystem::create("misc/hellfire.plist");
    if (!fire) return nullptr;
    const engine::Size win = engine::Director::getInstance().getWinSize();
    fire->setScale(win.height * 0.3f / 640.f);
    fire->setPosVar(engine::Vec2(win.width * 0.05f, win.width * 0.005f));
    fire->setGravity(engine::Vec2(0.f, 0.f));
    // Emission rate and particle total are cut by the same tenth, so the flame gets thinner
    // without running into its particle limit sooner.
    fire->setEmissionRate(fire->getEmissionRate() * 0.1f);
    fire->setTotalParticles(static_cast<int>(fire->getTotalParticles() * 0.1f));
    fire->setSpeed(150.f);
    fire->setSpeedVar(200.f);
    fire->setPositionType(engine::ParticlePositionType::Relative);
    addChild(fire, 10);
    return fire;
}

// Lights a standing flame over each sprite tagged as a fire area, sized to the area it covers.
void GameWorld::startFire() {
    levels::LevelLoader* loader = getLoader();
    if (!loader) return;
    const float s = engine::Director::getInstance().getWinSize().height * 0.3f / 640.f;
    for (levels::LoadedSprite* area : loader->spritesWithTag(FIRE_TAG)) {
        const float w = area->getContentSize().width * area->getScaleX();
        const float h = area->getContentSize().height * area->getScaleY();
        engine::ParticleSystem* fire = engine::ParticleSystem::create("misc/hellfire.plist");
        if (!fire) return;
        fire->setScale(s);
        // The spread is divided by the scale because the emitter node itself is scaled. An area 90
        // wide at s = 0.3 gets 150, which is drawn as 45, half the width to each side.
        fire->setPosVar(engine::Vec2(w * 0.5f / s, h * 0.5f / s));
        // Areas more than twice as wide as high keep the full number of particles; more compact
        // ones get half.
        const float k = w > 2.f * h ? 1.f : 0.5f;
        fire->setEmissionRate(fire->getEmissionRate() * k);
        fire->setTotalParticles(static_cast<int>(fire->getTotalParticles() * k));
        fire->setSpeed(250.f);
        fire->setSpeedVar(200.f);
        fire->setPositionType(engine::ParticlePositionType::Relative);
        addChild(fire, 10);
        fire->setPosition(area->getPosition());
    }
}

// ---- explosions and splinters ----

// The loader keeps its own lookups of what it made; removing only the node would leave them behind.
engine::FiniteTimeAction* GameWorld::removeThroughLoader(levels::LoadedSprite* sprite) {
    // The world is looked up when the action runs and not captured, so nothing is called on a
    // world that has gone by then. It belongs at the very end of a sequence, since the sprite is
    // given up there.
    return engine::CallFunc::create([sprite] {
        if (GameWorld* world = GameWorld::getInstance())
            if (levels::LevelLoader* loader = world->getLoader()) loader->removeSprite(sprite);
    });
}

void GameWorld::startExplosionEffect(const engine::Vec2& point, float size) {
    // sheetOrLevelSprite uses the loader without a check, so this has to come first.
    if (!getLoader()) return;
    if (levels::LoadedSprite* center = sheetOrLevelSprite("exp_center", true)) {
        center->setScale(center->getScaleX() * size);
        center->setPosition(point);
        const float scale = center->getScaleX();
        // The flash grows to 15 times its start, then to 18, and shrinks to 5.4 while it fades.
        // With a size of 0.15 on a sprite of scale 1 that is 2.25, 2.7 and 0.81.
        center->runAction(engine::Sequence::create(
            engine::ScaleTo::create(0.05f, 15.f * scale), engine::ScaleBy::create(0.4f, 1.2f),
            engine::Spawn::create(engine::FadeOut::create(0.15f), engine::ScaleBy::create(0.15f, 0.3f)),
            removeThroughLoader(center)));
    }
    auto rnd = [](float a, float b) { return RandomEngine::randomFloat(a, b); };
    for (int i = 0; i < 8; ++i) {
        levels::LoadedSprite* ray = sheetOrLevelSprite("exp_particle", true);
        if (!ray) break;
        // With the anchor on its left end, a ray stays fixed at the centre and grows outwards. The
        // rays are set 51 degrees apart, from 0 to 357.
        ray->setAnchorPoint(engine::Vec2(0.f, 0.5f));
        ray->setRotation(i * 51.f);
        ray->setScale(ray->getScaleX() * size);
        ray->setPosition(point);
        ray->setOpacity(static_cast<uint8_t>(RandomEngine::randomInt(100, 249)));
        const float scale = ray->getScaleX();
        engine::FiniteTimeAction* grow = engine::Sequence::create(
            engine::ScaleTo::create(0.03f, scale * rnd(4.5f, 5.f)),
            engine::ScaleBy::create(rnd(0.06f, 0.11f) * 0.8f, rnd(1.1f, 1.3f)),
            engine::ScaleBy::create(rnd(0.03f, 0.07f) * 0.8f, rnd(0.7f, 0.9f)),
            engine::ScaleBy::create(rnd(0.03f, 0.07f) * 0.8f, rnd(1.1f, 1.4f)),
            engine::Spawn::create(engine::FadeOut::create(0.375f), engine::ScaleBy::create(0.375f, 0.55f),
                                  engine::RotateBy::create(0.375f, rnd(0.f, 60.f) - 30.f)),
            removeThroughLoader(ray));
        // The turn lasts 0.4 seconds, while the growth takes at least 0.5 before it removes the
        // ray, so the turn is over by then.
        ray->runAction(engine::Spawn::create(engine::RotateBy::create(0.4f, rnd(0.f, 40.f) - 20.f), grow));
    }
}

// Throws a short burst of chips whose speed follows the car. The variances are half extents around
// the point, and count sets both the particle limit and the rate.
void GameWorld::spawnSplinters(const engine::Vec2& point, float varianceX, float varianceY, int count,
                               const engine::Color3B& colour) {
    if (count <= 0) return;
    engine::ParticleSystem* splinters = engine::ParticleSystem::createWithTotalParticles(count);
    if (!splinters) return;
    levels::LoadedSprite* car = getCar();
    // Metres per second to miles per hour, with the sign kept. At 10 the result is about 22.4 and
    // the chips fly at about 268; driving left makes the speed negative and sends them left.
    // Without a car they simply fall.
    const float mph = car && car->getBody() ? car->getBody()->GetLinearVelocity().x * 2.23694f : 0.f;
    splinters->setTexture(engine::TextureCache::getInstance().addImage("misc/carsplinter.png"));
    splinters->setEmitterMode(engine::ParticleEmitterMode::Gravity);
    splinters->setGravity(engine::Vec2(0.f, -400.f));
    splinters->setPositionType(engine::ParticlePositionType::Grouped);
    splinters->setDuration(0.1f);
    splinters->setAngle(0.f);
    splinters->setAngleVar(30.f);
    splinters->setEndSpin(180.f);
    splinters->setEndSpinVar(360.f);
    splinters->setSpeed(12.f * mph);
    splinters->setSpeedVar(mph);
    splinters->setLife(1.f);
    splinters->setLifeVar(0.5f);
    splinters->setStartSize(4.f);
    splinters->setStartSizeVar(2.f);
    splinters->setEndSize(4.f);
    splinters->setEndSizeVar(2.f);
    // The colour is given in bytes; shown as the fraction of full intensity.
    const engine::Color4F c(colour.r / 255.f, colour.g / 255.f, colour.b / 255.f, 0.8f);
    splinters->setStartColor(c);
    splinters->setEndColor(c);
    splinters->setStartColorVar(engine::Color4F(0.f, 0.f, 0.f, 0.f));
    splinters->setEndColorVar(engine::Color4F(0.f, 0.f, 0.f, 0.f));
    // Together with the 0.1 second duration this sets how many chips appear: a count of 200 gives
    // 100 per second, so about ten leave the emitter.
    splinters->setEmissionRate(count * 0.5f);
    splinters->setBlendAdditive(false);
    // No pointer to the emitter is kept, so it has to remove itself when the last chip is gone.
    splinters->setAutoRemoveOnFinish(true);
    splinters->setScale(engine::Director::getInstance().getWinSize().width / 480.f);
    addChild(splinters, 10);
    splinters->setPosition(point);
    splinters->setPosVar(engine::Vec2(varianceX, varianceY));
}

// ---- registrations ----

void GameWorld::registerCollisionChecks() {
    levels::LevelLoader* loader = getLoader();
    if (!loader) return;
    loader->useContactDispatch();
    // Registers one handler for both stages of the solve. Those that need the impulse sort out the
    // stage themselves, by kind or by an impulse above zero.
    auto both = [loader, this](int a, int b, void (GameWorld::*handler)(levels::ContactInfo*)) {
        loader->registerBeforeSolve(a, b, this, handler);
        loader->registerAfterSolve(a, b, this, handler);
    };
    // The front is not registered against JUMP_TAG, so a ramp does not damage it; back and roof
    // are registered for it below.
    for (int ground : {GROUND_TAG, BODY_GROUND_TAG}) both(CAR_FRONT_TAG, ground, &GameWorld::preCollisionBetweenCarFrontAndGround);
    for (int ground : {GROUND_TAG, JUMP_TAG, BODY_GROUND_TAG}) {
        both(CAR_BACK_TAG, ground, &GameWorld::preCollisionBetweenCarBackAndGround);
        both(CAR_ROOF_TAG, ground, &GameWorld::preCollisionBetweenCarRoofAndGround);
    }
    for (int hitter : {CAR_TAG, CAR_FRONT_TAG, CAR_BACK_TAG, CAR_ROOF_TAG, BACK_TIRE_TAG, FRONT_TIRE_TAG})
        both(hitter, BOX_TAG, &GameWorld::preCollisionBetweenCarOrTireAndBox);
    loader->registerBeforeSolve(BACK_TIRE_TAG, GROUND_TAG, this, &GameWorld::preCollisionBetweenTireAndGround);
    loader->registerAfterSolve(BACK_TIRE_TAG, GROUND_TAG, this, &GameWorld::ignoreContact);
    loader->registerBeforeSolve(FRONT_TIRE_TAG, GROUND_TAG, this, &GameWorld::preCollisionBetweenFrontTireAndGround);
    loader->registerBeginOrEnd(CAR_TAG, FINISH_TAG, this, &GameWorld::collisionBetweenCarAndFinish);
    loader->registerBeginOrEnd(BACK_TIRE_TAG, FIRE_TAG, this, &GameWorld::preCollisionBetweenBackTireAndFire);
    loader->registerBeginOrEnd(FRONT_TIRE_TAG, FIRE_TAG, this, &GameWorld::preCollisionBetweenFrontTireAndFire);
    for (int tire : {BACK_TIRE_TAG, FRONT_TIRE_TAG}) {
        // Each tag in the range needs its own registration. Whole wrecks and crushed ones have
        // separate ranges, so a new kind must fall inside the right one to be handled.
        for (int tag = WRECK_TAG; tag <= WRECK_TAG_LAST; ++tag) both(tire, tag, &GameWorld::preCollisionBetweenTireAndWreck);
        for (int tag = WRECKED_TAG; tag <= WRECKED_TAG_LAST; ++tag)
            both(tire, tag, &GameWorld::preCollisionBetweenTireAndWreckedWreck);
        loader->registerBeginOrEnd(tire, DOLLAR_TAG, this, &GameWorld::preCollisionBetweenCarAndDollar);
    }
    // The car body meets coins through two registrations and the tires through another, so one
    // coin can be reported several times. throwDollarToTheSky lets only the first report count.
    loader->registerBeforeSolve(CAR_TAG, DOLLAR_TAG, this, &GameWorld::preCollisionBetweenCarAndDollar);
    loader->registerBeginOrEnd(CAR_TAG, DOLLAR_TAG, this, &GameWorld::preCollisionBetweenCarAndDollar);
}
