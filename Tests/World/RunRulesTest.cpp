// The rules of a run: flip bonuses, tire wear, nitro, air time, progress, the end of a run and
// the count-down to the game-over screen.
#include <cmath>

#include "LevelTag.h"
#include "PlayerData.h"
#include "SingleRunStats.h"
#include "WorldTestSupport.h"

namespace worldtest {
namespace {

// Adds a settled start to the base fixture. Each test then drives the world through the pedals,
// the frame helpers or direct calls, and reads the outcome from the world, its stats or the
// recorded listener calls.
class RunRulesTest : public WorldTest {
protected:
    // In a fresh test mFrame stands at 120 afterwards, and the landing at the start is over before
    // anything is measured.
    void startFlat() {
        startRun(levels_json::flatLevel());
        settle();
    }
    // Looked up on each call, because a test may replace mWorld with a second run.
    SingleRunStats& stats() { return *mWorld->getSingleRunStats(); }
};

TEST_F(RunRulesTest, FlipsOfOneJumpPay20ThenMore) {
    startFlat();
    // Eighty metres up, the car has time to turn twice under gas; touching the ground in between
    // would start the count again.
    moveCar(b2Vec2(0.f, 80.f));
    pressGas();
    framesUntil([this] { return mWorld->getFlipCount() >= 2; }, 300);
    ASSERT_EQ(mWorld->getFlipCount(), 2);
    std::vector<RecordingListener::Call> shown = mListener.callsOf("flipbonus");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].value, 1);
    EXPECT_EQ(shown[1].value, 2);
    // The first flip adds 20 and the second 21, so two flips in one jump come to 41.
    EXPECT_EQ(stats().getFlipBonus(), 20 + 21);
}

TEST_F(RunRulesTest, TouchingTheGroundStartsTheFlipCountAgain) {
    startFlat();
    moveCar(b2Vec2(0.f, 80.f));
    pressGas();
    framesUntil([this] { return mWorld->getFlipCount() >= 1; }, 300);
    ASSERT_EQ(mWorld->getFlipCount(), 1);
    // What the tire and body contacts report.
    mWorld->handleGroundTouch();
    EXPECT_TRUE(mWorld->isOnGround());
    EXPECT_EQ(mWorld->getRotationInput(), 0.f);
    EXPECT_EQ(mWorld->getCar()->getBody()->GetAngularVelocity(), 0.f);
    // The count is read after the release, when the takeoff rotation also equals the car's present
    // rotation, so turning done before this touch does not carry over into the next flip.
    mWorld->handleGroundRelease();
    EXPECT_EQ(mWorld->getFlipCount(), 0);
    EXPECT_EQ(mWorld->getTakeoffRotation(), mWorld->getCarRotation());
}

// perSkidFrame is the health lost on a frame that wears the tires, not an average over all frames.
struct WearCase {
    int tires;
    float perSkidFrame;
};

// Takes the fixture and the parameter as two bases, because RunRulesTest also serves plain TEST_F
// cases that have no parameter.
class SkidWearTest : public RunRulesTest, public ::testing::WithParamInterface<WearCase> {};

TEST_P(SkidWearTest, SkiddingCostsTireHealthOnEverySecondFrame) {
    setShop(TIRES, GetParam().tires);
    startFlat();
    pressGas();
    int worn = 0, spared = 0;
    for (int i = 0; i < 20; ++i) {
        const float before = stats().getTireDamage();
        frame();
        // A frame without skidding would pass for a spared one below, so the test stops here
        // rather than miscount.
        ASSERT_TRUE(mWorld->isSkidding()) << "a car pulling away slowly skids";
        // getTireDamage falls as the tires wear, so the cost is the earlier reading minus the
        // later one.
        const float cost = before - stats().getTireDamage();
        if (cost > 0.f) {
            // The cost is a difference of two floats that start near 1, where neighbouring values
            // lie about 6e-8 apart, so an exact match cannot be expected.
            EXPECT_NEAR(cost, GetParam().perSkidFrame, 2e-7f);
            ++worn;
        } else {
            // Also catches health going up, which would show as a negative cost.
            EXPECT_EQ(cost, 0.f);
            ++spared;
        }
    }
    EXPECT_EQ(worn, 10);
    EXPECT_EQ(spared, 10);
}

// At level 0 a wearing frame costs 1/300 of health. Thirty such frames in a second of sixty make
// 30 / 300 = 0.1. Level 1 pays 97 percent of that and level 10 pays 70 percent, which fits 3
// percent off per level.
INSTANTIATE_TEST_SUITE_P(TireLevels, SkidWearTest,
                         ::testing::Values(WearCase{0, 0.0033333336f}, WearCase{1, 0.97f * 0.0033333336f},
                                           WearCase{10, 0.7f * 0.0033333336f}));

TEST_F(RunRulesTest, WornOutTiresEndTheRun) {
    setShop(TIRES, 0);
    startFlat();
    pressGas();
    // Rocking between gas and brake keeps the tires skidding the whole time.
    const int frames = framesUntil(
        [this] {
            // framesUntil calls this before each frame, so the predicate can work the pedals as
            // well as report the end. Gas gives way to brake above 15 mph, and brake to gas once
            // the car rolls backwards.
            const float vx = mWorld->getCar()->getBody()->GetLinearVelocity().x;
            if (mWorld->isGasPressed() && mWorld->getCarSpeedMph() > 15.f) {
                releaseGas();
                pressBrake();
            } else if (mWorld->isBrakePressed() && vx < 0.f) {
                releaseBrake();
                pressGas();
            }
            return mWorld->isGameOver();
        },
        60 * 60);
    ASSERT_TRUE(mWorld->isGameOver());
    EXPECT_EQ(stats().getHowPlayerDied(), TIRES_OUT);
    EXPECT_EQ(stats().getTireDamage(), 0.f);
    // Health of 1 at 1/300 per wearing frame lasts 300 such frames, and with every second frame
    // spared that makes 600. The margin of 30 leaves room for moments without skidding.
    EXPECT_NEAR(frames, 600, 30) << "a tenth of tire health a second";
}

struct CountdownCase {
    float dt;
    int frame;  // the frame after the end that opens the screen
};

class GameOverCountdownTest : public RunRulesTest, public ::testing::WithParamInterface<CountdownCase> {};

TEST_P(GameOverCountdownTest, TheScreenOpensOnTheFirstFramePast1_7s) {
    startFlat();
    mWorld->endGameWithReason(CAR_OUT);
    // The number of the last frame already run, so the count-down's first frame is end + 1.
    const int end = mFrame;
    // Runs five frames more than needed, so that a screen opened twice would show up as a second
    // call.
    frames(GetParam().frame + 5, GetParam().dt);
    std::vector<RecordingListener::Call> label = mListener.callsOf("endlabel");
    std::vector<RecordingListener::Call> screen = mListener.callsOf("gameover");
    ASSERT_EQ(label.size(), 1u);
    EXPECT_EQ(label[0].frame, end + 1);
    ASSERT_EQ(screen.size(), 1u);
    EXPECT_EQ(screen[0].frame, end + GetParam().frame);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, GameOverCountdownTest,
                         ::testing::Values(CountdownCase{0.25f, 7}, CountdownCase{0.5f, 4},
                                           // two frames make exactly 1.7 s, which is not past it
                                           CountdownCase{0.85f, 3}, CountdownCase{1.f, 2}));

TEST_F(RunRulesTest, TheStepNeverRunsAgainOnceTheScreenOpened) {
    startFlat();
    mWorld->endGameWithReason(FELL_TO_CLIFF);
    // Four frames of 0.5 s make 2.0 s, so the screen opens on the last of them and the counter is
    // read right after.
    frames(4, 0.5f);
    ASSERT_EQ(mListener.callsOf("gameover").size(), 1u);
    const int counted = mWorld->getFrameCounter();
    frames(10);
    EXPECT_EQ(mWorld->getFrameCounter(), counted);
}

TEST_F(RunRulesTest, EndingTheRunLocksTheWheelsOnce) {
    startFlat();
    pressGas();
    frames(60);
    mWorld->endGameWithReason(TIRES_OUT);
    EXPECT_TRUE(mWorld->isGameOver());
    EXPECT_EQ(stats().getHowPlayerDied(), TIRES_OUT);
    EXPECT_FALSE(mWorld->isGasPressed());
    EXPECT_EQ(mWorld->getMotorSpeed(), 0.f);
    // In Box2D an enabled motor with a target speed of 0 works against any spin up to its torque
    // limit, whereas a disabled one would let the wheel roll on.
    EXPECT_TRUE(mWorld->getBackMotorJoint()->IsMotorEnabled());
    EXPECT_EQ(mWorld->getBackMotorJoint()->GetMotorSpeed(), 0.f);
    EXPECT_EQ(mWorld->getCarPositionAtGameOver(), mWorld->getCar()->getPosition());
    // Calling back() on an empty vector is undefined, so this check has to stop the test.
    ASSERT_FALSE(mListener.callsOf("airtime").empty());
    EXPECT_EQ(mListener.callsOf("airtime").back().value, 0);
    // A second end must change nothing: the first reason stays.
    mWorld->endGameWithReason(CAR_OUT);
    EXPECT_EQ(stats().getHowPlayerDied(), TIRES_OUT);
}

struct NitroCase {
    int stored;
    int burnFrames;
    float left;
    int storedAfter;
};

class NitroStoreTest : public RunRulesTest, public ::testing::WithParamInterface<NitroCase> {};

TEST_P(NitroStoreTest, TheFuelLeftIsStoredInTenthsRoundedUp) {
    setShop(NITRO, GetParam().stored);
    startFlat();
    EXPECT_NEAR(mWorld->getNitroLeft(), GetParam().stored * 0.1f, 1e-6f);
    mWorld->setNitroBoost(true);
    frames(GetParam().burnFrames);
    EXPECT_NEAR(mWorld->getNitroLeft(), GetParam().left, 1e-5f);
    // Called directly to look at the rounding alone; TheEndOfARunStoresTheNitroLeft checks that
    // ending a run stores the fuel too.
    mWorld->applyNitroLevel();
    EXPECT_EQ(PlayerData::getInstance()->getShopProperty(CHARGER2, NITRO), GetParam().storedAfter);
}

INSTANTIATE_TEST_SUITE_P(Fuel, NitroStoreTest,
                         ::testing::Values(NitroCase{3, 30, 0.25f, 3}, NitroCase{3, 60, 0.2f, 2}, NitroCase{3, 61, 0.19833f, 2},
                                           NitroCase{1, 60, 0.f, 0}, NitroCase{1, 90, 0.f, 0}, NitroCase{5, 0, 0.5f, 5}));

TEST_F(RunRulesTest, TheEndOfARunStoresTheNitroLeft) {
    setShop(NITRO, 4);
    startFlat();
    mWorld->setNitroBoost(true);
    frames(60);
    mWorld->endGameWithReason(CAR_OUT);
    EXPECT_EQ(PlayerData::getInstance()->getShopProperty(CHARGER2, NITRO), 3);
}

TEST_F(RunRulesTest, AirTimeCountsAboveFifteenMphAndStopsOnLanding) {
    startRun(levels_json::rampLevel(320.f, 30.f));
    settle();
    pressGas();
    framesUntil([this] { return mWorld->isInAir(); }, 20 * 60);
    ASSERT_TRUE(mWorld->isInAir());
    ASSERT_FALSE(mListener.callsOf("airtime").empty());
    EXPECT_EQ(mListener.callsOf("airtime").back().value, 1);
    frames(30);
    // framesUntil returns after the frame that put the car in the air, and 30 more follow: 31 / 60
    // is about 0.517 s. The tolerance is a little over one frame.
    EXPECT_NEAR(mWorld->getAirTime(), 31.f / 60.f, 0.02f);
    // Ten coins a second, cut to a whole number: 0.517 s gives 5.
    EXPECT_EQ(mWorld->getCurrentAirtimeCoins(), static_cast<int>(mWorld->getAirTime() * 10.f));
    framesUntil([this] { return mWorld->isOnGround(); }, 10 * 60);
    EXPECT_EQ(mWorld->getAirTime(), 0.f);
    EXPECT_EQ(mWorld->getCurrentAirtimeCoins(), 0);
    EXPECT_EQ(mListener.callsOf("airtime").back().value, 0);
}

TEST_F(RunRulesTest, ProgressRunsFromTheStartToTheFinish) {
    Json level = levels_json::flatLevel();
    level["sprites"].push_back({{"name", "finish_1"}, {"tag", FINISH_TAG}, {"sheet", "CarsSheet"}, {"sprite", "finish"},
                                {"position", {1142, 110}}});
    startRun(level);
    settle();
    // The window is 720 high for 320 design units, so a unit is 2.25 points and the finish lies at
    // (2569.5, 247.5).
    EXPECT_EQ(mWorld->getFinishPoint(), engine::Vec2(1142.f * 2.25f, 110.f * 2.25f));
    EXPECT_NEAR(stats().getCurrentLocation(), 0.f, 0.01f);
    pressGas();
    framesUntil([this] { return mWorld->getCar()->getPositionX() > mWorld->getFinishPoint().x; }, 20 * 60);
    // One more frame lets the step work with the car past the line. Progress is then exactly 1,
    // although the car has gone beyond it.
    frame();
    EXPECT_EQ(stats().getCurrentLocation(), 1.f);
}

TEST_F(RunRulesTest, ALevelWithoutAFinishPutsIt1000PointsAhead) {
    startFlat();
    // The 1000 is in window points, not design units, and y is 0 whatever the height of the start.
    EXPECT_EQ(mWorld->getFinishPoint(), engine::Vec2(mWorld->getCarStartPoint().x + 1000.f, 0.f));
    pressGas();
    framesUntil([this] { return mWorld->getCar()->getPositionX() > mWorld->getCarStartPoint().x + 500.f; }, 20 * 60);
    frame();
    const float expected = (mWorld->getCar()->getPositionX() - mWorld->getCarStartPoint().x) / 1000.f;
    EXPECT_NEAR(stats().getCurrentLocation(), expected, 0.03f);
}

TEST_F(RunRulesTest, RunningTimeCountsFromTheFirstGas) {
    startFlat();
    frames(30);
    EXPECT_EQ(stats().getRunningTime(), 0.f);
    pressGas();
    // Sixty frames of 0.1 s add up to 6 s, yet 1 s is expected: running time grows by 1/60 s a
    // frame whatever dt is.
    frames(60, 0.1f);
    EXPECT_NEAR(stats().getRunningTime(), 1.f, 1e-4f);
}

TEST_F(RunRulesTest, TheCameraZoomsOutWhenFastAndKeepsTheCarAtThirtyPercent) {
    startFlat();
    // 0.3 x 1280 = 384, so the layer is shifted until the car appears 384 points from the left
    // edge.
    EXPECT_NEAR(mWorld->getPositionX(), 0.3f * 1280.f - mWorld->getCar()->getPositionX(), 0.5f);
    pressGas();
    framesUntil([this] { return mWorld->getCarSpeedMph() > 20.f; }, 10 * 60);
    // Gives the zoom time to finish, so the scale can be compared with its end value and not one
    // on the way.
    frames(70);
    EXPECT_FLOAT_EQ(mWorld->getScaleX(), 0.75f);
    releaseGas();
    pressBrake();
    framesUntil([this] { return mWorld->getCarSpeedMph() < 2.f; }, 10 * 60);
    // Released before the wait, because a held brake would go on to drive the car backwards and
    // could raise the speed again.
    releaseBrake();
    frames(70);
    EXPECT_FLOAT_EQ(mWorld->getScaleX(), 1.f);
}

// The load grows with the plank's area: scale 2 gives 4 x 3.9 = 15.6 N, so the two scales fall on
// either side of the limit of 7.
struct BreakCase {
    const char* name;
    float plankScale;  // 1: 3.9 N hangs on the joint, 2: 15.6 N
    bool intro;
    bool breaks;
};

class BreakableJointTest : public RunRulesTest, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(BreakableJointTest, AJointBreaksUnderMoreThanSevenNewtons) {
    Json level = levels_json::flatLevel();
    level["sprites"].push_back({{"name", "plank_1"}, {"sheet", "CarsSheet"}, {"sprite", "plank"},
                                {"position", {3000, 250}}, {"scale", GetParam().plankScale}});
    // The finish sprite serves as the post because its body is static, so the weld has to carry
    // the plank's whole weight.
    level["sprites"].push_back({{"name", "post_1"}, {"sheet", "CarsSheet"}, {"sprite", "finish"}, {"position", {3000, 300}}});
    level["joints"] = Json::array({{{"name", "hold"}, {"tag", BREAKABLE_JOINT_TAG}, {"type", "weld"},
                                    {"spriteA", "plank_1"}, {"spriteB", "post_1"}}});
    startRun(level);
    ASSERT_EQ(mWorld->getBreakableJointCount(), 1u);
    // The same 15.6 N that breaks the joint in a normal run must leave it whole while the intro is
    // showing.
    if (GetParam().intro) mWorld->startLevelShowing();
    frames(3);
    EXPECT_EQ(mWorld->getBreakableJointCount(), GetParam().breaks ? 0u : 1u);
    EXPECT_EQ(mWorld->getLoader()->jointWithUniqueName("hold") == nullptr, GetParam().breaks);
    b2Body* plank = mWorld->getLoader()->spriteWithUniqueName("plank_1")->getBody();
    EXPECT_EQ(plank->GetJointList() == nullptr, GetParam().breaks);
    // Box2D never lets two fixtures with the same negative group collide, so a plank torn loose
    // passes through others in group -1, such as the tukipalkki parts.
    EXPECT_EQ(plank->GetFixtureList()->GetFilterData().groupIndex, GetParam().breaks ? -1 : 0);
    EXPECT_FALSE(mWorld->isGameOver());
}

INSTANTIATE_TEST_SUITE_P(Loads, BreakableJointTest,
                         ::testing::Values(BreakCase{"HeavyPlank", 2.f, false, true}, BreakCase{"LightPlank", 1.f, false, false},
                                           BreakCase{"HeavyPlankDuringTheIntro", 2.f, true, false}),
                         [](const ::testing::TestParamInfo<BreakCase>& info) { return std::string(info.param.name); });

TEST_F(RunRulesTest, SlammingIntoTheGroundTearsTheFrontWheelOff) {
    startFlat();
    moveCar(b2Vec2(0.f, 1.f));
    // The parts all get the same velocity, so the car's own joints are not strained by it before
    // the impact.
    for (b2Body* b = mWorld->getWorld()->GetBodyList(); b; b = b->GetNext())
        if (b->GetType() == b2_dynamicBody) b->SetLinearVelocity(b2Vec2(0.f, -30.f));
    b2Body* frontTire = mWorld->getFrontTire()->getBody();
    framesUntil([this] { return mWorld->isGameOver(); }, 60);
    ASSERT_TRUE(mWorld->isGameOver());
    EXPECT_EQ(stats().getHowPlayerDied(), CAR_OUT);
    EXPECT_EQ(mWorld->getFrontJoint(), nullptr);
    EXPECT_EQ(mWorld->getFrontJoint2(), nullptr);
    // Other joints may stay on the tire; what must be gone is its wheel joint.
    for (b2JointEdge* e = frontTire->GetJointList(); e; e = e->next)
        EXPECT_NE(e->joint->GetType(), e_wheelJoint) << "the front tire is loose";
}

TEST_F(RunRulesTest, ALevelLandingKeepsTheFrontWheel) {
    startFlat();
    moveCar(b2Vec2(0.f, 1.f));
    // The same drop as in the slam, but at 5 m/s instead of 30, so the two tests hold the breaking
    // point between them.
    for (b2Body* b = mWorld->getWorld()->GetBodyList(); b; b = b->GetNext())
        if (b->GetType() == b2_dynamicBody) b->SetLinearVelocity(b2Vec2(0.f, -5.f));
    frames(60);
    EXPECT_FALSE(mWorld->isGameOver());
    EXPECT_NE(mWorld->getFrontJoint(), nullptr);
}

TEST_F(RunRulesTest, NitroPushesHarderThanThePedalAlone) {
    setShop(NITRO, 10);
    // Index 0 is the pedal alone and 1 adds nitro. Both runs start with the same stored fuel, so
    // the boost is the one difference.
    float speeds[2];
    for (int withNitro = 0; withNitro < 2; ++withNitro) {
        // startRun replaces mWorld but does not take the old world off the scene, where it would
        // stay beside the new one.
        if (mWorld) mWorld->removeFromParent();
        startFlat();
        pressGas();
        if (withNitro) mWorld->setNitroBoost(true);
        frames(30);
        speeds[withNitro] = mWorld->getCarSpeedMph();
        EXPECT_FALSE(mWorld->isGameOver());
    }
    EXPECT_GT(speeds[1], speeds[0] + 1.f);
}

}  // namespace
}  // namespace worldtest
