// The device ratio and the unit conversions at the default window and a 4:3 one.
#include "LevelTestSupport.h"
#include "Units.h"

using namespace leveltest;

namespace {
class UnitsTest : public LevelTest {};
}  // namespace

TEST_F(UnitsTest, DeviceRatioAndConversionsFollowTheWindowHeight) {
    struct Case {
        float width, height;
        float ratio;           // window height / 320
        float pointsPerMetre;  // 32 r
    } cases[] = {{1280, 720, 2.25f, 72.f}, {1024, 768, 2.4f, 76.8f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.width)) + "x" + std::to_string(static_cast<int>(c.height)));
        setWindow(c.width, c.height);
        levels::LevelLoader* loader = loadWithWorld(levelJson());
        EXPECT_FLOAT_EQ(loader->getDeviceRatio().x, c.ratio);
        EXPECT_FLOAT_EQ(loader->getDeviceRatio().y, c.ratio);
        EXPECT_FLOAT_EQ(loader->metresToPoints(1.f), c.pointsPerMetre);
        EXPECT_FLOAT_EQ(loader->pointsToMetres(c.pointsPerMetre * 3), 3.f);
        engine::Vec2 p = loader->metresToPoints(b2Vec2(2, -1));
        EXPECT_FLOAT_EQ(p.x, 2 * c.pointsPerMetre);
        EXPECT_FLOAT_EQ(p.y, -c.pointsPerMetre);
        b2Vec2 m = loader->pointsToMetres(engine::Vec2(c.pointsPerMetre, 0));
        EXPECT_FLOAT_EQ(m.x, 1.f);

        // A level position in design units times r is points; the body is at design / 32 metres
        // whatever the window.
        levels::LoadedSprite* box = loader->spriteWithUniqueName("box1");
        EXPECT_FLOAT_EQ(box->getPositionX(), 100 * c.ratio);
        EXPECT_NEAR(box->getBody()->GetPosition().x, 100.f / 32.f, 1e-5f);
        // Sheet art is 2 pixels per design unit: a 32-pixel box is 16 design units wide.
        EXPECT_FLOAT_EQ(box->getScaleX(), c.ratio / 2);
        EXPECT_FLOAT_EQ(box->getContentSize().width * box->getScaleX(), 16 * c.ratio);
        EXPECT_FLOAT_EQ(loader->spriteWithUniqueName("box2")->getScaleX(), c.ratio);  // level scale 2
        TearDown();
        SetUp();
    }
    EXPECT_FLOAT_EQ(levels::deviceRatioForWindow({480, 320}).x, 1.f);
}
