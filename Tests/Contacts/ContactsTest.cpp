// The world's reactions to contacts: the finish, coins, breaking boxes and the damage of hits.
#include <algorithm>
#include <cmath>

#include "LevelTag.h"
#include "SingleRunStats.h"
#include "World/WorldTestSupport.h"

namespace worldtest {
namespace {

using levels_json::terrain;

// Flat ground and, far ahead of the car, a box and a coin that nothing touches by itself.
Json levelWithPickups(float finishAt = 30000.f) {
    // Everything stands on the ground line at y = 60. The finish lies beyond the pickups by
    // default; a smaller finishAt puts it ahead of them, near the car.
    return levels_json::level(Json::array({terrain("ground", GROUND_TAG, {{-200.f, 60.f}, {40000.f, 60.f}}),
                                           terrain("box1", BOX_TAG, {{15000.f, 60.f}, {15030.f, 90.f}}),
                                           terrain("coin1", DOLLAR_TAG, {{16000.f, 60.f}, {16010.f, 70.f}}),
                                           terrain("coin2", DOLLAR_TAG, {{16100.f, 60.f}, {16110.f, 70.f}}),
                                           terrain("coin3", DOLLAR_TAG, {{16200.f, 60.f}, {16210.f, 70.f}}),
                                           terrain("dodge1_parked", 49, {{17000.f, 60.f}, {17100.f, 90.f}}),
                                           terrain("finish", FINISH_TAG, {{finishAt, 60.f}, {finishAt + 40.f, 400.f}})}));
}

// Many tests here bypass the physics: they build a ContactInfo by hand, pass it straight to the
// world's handler and then run frames to let queued work happen. That fixes the impulse exactly,
// which a real collision would not. start() has to come first, as the helpers use the world and
// its loader without checking for null. Sprites are looked up by name or tag, and a broken one can
// no longer be found that way.
class ContactsTest : public WorldTest {
protected:
    GameWorld* start(float finishAt = 30000.f) {
        startRun(levelWithPickups(finishAt));
        settle();
        return mWorld.get();
    }
    SingleRunStats& stats() { return *mWorld->getSingleRunStats(); }
    levels::LoadedSprite* named(const std::string& name) { return mWorld->getLoader()->spriteWithUniqueName(name); }
    levels::ContactInfo contact(levels::ContactKind kind, levels::LoadedSprite* a, levels::LoadedSprite* b,
                                float impulse) {
        levels::ContactInfo info;
        info.kind = kind;
        info.spriteA = a;
        info.spriteB = b;
        info.maxNormalImpulse = impulse;
        return info;
    }
    void setCarSpeedMph(float mph) {
        // Box2D works in metres per second and 1 m/s is 2.23694 mph, so 30 mph becomes about
        // 13.41. The check confirms that the world reads the same speed back.
        mWorld->getCar()->getBody()->SetLinearVelocity(b2Vec2(mph / 2.23694f, 0.f));
        ASSERT_NEAR(mWorld->getCarSpeedMph(), mph, 0.5f);
    }
    // A hit of the part against the ground with an impulse well above every tier.
    void hardHit(GameWorld::CarCollisionType type, levels::LoadedSprite* part) {
        levels::ContactInfo info = contact(levels::ContactKind::AfterSolve, part, mWorld->getGroundSprites()[0], 100.f);
        mWorld->createCarCollisionEffect(&info, type);
    }
    levels::LoadedSprite* partOf(GameWorld::CarCollisionType type) {
        // Relies on the part tags following CAR_FRONT_TAG in the same order as the values of
        // CarCollisionType; changing one order alone would pick the wrong part.
        std::vector<levels::LoadedSprite*> parts = mWorld->getLoader()->spritesWithTag(CAR_FRONT_TAG + type);
        return parts.empty() ? nullptr : parts.front();
    }
};

TEST_F(ContactsTest, DrivingIntoTheFinishEndsTheRunAsFinished) {
    // A solid wall would stop the car before its body reaches it; put the car across its edge.
    start(1200.f);
    b2Body* finish = named("finish")->getBody();
    ASSERT_NE(finish, nullptr);
    // moveCar gets the distance from the car body's position to the left edge of the finish, so
    // the car straddles that edge. The edge is taken from the fixture because the move is in
    // physics units, not in the points of the level data.
    const b2AABB box = finish->GetFixtureList()->GetAABB(0);
    moveCar(b2Vec2(box.lowerBound.x - mWorld->getCar()->getBody()->GetPosition().x, 0.f));
    frames(2);
    ASSERT_TRUE(mWorld->isGameOver());
    EXPECT_EQ(stats().getHowPlayerDied(), FINISHED);
}

TEST_F(ContactsTest, TheFinishAfterTheRunEndedChangesNothing) {
    start();
    // The first reason stands: touching the finish after losing must not turn the loss into a win.
    mWorld->endGameWithReason(CAR_OUT);
    levels::ContactInfo info = contact(levels::ContactKind::BeginEnd, mWorld->getCar(), named("finish"), 0.f);
    mWorld->collisionBetweenCarAndFinish(&info);
    EXPECT_EQ(stats().getHowPlayerDied(), CAR_OUT);
}

TEST_F(ContactsTest, CoinsInQuickSuccessionRiseInPitchAndCountOnce) {
    start();
    std::vector<float> pitches;
    for (const char* name : {"coin1", "coin2", "coin3"}) {
        // Read before the touch, so the first value is the resting pitch and each quick coin adds
        // 0.1 for the next. Ten frames between coins are too few for the pitch to fall back.
        pitches.push_back(mWorld->getCoinPitch());
        levels::ContactInfo info = contact(levels::ContactKind::BeginEnd, mWorld->getCar(), named(name), 0.f);
        mWorld->preCollisionBetweenCarAndDollar(&info);
        // The end of the same touch must not pay again.
        mWorld->preCollisionBetweenCarAndDollar(&info);
        frames(10);
    }
    ASSERT_EQ(pitches.size(), 3u);
    EXPECT_NEAR(pitches[0], 1.02f, 1e-5f);
    EXPECT_NEAR(pitches[1], 1.12f, 1e-5f);
    EXPECT_NEAR(pitches[2], 1.22f, 1e-5f);
    EXPECT_EQ(stats().getCoinsCollected(), 3);
    EXPECT_EQ(mWorld->getCoinCounter(), 3);
    // A second without coins brings the pitch back.
    frames(70);
    EXPECT_NEAR(mWorld->getCoinPitch(), 1.02f, 1e-5f);
}

TEST_F(ContactsTest, ACollectedCoinRisesWhileItFadesThenStaysWhereItGotTo) {
    start();
    levels::LoadedSprite* coin = named("coin2");
    levels::LoadedSprite* untouched = named("coin3");
    ASSERT_NE(coin, nullptr);
    ASSERT_NE(untouched, nullptr);
    const float startY = coin->getBody()->GetPosition().y;
    const float untouchedY = untouched->getBody()->GetPosition().y;
    levels::ContactInfo info = contact(levels::ContactKind::BeginEnd, mWorld->getCar(), coin, 0.f);
    mWorld->preCollisionBetweenCarAndDollar(&info);
    frames(10);
    // 0.2 m a frame, the sprite with its body.
    EXPECT_NEAR(coin->getBody()->GetPosition().y - startY, 2.f, 1e-3f);
    EXPECT_NEAR(coin->getPositionY(), mWorld->getLoader()->metresToPoints(coin->getBody()->GetPosition()).y, 1e-3f);
    // The half-second fade is about thirty frames of rising; then it stays.
    frames(50);
    const float top = coin->getBody()->GetPosition().y;
    // Thirty frames at 0.2 m make 6 m; the tolerance is a little more than one frame's rise, so
    // the fade may end a frame early or late.
    EXPECT_NEAR(top - startY, 6.f, 0.25f);
    EXPECT_EQ(coin->getOpacity(), 0);
    frames(30);
    // Compared exactly: once the fade is over, not even a small drift is accepted.
    EXPECT_EQ(coin->getBody()->GetPosition().y, top);
    EXPECT_EQ(untouched->getBody()->GetPosition().y, untouchedY);
    // A coin that has faded is not set going again.
    mWorld->preCollisionBetweenCarAndDollar(&info);
    frames(5);
    EXPECT_EQ(coin->getBody()->GetPosition().y, top);
}

TEST_F(ContactsTest, ABoxHitTwiceInOneStepIsQueuedOnceAndPaysNoCoin) {
    start();
    levels::LoadedSprite* box = named("box1");
    ASSERT_NE(box, nullptr);
    const int coinsBefore = stats().getCoinsCollected();
    levels::ContactInfo info = contact(levels::ContactKind::AfterSolve, mWorld->getCar(), box, 1.f);
    // Breaking is only queued here and carried out by the next frame, so the box still exists for
    // the second call. That call has to recognise the box as already queued, or it would be broken
    // and counted twice.
    mWorld->preCollisionBetweenCarOrTireAndBox(&info);
    mWorld->preCollisionBetweenCarOrTireAndBox(&info);
    EXPECT_EQ(mWorld->getPendingBreakCount(), 1u);
    EXPECT_EQ(mWorld->getBrokenNames(), std::vector<std::string>{"box1"});
    const size_t coinsListed = mWorld->getCoinSprites().size();
    frame();
    EXPECT_EQ(mWorld->getPendingBreakCount(), 0u);
    // The loader no longer knows the box, so the pointer taken above must not be followed from
    // here on.
    EXPECT_EQ(named("box1"), nullptr);
    EXPECT_EQ(stats().getBoxesBroken(), 1);
    EXPECT_EQ(mListener.callsOf("box").size(), 1u);
    // The coin it released flies, but is not the player's.
    EXPECT_GE(mWorld->getCoinSprites().size(), coinsListed);
    EXPECT_EQ(stats().getCoinsCollected(), coinsBefore);
}

TEST_F(ContactsTest, ASoftBoxHitOrOneBeforeTheSolverBreaksNothing) {
    start();
    levels::LoadedSprite* box = named("box1");
    ASSERT_NE(box, nullptr);
    // 1.5 is the break threshold of a box at scale 1: 0.0125 × 120 = 1.5 is not above it.
    levels::ContactInfo soft = contact(levels::ContactKind::AfterSolve, mWorld->getCar(), box, 0.0125f);
    mWorld->preCollisionBetweenCarOrTireAndBox(&soft);
    // An impulse of 1 is 120 after scaling, far above 1.5, so only the contact kind can keep this
    // box whole.
    levels::ContactInfo before = contact(levels::ContactKind::BeforeSolve, mWorld->getCar(), box, 1.f);
    mWorld->preCollisionBetweenCarOrTireAndBox(&before);
    EXPECT_EQ(mWorld->getPendingBreakCount(), 0u);
    frame();
    EXPECT_NE(named("box1"), nullptr);
}

TEST_F(ContactsTest, AParkedWreckBreaksOnceAndCountsAsACar) {
    start();
    levels::LoadedSprite* wreck = named("dodge1_parked");
    ASSERT_NE(wreck, nullptr);
    // 3.0 at scale 1 is the threshold: 0.025 × 120 = 3.0 is not above it.
    levels::ContactInfo soft = contact(levels::ContactKind::AfterSolve, mWorld->getBackTire(), wreck, 0.025f);
    mWorld->preCollisionBetweenTireAndWreck(&soft);
    EXPECT_EQ(mWorld->getPendingBreakCount(), 0u);
    // 1 × 120 is well past 3.0. The repeated call finds the wreck already queued, and the break
    // counts under cars, not boxes.
    levels::ContactInfo hard = contact(levels::ContactKind::AfterSolve, mWorld->getBackTire(), wreck, 1.f);
    mWorld->preCollisionBetweenTireAndWreck(&hard);
    mWorld->preCollisionBetweenTireAndWreck(&hard);
    EXPECT_EQ(mWorld->getPendingBreakCount(), 1u);
    frame();
    EXPECT_EQ(named("dodge1_parked"), nullptr);
    EXPECT_EQ(mWorld->getPendingBreakCount(), 0u);
    EXPECT_EQ(stats().getCarsBroken(), 1);
    EXPECT_EQ(stats().getBoxesBroken(), 0);
}

struct NoEffectCase {
    const char* what;
    GameWorld::CarCollisionType type;
    float mph;
    float ofLowestTier;  // the impulse as a share of the lowest threshold of all tiers
};

class HarmlessHitTest : public ContactsTest, public ::testing::WithParamInterface<NoEffectCase> {};

TEST_P(HarmlessHitTest, LeavesHealthAndPicturesAlone) {
    start();
    const NoEffectCase& c = GetParam();
    setCarSpeedMph(c.mph);
    levels::LoadedSprite* part = partOf(c.type);
    ASSERT_NE(part, nullptr);
    // getCarDamage() gives the health that is left, so it falls with a costly hit and the run ends
    // when it reaches 0.
    const float health = stats().getCarDamage();
    const float scaleX = part->getScaleX(), scaleY = part->getScaleY();
    levels::LoadedSprite* ground = mWorld->getGroundSprites()[0];
    const engine::Vec2 ratio = mWorld->getLoader()->getDeviceRatio();
    const float s = ground->getScaleX() * ground->getScaleY(), r = ratio.x * ratio.y;
    // The four thresholds depend on the ground's scale S and the device ratio R, and an impulse
    // counts four times against them, hence the division. With S = R = 1 the lowest is 0.24 / 4 =
    // 0.06; a share of 0.9 gives 0.054, which counts as 0.216 and stays under 0.24.
    const float lowest = std::min({s, s * 0.448f / (r * r), s * 0.4f / r, s * 0.24f / r}) / 4.f;
    levels::ContactInfo info = contact(levels::ContactKind::AfterSolve, part, ground, lowest * c.ofLowestTier);
    mWorld->createCarCollisionEffect(&info, c.type);
    EXPECT_EQ(stats().getCarDamage(), health);
    EXPECT_EQ(mWorld->getWreckStage(c.type), 0);
    EXPECT_EQ(part->getScaleX(), scaleX);
    EXPECT_EQ(part->getScaleY(), scaleY);
}

// Two of the cases hit very hard but slowly, so speed has to be what makes them harmless; the one
// at 21 mph is too weak for any tier. The names become part of the test names, where GoogleTest
// accepts only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Hits, HarmlessHitTest,
                         ::testing::Values(NoEffectCase{"RoofAt5Mph", GameWorld::ROOF_HIT, 5.f, 1000.f},
                                           NoEffectCase{"WeakHoodAt21Mph", GameWorld::FRONT_HIT, 21.f, 0.9f},
                                           NoEffectCase{"HoodAt15Mph", GameWorld::FRONT_HIT, 15.f, 1000.f}),
                         [](const auto& info) { return std::string(info.param.what); });

struct CostCase {
    const char* what;
    GameWorld::CarCollisionType type;
    float cost;
};

class TopTierHitTest : public ContactsTest, public ::testing::WithParamInterface<CostCase> {};

TEST_P(TopTierHitTest, CostsHealthScaledByPartAndStrength) {
    // Set before start() so that the run begins with strength 1, the level the expected costs
    // belong to.
    setShop(STRENGTH, 1);
    start();
    setCarSpeedMph(30.f);
    levels::LoadedSprite* part = partOf(GetParam().type);
    ASSERT_NE(part, nullptr);
    const float health = stats().getCarDamage();
    hardHit(GetParam().type, part);
    EXPECT_NEAR(health - stats().getCarDamage(), GetParam().cost, 1e-5f);
    // A single top-tier hit moves the part on by one stage, from 0 to 1, not straight to 2.
    EXPECT_EQ(mWorld->getWreckStage(GetParam().type), 1);
}

// A trunk hit costs an eighth of a hood hit. The roof's expression works out to 0.06.
INSTANTIATE_TEST_SUITE_P(Parts, TopTierHitTest,
                         ::testing::Values(CostCase{"Hood", GameWorld::FRONT_HIT, 0.064f},
                                           CostCase{"Trunk", GameWorld::BACK_HIT, 0.008f},
                                           CostCase{"Roof", GameWorld::ROOF_HIT, 0.05f * 1.2f / 1.5f * 1.5f}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(ContactsTest, OnlyTheTopTierTakesAPartToTheSecondStage) {
    start();
    setCarSpeedMph(30.f);
    levels::LoadedSprite* hood = partOf(GameWorld::FRONT_HIT);
    ASSERT_NE(hood, nullptr);
    const float s = mWorld->getGroundSprites()[0]->getScaleX() * mWorld->getGroundSprites()[0]->getScaleY();
    const engine::Vec2 ratio = mWorld->getLoader()->getDeviceRatio();
    const float r = ratio.x * ratio.y;
    // Just into the second tier: between S × 0.448 / R² and S.
    const float secondTier = std::min(s, s * 0.448f / (r * r) * 1.05f) / 4.f;
    // With S = R = 1 the scaled value is 0.4704, between 0.448 and 1. If R² were about 0.47 or
    // less, min would pick S itself, the top tier's threshold, and the second check would stop the
    // test.
    ASSERT_GT(secondTier * 4.f, s * 0.448f / (r * r));
    ASSERT_LT(secondTier * 4.f, s);
    // The first hit brings the part to stage 1 and the repeats must leave it there. The hard hit
    // afterwards then shows that strength, not the number of hits, opens stage 2.
    for (int i = 0; i < 3; ++i) {
        levels::ContactInfo info = contact(levels::ContactKind::AfterSolve, hood, mWorld->getGroundSprites()[0], secondTier);
        mWorld->createCarCollisionEffect(&info, GameWorld::FRONT_HIT);
    }
    EXPECT_EQ(mWorld->getWreckStage(GameWorld::FRONT_HIT), 1);
    hardHit(GameWorld::FRONT_HIT, hood);
    EXPECT_EQ(mWorld->getWreckStage(GameWorld::FRONT_HIT), 2);
}

TEST_F(ContactsTest, HitsThatTakeTheLastHealthEndTheRun) {
    start();
    setCarSpeedMph(30.f);
    // 0.01 is less than the hood hit costs, so a plain subtraction would go below zero; health has
    // to stop at exactly 0.
    stats().setCarDamage(0.01f);
    hardHit(GameWorld::FRONT_HIT, partOf(GameWorld::FRONT_HIT));
    EXPECT_EQ(stats().getCarDamage(), 0.f);
    EXPECT_TRUE(mWorld->isGameOver());
    EXPECT_EQ(stats().getHowPlayerDied(), CAR_OUT);
}

}  // namespace
}  // namespace worldtest

namespace worldtest {
namespace {

class FireTest : public WorldTest {};

TEST_F(FireTest, ATireInFireBurnsAndWearsAwayOnlyOnce) {
    GameWorld* world = startGeneratedLevel(1);
    if (!world) GTEST_SKIP() << "no generated level 1 in this build";
    settle();
    SingleRunStats& stats = *world->getSingleRunStats();
    const float before = stats.getTireDamage();
    const size_t children = world->getChildren().size();
    levels::ContactInfo info;
    // Only the tire is filled in: the other fields keep their defaults, and no fire sprite is
    // passed.
    info.spriteA = world->getBackTire();
    world->preCollisionBetweenBackTireAndFire(&info);
    // This call comes while the tire is already burning and must not add another emitter. The wear
    // itself is checked after the frames that follow.
    world->preCollisionBetweenBackTireAndFire(&info);
    EXPECT_EQ(world->getChildren().size(), children + 1) << "one emitter for the tire";
    frames(10);
    EXPECT_LT(stats.getTireDamage(), before);
}

}  // namespace
}  // namespace worldtest

namespace worldtest {
namespace {

class LevelBreakTest : public WorldTest {};

TEST_F(LevelBreakTest, ABoxOfARealLevelFallsApartOnTheNextFrame) {
    GameWorld* world = startGeneratedLevel(1);
    if (!world) GTEST_SKIP() << "no generated level 1 in this build";
    settle(300);  // long enough for the landing's dust to clear before sprites are counted
    std::vector<levels::LoadedSprite*> boxes = world->getLoader()->spritesWithTag(BOX_TAG);
    ASSERT_FALSE(boxes.empty());
    SingleRunStats& stats = *world->getSingleRunStats();
    const int coins = stats.getCoinsCollected();
    const int bodies = world->getWorld()->GetBodyCount();
    const size_t sprites = world->getLoader()->allSprites().size();
    levels::ContactInfo info;
    info.kind = levels::ContactKind::AfterSolve;
    info.spriteA = world->getCar();
    info.spriteB = boxes.front();
    info.maxNormalImpulse = 10.f;
    world->preCollisionBetweenCarOrTireAndBox(&info);
    EXPECT_EQ(world->getPendingBreakCount(), 1u) << "the pieces wait for the next frame";
    frame();
    EXPECT_EQ(world->getLoader()->spritesWithTag(BOX_TAG).size(), boxes.size() - 1);
    // The box went; four pieces came.
    EXPECT_GE(world->getWorld()->GetBodyCount(), bodies - 1 + 4);
    EXPECT_EQ(stats.getBoxesBroken(), 1);
    EXPECT_EQ(mListener.callsOf("box").size(), 1u);
    // The flash and its eight rays are showing.
    EXPECT_EQ(world->getLoader()->allSprites().size(), sprites - 1 + 4 + 1 + 9);
    frames(60);
    // Sixty frames later the released coin still hasn't been credited to the player.
    EXPECT_EQ(stats.getCoinsCollected(), coins);
    // The explosion has cleared away: what stays is the pieces and the coin, less the box.
    EXPECT_EQ(world->getLoader()->allSprites().size(), sprites - 1 + 4 + 1);
}

}  // namespace
}  // namespace worldtest

namespace worldtest {
namespace {

class LevelWreckTest : public WorldTest {};

TEST_F(LevelWreckTest, AParkedWreckOfARealLevelIsCrushedOnTheNextFrame) {
    GameWorld* world = startGeneratedLevel(3);
    if (!world) GTEST_SKIP() << "no generated level 3 in this build";
    settle();
    std::vector<levels::LoadedSprite*> wrecks = world->getLoader()->spritesWithTag(WRECK_TAG);
    ASSERT_FALSE(wrecks.empty());
    levels::ContactInfo info;
    info.kind = levels::ContactKind::AfterSolve;
    info.spriteA = world->getBackTire();
    info.spriteB = wrecks.front();
    info.maxNormalImpulse = 10.f;
    world->preCollisionBetweenTireAndWreck(&info);
    frame();
    EXPECT_EQ(world->getSingleRunStats()->getCarsBroken(), 1);
    // The wreck isn't changed in place: another sprite with WRECKED_TAG takes over, and the shadow
    // list has to exchange the old pointer for the new one. The old pointer is only compared by
    // address below, never followed.
    std::vector<levels::LoadedSprite*> crushed = world->getLoader()->spritesWithTag(WRECKED_TAG);
    ASSERT_EQ(crushed.size(), 1u);
    const std::vector<levels::LoadedSprite*>& shadows = world->getShadowSurfaces();
    EXPECT_NE(std::find(shadows.begin(), shadows.end(), crushed.front()), shadows.end());
    EXPECT_EQ(std::find(shadows.begin(), shadows.end(), wrecks.front()), shadows.end());
    // Driving over it flattens it, down to 0.7 of its first height and no further.
    const float first = crushed.front()->getScaleY();
    levels::ContactInfo over = info;
    over.spriteB = crushed.front();
    // The calls take effect at once, with no frames between them. With a first height of 1.0 the
    // result must lie between 0.665 and 0.7: the last shrinking step may pass 0.7 by less than
    // five percent, and the remaining calls must then change nothing that leaves this band.
    for (int i = 0; i < 40; ++i) world->preCollisionBetweenTireAndWreckedWreck(&over);
    EXPECT_LT(crushed.front()->getScaleY(), first * 0.7f);
    EXPECT_GT(crushed.front()->getScaleY(), first * 0.7f * 0.95f);
}

}  // namespace
}  // namespace worldtest
