// Building the world: the level file of a level, the car chosen and assembled from the sheet with
// its joints, limits, groups and pictures, the ground probes, the garage view, the intro and the
// world's lifetime.
#include <cmath>
#include <filesystem>
#include <fstream>

#include "Files.h"
#include "Image.h"
#include "KeyValueStore.h"
#include "LevelTag.h"
#include "Platform.h"
#include "PlayerData.h"
#include "SingleRunStats.h"
#include "WorldTestSupport.h"
#include "localization/Localization.h"

namespace worldtest {
namespace {

constexpr float kRatio = 2.25f;            // 1280 x 720
// The tests convert with these two: one design unit is 2.25 points and 32 design units are a
// metre, which makes 72 points to the metre.
constexpr float kPointsPerMetre = 32.f * kRatio;

// Names may contain folders, such as "cars/charger2.png", so the parent folders are made first.
// The temporary stream closes at the end of its statement, so the bytes are in the file when the
// function returns.
void writeAsset(const std::string& root, const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(root + "/" + name).parent_path());
    std::ofstream(root + "/" + name, std::ios::binary) << bytes;
}

// Writes an opaque white PNG of the given size. A failed ASSERT leaves only this helper, not the
// test that called it.
void writePicture(const std::string& root, const std::string& name, int w, int h) {
    engine::Image image;
    image.width = w;
    image.height = h;
    // Four bytes a pixel. The cast comes first so that the whole product is computed as size_t and
    // not as int.
    image.rgba.assign(static_cast<size_t>(w) * h * 4, 255);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(engine::encodePng(image, bytes));
    writeAsset(root, name, std::string(bytes.begin(), bytes.end()));
}

// Finds the joints of one type between two bodies, whichever of them is body A, because an edge
// names only the body at its other end. Callers that care about the direction check GetBodyA()
// themselves.
std::vector<b2Joint*> jointsBetween(b2Body* a, b2Body* b, b2JointType type) {
    std::vector<b2Joint*> out;
    for (b2JointEdge* e = a->GetJointList(); e; e = e->next)
        if (e->other == b && e->joint->GetType() == type) out.push_back(e->joint);
    return out;
}

struct FileNameCase {
    int level;
    const char* file;
};

class LevelFileNameTest : public ::testing::TestWithParam<FileNameCase> {};

TEST_P(LevelFileNameTest, ALevelNumberNamesItsFile) {
    EXPECT_EQ(GameWorld::getLevelFileName(GetParam().level), GetParam().file);
}

// Numbers are padded to two digits. 30 still has a file of its own, while 31, 0 and -4 all end at
// level 01.
INSTANTIATE_TEST_SUITE_P(Levels, LevelFileNameTest,
                         ::testing::Values(FileNameCase{7, "Rallox2_arizona_level_07.plhs"},
                                           FileNameCase{12, "Rallox2_arizona_level_12.plhs"},
                                           FileNameCase{31, "Rallox2_arizona_level_01.plhs"},
                                           FileNameCase{1, "Rallox2_arizona_level_01.plhs"},
                                           FileNameCase{9, "Rallox2_arizona_level_09.plhs"},
                                           FileNameCase{10, "Rallox2_arizona_level_10.plhs"},
                                           FileNameCase{30, "Rallox2_arizona_level_30.plhs"},
                                           // a tampered store cannot name a file that is no level
                                           FileNameCase{0, "Rallox2_arizona_level_01.plhs"},
                                           FileNameCase{-4, "Rallox2_arizona_level_01.plhs"}));

class AssemblyTest : public WorldTest {};

TEST_F(AssemblyTest, ARunOpensTheCurrentLevel) {
    // The level file has to exist before create(), which loads it.
    writeAsset(mRoot, GameWorld::getLevelFileName(12), levels_json::flatLevel(3000.f).dump());
    PlayerData::getInstance()->setCurrentLevel(ARIZONA, 12, true);
    mWorld = GameWorld::create(false, CHARGER2);
    EXPECT_EQ(mWorld->getLoader()->getFileName(), "Rallox2_arizona_level_12.plhs");
    EXPECT_TRUE(mWorld->getLoader()->isLoaded());
    // The default passed is true, so false can only come from a stored value and not from a
    // missing key.
    EXPECT_FALSE(engine::KeyValueStore::shared()->getBool("garageview", true));
}

TEST_F(AssemblyTest, AStoredChargerIsDrivenAsCharger2) {
    PlayerData::getInstance()->setProperty(PD::SELECTED_CAR, CHARGER, true);
    startRun(levels_json::flatLevel());
    EXPECT_EQ(mWorld->getCarType(), CHARGER2);
    // The replacement is written back to the store as well, not just used for this run.
    EXPECT_EQ(PlayerData::getInstance()->getProperty(PD::SELECTED_CAR), CHARGER2);
    ASSERT_NE(mWorld->getCar(), nullptr);
    EXPECT_EQ(mWorld->getCar()->getSheetSpriteName(), "charger2_middle");
}

TEST_F(AssemblyTest, BadStoredValuesStillBuildARunThatDrives) {
    struct Case {
        int selectedCar;
        int shopLevel;
    } cases[] = {{99, 1}, {-1, 1}, {CHARGER2, -7}, {CHARGER2, 2000000000}, {-1, -2147483647}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selectedCar);
        SCOPED_TRACE(c.shopLevel);
        PlayerData* pd = PlayerData::getInstance();
        pd->setProperty(PD::SELECTED_CAR, c.selectedCar, true);
        // Every item from ENGINE to FLIPS gets the bad level, and it is set for CHARGER2 because
        // that is the car each of these cases ends up driving.
        for (int item = ENGINE; item <= FLIPS; ++item) pd->setShopProperty(CHARGER2, static_cast<ShopItem>(item), c.shopLevel, true);
        // From the second case on there is an old world in the scene; it is taken out before the
        // next is built.
        if (mWorld) mWorld->removeFromParent();
        startRun(levels_json::flatLevel());
        ASSERT_NE(mWorld->getCar(), nullptr);
        EXPECT_EQ(mWorld->getCarType(), CHARGER2);
        mWorld->touchBegan({1000.f, 300.f});
        frames(120);
        const b2Vec2 p = mWorld->getCar()->getBody()->GetPosition();
        // A wild shop level that reached the forces or masses would show up here as an infinite or
        // NaN position after 120 driven frames.
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        mWorld->touchEnded({1000.f, 300.f});
    }
}

TEST_F(AssemblyTest, ARunIgnoresTheCarItIsGiven) {
    startRun(levels_json::flatLevel());  // built with CHARGER2 passed, the stored car is CHARGER2 too
    PlayerData::getInstance()->setProperty(PD::SELECTED_CAR, NO_CAR, true);
    mWorld->removeFromParent();
    // TRUCK is passed and NO_CAR is stored, and neither is driven: the run goes by the store, and
    // a missing choice there becomes CHARGER2.
    mWorld = GameWorld::create(false, TRUCK);
    EXPECT_EQ(mWorld->getCarType(), CHARGER2);
}

TEST_F(AssemblyTest, TheCarStartsAQuarterInAnd140PointsAboveTheGround) {
    startRun(levels_json::flatLevel());
    const engine::Vec2 start = mWorld->getCarStartPoint();
    EXPECT_FLOAT_EQ(start.x, 1280.f * 0.25f);
    // The ground lies at 60 design units, so the height is 60 * 2.25 + 5 + 140 = 280 points; x is
    // 320.
    EXPECT_NEAR(start.y, 60.f * kRatio + 5.f + 140.f, 0.01f);
    EXPECT_EQ(mWorld->getCar()->getTag(), CAR_TAG);
    EXPECT_EQ(GameWorld::getInstance(), mWorld.get());
}

TEST_F(AssemblyTest, PartsSitAtTheirOffsetsFromTheBody) {
    startRun(levels_json::flatLevel());
    const b2Vec2 body = mWorld->getCar()->getBody()->GetPosition();
    // Body positions are in metres. Multiplying the difference by 32 gives design units, so the
    // expected offsets do not depend on the window size.
    auto offsetOf = [&](levels::LoadedSprite* s) {
        const b2Vec2 d = s->getBody()->GetPosition() - body;
        return engine::Vec2(d.x * 32.f, d.y * 32.f);  // design units
    };
    struct Part {
        levels::LoadedSprite* sprite;
        engine::Vec2 offset;
    };
    // SUSPENSION 1 lowers the tires by 0.4 units; the rear bar sits 0.02 points further left.
    const std::vector<Part> parts = {
        {mWorld->getHood(), {55.14f, 0.48f}},
        {mWorld->getBackTire(), {-33.f, -28.4f}},
        {mWorld->getFrontTire(), {50.f, -28.4f}},
        {mWorld->getBackSupport(), {-12.f - 0.02f / kRatio, -26.f}},
        {mWorld->getFrontSupport(), {32.f, -25.5f}},
    };
    for (const Part& p : parts) {
        ASSERT_NE(p.sprite, nullptr);
        SCOPED_TRACE(p.sprite->getSheetSpriteName());
        EXPECT_NEAR(offsetOf(p.sprite).x, p.offset.x, 0.01f);
        EXPECT_NEAR(offsetOf(p.sprite).y, p.offset.y, 0.01f);
    }
    // The two bars lean by the same 8 degrees in opposite directions.
    EXPECT_NEAR(mWorld->getBackSupport()->getBody()->GetAngle(), engine::degToRad(8.f), 1e-5f);
    EXPECT_NEAR(mWorld->getFrontSupport()->getBody()->GetAngle(), -engine::degToRad(8.f), 1e-5f);
    EXPECT_FALSE(mWorld->getBackSupport()->isVisible());
    EXPECT_FALSE(mWorld->getFrontSupport()->isVisible());
    // kRatio / 2 = 1.125 is the base scale that the well and the shadow are also measured by; the
    // bars shrink it to about 1.001 and 0.956.
    EXPECT_NEAR(mWorld->getBackSupport()->getScaleX(), kRatio / 2.f * 0.89f, 1e-5f);
    EXPECT_NEAR(mWorld->getFrontSupport()->getScaleX(), kRatio / 2.f * 0.85f, 1e-5f);
}

TEST_F(AssemblyTest, WheelsHangOnTwoWheelJointsEachWithTheTireAsBodyA) {
    startRun(levels_json::flatLevel());
    struct Axle {
        levels::LoadedSprite* tire;
        levels::LoadedSprite* bar;
        b2WheelJoint* first;
        float torque;
    };
    for (const Axle& axle : {Axle{mWorld->getBackTire(), mWorld->getBackSupport(), mWorld->getBackMotorJoint(), 40.f},
                             Axle{mWorld->getFrontTire(), mWorld->getFrontSupport(), mWorld->getFrontJoint(), 40.f}}) {
        std::vector<b2Joint*> wheels = jointsBetween(axle.tire->getBody(), axle.bar->getBody(), e_wheelJoint);
        ASSERT_EQ(wheels.size(), 2u);
        // The getter must return one of the two joints really found between tire and bar, not a
        // joint from somewhere else on the car.
        EXPECT_NE(std::find(wheels.begin(), wheels.end(), axle.first), wheels.end());
        for (b2Joint* j : wheels) {
            auto* wheel = static_cast<b2WheelJoint*>(j);
            EXPECT_EQ(wheel->GetBodyA(), axle.tire->getBody());
            EXPECT_EQ(wheel->GetBodyB(), axle.bar->getBody());
            EXPECT_FALSE(wheel->GetCollideConnected());
            EXPECT_GT(wheel->GetStiffness(), 0.f);
            const b2Vec2 axis = wheel->GetLocalAxisA();
            // The axis is read in the tire's frame, as the tire is body A. It points down and
            // leans half a unit sideways for each unit down; fabs lets the two joints of an axle
            // lean to either side.
            EXPECT_NEAR(std::fabs(axis.x) / std::fabs(axis.y), 0.5f, 1e-4f);
            EXPECT_LT(axis.y, 0.f);
        }
        EXPECT_EQ(axle.first->GetMaxMotorTorque(), axle.torque);
    }
    std::vector<b2Joint*> front = jointsBetween(mWorld->getFrontTire()->getBody(), mWorld->getFrontSupport()->getBody(), e_wheelJoint);
    // The two front getters must name different joints, and the second must belong to the same
    // pair.
    EXPECT_NE(mWorld->getFrontJoint2(), mWorld->getFrontJoint());
    EXPECT_NE(std::find(front.begin(), front.end(), mWorld->getFrontJoint2()), front.end());
}

// A shop level and the lower limit it must give, in design units; Box2D's limit is in metres, so
// the test divides by 32.
struct SuspensionCase {
    int level;
    float lowerDesignUnits;
};

class SuspensionTravelTest : public WorldTest, public ::testing::WithParamInterface<SuspensionCase> {};

TEST_P(SuspensionTravelTest, BothPrismaticJointsOfAnAxleStopAtTheLowerLimit) {
    // The shop level has to be stored before startRun(), because the joints get their limits while
    // the car is assembled.
    setShop(SUSPENSION, GetParam().level);
    startRun(levels_json::flatLevel());
    b2Body* body = mWorld->getCar()->getBody();
    for (levels::LoadedSprite* bar : {mWorld->getBackSupport(), mWorld->getFrontSupport()}) {
        std::vector<b2Joint*> slides = jointsBetween(bar->getBody(), body, e_prismaticJoint);
        ASSERT_EQ(slides.size(), 2u);
        int motors = 0;
        for (b2Joint* j : slides) {
            auto* slide = static_cast<b2PrismaticJoint*>(j);
            EXPECT_EQ(slide->GetBodyA(), bar->getBody());
            EXPECT_TRUE(slide->IsLimitEnabled());
            EXPECT_FLOAT_EQ(slide->GetLowerLimit(), GetParam().lowerDesignUnits / 32.f);
            EXPECT_FLOAT_EQ(slide->GetUpperLimit(), 0.f);
            // Each bar slides on two joints, but just one of them may have its motor on; the other
            // only guides and limits.
            motors += slide->IsMotorEnabled() ? 1 : 0;
        }
        EXPECT_EQ(motors, 1);
    }
}

// The limit is -20 - 0.4 * level. Level 5 gives -22 units, which is -0.6875 m, and level 10 gives
// -24.
INSTANTIATE_TEST_SUITE_P(Levels, SuspensionTravelTest,
                         ::testing::Values(SuspensionCase{5, -22.f}, SuspensionCase{0, -20.f}, SuspensionCase{1, -20.4f},
                                           SuspensionCase{10, -24.f}));

TEST_F(AssemblyTest, TheSuspensionPushesHarderTheMoreItIsCompressed) {
    setShop(SUSPENSION, 2);
    startRun(levels_json::flatLevel());
    // Each suspension level adds 3 percent to force and speed, so level 2 gives 1.06.
    const float c = 1.f + 2 * 0.03f;
    // The car starts above the ground, so these 90 frames cover the fall, the landing and the
    // settling, with the bars moving both ways.
    for (int i = 0; i < 90; ++i) {
        b2PrismaticJoint* rear = mWorld->getSlidingJoint();
        b2PrismaticJoint* front = mWorld->getSlidingJointFront();
        // The expected force is worked out before frame(), since the step sets it from the
        // translation and speed it finds at its start. With the rear bar at -0.2 m and at rest it
        // is 1.06 * 0.5 * 7.5 = 3.975. The speed term lowers or raises this, and the result is cut
        // off at zero.
        const float rearForce = c * 0.5f * std::fabs(rear->GetJointTranslation() * 37.5f) - rear->GetJointSpeed() * 0.5f;
        const float frontForce = c * 0.6f * std::fabs(front->GetJointTranslation() * 22.5f) - front->GetJointSpeed() * 0.5f;
        frame();
        EXPECT_NEAR(rear->GetMaxMotorForce(), std::max(0.f, rearForce), 1e-4f);
        EXPECT_NEAR(front->GetMaxMotorForce(), std::max(0.f, frontForce), 1e-4f);
        EXPECT_GE(rear->GetMaxMotorForce(), 0.f) << "an extending bar gets no push, never a pull";
        // The motor speed depends only on the level, not on the travel: 2.12 at the rear and 2.332
        // at the front.
        EXPECT_FLOAT_EQ(rear->GetMotorSpeed(), 2.f * c);
        EXPECT_FLOAT_EQ(front->GetMotorSpeed(), 2.2f * c);
    }
}

struct FrictionCase {
    int tires;
    float friction;
};

class TireFrictionTest : public WorldTest, public ::testing::WithParamInterface<FrictionCase> {};

TEST_P(TireFrictionTest, TheRearTireGripsMoreWithEveryTireLevel) {
    setShop(TIRES, GetParam().tires);
    startRun(levels_json::flatLevel());
    b2Fixture* rear = mWorld->getBackTire()->getBody()->GetFixtureList();
    EXPECT_FLOAT_EQ(rear->GetFriction(), GetParam().friction);
    EXPECT_FLOAT_EQ(rear->GetRestitution(), 0.0001f);
    b2Fixture* front = mWorld->getFrontTire()->getBody()->GetFixtureList();
    EXPECT_FLOAT_EQ(front->GetFriction(), 1.f) << "the front keeps the sheet's friction";
    EXPECT_FLOAT_EQ(front->GetRestitution(), 0.0001f);
}

// Each tire level adds 0.05 to the friction, so level 4 gives 1 + 4 * 0.05 = 1.2.
INSTANTIATE_TEST_SUITE_P(Levels, TireFrictionTest,
                         ::testing::Values(FrictionCase{0, 1.f}, FrictionCase{1, 1.05f}, FrictionCase{4, 1.2f}));

TEST_F(AssemblyTest, TheCarsOwnPartsNeverCollideWithOneAnother) {
    startRun(levels_json::flatLevel());
    const std::vector<int> tags = {BACK_TIRE_TAG, FRONT_TIRE_TAG, CAR_TAG, CAR_FRONT_TAG, CAR_BACK_TAG, CAR_ROOF_TAG};
    for (int tag : tags) {
        std::vector<levels::LoadedSprite*> sprites = mWorld->getLoader()->spritesWithTag(tag);
        // Exactly one sprite may carry each tag, and the check must stop the test because
        // sprites[0] is read next.
        ASSERT_EQ(sprites.size(), 1u) << "tag " << tag;
        b2Body* body = sprites[0]->getBody();
        // In Box2D two fixtures that share a negative group index never collide, whatever their
        // category and mask bits say. One fixture left out of the group would be enough to make
        // the car push against itself.
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) EXPECT_EQ(f->GetFilterData().groupIndex, -1);
        // This picks out the body parts by the order of the tag values and depends on both tire
        // tags being below CAR_TAG. The tires have a restitution of 0.0001 and would fail the next
        // check.
        if (tag >= CAR_TAG) {
            for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) EXPECT_FLOAT_EQ(f->GetRestitution(), 0.01f);
            EXPECT_FLOAT_EQ(body->GetLinearDamping(), 0.1f);
            EXPECT_FLOAT_EQ(body->GetAngularDamping(), 0.05f);
        }
    }
    // The rear bar is a sensor: it reports contacts but does not stop anything.
    for (b2Fixture* f = mWorld->getBackSupport()->getBody()->GetFixtureList(); f; f = f->GetNext()) EXPECT_TRUE(f->IsSensor());
    for (b2Fixture* f = mWorld->getFrontSupport()->getBody()->GetFixtureList(); f; f = f->GetNext())
        EXPECT_FALSE(f->IsSensor()) << "the front bar keeps its fixtures as the sheet has them";
}

TEST_F(AssemblyTest, HoodTrunkAndRoofAreWeldedToTheBody) {
    startRun(levels_json::flatLevel());
    b2Body* body = mWorld->getCar()->getBody();
    for (int tag : {CAR_FRONT_TAG, CAR_BACK_TAG, CAR_ROOF_TAG}) {
        levels::LoadedSprite* part = mWorld->getLoader()->spritesWithTag(tag).at(0);
        std::vector<b2Joint*> welds = jointsBetween(part->getBody(), body, e_weldJoint);
        ASSERT_EQ(welds.size(), 2u) << "tag " << tag;
        // Comparing the two results is true only when exactly one weld has the body as body A. If
        // both or neither had it, one side would be true and the other false.
        EXPECT_EQ(welds[0]->GetBodyA() == body, welds[1]->GetBodyA() != body) << "one weld from each side";
        for (b2Joint* j : welds) {
            // A stiffness above zero makes a Box2D weld springy in its angle instead of rigid.
            EXPECT_GT(static_cast<b2WeldJoint*>(j)->GetStiffness(), 0.f);
            EXPECT_FALSE(j->GetCollideConnected());
        }
    }
}

TEST_F(AssemblyTest, TiresGlowsAndWellsTakeTheirPlacesInTheDrawing) {
    startRun(levels_json::flatLevel());
    EXPECT_EQ(mWorld->getBackTire()->getZOrder(), 20);
    EXPECT_EQ(mWorld->getFrontTire()->getZOrder(), 20);
    for (levels::LoadedSprite* glow : {mWorld->getBackTireGlow(), mWorld->getFrontTireGlow()}) {
        ASSERT_NE(glow, nullptr);
        // One above the tires' 20, so that a glow is drawn over its tire once it is shown.
        EXPECT_EQ(glow->getZOrder(), 21);
        EXPECT_FALSE(glow->isVisible());
        EXPECT_FLOAT_EQ(glow->getScaleX(), mWorld->getBackTire()->getScaleX());
    }
    EXPECT_EQ(mWorld->getBackTireGlow()->getSheetSpriteName(), "Tire1_2_size_hohde");
    EXPECT_EQ(mWorld->getFrontTireGlow()->getSheetSpriteName(), "Tire1_size_hohde");
    EXPECT_EQ(mWorld->getCar()->getZOrder(), 16) << "the engine picture lifts the body";
    levels::LoadedSprite* well = mWorld->getLoader()->spriteWithUniqueName("barracuda_takarengaspaikka");
    ASSERT_NE(well, nullptr);
    EXPECT_EQ(well->getColor(), engine::Color3B(0, 0, 0));
    // 1.125 * 1.2 = 1.35, a fifth larger than the base scale.
    EXPECT_NEAR(well->getScaleX(), kRatio / 2.f * 1.2f, 1e-5f);
    for (b2Fixture* f = well->getBody()->GetFixtureList(); f; f = f->GetNext()) EXPECT_TRUE(f->IsSensor());
    ASSERT_EQ(well->getChildrenCount(), 1u) << "the base hangs in the rear well";
}

// The parts expected for an engine and an exhaust level. engineAt may exceed 1, which puts the
// engine past the edge of the body picture.
struct ExtraGraphicsCase {
    int engine;
    int exhaust;
    const char* engineSprite;  // empty: none
    const char* exhaustSprite;
    engine::Vec2 engineAt;  // fractions of the body's size
    engine::Vec2 exhaustAnchor;
};

class ExtraGraphicsTest : public WorldTest, public ::testing::WithParamInterface<ExtraGraphicsCase> {};

TEST_P(ExtraGraphicsTest, EngineAndExhaustHangOnTheBody) {
    const ExtraGraphicsCase& c = GetParam();
    setShop(ENGINE, c.engine);
    setShop(EXHAUST, c.exhaust);
    startRun(levels_json::flatLevel());
    levels::LoadedSprite* body = mWorld->getCar();
    const engine::Size size = body->getContentSize();
    // From here on a plain "engine" means this variable. The uses of engine::Vec2 below still
    // reach the namespace, because a name in front of :: is never looked up as a variable.
    levels::LoadedSprite* engine = mWorld->getEngineGraphics();
    // Looks at the first character: an empty name means that this level has no part, and the
    // getter must then return null.
    if (*c.engineSprite) {
        ASSERT_NE(engine, nullptr);
        EXPECT_EQ(engine->getSheetSpriteName(), c.engineSprite);
        EXPECT_EQ(engine->getParent(), body);
        EXPECT_NEAR(engine->getPositionX(), size.width * c.engineAt.x, 1e-3f);
        EXPECT_NEAR(engine->getPositionY(), size.height * c.engineAt.y, 1e-3f);
        EXPECT_NEAR(engine->getScaleX(), 0.8f, 1e-5f) << "the table's scale, in the body's own scale";
    } else {
        EXPECT_EQ(engine, nullptr);
    }
    levels::LoadedSprite* exhaust = mWorld->getExhaustGraphics();
    levels::LoadedSprite* pipe = mWorld->getExhaustPipe();
    // The exhaust has two parts that must come and go together: the picture hanging on the body,
    // and the hidden pipe with a physics body of its own welded to the car.
    if (*c.exhaustSprite) {
        ASSERT_NE(exhaust, nullptr);
        ASSERT_NE(pipe, nullptr);
        EXPECT_EQ(exhaust->getSheetSpriteName(), c.exhaustSprite);
        EXPECT_EQ(exhaust->getParent(), body);
        EXPECT_EQ(exhaust->getAnchorPoint(), c.exhaustAnchor);
        EXPECT_FALSE(pipe->isVisible());
        EXPECT_EQ(jointsBetween(pipe->getBody(), body->getBody(), e_weldJoint).size(), 2u);
        // The picture's position counts from the lower left corner of the body's picture, in the
        // body's unscaled units, while the body's own position is its middle. So half the scaled
        // size is taken off and the scaled child position added: with a width of 100, a scale of
        // 1.125 and a child at 10, the pipe is at body x - 56.25 + 11.25.
        const engine::Vec2 expected(body->getPositionX() - body->getScaleX() * size.width * 0.5f +
                                        body->getScaleX() * exhaust->getPositionX(),
                                    body->getPositionY() - body->getScaleY() * size.height * 0.5f +
                                        body->getScaleY() * exhaust->getPositionY());
        EXPECT_NEAR(pipe->getPositionX(), expected.x, 0.01f);
        EXPECT_NEAR(pipe->getPositionY(), expected.y, 0.01f);
    } else {
        EXPECT_EQ(exhaust, nullptr);
        EXPECT_EQ(pipe, nullptr);
    }
}

// The picture numbers do not follow the exhaust levels: level 1 shows exhaust3, level 2 exhaust1
// and level 3 exhaust2. Level 0 has neither an engine nor an exhaust.
INSTANTIATE_TEST_SUITE_P(
    Levels, ExtraGraphicsTest,
    ::testing::Values(ExtraGraphicsCase{1, 1, "eng1_bright", "exhaust3", {0.97f, 0.99f}, {0.1f, 0.6f}},
                      ExtraGraphicsCase{3, 3, "eng3_bright", "exhaust2", {1.07f, 1.04f}, {0.1f, 0.5f}},
                      ExtraGraphicsCase{2, 2, "eng2_bright", "exhaust1", {0.97f, 0.99f}, {0.28f, 1.f}},
                      ExtraGraphicsCase{0, 0, "", "", {0.f, 0.f}, {0.f, 0.f}}));

// The name does two jobs: probeLevel() builds the level from it, and it becomes part of the test's
// name.
struct ProbeCase {
    const char* name;
    float expectedY;  // design units of the surface hit
    float expectedAngle;
};

class GroundProbeTest : public WorldTest, public ::testing::WithParamInterface<ProbeCase> {
protected:
    static Json probeLevel(const std::string& name) {
        // The probe stands at x = 1200. For "Nothing" the ground already ends at 800, so there is
        // no surface below it.
        const float groundEnd = name == "Nothing" ? 800.f : 3000.f;
        Json sprites = Json::array({levels_json::terrain("ground", GROUND_TAG, {{-200.f, 60.f}, {groundEnd, 60.f}})});
        if (name == "JumpBelowGround") {
            // A jump under a raised piece of ground still wins: jumps are probed first.
            sprites.push_back(levels_json::terrain("high", GROUND_TAG, {{1000.f, 100.f}, {1400.f, 100.f}}));
            // The jump at 80 lies under the ground at 100, and 80 is the expected answer. Taking
            // simply the highest surface would give 100.
            sprites.push_back(levels_json::terrain("jump", JUMP_TAG, {{1000.f, 80.f}, {1400.f, 80.f}}));
        } else if (name == "CloserShadowSurface") {
            // Here a jump is hit too, at 80, but the crate's top at 175 is nearer to the probe and
            // must win over it.
            sprites.push_back(levels_json::terrain("jump", JUMP_TAG, {{1000.f, 80.f}, {1400.f, 80.f}}));
            sprites.push_back({{"name", "crate"}, {"tag", SHADOW_SURFACE_TAG}, {"sheet", "CarsSheet"}, {"sprite", "finish"},
                               {"position", {1200, 150}}});  // 10 x 50 units: its top at 175
        } else if (name == "Slope") {
            // A rise of 30 degrees from x = 1000. The probe meets it 200 units along, at 60 + 200
            // * tan(30) = about 175.5.
            sprites.push_back(levels_json::terrain("slope", JUMP_TAG, {{1000.f, 60.f}, {1400.f, 60.f + 400.f * std::tan(engine::degToRad(30.f))}}));
        }
        return levels_json::level(sprites);
    }
};

TEST_P(GroundProbeTest, TheProbeFindsTheSurfaceUnderAPoint) {
    startRun(probeLevel(GetParam().name));
    // 1200 design units are 37.5 m, and the probe starts 320 units up, which is 10 m.
    const float x = 1200.f / 32.f;
    const b2Vec2 from(x, 320.f / 32.f);
    engine::Vec2 point;
    // No case expects 99, so an angle that is never written fails the check.
    float angle = 99.f;
    mWorld->getShadowPositionAndAngle(from, point, angle, true);
    EXPECT_NEAR(point.x, x * kPointsPerMetre + 0.05f, 1e-3f);
    // Every answer lies 5 points above the surface: ground at 60 units gives 60 * 2.25 + 5 = 140
    // points.
    EXPECT_NEAR(point.y, GetParam().expectedY * kRatio + 5.f, 0.05f);
    EXPECT_NEAR(angle, GetParam().expectedAngle, 0.01f);
    mWorld->getShadowPositionAndAngle(from, point, angle, false);
    const levels::LoadedSprite* car = mWorld->getCar();
    // The last argument changes the sideways shift of the point: 0.05 points with true, 5 percent
    // of the car's drawn width with false.
    EXPECT_NEAR(point.x, x * kPointsPerMetre + car->getContentSize().width * car->getScaleX() * 0.05f, 1e-3f);
}

// A rise to the right gives a negative angle, hence -30 for the slope. The lambda at the end names
// each test after its case, so case names must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Surfaces, GroundProbeTest,
                         ::testing::Values(ProbeCase{"Ground", 60.f, 0.f}, ProbeCase{"JumpBelowGround", 80.f, 0.f},
                                           ProbeCase{"CloserShadowSurface", 175.f, 0.f},
                                           ProbeCase{"Slope", 60.f + 200.f * std::tan(engine::degToRad(30.f)), -30.f},
                                           // 15 m below the start when nothing is there
                                           ProbeCase{"Nothing", 320.f - 15.f * 32.f, 0.f}),
                         [](const ::testing::TestParamInfo<ProbeCase>& info) { return std::string(info.param.name); });

// Probes cast together (the frame's ground detection and shadow) must find exactly what each
// finds alone, wherever they are: on the biggest generated level, from the start to the finish,
// at heights from just above the road to high in the air.
TEST_F(AssemblyTest, ProbesCastTogetherFindWhatEachFindsAlone) {
    // Level 30 comes from a separate generating step; without its file the test is skipped and not
    // failed.
    if (!startGeneratedLevel(30)) GTEST_SKIP() << "the levels have not been generated";
    levels::LevelLoader* loader = mWorld->getLoader();
    // The sweep begins 5 m before the start and ends 5 m past the finish, so the ends of the track
    // are probed as well.
    const float from = loader->pointsToMetres(mWorld->getCarStartPoint().x) - 5.f;
    const float to = loader->pointsToMetres(mWorld->getFinishPoint().x) + 5.f;
    const float ground = loader->pointsToMetres(mWorld->getCarStartPoint().y);
    int compared = 0, hitSomething = 0;
    for (float x = from; x < to; x += 0.7f) {
        for (float above : {1.f, 4.f, 12.f}) {
            // One probe, then five a hair apart, as the frame step casts them.
            b2Vec2 starts[6] = {b2Vec2(x, ground + above)};
            // The five lie at x - 0.05, - 0.03, - 0.01, + 0.01 and + 0.03, so they crowd around
            // the first one, and edges of the terrain can fall between them.
            for (int i = 0; i < 5; ++i) starts[i + 1] = b2Vec2(x + 0.02f * static_cast<float>(i) - 0.05f, ground + above);
            engine::Vec2 points[6];
            float angles[6];
            mWorld->getShadowPositionsAndAngles(starts, 6, points, angles);
            for (int i = 0; i < 6; ++i) {
                engine::Vec2 alone;
                float angle = 99.f;
                mWorld->getShadowPositionAndAngle(starts[i], alone, angle, false);
                // Compared exactly, with no tolerance: casting together may save work but must not
                // change a single bit of the result. ASSERT stops at the first difference, as
                // thousands could follow.
                ASSERT_EQ(points[i].x, alone.x) << "x " << starts[i].x << " y " << starts[i].y;
                ASSERT_EQ(points[i].y, alone.y) << "x " << starts[i].x << " y " << starts[i].y;
                ASSERT_EQ(angles[i], angle) << "x " << starts[i].x << " y " << starts[i].y;
                ++compared;
                // A probe that hits nothing answers 15 m below its start plus the 5 points of
                // lift. The line at 14.9 m is 7.2 points above the 15 m mark at this window size,
                // so a miss stays under it and only real surfaces are counted.
                if (alone.y > loader->metresToPoints(starts[i] - b2Vec2(0.f, 14.9f)).y) ++hitSomething;
            }
        }
    }
    // Guards against a sweep that compares nothing, for example when start and finish coincide.
    EXPECT_GT(compared, 1000);
    EXPECT_GT(hitSomething, compared / 2);  // the sweep really crossed the level's surfaces
}

TEST_F(AssemblyTest, ProbesCastTogetherWithOneOffTheMapStillFindTheRest) {
    startRun(levels_json::flatLevel());
    // The bad probe sits between two good ones. Comparisons with NaN are false, so any range
    // worked out over all three starts could be spoiled by it.
    const b2Vec2 starts[3] = {b2Vec2(20.f, 10.f), b2Vec2(std::nanf(""), 10.f), b2Vec2(21.f, 10.f)};
    engine::Vec2 points[3];
    float angles[3] = {99.f, 99.f, 99.f};
    mWorld->getShadowPositionsAndAngles(starts, 3, points, angles);
    // Only the good probes are compared; what the one in the middle gets is left open.
    for (int i : {0, 2}) {
        engine::Vec2 alone;
        float angle = 99.f;
        mWorld->getShadowPositionAndAngle(starts[i], alone, angle, false);
        EXPECT_EQ(points[i].x, alone.x);
        EXPECT_EQ(points[i].y, alone.y);
        EXPECT_EQ(angles[i], angle);
    }
}

TEST_F(AssemblyTest, WithoutDodgeShadowTheTaggedShadowIsFlattened) {
    Json level = levels_json::flatLevel();
    // The last sprite of the flat level is renamed, so that the shadow has to be found without its
    // usual name.
    level["sprites"].back()["name"] = "shadow_1";
    startRun(level);
    ASSERT_NE(mWorld->getCarShadow(), nullptr);
    EXPECT_EQ(mWorld->getCarShadow()->getUniqueName(), "shadow_1");
    // Only the height is reduced, to 1.125 * 0.8 = 0.9; the width stays at 1.125.
    EXPECT_NEAR(mWorld->getCarShadow()->getScaleY(), kRatio / 2.f * 0.8f, 1e-5f);
    EXPECT_NEAR(mWorld->getCarShadow()->getScaleX(), kRatio / 2.f, 1e-5f);
}

TEST_F(AssemblyTest, TheGarageShowsCharger2InItsHighResolutionPictures) {
    // The pictures must be there before the garage is built. Their sizes are small made-up ones,
    // and the overlay scale checked below follows from the width of 120.
    writePicture(mRoot, "cars/charger2.png", 120, 50);
    writePicture(mRoot, "shop/eng1.png", 20, 15);
    writePicture(mRoot, "shop/exhaust3.png", 15, 7);
    startGarage(CHARGER2);
    EXPECT_TRUE(mWorld->startedAsGarage());
    // The default is false here, so true proves that the garage stored the flag, the reverse of
    // the check made for a run.
    EXPECT_TRUE(engine::KeyValueStore::shared()->getBool("garageview", false));
    EXPECT_EQ(mWorld->getLoader()->getFileName(), "Rallox2_garage.plhs");
    engine::Sprite* whole = mWorld->getWholeCarOverlay();
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->getParent(), mWorld.get());
    EXPECT_EQ(whole->getZOrder(), 100);
    const levels::LoadedSprite* wholeSprite = mWorld->getWholeCarGraphics();
    ASSERT_NE(wholeSprite, nullptr);
    // The overlay has to cover the same width as the sheet sprite: 240 there against 120 in the
    // file, so its scale is twice the product of the sprite's and the car's scales.
    EXPECT_NEAR(whole->getScaleX(), 240.f * wholeSprite->getScaleX() * mWorld->getCar()->getScaleX() / 120.f, 1e-5f);
    ASSERT_NE(mWorld->getEngineOverlay(), nullptr);
    EXPECT_EQ(mWorld->getEngineOverlay()->getZOrder(), 101);
    EXPECT_EQ(mWorld->getEngineOverlay()->getAnchorPoint(), engine::Vec2(-0.52f, -0.47f));
    ASSERT_NE(mWorld->getExhaustOverlay(), nullptr);
    EXPECT_EQ(mWorld->getExhaustOverlay()->getAnchorPoint(), engine::Vec2(-1.5f, 1.f));
    // The sheet's own parts stay in the level but are fully transparent, or the car would be seen
    // twice, once from the sheet and once from the overlay.
    for (int tag : {CAR_TAG, CAR_FRONT_TAG, CAR_BACK_TAG, CAR_ROOF_TAG})
        EXPECT_EQ(mWorld->getLoader()->spritesWithTag(tag).at(0)->getOpacity(), 0) << "tag " << tag;
    EXPECT_EQ(wholeSprite->getOpacity(), 0);
    frames(30);
    EXPECT_FLOAT_EQ(mWorld->getScaleX(), 2.2f);
}

TEST_F(AssemblyTest, TheGarageCarStandsStill) {
    startGarage(CHARGER2);
    frames(120);
    // The touch is held through the next 60 frames, so a garage that reacted to driving input
    // would have time to show it.
    mWorld->touchBegan({1000.f, 10.f});
    frames(60);
    EXPECT_FALSE(mWorld->isOnGround()) << "no ground logic in the garage";
    EXPECT_EQ(mListener.calls.size(), 0u);
    // Nitro and the intro belong to a run; in the garage both requests must leave the state as it
    // was.
    mWorld->setNitroBoost(true);
    EXPECT_FALSE(mWorld->isNitroOn());
    mWorld->startLevelShowing();
    EXPECT_FALSE(mWorld->isIntroPlaying());
}

TEST_F(AssemblyTest, TheIntroRidesFromTheFlagOverTheFirstJumpToTheStart) {
    Json level = levels_json::rampLevel(320.f, 20.f);
    // The flag is placed by hand at 6000, 110, so the first camera position can be worked out from
    // known numbers.
    level["sprites"].push_back({{"name", "finish2_512"}, {"tag", FINISH_TAG}, {"sheet", "CarsSheet"}, {"sprite", "finish"},
                                {"position", {6000, 110}}});
    startRun(level);
    mWorld->startLevelShowing();
    EXPECT_TRUE(mWorld->isIntroPlaying());
    // The world node moves against the view. x is 200 - 13500 = -13300 and y is 288 - 247.5 =
    // 40.5, which shows the flag 200 points from the left edge and 288 up.
    EXPECT_EQ(mWorld->getPosition(), engine::Vec2(200.f - 6000.f * kRatio, kRatio * 128.f - 110.f * kRatio));
    frames(180);
    const engine::Vec2 jump = mWorld->getJumpSprites().front()->getPosition();
    // After 180 frames the first jump is in the middle of the width and a quarter of the way up,
    // at 640, 180 on the screen.
    EXPECT_NEAR(mWorld->getPositionX(), 1280.f * 0.5f - jump.x, 1.f);
    EXPECT_NEAR(mWorld->getPositionY(), 720.f * 0.25f - jump.y, 1.f);
    frames(185);
    EXPECT_FALSE(mWorld->isIntroPlaying());
    // One more frame lets the normal camera place the world; it holds the car at 0.3 * 1280 = 384
    // points from the left.
    frame();
    EXPECT_NEAR(mWorld->getPositionX(), 0.3f * 1280.f - mWorld->getCar()->getPositionX(), 0.5f) << "the camera follows again";
}

// The fixture is its own listener, and by returning mHud it decides which node the captions are
// added to.
class IntroCaptionsTest : public WorldTest, public IGameWorldListener {
protected:
    engine::Node* getIntroLabelParent() override { return mHud.get(); }
    engine::RefPtr<engine::Node> mHud;
};

TEST_F(IntroCaptionsTest, TheIntroCaptionsGoOnTheScreensNodeAndTheFirstTouchHidesThem) {
    const std::string font = std::string(RALLOX2_RESOURCES_DIR) + "/fonts/rallox2font_white_zoririzo_lang.fnt";
    // The captions need a real font, so without the made resources the test is skipped.
    if (!std::filesystem::exists(font)) GTEST_SKIP() << "the fonts have not been made into " << RALLOX2_RESOURCES_DIR;
    engine::FileUtils::getInstance().setSearchPaths({RALLOX2_RESOURCES_DIR});
    writeAsset(mRoot, "languages/language-en.xml",
               "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<strings><string name=\"thegoal\">Goal</string>"
               "<string name=\"thejump\">Jump</string><string name=\"thecar\">Car</string></strings>\n");
    // The strings are kept in a singleton. Dropping it before the language is set makes the next
    // use load the English texts written above.
    Localization::destroyInstanceHAX();
    engine::Platform::setDeviceLanguage("en");
    mHud = engine::Node::create();
    mHud->setContentSize({1280.f, 720.f});
    mScene->addChild(mHud.get());
    startRun(levels_json::rampLevel(320.f, 20.f));
    // The listener has to be set before the intro starts, because it supplies the node the
    // captions go on.
    mWorld->setListener(this);
    mWorld->startLevelShowing();
    // One caption each for the goal, the jump and the car. The count is asserted because the loops
    // below would pass without checking anything on an empty node.
    ASSERT_EQ(mHud->getChildrenCount(), 3u);
    for (engine::Node* label : mHud->getChildren()) {
        EXPECT_EQ(label->getZOrder(), 100);
        EXPECT_GT(label->numberOfRunningActions(), 0u);
    }
    // Lets the intro get under way, so that the touch interrupts captions whose actions are still
    // running.
    frames(30);
    pressGas();
    for (engine::Node* label : mHud->getChildren()) {
        EXPECT_FALSE(label->isVisible());
        // The captions stay children of the node; they are hidden and their actions stopped, so no
        // later step of an action can show them again.
        EXPECT_EQ(label->numberOfRunningActions(), 0u);
    }
    // mHud belongs to this class and is destroyed before the members of the base fixture, mWorld
    // among them, so the world must let go of the listener first.
    mWorld->setListener(nullptr);
    // Puts the strings and the device language back, so later tests do not start with these three
    // texts.
    Localization::destroyInstanceHAX();
    engine::Platform::setDeviceLanguage("");
}

TEST_F(AssemblyTest, TheLoaderOutlivingTheWorldKeepsNoBodies) {
    startRun(levels_json::flatLevel());
    frames(10);
    // These two references keep the loader and one ground sprite alive past the world, which is
    // the situation under test.
    engine::RefPtr<levels::LevelLoader> loader(mWorld->getLoader());
    engine::RefPtr<levels::LoadedSprite> ground(mWorld->getGroundSprites().front());
    mWorld->removeFromParent();
    mWorld.reset();
    // Objects may still be held by the autorelease pool after the scene and mWorld have let go.
    // Without draining it the world could still exist at the checks below.
    engine::AutoreleasePool::instance().drain();
    EXPECT_EQ(GameWorld::getInstance(), nullptr);
    EXPECT_EQ(loader->getWorld(), nullptr);
    // A b2World frees its bodies with itself, so a sprite that outlives it has to hold null
    // instead of the old pointer.
    EXPECT_EQ(ground->getBody(), nullptr);
}

}  // namespace
}  // namespace worldtest
