// The plank bridges of the generated levels: they stand on their own, carry a car that drives
// across at a moderate pace and give way under a heavy landing.
#include <cmath>
#include <string>
#include <vector>

#include "LevelLoader.h"
#include "LevelTag.h"
#include "WorldTestSupport.h"

using namespace worldtest;

namespace {

// The start ground's top, and how far the deck lies above the planks' centres (design units).
constexpr float kStartGroundTop = 112.f;
constexpr float kDeckOverPlank = 3.f;
constexpr float kUnitsPerMetre = 32.f;

class BridgeTest : public WorldTest {
protected:
    // Builds the level and lets the car land from its start drop; false when the build lacks the
    // level or the level has no bridge.
    bool startOnBridgeLevel(int level) {
        if (!startGeneratedLevel(level)) return false;
        mFirstPlank = mWorld->getLoader()->spriteWithUniqueName("bridge_01_plank_0");
        if (!mFirstPlank || !mFirstPlank->getBody()) return false;
        frames(60);
        return true;
    }
    // Where the first bridge starts, in metres.
    float bridgeStart() const { return mFirstPlank->getBody()->GetPosition().x - 0.5f; }
    float deckY() const { return mFirstPlank->getBody()->GetPosition().y + kDeckOverPlank / kUnitsPerMetre; }

    // Moves the car (and only the car: the planks are dynamic bodies too) so that it stands
    // 'ahead' metres past the bridge's start and 'height' metres over its deck, moving at 'velocity'.
    void placeCar(float ahead, float height, const b2Vec2& velocity) {
        const b2Vec2 car = mWorld->getCar()->getBody()->GetPosition();
        const float carOverGround = car.y - kStartGroundTop / kUnitsPerMetre;
        const b2Vec2 offset(bridgeStart() + ahead - car.x, deckY() + carOverGround + height - car.y);
        std::vector<b2Body*> carBodies;
        for (b2Body* b = mWorld->getWorld()->GetBodyList(); b; b = b->GetNext())
            if (b->GetType() == b2_dynamicBody && (b->GetPosition() - car).Length() < 3.f) carBodies.push_back(b);
        for (b2Body* b : carBodies) {
            b->SetTransform(b->GetPosition() + offset, b->GetAngle());
            b->SetLinearVelocity(velocity);
            b->SetAngularVelocity(0.f);
        }
        mWorld->getLoader()->updateSpritesFromBodies();
    }

    levels::LoadedSprite* mFirstPlank = nullptr;
};

class BridgeAtRestTest : public BridgeTest, public ::testing::WithParamInterface<int> {};

}  // namespace

// Five seconds with no car on them: no joint of any bridge of the level breaks.
TEST_P(BridgeAtRestTest, EveryBridgeStaysWholeForFiveSeconds) {
    if (!startGeneratedLevel(GetParam())) GTEST_SKIP() << "the levels have not been generated";
    const size_t joints = mWorld->getBreakableJointCount();
    if (joints == 0) GTEST_SKIP() << "no bridge on this level";
    frames(300);
    EXPECT_EQ(mWorld->getBreakableJointCount(), joints);
}

// The levels with bridges.
INSTANTIATE_TEST_SUITE_P(Levels, BridgeAtRestTest,
                         ::testing::Values(3, 5, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26,
                                           27, 28, 29, 30),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

// Driving on from 12 m before the bridge, holding about 25 mph, the car crosses and every joint holds.
TEST_F(BridgeTest, ACarDrivingAcrossAtAModeratePaceLeavesItWhole) {
    for (int level : {3, 20}) {
        SCOPED_TRACE("level " + std::to_string(level));
        if (!startOnBridgeLevel(level)) GTEST_SKIP() << "the levels have not been generated";
        placeCar(-12.f, 0.f, b2Vec2_zero);
        frames(30);
        const size_t joints = mWorld->getBreakableJointCount();
        ASSERT_GT(joints, 0u);
        // Past the far end of the bridge; the widest in these levels is 12 m.
        const float beyond = bridgeStart() + 16.f;
        bool gas = false;
        int n = 0;
        for (; n < 900 && !mWorld->isGameOver() && mWorld->getCar()->getBody()->GetPosition().x < beyond; ++n) {
            const bool wanted = mWorld->getCarSpeedMph() < 25.f;
            if (wanted && !gas) pressGas();
            if (!wanted && gas) releaseGas();
            gas = wanted;
            frame();
        }
        if (gas) releaseGas();
        EXPECT_FALSE(mWorld->isGameOver());
        EXPECT_GE(mWorld->getCar()->getBody()->GetPosition().x, beyond) << "stopped after " << n << " frames";
        EXPECT_EQ(mWorld->getBreakableJointCount(), joints);
        mWorld->removeFromParent();
        mWorld.reset();
    }
}

// Coming down from 5 m onto the middle of the first planks overloads them.
TEST_F(BridgeTest, AHeavyLandingBreaksIt) {
    for (int level : {3, 20}) {
        SCOPED_TRACE("level " + std::to_string(level));
        if (!startOnBridgeLevel(level)) GTEST_SKIP() << "the levels have not been generated";
        const size_t joints = mWorld->getBreakableJointCount();
        const float height = 5.f;
        placeCar(1.5f, height, b2Vec2(8.f, -std::sqrt(2.f * 10.f * height)));
        frames(60);
        EXPECT_LT(mWorld->getBreakableJointCount(), joints);
        mWorld->removeFromParent();
        mWorld.reset();
    }
}
