// The car drives as a player expects: it lands from the start drop on its tires, speeds up on
// flat ground without rearing, brakes to a stop, turns its nose up under gas in the air and can
// flip off a jump, gets stuck on its roof and ends the run when it falls off the world.
#include <cmath>

#include "LevelTag.h"
#include "SingleRunStats.h"
#include "WorldTestSupport.h"

namespace worldtest {
namespace {

// Frames in one second of play, as each frame advances the physics by 1/60 s.
constexpr int kSecond = 60;

// Unlike a fixture with a fixed level, this one leaves startRun() to each test, so the helpers
// below need a started run.
class DrivingTest : public WorldTest {
protected:
    // Holds gas for 'seconds' and returns the largest tilt seen, in degrees.
    float gasFor(float seconds) {
        // Gas is still held when this returns; a caller that wants to brake or coast releases it
        // first.
        pressGas();
        float tilt = 0.f;
        for (int i = 0; i < static_cast<int>(seconds * kSecond); ++i) {
            frame();
            // The absolute value counts a raised nose and a dipped one alike.
            tilt = std::max(tilt, std::fabs(mWorld->getCarRotation()));
        }
        return tilt;
    }

    // Call it straight after the level has started and without settle(), since it watches the drop
    // itself for 180 frames. It returns void because the ASSERT macros need that.
    void expectCleanStartDrop() {
        ASSERT_NE(mWorld->getCar(), nullptr);
        const float startY = mWorld->getCar()->getPositionY();
        bool bodyTouched = false;
        for (int i = 0; i < 3 * kSecond; ++i) {
            frame();
            // Keeps a touch from any frame, so a short bump on landing still fails the test after
            // the car has come to rest on its tires.
            bodyTouched |= bodyTouchesGround();
        }
        EXPECT_FALSE(bodyTouched) << "the body, hood, trunk or roof hit the ground";
        EXPECT_TRUE(tireTouchesGround());
        EXPECT_TRUE(mWorld->isOnGround());
        EXPECT_LT(mWorld->getCar()->getPositionY(), startY - 20.f) << "the car never came down";
        EXPECT_LT(std::fabs(mWorld->getCarRotation()), 5.f);
        EXPECT_LT(mWorld->getCarSpeedMph(), 1.f);
        EXPECT_FALSE(mWorld->isGameOver());
    }

    // Drives at the ramp of a rampLevel with gas held and returns once the car is in the air.
    void driveOffTheRamp() {
        settle();
        pressGas();
        // The position test, x beyond 2600 * 2.25 = 5850, keeps a hop earlier on the track from
        // counting as the takeoff.
        const int frames = framesUntil([this] { return mWorld->getCar()->getPositionX() > 2600.f * 2.25f && !mWorld->isOnGround(); },
                                       20 * kSecond);
        ASSERT_LT(frames, 20 * kSecond) << "the car never took off";
        ASSERT_TRUE(mWorld->isInAir()) << "took off below 15 mph";
    }
};

TEST_F(DrivingTest, LandsFromTheStartDropOnItsTires) {
    startRun(levels_json::flatLevel());
    expectCleanStartDrop();
}

// The tilt limit covers all 300 frames, while speed and body contact are judged on the last one.
TEST_F(DrivingTest, FiveSecondsOfGasOnFlatGroundPass25MphWithoutRearing) {
    startRun(levels_json::flatLevel());
    settle();
    const float tilt = gasFor(5.f);
    EXPECT_GT(mWorld->getCarSpeedMph(), 25.f);
    EXPECT_LE(tilt, 30.f);
    EXPECT_FALSE(bodyTouchesGround());
    EXPECT_FALSE(mWorld->isGameOver());
}

TEST_F(DrivingTest, BrakingStopsTheCar) {
    startRun(levels_json::flatLevel());
    settle();
    gasFor(4.f);
    // Makes sure there is real speed to lose before the braking is timed.
    ASSERT_GT(mWorld->getCarSpeedMph(), 30.f);
    releaseGas();
    pressBrake();
    // The brake drives the wheels backwards, so the velocity passes through zero and may never
    // equal it in any frame; hence the <= 0.
    const int frames = framesUntil([this] { return mWorld->getCar()->getBody()->GetLinearVelocity().x <= 0.f; }, 5 * kSecond);
    EXPECT_LT(frames, 5 * kSecond) << "still rolling at " << mWorld->getCarSpeedMph() << " mph";
    EXPECT_FALSE(mWorld->isGameOver()) << "run ended by " << mWorld->getSingleRunStats()->getHowPlayerDied();
}

TEST_F(DrivingTest, GasInTheAirTurnsTheNoseUp) {
    startRun(levels_json::rampLevel(320.f, 30.f));
    driveOffTheRamp();
    const float takeoff = mWorld->getCarRotation();
    frames(40);
    // A landing would turn the car by itself, so the angle counts only while the car is still in
    // the air.
    ASSERT_FALSE(mWorld->isOnGround());
    EXPECT_GT(mWorld->getRotationInput(), 0.f);
    // Rotation is clockwise: nose up is a smaller angle.
    EXPECT_LT(mWorld->getCarRotation(), takeoff - 15.f);
}

// The takeoff angle is read after the change of pedals but before the next frame, so it is still
// the angle at takeoff. The rotation input and the angle have opposite signs: braking gives a
// negative input and a growing angle.
TEST_F(DrivingTest, BrakeInTheAirTurnsTheNoseDown) {
    startRun(levels_json::rampLevel(320.f, 30.f));
    driveOffTheRamp();
    releaseGas();
    pressBrake();
    const float takeoff = mWorld->getCarRotation();
    frames(40);
    ASSERT_FALSE(mWorld->isOnGround());
    EXPECT_LT(mWorld->getRotationInput(), 0.f);
    EXPECT_GT(mWorld->getCarRotation(), takeoff + 15.f);
}

// Gas stays held from the ramp until landing, which keeps the nose turning up through the whole
// flight.
TEST_F(DrivingTest, AFlipOffAJumpIsPossible) {
    startRun(levels_json::rampLevel(320.f, 30.f));
    driveOffTheRamp();
    framesUntil([this] { return mWorld->isOnGround() || mWorld->isGameOver(); }, 5 * kSecond);
    std::vector<RecordingListener::Call> flips = mListener.callsOf("flipbonus");
    ASSERT_FALSE(flips.empty()) << "no full turn before landing";
    EXPECT_EQ(flips.front().value, 1);
    EXPECT_GE(mWorld->getSingleRunStats()->getFlipBonus(), 20);
}

TEST_F(DrivingTest, LyingOnItsRoofItIsStuckOnThe61stStillFrame) {
    startRun(levels_json::flatLevel());
    settle();
    // Half a turn puts the car upside down, so it comes down on its roof.
    moveCar(b2Vec2(0.f, 1.5f), b2_pi);
    int still = 0;
    for (int i = 0; i < 15 * kSecond && !mWorld->isGameOver(); ++i) {
        frame();
        // The same test the world makes, measured here from the body after the frame.
        const float speed = mWorld->getCar()->getBody()->GetLinearVelocity().Length();
        // Whole degrees without sign or full turns: -180.7 and 540 both become 180.
        const float r = std::fmod(std::fabs(std::trunc(mWorld->getCarRotation())), 360.f);
        // With whole degrees the limits let 146 to 214 through. A single frame that moves too fast
        // or tilts out of that range starts the count again.
        still = speed < 0.1f && r > 145.f && r < 215.f ? still + 1 : 0;
        // Sixty still frames must leave the run going. The loop stops on the frame that ends it,
        // so the count is then exactly 61.
        if (still <= 60) {
            ASSERT_FALSE(mWorld->isGameOver()) << "stuck after " << still << " still frames";
        }
    }
    ASSERT_TRUE(mWorld->isGameOver());
    EXPECT_EQ(still, 61);
    EXPECT_EQ(mWorld->getSingleRunStats()->getHowPlayerDied(), STUCK_ON_TRACK);
}

TEST_F(DrivingTest, FallingOffTheWorldEndsTheRunAsFallen) {
    startRun(levels_json::cliffLevel(1200.f));
    settle();
    pressGas();
    framesUntil([this] { return mWorld->isGameOver(); }, 20 * kSecond);
    ASSERT_TRUE(mWorld->isGameOver());
    EXPECT_EQ(mWorld->getSingleRunStats()->getHowPlayerDied(), FELL_TO_CLIFF);
    // The run must end well below the level, under y = -360.
    EXPECT_LT(mWorld->getCarPositionAtGameOver().y, -720.f * 0.5f);
}

// Reuses the driving helpers on level files that may be absent, in which case the tests are
// skipped rather than failed.
class GeneratedLevelTest : public DrivingTest {};

TEST_F(GeneratedLevelTest, LevelOneStartsWithACleanDrop) {
    if (!startGeneratedLevel(1)) GTEST_SKIP() << "level 1 has not been generated into " << RALLOX2_RESOURCES_DIR;
    expectCleanStartDrop();
}

TEST_F(GeneratedLevelTest, LevelOneDrivesToItsFirstJump) {
    if (!startGeneratedLevel(1)) GTEST_SKIP() << "level 1 has not been generated into " << RALLOX2_RESOURCES_DIR;
    // front() on an empty list would be undefined, so the test stops here if the level has no
    // jump.
    ASSERT_FALSE(mWorld->getJumpSprites().empty());
    settle();
    pressGas();
    const float jumpX = mWorld->getJumpSprites().front()->getPositionX();
    float tilt = 0.f;
    const int frames = framesUntil(
        [&] {
            // The condition also records the tilt each time it is evaluated, so the limit applies
            // to the drive and not just to its end.
            tilt = std::max(tilt, std::fabs(mWorld->getCarRotation()));
            return mWorld->getCar()->getPositionX() > jumpX || mWorld->isGameOver();
        },
        20 * kSecond);
    EXPECT_LT(frames, 20 * kSecond);
    // The wait also ends when the run is over, so the frame count alone does not show that the
    // jump was reached.
    EXPECT_FALSE(mWorld->isGameOver());
    EXPECT_GT(mWorld->getCarSpeedMph(), 25.f);
    EXPECT_LE(tilt, 30.f);
}

}  // namespace
}  // namespace worldtest
