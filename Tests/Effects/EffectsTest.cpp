// The drive effects on the small test worlds: skidmarks from a pool of 300, dust from the tires on
// the ground, the exhaust burst on gas, the blue nitro flame, the car's shadow, the tire overlays
// and the garage's pictures following the body.
#include <cmath>

#include "LevelTag.h"
#include "ParticleSystem.h"
#include "PlayerData.h"
#include "World/WorldTestSupport.h"

namespace worldtest {
namespace {

// Comes to 72 points per metre: 32 level units to the metre, each 2.25 points in a window 720
// points high. Distances given to moveCar are metres, sprite positions are points, so the tests
// convert with this.
constexpr float kPointsPerMetre = 32.f * 2.25f;  // 1280 x 720
// 60 level units are 135 points, the height that marks and shadow on flat ground are compared
// with.
constexpr float kGroundTop = 60.f * 2.25f;       // points

class EffectsTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The sheet and the copied files have to be in place before a test calls startRun or
        // startGarage, so they are added here, once the base fixture is set up. The tests read
        // sizes back from the sprites and do not repeat these numbers.
        Json sprites = Json::array();
        sprites.push_back({{"name", "skidmarks2"}, {"rect", {0, 0, 32, 8}}});
        sprites.push_back({{"name", "smoke_1"}, {"rect", {0, 0, 64, 64}}});
        sprites.push_back({{"name", "smoke_2"}, {"rect", {0, 0, 64, 64}}});
        addSheet({{"name", "Rallox2Sheet1"}, {"file", "cars.png"}, {"size", {256, 256}}, {"sprites", sprites}});
        for (const char* file : {"misc/hellfire.plist", "misc/fire.png", "misc/bluefire.png", "cars/charger2.png",
                                 "shop/eng1.png", "shop/exhaust1.png"})
            copyResource(file);
    }

    // Holds the car where it is, wheels and all, for one frame.
    void frameHeld() {
        // moveCar takes a distance from the present place, so a zero move before each frame keeps
        // the car from driving or falling away while the world goes on working.
        moveCar(b2Vec2(0.f, 0.f));
        frame();
    }

    size_t dustPuffs() const {
        size_t n = 0;
        // Puffs are found by picture name among the loader's sprites. One that has faded out has
        // left the loader, so the count covers only those still showing.
        for (levels::LoadedSprite* s : mWorld->getLoader()->allSprites())
            if (s->getSheetSpriteName() == "smoke_1" || s->getSheetSpriteName() == "smoke_2") ++n;
        return n;
    }
};

TEST_F(EffectsTest, SkidmarksComeInPairsFromAPoolOf300ThatReusesTheOldestInOrder) {
    startRun(levels_json::flatLevel());
    settle();
    pressGas();
    // Spinning in place: every second frame lays two marks.
    while (mWorld->getSkidmarkPool().size() < GameWorld::SKIDMARK_POOL_SIZE && mFrame < 1000) {
        // Two marks every second frame fill the 300 places in about 300 frames. The limit of 1000
        // only ends the loop when marks fail to come.
        frameHeld();
        ASSERT_TRUE(mWorld->isSkidding()) << "frame " << mFrame;
    }
    const auto& pool = mWorld->getSkidmarkPool();
    ASSERT_EQ(pool.size(), GameWorld::SKIDMARK_POOL_SIZE);
    // While the pool is still growing the index stays at 0. It is the place to be reused next, so
    // the oldest mark goes first.
    EXPECT_EQ(mWorld->getSkidmarkIndex(), 0u);
    // The newest pair, laid this frame.
    levels::LoadedSprite* first = pool[pool.size() - 2].get();
    levels::LoadedSprite* second = pool.back().get();
    EXPECT_NEAR(first->getPositionY(), kGroundTop, 0.5f) << "on the ground under the rear tire";
    EXPECT_NEAR(first->getPositionX(), mWorld->getBackTire()->getPositionX(), 0.5f);
    // The second mark lies half a mark's length behind the first and two mark heights lower. With
    // the 32 x 8 picture that is 16 units each way before scaling.
    EXPECT_NEAR(second->getPositionX(), first->getPositionX() - first->getContentSize().width * first->getScaleX() * 0.5f, 0.01f);
    EXPECT_NEAR(second->getPositionY(), first->getPositionY() - 2.f * first->getContentSize().height * first->getScaleY(), 0.01f);
    EXPECT_EQ(first->getOpacity(), 100);
    EXPECT_NEAR(first->getRotation(), 0.f, 0.01f);

    // Three metres on, the next pair is the pool's oldest two.
    moveCar(b2Vec2(3.f, 0.f));
    // Taken as a copy, so that the later comparison shows whether the third mark was moved along
    // with the first two.
    const engine::Vec2 third = pool[2]->getPosition();
    // A pair comes every second frame, so four frames are enough. The loop stops at the first
    // change of the index, which is why exactly 2 is expected after it.
    const int before = mFrame;
    while (mWorld->getSkidmarkIndex() == 0 && mFrame < before + 4) frameHeld();
    EXPECT_EQ(mWorld->getSkidmarkIndex(), 2u);
    EXPECT_NEAR(pool[0]->getPositionX(), mWorld->getBackTire()->getPositionX(), 0.5f);
    // The car moved 3 m, or 216 points. Asking for 2.5 m, or 180 points, leaves room for small
    // shifts of the tire.
    EXPECT_GT(pool[0]->getPositionX(), pool.back()->getPositionX() + 2.5f * kPointsPerMetre);
    EXPECT_EQ(pool[2]->getPosition(), third);

    // 40 frames lay 20 pairs, which is 40 marks, so the index goes from 2 to 42 without wrapping
    // round.
    for (int i = 0; i < 40; ++i) frameHeld();
    EXPECT_EQ(pool.size(), GameWorld::SKIDMARK_POOL_SIZE) << "the pool stops growing";
    EXPECT_EQ(mWorld->getSkidmarkIndex(), 2u + 40u);
    // The same sprite object is still in its place: reuse moves the marks and does not make new
    // ones.
    EXPECT_EQ(pool[pool.size() - 2].get(), first);
}

TEST_F(EffectsTest, DustRisesOnlyFromTiresOnTheGroundWhenMovingOrPedalling) {
    startRun(levels_json::flatLevel());
    // The long settling lets the dust of the landing fade, so the count can start from zero.
    settle(300);
    EXPECT_EQ(dustPuffs(), 0u) << "standing still with no pedal";

    pressGas();
    frames(30);
    EXPECT_GT(dustPuffs(), 0u) << "gas on the ground";
    frames(60);
    // The coasting part below means something only if the car is above 5 mph when the gas is
    // released, and still is when the dust is counted.
    ASSERT_GT(mWorld->getCarSpeedMph(), 5.f);
    releaseGas();
    frames(160);  // longer than the longest puff lasts
    ASSERT_GT(mWorld->getCarSpeedMph(), 5.f);
    EXPECT_GT(dustPuffs(), 0u) << "rolling above 5 mph without a pedal";

    // Held well above the ground with gas: the puffs still rising fade out, no new ones come.
    pressGas();
    moveCar(b2Vec2(0.f, 3.f));
    // 180 frames are more than the 160 that outlast any puff, so what was raised on the ground is
    // gone by the count. Without the hold the car would fall back and raise dust again.
    for (int i = 0; i < 180; ++i) frameHeld();
    EXPECT_FALSE(mWorld->isOnGround());
    EXPECT_EQ(dustPuffs(), 0u) << "in the air";
}

TEST_F(EffectsTest, ADustPuffRisesTurnsGrowsAndFadesFromUnderTheTire) {
    startRun(levels_json::flatLevel());
    settle(300);
    ASSERT_EQ(dustPuffs(), 0u) << "the landing's dust has cleared";
    pressGas();
    levels::LoadedSprite* puff = nullptr;
    // The tire is held in place while waiting, so the new puff can be compared with the tire's
    // position. The search ends with the first frame that shows a puff.
    for (int i = 0; i < 30 && !puff; ++i) {
        frameHeld();
        for (levels::LoadedSprite* s : mWorld->getLoader()->allSprites())
            if (s->getSheetSpriteName() == "smoke_1") puff = s;
    }
    ASSERT_NE(puff, nullptr);
    // The extra reference keeps the sprite alive after the world lets go of it; the last two
    // checks read it when it has already been removed.
    engine::RefPtr<levels::LoadedSprite> keep(puff);
    const levels::LoadedSprite* tire = mWorld->getBackTire();
    EXPECT_NEAR(puff->getPositionY(), tire->getPositionY() - tire->getContentSize().height * 0.5f * tire->getScaleY(), 3.f);
    const float startScale = puff->getScaleX();
    // 2.25 / 2 * 0.2 is 0.225, the size a puff starts with before it grows.
    EXPECT_NEAR(startScale, 2.25f / 2.f * 0.2f, 1e-4f);
    const float startY = puff->getPositionY();
    frames(30);
    EXPECT_GT(puff->getPositionY(), startY);
    EXPECT_GT(puff->getScaleX(), startScale);
    EXPECT_GT(puff->getRotation(), 0.f);
    frames(150);
    EXPECT_EQ(puff->getParent(), nullptr) << "gone once it has faded";
    EXPECT_EQ(puff->getLoader(), nullptr);
}

// One exhaust stage of the shop and the direction its burst must have.
struct ExhaustCase {
    int level;
    float angle;  // at rotation 0; NAN: no burst
};

// Takes the sheet and files from EffectsTest and adds the parameter, so each stage runs on the
// same world.
class ExhaustBurstTest : public EffectsTest, public ::testing::WithParamInterface<ExhaustCase> {};

TEST_P(ExhaustBurstTest, GasFiresTheBurstAtTheOutlet) {
    const ExhaustCase c = GetParam();
    setShop(EXHAUST, c.level);
    startRun(levels_json::flatLevel());
    settle();
    // The brake comes first, while no burst exists yet; after a gas touch the null check could no
    // longer tell the pedals apart.
    pressBrake();
    EXPECT_EQ(mWorld->getExhaustBurst(), nullptr) << "the brake fires nothing";
    releaseBrake();
    pressGas();
    engine::ParticleSystem* burst = mWorld->getExhaustBurst();
    // NAN is unequal even to itself, so the case without a burst has to be recognised with isnan.
    if (std::isnan(c.angle)) {
        EXPECT_EQ(burst, nullptr);
        return;
    }
    ASSERT_NE(burst, nullptr);
    ASSERT_NE(mWorld->getExhaustPipe(), nullptr);
    EXPECT_TRUE(burst->isActive());
    EXPECT_EQ(burst->getParent(), mWorld.get());
    EXPECT_EQ(burst->getPosition(), mWorld->getExhaustPipe()->getPosition());
    // The car's rotation is subtracted from the outlet's angle: with 170 for stage 1 and a car at
    // rotation 10, the burst points at 160.
    EXPECT_NEAR(burst->getAngle(), c.angle - mWorld->getCarRotation(), 1e-3f);
    EXPECT_FLOAT_EQ(burst->getDuration(), 0.7f);
    EXPECT_FLOAT_EQ(burst->getSpeed(), 450.f);

    // It rides along with the outlet, and dies down after its 0.7 s.
    frames(60);
    EXPECT_NEAR(burst->getPositionX(), mWorld->getExhaustPipe()->getPositionX(), 0.01f);
    EXPECT_NEAR(burst->getAngle(), c.angle - mWorld->getCarRotation(), 1e-3f);
    EXPECT_FALSE(burst->isActive());
    // Every gas touch fires it again.
    releaseGas();
    pressGas();
    // The pointer is the same as before: a new touch restarts the existing burst instead of adding
    // another.
    EXPECT_EQ(mWorld->getExhaustBurst(), burst);
    EXPECT_TRUE(burst->isActive());
}

INSTANTIATE_TEST_SUITE_P(Levels, ExhaustBurstTest,
                         ::testing::Values(ExhaustCase{0, NAN}, ExhaustCase{1, 170.f}, ExhaustCase{2, 110.f},
                                           ExhaustCase{3, 180.f}));

TEST_F(EffectsTest, TheBlueNitroFlameBurnsWithGasAndNitroAndStopsWhenTheFuelIsGone) {
    setShop(NITRO_SYSTEM, 1);
    setShop(NITRO, 1);  // a tenth: 60 frames
    startRun(levels_json::flatLevel());
    engine::ParticleSystem* flame = mWorld->getNitroFlame();
    ASSERT_NE(flame, nullptr);
    EXPECT_EQ(flame->getTotalParticles(), 200);
    // The flame exists from the start of the run and is kept dark by a zero emission rate, so the
    // rate is checked here and not whether the object is there.
    EXPECT_FLOAT_EQ(flame->getEmissionRate(), 0.f);
    settle();
    EXPECT_EQ(flame->getPosition(), mWorld->getBackTire()->getPosition());

    mWorld->setNitroBoost(true);
    frame();
    EXPECT_FLOAT_EQ(flame->getEmissionRate(), 0.f) << "nitro without gas";
    pressGas();
    mWorld->setNitroBoost(true);
    frame();
    EXPECT_TRUE(flame->isActive());
    // 200 particles over 0.4 s make 500 a second. The end size below is 70 scaled from a width of
    // 480 to 1280, about 186.7.
    EXPECT_FLOAT_EQ(flame->getEmissionRate(), 200.f / 0.4f);
    EXPECT_FLOAT_EQ(flame->getEndSize(), 70.f * 1280.f / 480.f);
    EXPECT_NEAR(flame->getAngle(), 180.f - mWorld->getCarRotation(), 1e-3f);

    // The fuel lasts 60 frames, so 120 leave twice the time needed. The frame after it lets the
    // flame react to the empty tank.
    ASSERT_LT(framesUntil([&] { return mWorld->getNitroLeft() <= 0.f; }, 120), 120);
    frame();
    EXPECT_TRUE(mWorld->isNitroOn()) << "the button is still held";
    EXPECT_FALSE(flame->isActive());
}

TEST_F(EffectsTest, TheShadowLiesOnTheGroundUnderTheCarAndTurnsWithTheSlope) {
    startRun(levels_json::rampLevel(640.f, 25.f));
    settle();
    levels::LoadedSprite* shadow = mWorld->getCarShadow();
    levels::LoadedSprite* car = mWorld->getCar();
    ASSERT_NE(shadow, nullptr);
    // The shadow is set off from the car's centre by a twentieth of the car's drawn width.
    const float nudge = car->getContentSize().width * car->getScaleX() * 0.05f;
    EXPECT_NEAR(shadow->getPositionX(), car->getPositionX() + nudge, 1.f);
    EXPECT_NEAR(shadow->getPositionY(), kGroundTop + 5.f, 0.5f);
    EXPECT_EQ(shadow->getOpacity(), 200);

    // Up in the air it stays on the ground below.
    moveCar(b2Vec2(0.f, 4.f));
    frameHeld();
    EXPECT_NEAR(shadow->getPositionY(), kGroundTop + 5.f, 0.5f);
    EXPECT_NEAR(shadow->getPositionX(), car->getPositionX() + nudge, 1.f);

    // Over the ramp it turns toward the slope a degree a frame: counter-clockwise, rising ahead.
    const float rampMiddle = (2600.f + 320.f) * 2.25f / kPointsPerMetre;
    // The present x is taken off because moveCar expects a distance, not a target.
    moveCar(b2Vec2(rampMiddle - car->getBody()->GetPosition().x, 0.f));
    frameHeld();
    EXPECT_NEAR(shadow->getRotation(), -1.f, 1e-3f);
    frameHeld();
    EXPECT_NEAR(shadow->getRotation(), -2.f, 1e-3f);
    EXPECT_GT(shadow->getPositionY(), kGroundTop + 20.f) << "on the ramp's surface";
    // At one degree a frame, 40 more frames are enough to reach any angle up to the ramp's 25
    // degrees, so the turning must be over.
    for (int i = 0; i < 40; ++i) frameHeld();
    const float slope = shadow->getRotation();
    EXPECT_LT(slope, -5.f);
    EXPECT_GT(slope, -25.f);
    frameHeld();
    EXPECT_NEAR(shadow->getRotation(), slope, 1e-3f) << "settled within a degree it stays";
}

TEST_F(EffectsTest, WithNothingBelowTheShadowDropsOutOfSight) {
    startRun(levels_json::cliffLevel(1000.f));
    settle();
    // 40 m are 2880 points, enough to bring the car out over the drop.
    moveCar(b2Vec2(40.f, 0.f));
    frameHeld();
    const float carY = mWorld->getCar()->getPositionY();
    // 15 m are 1080 points; with the usual 5 added the shadow ends 1075 points below the car,
    // beyond the window's height of 720.
    EXPECT_NEAR(mWorld->getCarShadow()->getPositionY(), carY - 15.f * kPointsPerMetre + 5.f, 1.f);
    EXPECT_LT(mWorld->getCarShadow()->getPositionY(), carY - 720.f) << "more than a window below the car";
}

TEST_F(EffectsTest, TireOverlaysAndGlowsFollowTheTires) {
    startRun(levels_json::flatLevel());
    settle();
    moveCar(b2Vec2(0.f, 1.f), 0.3f);  // tilted, so the body's angle shows in the offsets
    frameHeld();
    const double phi = mWorld->getCar()->getBody()->GetAngle();
    // With the body level the offsets would not show whether its angle is used, so a real tilt is
    // required first.
    ASSERT_GT(std::fabs(phi), 0.05);
    // The offsets in points for the body's angle in radians. At 0.3, w is about -8.6 and p about
    // 2.2; level, they would be -9 and 5.4.
    const float w = static_cast<float>(std::cos(-phi) * -4.0 * 2.25);
    const float p = static_cast<float>(std::sin(0.5 - phi) * 5.0 * 2.25);
    levels::LoadedSprite* tires[2] = {mWorld->getBackTire(), mWorld->getFrontTire()};
    levels::LoadedSprite* glows[2] = {mWorld->getBackTireGlow(), mWorld->getFrontTireGlow()};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const levels::LoadedSprite* tire = tires[i];
        const float k = tire->getScaleX();
        const float d = tire->getContentSize().width;
        const levels::LoadedSprite* dark = mWorld->getDarkTire(i);
        const levels::LoadedSprite* shadow = mWorld->getTireShadow(i);
        ASSERT_TRUE(dark && shadow);
        EXPECT_NEAR(dark->getPositionX(), tire->getPositionX() - k * 0.1f * d, 0.01f);
        EXPECT_NEAR(dark->getPositionY(), tire->getPositionY() + k * 0.03f * d, 0.01f);
        EXPECT_FLOAT_EQ(dark->getRotation(), tire->getRotation());
        // The rear shadow is moved sideways by 1.1 times the front one's offset, while the height
        // offset is the same for both.
        EXPECT_NEAR(shadow->getPositionX(), tire->getPositionX() + w * (i == 0 ? 1.1f : 1.f), 0.01f);
        EXPECT_NEAR(shadow->getPositionY(), tire->getPositionY() + p, 0.01f);
        EXPECT_FLOAT_EQ(shadow->getRotation(), tire->getRotation());
        ASSERT_NE(glows[i], nullptr);
        EXPECT_EQ(glows[i]->getPosition(), tire->getPosition());
    }
}

TEST_F(EffectsTest, TheGaragePicturesOfCharger2FollowTheBody) {
    // The parts are bought before the garage starts, so that it has an engine and an exhaust
    // picture to show.
    setShop(ENGINE, 1);
    setShop(EXHAUST, 2);
    startGarage(CHARGER2);
    // Tipped over a little, the pictures must turn with it.
    moveCar(b2Vec2(0.f, 0.5f), 0.2f);
    frame();
    const levels::LoadedSprite* car = mWorld->getCar();
    engine::Sprite* whole = mWorld->getWholeCarOverlay();
    ASSERT_NE(whole, nullptr);
    const engine::Size size = whole->getContentSize();
    // The whole-car picture is offset by 4% of its own width and 11% of its height, unlike the
    // engine and exhaust pictures, which sit exactly on the car.
    EXPECT_NEAR(whole->getPositionX(), car->getPositionX() + size.width * 0.04f * whole->getScaleX(), 0.01f);
    EXPECT_NEAR(whole->getPositionY(), car->getPositionY() + size.height * 0.11f * whole->getScaleY(), 0.01f);
    EXPECT_FLOAT_EQ(whole->getRotation(), car->getRotation());
    // Matching rotations would prove little on an upright car, so the tilt itself is checked too.
    EXPECT_NE(car->getRotation(), 0.f);
    for (engine::Sprite* overlay : {mWorld->getEngineOverlay(), mWorld->getExhaustOverlay()}) {
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->getPosition(), car->getPosition());
        EXPECT_FLOAT_EQ(overlay->getRotation(), car->getRotation());
    }
}

TEST_F(EffectsTest, TheRearTiresGroundContactPutsTheCarOnTheGround) {
    startRun(levels_json::flatLevel());
    settle();
    moveCar(b2Vec2(0.f, 3.f));
    frameHeld();
    ASSERT_FALSE(mWorld->isOnGround());
    // The contact is filled in by hand and given straight to the world's handlers. No frame runs
    // in between, so a change of the ground state can only come from the call before it.
    levels::ContactInfo contact;
    contact.kind = levels::ContactKind::BeforeSolve;
    contact.spriteA = mWorld->getFrontTire();
    mWorld->preCollisionBetweenFrontTireAndGround(&contact);
    EXPECT_FALSE(mWorld->isOnGround()) << "the front tire only raises dust";
    contact.spriteA = mWorld->getBackTire();
    mWorld->preCollisionBetweenTireAndGround(&contact);
    EXPECT_TRUE(mWorld->isOnGround());
}

}  // namespace
}  // namespace worldtest
