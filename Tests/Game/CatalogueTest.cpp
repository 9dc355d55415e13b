/*
 * Checks the lookups that tell where a car's parts sit, how large they are and which pictures they
 * use. Where a result depends on an upgrade, most tests first store the level in the player data
 * and then call the lookup, which reads it from there; the sprite names and the exhaust anchor
 * take the level as an argument instead. Lookups that return a value answer an unknown car or part
 * with an empty string, a zero offset or the picture's middle. Those for part scale and support
 * bars leave their outputs alone, so the tests fill these beforehand with values no table holds.
 */
#include <climits>
#include <cmath>
#include <string>

#include "CarCatalogue.h"
#include "GameWorld.h"
#include "PlayerDataTestSupport.h"

namespace {

using gametest::PlayerDataFixture;

class CatalogueTest : public PlayerDataFixture {
protected:
    void setLevel(CarType car, ShopItem item, int level) { pd()->setShopProperty(car, item, level, true); }
};

// NO_CAR is left out, since it has no data of its own; the tests that need it name it themselves.
const CarType kAllCars[] = {CHARGER2, BARRACUDA, CAMARO, PONTIAC_GTO, HOTROD, BLAZER,
                            CHARGER,  CAMARO2,   WILLYS, CONTINENTAL, TRUCK};

TEST_F(CatalogueTest, CarKeysAndSpritePrefixes) {
    struct Case {
        // Held as a plain int so that the table can also carry numbers that are no car, such as 99
        // and -1.
        int car;
        const char* key;
        const char* prefix;
    } const cases[] = {
        {CHARGER2, "charger2", "charger2_"},
        {BARRACUDA, "barracuda", "cuda_"},
        {CAMARO, "camaro", "camaro_"},
        {PONTIAC_GTO, "pontiacGTO", "gto_"},
        {HOTROD, "hotrod", "hotrod_"},
        {BLAZER, "blazer", "blazer_"},
        {CHARGER, "charger", "charger_"},
        {CAMARO2, "camaro2", "camaro2_"},
        {WILLYS, "willys", "willys_"},
        {CONTINENTAL, "continental", "continental_"},
        {TRUCK, "truck", "truck_"},
        {NO_CAR, "", ""},
        {99, "", ""},
        {-1, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.car);
        EXPECT_EQ(PlayerData::getCarString(static_cast<CarType>(c.car)), c.key);
        EXPECT_EQ(getCarSpritePrefix(static_cast<CarType>(c.car)), c.prefix);
    }
}

// The drop is linear in the level and differs by car. CHARGER2 goes from -28 to -32 over ten
// levels, 0.4 a level; CAMARO goes from -14.45 to -17.85, 0.34 a level. The x stays the same at
// both ends.
TEST_F(CatalogueTest, TiresSinkWithTheSuspensionLevel) {
    struct Case {
        CarType car;
        CarPart part;
        int level;
        float x, y;
    } const cases[] = {
        {CHARGER2, BACK_TIRE, 0, -33.f, -28.f},      {CHARGER2, BACK_TIRE, 10, -33.f, -32.f},
        {CHARGER2, FRONT_TIRE, 10, 50.f, -32.f},     {CAMARO, BACK_TIRE, 0, -32.3f, -14.45f},
        {CAMARO, BACK_TIRE, 10, -32.3f, -17.85f},    {CAMARO, FRONT_TIRE, 0, 39.95f, -12.75f},
        {CAMARO, FRONT_TIRE, 10, 39.95f, -16.15f},   {TRUCK, FRONT_TIRE, 3, 60.f, -28.2f},
        {CONTINENTAL, BACK_TIRE, 1, -31.5f, -17.4f}, {BLAZER, FRONT_TIRE, 5, 48.f, -39.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.car) + "/" + std::to_string(c.part) + " level " + std::to_string(c.level));
        setLevel(c.car, SUSPENSION, c.level);
        engine::Vec2 p = getCarPartPosition(c.car, c.part);
        EXPECT_FLOAT_EQ(p.x, c.x);
        // The height is computed from the level, so it gets a wider tolerance than x.
        EXPECT_NEAR(p.y, c.y, 1e-4f);
    }
}

// No level is stored here, so the lookup sees the default. One step down from level 0 gives -28 -
// 0.4 = -28.4 for CHARGER2 and -14.45 - 0.34 = -14.79 for CAMARO.
TEST_F(CatalogueTest, AFreshInstallHasSuspensionLevelOne) {
    EXPECT_NEAR(getCarPartPosition(CHARGER2, BACK_TIRE).y, -28.4f, 1e-4f);
    EXPECT_NEAR(getCarPartPosition(CAMARO, BACK_TIRE).y, -14.79f, 1e-4f);
}

TEST_F(CatalogueTest, OnlyTiresDependOnTheSuspensionLevel) {
    // The loops below and the array of results use a literal 7, which has to match the length of
    // this list.
    const CarPart fixedParts[] = {FRONT, BACK, ROOF, BACK_TIRE_PLACE, FRONT_TIRE_PLACE, BACK_SUPPORT, FRONT_SUPPORT};
    for (CarType car : kAllCars) {
        setLevel(car, SUSPENSION, 0);
        engine::Vec2 atZero[7];
        for (int i = 0; i < 7; ++i) atZero[i] = getCarPartPosition(car, fixedParts[i]);
        setLevel(car, SUSPENSION, 9);
        // Compared exactly: a part that ignores the level must give the very same numbers at 0 and
        // at 9.
        for (int i = 0; i < 7; ++i) EXPECT_EQ(getCarPartPosition(car, fixedParts[i]), atZero[i]) << car << "/" << i;
    }
    struct Case {
        CarType car;
        CarPart part;
        float x, y;
    } const spots[] = {
        {CHARGER2, FRONT, 55.14f, 0.48f}, {CAMARO, FRONT_TIRE_PLACE, 37.23f, -0.425f},
        {TRUCK, ROOF, 3.3f, 40.f},        {BLAZER, FRONT_SUPPORT, 32.f, -37.f},
        {HOTROD, BACK, -38.4f, 4.3f},     {WILLYS, BACK_SUPPORT, -7.5f, -14.f},
    };
    for (const Case& c : spots) {
        engine::Vec2 p = getCarPartPosition(c.car, c.part);
        EXPECT_FLOAT_EQ(p.x, c.x) << c.car << "/" << c.part;
        EXPECT_FLOAT_EQ(p.y, c.y) << c.car << "/" << c.part;
    }
}

TEST_F(CatalogueTest, PartsWithoutAnOffsetAreAtTheBody) {
    for (CarType car : kAllCars)
        for (CarPart part : {MIDDLE, ENGINE_PART, EXHAUST_PART, static_cast<CarPart>(12), static_cast<CarPart>(-1)})
            EXPECT_EQ(getCarPartPosition(car, part), engine::Vec2(0.f, 0.f)) << car << "/" << part;
    // NO_CAR is converted to int because a braced list in a for loop needs a single element type.
    for (int car : {int(NO_CAR), 99, -1})
        for (CarPart part : {FRONT, BACK_TIRE, FRONT_SUPPORT})
            EXPECT_EQ(getCarPartPosition(static_cast<CarType>(car), part), engine::Vec2(0.f, 0.f)) << car;
}

// These places are fractions near 1 rather than the body offsets of the tires. The engine moves
// slightly with its level, as CHARGER2 shows from 0.97 at level 1 to 1.07 at level 3, while its
// scale stays at 0.8.
TEST_F(CatalogueTest, EnginePlaceAndScaleByStoredLevel) {
    struct Case {
        CarType car;
        CarPart part;
        int level;
        float x, y, scale;
    } const cases[] = {
        {CHARGER2, ENGINE_PART, 1, 0.97f, 0.99f, 0.8f}, {CHARGER2, ENGINE_PART, 3, 1.07f, 1.04f, 0.8f},
        {HOTROD, ENGINE_PART, 2, 1.06f, 0.96f, 0.7f},   {BARRACUDA, ENGINE_PART, 3, 1.04f, 1.03f, 0.7f},
        {CHARGER2, EXHAUST_PART, 3, 0.6f, 0.1f, 0.63f}, {HOTROD, EXHAUST_PART, 1, 0.85f, 0.4f, 0.5f},
        {TRUCK, ENGINE_PART, 3, 1.2f, 1.04f, 0.8f},     {CONTINENTAL, EXHAUST_PART, 3, 0.53f, 0.1f, 0.55f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.car) + "/" + std::to_string(c.part) + " level " + std::to_string(c.level));
        // Each part follows its own upgrade. Anything but ENGINE_PART is taken for the exhaust
        // here, so the table may hold only these two parts.
        setLevel(c.car, c.part == ENGINE_PART ? ENGINE : EXHAUST, c.level);
        // The -7 values are in no row, so an output that was never written fails the comparison.
        engine::Vec2 p{-7.f, -7.f};
        float scale = -7.f;
        getCarPartPositionAndScale(c.car, c.part, p, scale);
        EXPECT_FLOAT_EQ(p.x, c.x);
        EXPECT_FLOAT_EQ(p.y, c.y);
        EXPECT_FLOAT_EQ(scale, c.scale);
    }
}

TEST_F(CatalogueTest, LevelsWithoutAGraphicLeaveTheOutputs) {
    // Levels 1 to 3 have an entry; 0 and 4 are the nearest ones without. The extremes matter
    // because an index computed as level - 1 would overflow at INT_MIN.
    for (int level : {0, 4, -1, INT_MAX, INT_MIN}) {
        for (CarType car : {CHARGER2, HOTROD, TRUCK}) {
            setLevel(car, ENGINE, level);
            setLevel(car, EXHAUST, level);
            for (CarPart part : {ENGINE_PART, EXHAUST_PART}) {
                engine::Vec2 p{3.f, 4.f};
                float scale = 5.f;
                getCarPartPositionAndScale(car, part, p, scale);
                EXPECT_EQ(p, engine::Vec2(3.f, 4.f)) << car << "/" << part << " level " << level;
                EXPECT_EQ(scale, 5.f) << car << "/" << part << " level " << level;
            }
        }
    }
}

// The two levels are set apart on purpose: with the engine at 0 and the exhaust at 2, a lookup
// that read the wrong one would either fill the engine's outputs or leave the exhaust's untouched.
TEST_F(CatalogueTest, EngineAndExhaustEachReadTheirOwnLevel) {
    setLevel(BLAZER, ENGINE, 0);
    setLevel(BLAZER, EXHAUST, 2);
    engine::Vec2 p{3.f, 4.f};
    float scale = 5.f;
    getCarPartPositionAndScale(BLAZER, ENGINE_PART, p, scale);
    EXPECT_EQ(p, engine::Vec2(3.f, 4.f));
    // The outputs still hold 3, 4 and 5 from the call above, so the new values can only come from
    // this one.
    getCarPartPositionAndScale(BLAZER, EXHAUST_PART, p, scale);
    EXPECT_EQ(p, engine::Vec2(0.8f, 0.15f));
    EXPECT_FLOAT_EQ(scale, 0.8f);
    // Other parts never answer.
    for (CarPart part : {FRONT, MIDDLE, BACK_SUPPORT}) {
        engine::Vec2 q{3.f, 4.f};
        float s = 5.f;
        getCarPartPositionAndScale(BLAZER, part, q, s);
        EXPECT_EQ(q, engine::Vec2(3.f, 4.f));
        EXPECT_EQ(s, 5.f);
    }
}

// The exhaust pictures are not numbered like the levels: levels 1, 2 and 3 use pictures 3, 1 and
// 2. Level 4 gets the names of level 1, although the place lookup has no entry for it, and levels
// of 0 or below get empty names.
TEST_F(CatalogueTest, EngineAndExhaustSpriteNamesByLevel) {
    struct Case {
        CarType car;
        int level;
        const char* engineName;
        const char* exhaustName;
    } const cases[] = {
        {CHARGER2, 0, "", ""},
        {CHARGER2, 1, "eng1_bright", "exhaust3"},
        {CHARGER2, 2, "eng2_bright", "exhaust1"},
        {CHARGER2, 3, "eng3_bright", "exhaust2"},
        {CHARGER2, 4, "eng1_bright", "exhaust3"},
        {CHARGER2, -2, "", ""},
        {HOTROD, 1, "hotrodMotor1_bright", "hotrodExhaust3"},
        {HOTROD, 2, "hotrodMotor2_bright", "hotrodExhaust1"},
        {HOTROD, 3, "hotrodMotor3_bright", "hotrodExhaust2"},
        {TRUCK, 3, "eng3_bright", "exhaust2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(getEngineSpriteName(c.car, c.level), c.engineName) << c.car << " level " << c.level;
        EXPECT_EQ(getExhaustSpriteName(c.car, c.level), c.exhaustName) << c.car << " level " << c.level;
    }
}

// The offset is the anchor's distance from the middle times the scaled size. For anchor (0.1, 0.6)
// that is (0.1 - 0.5) * 20 = -8 and (0.6 - 0.5) * 5 = 0.5. CHARGER2 at level 2 is the exception,
// taking x from the height as well: (0.28 - 0.5) * 5 = -1.1. A level without an entry keeps the
// anchor in the middle, which makes the offset zero.
TEST_F(CatalogueTest, ExhaustAnchorAndOffset) {
    const engine::Size size(40.f, 10.f);
    const float k = 0.5f;  // w = 20, h = 5 after scaling
    struct Case {
        CarType car;
        int level;
        engine::Vec2 anchor, offset;
    } const cases[] = {
        {CHARGER2, 1, {0.1f, 0.6f}, {-8.f, 0.5f}}, {HOTROD, 1, {0.1f, 0.6f}, {-8.f, 0.5f}},
        {HOTROD, 2, {0.5f, 1.f}, {0.f, 2.5f}},     {CHARGER2, 2, {0.28f, 1.f}, {-1.1f, 2.5f}},  // x from the height
        {HOTROD, 3, {0.2f, 0.5f}, {-6.f, 0.f}},    {BLAZER, 3, {0.1f, 0.5f}, {-8.f, 0.f}},
        {BLAZER, 4, {0.5f, 0.5f}, {0.f, 0.f}},
    };
    for (const Case& c : cases) {
        engine::Vec2 anchor, offset;
        getExhaustAnchorAndOffset(c.car, c.level, k, size, anchor, offset);
        EXPECT_FLOAT_EQ(anchor.x, c.anchor.x) << c.car << " level " << c.level;
        EXPECT_FLOAT_EQ(anchor.y, c.anchor.y) << c.car << " level " << c.level;
        EXPECT_FLOAT_EQ(offset.x, c.offset.x) << c.car << " level " << c.level;
        EXPECT_FLOAT_EQ(offset.y, c.offset.y) << c.car << " level " << c.level;
    }
}

// The points are fractions of the picture. CAMARO and PONTIAC_GTO expect the exact middle, the
// same answer as for no car at all.
TEST_F(CatalogueTest, WholeCarPictureCentre) {
    struct Case {
        int car;
        engine::Vec2 point;
    } const cases[] = {
        {CHARGER2, {0.57f, 0.65f}},  {TRUCK, {0.57f, 0.65f}},     {BARRACUDA, {0.53f, 0.67f}},
        {HOTROD, {0.55f, 0.67f}},    {BLAZER, {0.547f, 0.735f}},  {CHARGER, {0.56f, 0.7f}},
        {CAMARO2, {0.505f, 0.675f}}, {WILLYS, {0.505f, 0.72f}},   {CONTINENTAL, {0.485f, 0.632f}},
        {CAMARO, {0.5f, 0.5f}},      {PONTIAC_GTO, {0.5f, 0.5f}}, {NO_CAR, {0.5f, 0.5f}},
        {-1, {0.5f, 0.5f}},
    };
    for (const Case& c : cases) EXPECT_EQ(getCarTopDecorationPosition(static_cast<CarType>(c.car)), c.point) << c.car;
}

// The angle is 8 in every row; only the scale varies. Cars without full-size bars use 0.89 at the
// back and 0.85 at the front, so a mix-up of the two ends shows.
TEST_F(CatalogueTest, SupportBarScaleAndAngle) {
    struct Case {
        CarType car;
        CarPart part;
        float scale;
    } const cases[] = {
        {BARRACUDA, BACK_SUPPORT, 1.f},   {BARRACUDA, FRONT_SUPPORT, 1.f},  {CAMARO2, FRONT_SUPPORT, 1.f},
        {WILLYS, BACK_SUPPORT, 1.f},      {CONTINENTAL, BACK_SUPPORT, 1.f}, {CHARGER2, BACK_SUPPORT, 0.89f},
        {CHARGER2, FRONT_SUPPORT, 0.85f}, {TRUCK, BACK_SUPPORT, 0.89f},     {BLAZER, FRONT_SUPPORT, 0.85f},
    };
    for (const Case& c : cases) {
        float scale = -1.f, angle = -1.f;
        getSupportScaleAndAngle(c.car, c.part, scale, angle);
        EXPECT_FLOAT_EQ(scale, c.scale) << c.car << "/" << c.part;
        EXPECT_FLOAT_EQ(angle, 8.f) << c.car << "/" << c.part;
    }
    // For a part that is no support bar both outputs must keep their -1, so a caller has to set
    // them before the call.
    for (CarPart part : {ROOF, MIDDLE, BACK_TIRE}) {
        float scale = -1.f, angle = -1.f;
        getSupportScaleAndAngle(CHARGER2, part, scale, angle);
        EXPECT_EQ(scale, -1.f) << part;
        EXPECT_EQ(angle, -1.f) << part;
    }
}

TEST_F(CatalogueTest, SuspensionForceFactors) {
    for (CarType car : kAllCars) {
        float back = car == BLAZER ? 67.5f : car == HOTROD ? 34.5f : 37.5f;
        float front = car == BLAZER ? 37.5f : 22.5f;
        EXPECT_FLOAT_EQ(GameWorld::getMaxSlidingJointForceBack(car), back) << car;
        EXPECT_FLOAT_EQ(GameWorld::getMaxSlidingJointForceFront(car), front) << car;
    }
}

// A stored level is not limited to the range the shop sells, so the tire height has to be computed
// without integer overflow. Negative levels need only give a finite place.
TEST_F(CatalogueTest, ExtremeStoredSuspensionLevelsStayFinite) {
    for (int level : {INT_MAX, INT_MIN, -5, 100000}) {
        for (CarType car : {CHARGER2, CAMARO}) {
            setLevel(car, SUSPENSION, level);
            for (CarPart part : {BACK_TIRE, FRONT_TIRE}) {
                engine::Vec2 p = getCarPartPosition(car, part);
                EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << car << " level " << level;
                // Higher levels always put the tire lower.
                if (level > 0) {
                    // The bound lies below CAMARO's front tire at level 0, which is at -12.75, so
                    // it proves that the tire sank. At level 100000 the drop is about 34000.
                    EXPECT_LT(p.y, -14.f) << car << " level " << level;
                }
            }
        }
    }
    EXPECT_TRUE(mReports.empty());
}

}  // namespace
