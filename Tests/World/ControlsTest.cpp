// Pedals and the motor: the split of the window into brake and gas, the motor speed from a
// standstill to the top speed, both pedals at once, free rolling, and the fixed physics step.
#include <cmath>

#include "SingleRunStats.h"
#include "WorldTestSupport.h"

namespace worldtest {
namespace {

// Each test here starts with the car at rest on the flat level and no pedal touched yet, so the
// first press in a test is also the first touch of the run.
class ControlsTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        startRun(levels_json::flatLevel());
        settle();
    }

    // Speed set on the rear joint itself. The tests compare it with getMotorSpeed(), the world's
    // own value, because the two can differ once the top speed is reached.
    float jointSpeed() const { return mWorld->getBackMotorJoint()->GetMotorSpeed(); }
};

// The parameter is the frame time in seconds handed to frame().
class FixedStepTest : public WorldTest, public ::testing::WithParamInterface<float> {};

// Gravity is 10 m/s² downwards, so one step of 1/60 s adds -0.1667 m/s whatever the frame time. If
// the step followed the frame time, a 0.5 s frame would give -5 m/s instead.
TEST_P(FixedStepTest, EveryFrameAdvancesThePhysicsBy1_60s) {
    startRun(levels_json::flatLevel());
    // A body falling freely far away from the level gains exactly one step of gravity per frame.
    b2BodyDef def;
    // A b2BodyDef is static by default, and gravity does not move static bodies.
    def.type = b2_dynamicBody;
    def.position.Set(-500.f, 500.f);
    b2Body* probe = mWorld->getWorld()->CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 0.1f;
    probe->CreateFixture(&circle, 1.f);
    frame(GetParam());
    EXPECT_NEAR(probe->GetLinearVelocity().y, -10.f / 60.f, 1e-5f);
    // The second frame shows that no time is carried over: saving up 1/120 s frames would step
    // only on every other one.
    frame(GetParam());
    EXPECT_NEAR(probe->GetLinearVelocity().y, -20.f / 60.f, 1e-5f);
}

// A frame time of 0 must still give one full step, and 0.5 s must give one step rather than
// thirty.
INSTANTIATE_TEST_SUITE_P(FrameTimes, FixedStepTest, ::testing::Values(0.f, 1.f / 120.f, 1.f / 60.f, 0.1f, 0.5f));

// An enabled motor with target speed 0 acts as a brake, which is how the rear wheel is held while
// the front one stays free. The brake as first touch ends the waiting but leaves the run
// unstarted.
TEST_F(ControlsTest, TheMotorWaitsForTheFirstTouch) {
    EXPECT_TRUE(mWorld->isWaitingForFirstTouch());
    EXPECT_FALSE(mWorld->isRunStarted());
    EXPECT_EQ(mWorld->getMotorSpeed(), 0.f);
    EXPECT_TRUE(mWorld->getBackMotorJoint()->IsMotorEnabled()) << "the rear wheel is held until the start";
    EXPECT_EQ(jointSpeed(), 0.f);
    EXPECT_FALSE(mWorld->getFrontJoint()->IsMotorEnabled());
    pressBrake();
    EXPECT_FALSE(mWorld->isWaitingForFirstTouch());
    EXPECT_FALSE(mWorld->isRunStarted()) << "only gas starts the run";
    releaseBrake();
    pressGas();
    EXPECT_TRUE(mWorld->isRunStarted());
}

// The boundary itself belongs to the brake: x = 640 brakes and 641 is already gas.
TEST_F(ControlsTest, TheWindowSplitsIntoBrakeAndGasAtHalfItsWidth) {
    mWorld->touchBegan({640.f, 10.f});
    EXPECT_TRUE(mWorld->isBrakePressed());
    mWorld->touchEnded({640.f, 10.f});
    mWorld->touchBegan({641.f, 10.f});
    EXPECT_TRUE(mWorld->isGasPressed());
}

// The jump to 30 happens in the press itself, before any frame runs. After that the speed climbs
// once per frame, and both joints follow it.
TEST_F(ControlsTest, GasFromStandstillJumpsTo30AndClimbsOnePointFiveFivePerFrame) {
    pressGas();
    EXPECT_FLOAT_EQ(mWorld->getMotorSpeed(), 30.f);
    EXPECT_FLOAT_EQ(jointSpeed(), 30.f);
    EXPECT_TRUE(mWorld->getBackMotorJoint()->IsMotorEnabled());
    EXPECT_TRUE(mWorld->getFrontJoint()->IsMotorEnabled());
    ASSERT_TRUE(mWorld->isOnGround());
    frame();
    // 1.5 * 1.03333 = 1.55, so the first frame ends at 31.55.
    const float step = 1.5f * (1.f + 0.1f / 3.f);
    EXPECT_NEAR(mWorld->getMotorSpeed(), 30.f + step, 1e-4f);
    EXPECT_NEAR(jointSpeed(), 30.f + step, 1e-4f);
    EXPECT_NEAR(mWorld->getFrontJoint()->GetMotorSpeed(), 30.f + step, 1e-4f);
}

// Shop levels of the two upgrades and the motor speed at which gas must stop climbing.
struct TopSpeedCase {
    int engine;
    int exhaust;
    float top;
};

class TopSpeedTest : public WorldTest, public ::testing::WithParamInterface<TopSpeedCase> {};

// The upgrades are set before startRun() so that the run begins with them. At 1.55 per frame the
// way from 30 to 46.844 takes about 11 frames, so 40 frames also show that the speed stays at the
// top. Tracking the highest value catches an overshoot that is corrected later.
TEST_P(TopSpeedTest, GasOnTheGroundStopsAtTheTopSpeed) {
    setShop(ENGINE, GetParam().engine);
    setShop(EXHAUST, GetParam().exhaust);
    startRun(levels_json::flatLevel());
    settle();
    pressGas();
    float highest = 0.f;
    for (int i = 0; i < 40; ++i) {
        frame();
        ASSERT_TRUE(mWorld->isOnGround());
        highest = std::max(highest, mWorld->getMotorSpeed());
    }
    EXPECT_NEAR(highest, GetParam().top, 0.01f);
    EXPECT_NEAR(mWorld->getMotorSpeed(), GetParam().top, 0.01f);
    // The joints keep the last speed below the top.
    const float joint = mWorld->getBackMotorJoint()->GetMotorSpeed();
    // With steps of 1.55 and a top of 46.844, ten frames reach 45.5 and the eleventh would pass
    // the top at 47.05. The joint therefore stays below the top by less than one step, which the
    // margin of 2 allows for.
    EXPECT_LE(joint, GetParam().top);
    EXPECT_GT(joint, GetParam().top - 2.f);
}

// The tops fit (44 + 4 * engine / 3) * (1 + 0.1 * exhaust / 3): levels 1 and 1 give 45.333 *
// 1.03333 = 46.844, levels 3 and 3 give 48 * 1.1 = 52.8.
INSTANTIATE_TEST_SUITE_P(Upgrades, TopSpeedTest,
                         ::testing::Values(TopSpeedCase{1, 1, 46.844f}, TopSpeedCase{0, 0, 44.f},
                                           TopSpeedCase{3, 3, 52.8f}, TopSpeedCase{3, 0, 48.f}));

// One pedal event: 'G' or 'B', pressed or released, and the pedal state after it.
struct PedalStep {
    char pedal;
    bool down;
    bool gas;
    bool brake;
    // True while both pedals are held. Even then just one of gas and brake is set, the one pressed
    // last.
    bool both;
};

// The name becomes the suffix of the test's name, so it must be unique and hold only characters
// that GoogleTest accepts there.
struct PedalCase {
    const char* name;
    std::vector<PedalStep> steps;
};

class BothPedalsTest : public WorldTest, public ::testing::WithParamInterface<PedalCase> {};

// The pedal state is checked right after each event and before the next frame, so a change that
// came a frame late would fail.
TEST_P(BothPedalsTest, PressedTogetherAndReleasedInEitherOrder) {
    startRun(levels_json::flatLevel());
    settle();
    for (const PedalStep& step : GetParam().steps) {
        const float x = step.pedal == 'G' ? 1000.f : 100.f;
        if (step.down)
            mWorld->touchBegan({x, 50.f});
        else
            mWorld->touchEnded({x, 50.f});
        SCOPED_TRACE(std::string(1, step.pedal) + (step.down ? " down" : " up"));
        EXPECT_EQ(mWorld->isGasPressed(), step.gas);
        EXPECT_EQ(mWorld->isBrakePressed(), step.brake);
        EXPECT_EQ(mWorld->isBothPressed(), step.both);
        // This also covers lifting the gas while the brake is still held: the motor must be back
        // at -30 or below at once.
        if (step.brake) {
            EXPECT_LE(mWorld->getMotorSpeed(), -30.f);
            EXPECT_FLOAT_EQ(mWorld->getBackMotorJoint()->GetMotorSpeed(), mWorld->getMotorSpeed());
        }
        // Limited to presses, because lifting the brake with gas held climbs from the brake's
        // speed instead of jumping to 30.
        if (step.down && step.gas) {
            EXPECT_GE(mWorld->getMotorSpeed(), 30.f);
        }
        // Lets the motor speed move on, so the next event does not start from a freshly set value.
        frames(3);
    }
}

// Both press orders, each with either pedal lifted first. The pedal still held takes over,
// whichever was pressed last.
INSTANTIATE_TEST_SUITE_P(
    Orders, BothPedalsTest,
    ::testing::Values(
        PedalCase{"GasBrakeLiftBrake",
                  {{'G', true, true, false, false}, {'B', true, false, true, true}, {'B', false, true, false, false}}},
        PedalCase{"GasBrakeLiftGas",
                  {{'G', true, true, false, false}, {'B', true, false, true, true}, {'G', false, false, true, false}}},
        PedalCase{"BrakeGasLiftGas",
                  {{'B', true, false, true, false}, {'G', true, true, false, true}, {'G', false, false, true, false}}},
        PedalCase{"BrakeGasLiftBrake",
                  {{'B', true, false, true, false}, {'G', true, true, false, true}, {'B', false, true, false, false}}}),
    [](const ::testing::TestParamInfo<PedalCase>& info) { return std::string(info.param.name); });

TEST_F(ControlsTest, LiftingTheBrakeWhileGasIsHeldDrivesOnFromTheBrakeSpeed) {
    pressGas();
    frames(10);
    pressBrake();
    EXPECT_LE(mWorld->getMotorSpeed(), -30.f);
    releaseBrake();
    ASSERT_TRUE(mWorld->isGasPressed());
    const float before = mWorld->getMotorSpeed();
    frame();
    EXPECT_GT(mWorld->getMotorSpeed(), before);
}

// The motors must be off, not merely set to speed 0, since an enabled motor at 0 would hold the
// wheels and the car could not coast.
TEST_F(ControlsTest, NoPedalLetsTheWheelsRollFreely) {
    pressGas();
    frames(30);
    releaseGas();
    frame();
    EXPECT_FALSE(mWorld->getBackMotorJoint()->IsMotorEnabled());
    EXPECT_FALSE(mWorld->getFrontJoint()->IsMotorEnabled());
    EXPECT_GT(mWorld->getCarSpeedMph(), 5.f) << "the car should coast";
}

// Reverse builds up by 0.5 per frame, slower than gas. From -30.5 to -46.844 takes 33 frames, so
// 60 are enough to reach the limit.
TEST_F(ControlsTest, BrakeFromStandstillReversesDownToTheTopSpeed) {
    pressBrake();
    EXPECT_FLOAT_EQ(mWorld->getMotorSpeed(), -30.f);
    frame();
    EXPECT_FLOAT_EQ(mWorld->getMotorSpeed(), -30.5f);
    frames(60);
    EXPECT_NEAR(mWorld->getMotorSpeed(), -46.844f, 0.01f);
    EXPECT_LT(mWorld->getCar()->getBody()->GetLinearVelocity().x, 0.f);
}

TEST_F(ControlsTest, LiftingAnyPedalSwitchesNitroOff) {
    mWorld->setNitroBoost(true);
    EXPECT_TRUE(mWorld->isNitroOn());
    pressBrake();
    releaseBrake();
    EXPECT_FALSE(mWorld->isNitroOn());
}

// An accepted press would set the motor speed to 30 at once, so a speed of 0 shows that the touch
// had no effect.
TEST_F(ControlsTest, TouchesAfterTheRunEndedAreIgnored) {
    mWorld->endGameWithReason(CAR_OUT);
    pressGas();
    EXPECT_FALSE(mWorld->isGasPressed());
    EXPECT_EQ(mWorld->getMotorSpeed(), 0.f);
}

// Half a second of gas first gets the car moving, otherwise standing still would prove nothing.
// The comparisons are exact because a single physics step would already shift the values. The last
// check shows that the same run goes on after the pause.
TEST_F(ControlsTest, PausingHoldsThePhysicsAndTheCamera) {
    pressGas();
    frames(30);
    mWorld->setPaused(true);
    const b2Vec2 at = mWorld->getCar()->getBody()->GetPosition();
    const engine::Vec2 camera = mWorld->getPosition();
    const float time = mWorld->getSingleRunStats()->getRunningTime();
    frames(30);
    EXPECT_EQ(mWorld->getCar()->getBody()->GetPosition(), at);
    EXPECT_EQ(mWorld->getPosition(), camera);
    EXPECT_EQ(mWorld->getSingleRunStats()->getRunningTime(), time);
    EXPECT_EQ(mWorld->numberOfRunningActions(), 0u);
    mWorld->setPaused(false);
    frame();
    EXPECT_NE(mWorld->getCar()->getBody()->GetPosition(), at);
}

// The running actions are counted before and after the touch, so the intro's actions must be gone
// too, not just its flag.
TEST_F(ControlsTest, TheFirstTouchEndsTheIntro) {
    mWorld->startLevelShowing();
    EXPECT_TRUE(mWorld->isIntroPlaying());
    EXPECT_GT(mWorld->numberOfRunningActions(), 0u);
    frames(30);
    pressGas();
    EXPECT_FALSE(mWorld->isIntroPlaying());
    EXPECT_EQ(mWorld->numberOfRunningActions(), 0u);
}

}  // namespace
}  // namespace worldtest
