// Parallax layers, paths and frame animations move as the level and the sheet describe them.
#include "FrameAnimation.h"
#include "LevelTestSupport.h"
#include "PathMovement.h"

using namespace leveltest;
using levels::LoadedSprite;

namespace {

class MotionTest : public LevelTest {};

// Compares each axis on its own, so the tolerance is not a distance. Failures are reported at
// these lines, not at the caller's.
void expectNear(const engine::Vec2& actual, const engine::Vec2& expected, float tolerance = 1e-2f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// 720 / 320. Path points are in design units and sprite positions in points, so expected places
// are multiplied by this.
constexpr float kR = 2.25f;  // device ratio at 1280 x 720

}  // namespace

TEST_F(MotionTest, ParallaxLayersMoveTheirSpritesByTheirRatios) {
    levels::LevelLoader* loader = loadWithoutWorld(levelJson());
    levels::ParallaxNode* sky = loader->parallaxWithUniqueName("sky_parallax");
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(loader->parallaxWithUniqueName("close_parallax"), nullptr);
    LoadedSprite* box1 = loader->spriteWithUniqueName("box1");
    LoadedSprite* wedge1 = loader->spriteWithUniqueName("wedge1");
    ASSERT_EQ(sky->getSprites(), (std::vector<LoadedSprite*>{box1, wedge1}));
    engine::Vec2 boxStart = box1->getPosition(), wedgeStart = wedge1->getPosition();

    sky->setPosition(100, 40);
    expectNear(box1->getPosition(), boxStart + engine::Vec2(50, 0));        // ratio (0.5, 0)
    expectNear(wedge1->getPosition(), wedgeStart + engine::Vec2(100, 40));  // ratio (1, 1)

    // A sprite placed directly keeps its place; the next move starts from there.
    wedge1->setPosition(10, 10);
    LoadedSprite* fog = loader->createSpriteFromSheet("plain", "CarsSheet", "test.pshs");
    fog->setPosition(0, 0);
    // fog joins while the layer already stands at (100, 40) and is not moved to catch up; only
    // later moves count for it.
    sky->addSprite(fog, {2, 0.5f});
    EXPECT_EQ(sky->getSpriteCount(), 3u);
    // Each sprite gets the change times its ratio on top of its current place: fog moves by (-20 *
    // 2, 20 * 0.5) = (-40, 10), and box1 goes from 50 to 50 - 20 * 0.5 = 40 right of its start.
    sky->setPosition(80, 60);  // moved by (-20, 20)
    expectNear(wedge1->getPosition(), {-10, 30});
    expectNear(fog->getPosition(), {-40, 10});
    expectNear(box1->getPosition(), boxStart + engine::Vec2(40, 0));
    EXPECT_EQ(sky->getRatio(fog), engine::Vec2(2, 0.5f));
}

TEST_F(MotionTest, ASpriteFollowsItsPathAtItsSpeed) {
    levels::LevelLoader* loader = loadWithoutWorld(levelJson());
    LoadedSprite* box = loader->spriteWithUniqueName("box2");
    ASSERT_TRUE(loader->attachSpriteToPath(box, "loop"));
    EXPECT_EQ(box->getPathName(), "loop");
    // Attaching puts the sprite on the first point at once, before a frame is drawn.
    expectNear(box->getPosition(), {0, 0});
    // 32 design units a second; the first frame counts as time zero.
    stepFrames(61);
    expectNear(box->getPosition(), {32 * kR, 0}, 0.05f);
    stepFrames(120);  // 96 units: past the corner at 100 is 4 short
    expectNear(box->getPosition(), {96 * kR, 0}, 0.05f);
    stepFrames(60);  // 128: 28 up the second leg
    expectNear(box->getPosition(), {100 * kR, 28 * kR}, 0.05f);
    // By now 540 frames after time zero, or 9 s, have passed, enough for 288 units on a path only
    // 200 long.
    stepFrames(300);  // an open path ends at its last point
    expectNear(box->getPosition(), {100 * kR, 100 * kR}, 0.05f);
    EXPECT_FALSE(box->isMovingOnPath());

    EXPECT_FALSE(loader->attachSpriteToPath(box, "no_such_path"));
    EXPECT_EQ(loader->pathWithUniqueName("ring")->points.size(), 4u);
}

TEST_F(MotionTest, AClosedPathGoesRoundAgain) {
    levels::LevelLoader* loader = loadWithoutWorld(levelJson());
    LoadedSprite* box = loader->spriteWithUniqueName("box1");
    ASSERT_TRUE(loader->attachSpriteToPath(box, "ring", false));
    // These frames must not count towards the movement's time, or the place expected after the
    // start would be off.
    stepFrames(30);
    expectNear(box->getPosition(), {0, 0});  // attached, not started
    ASSERT_TRUE(box->startPathMovement());
    // The ring is 40 units round at 20 a second: after 2.75 s it is 15 units into its second lap.
    stepFrames(1 + 165);
    expectNear(box->getPosition(), {10 * kR, 5 * kR}, 0.05f);
    EXPECT_TRUE(box->isMovingOnPath());
    box->stopPathMovement();
    EXPECT_FALSE(box->isMovingOnPath());
}

TEST_F(MotionTest, ALevelSpriteCanStartOnItsPath) {
    Json level = levelJson();
    // Index 1 is box1, since the floor comes first in the document.
    level["sprites"][1]["path"] = {{"name", "loop"}};
    levels::LevelLoader* loader = loadWithoutWorld(level);
    LoadedSprite* box = loader->spriteWithUniqueName("box1");
    EXPECT_TRUE(box->isMovingOnPath());
    // Half a second after time zero, so 32 / 2 = 16 units along the first leg.
    stepFrames(31);
    expectNear(box->getPosition(), {16 * kR, 0}, 0.05f);
}

TEST_F(MotionTest, AFrameAnimationPlaysItsFramesInOrder) {
    levels::LevelLoader* loader = loadWithoutWorld(levelJson());
    LoadedSprite* coin = loader->createSpriteFromSheet("coin1", "CarsSheet", "test.pshs");
    ASSERT_TRUE(loader->prepareAnimation(coin, "spin", "test.pshs"));
    EXPECT_EQ(coin->getAnimationName(), "spin");
    // The sprite is made from coin1 and would show x 8 anyway. With another rect in place, seeing
    // 8 proves that the animation set its first frame.
    coin->setTextureRect(engine::Rect(0, 0, 1, 1));
    ASSERT_TRUE(loader->playAnimation(coin));
    std::vector<float> shownX;
    for (int i = 0; i < 24; ++i) {
        stepFrames(1);
        float x = coin->getTextureRect().origin.x;
        // Only changes are recorded, so the list holds the order of the frames and not how long
        // each was shown.
        if (shownX.empty() || shownX.back() != x) shownX.push_back(x);
    }
    EXPECT_EQ(shownX, (std::vector<float>{8, 16, 24}));  // coin1, coin2, coin3, then it stays
    EXPECT_FALSE(coin->isAnimationRunning());

    ASSERT_TRUE(coin->prepareAnimation("spinloop", "test.pshs"));
    coin->playAnimation();
    shownX.clear();
    // 40 frames are about 0.67 s: two rounds of 0.3 s and the start of a third, hence seven
    // entries.
    for (int i = 0; i < 40; ++i) {
        stepFrames(1);
        float x = coin->getTextureRect().origin.x;
        if (shownX.empty() || shownX.back() != x) shownX.push_back(x);
    }
    EXPECT_EQ(shownX, (std::vector<float>{8, 16, 24, 8, 16, 24, 8}));
    EXPECT_TRUE(coin->isAnimationRunning());

    // Created only now, so that the count below covers just the lines of the failed call.
    LogCatcher log;
    EXPECT_FALSE(coin->prepareAnimation("nope", "test.pshs"));
    EXPECT_EQ(coin->getAnimationName(), "spinloop");  // the prepared one stays
    EXPECT_EQ(log.all().size(), 1u);
}

TEST(PathMovementTest, PointsAlongThePathAreInterpolated) {
    // No fixture and no device ratio here: distances and points are in the units handed to create.
    // Closed, the triangle gains the side from (10, 10) back to (0, 0), for about 34.14 in all.
    engine::RefPtr<levels::PathMovement> m(levels::PathMovement::create({{0, 0}, {10, 0}, {10, 10}}, true, 1));
    EXPECT_FLOAT_EQ(m->length(), 10 + 10 + std::sqrt(200.f));
    expectNear(m->pointAt(5), {5, 0});
    expectNear(m->pointAt(15), {10, 5});
    expectNear(m->pointAt(m->length() + 5), {5, 0});  // wraps
    // A negative distance counts back from the end of the loop.
    expectNear(m->pointAt(-5), m->pointAt(m->length() - 5));
    engine::RefPtr<levels::PathMovement> open(levels::PathMovement::create({{0, 0}, {10, 0}}, false, 1));
    expectNear(open->pointAt(50), {10, 0});  // clamps
    // A single point has no segment to move along, so create gives null.
    EXPECT_EQ(levels::PathMovement::create({{1, 1}}, false, 1), nullptr);
}
