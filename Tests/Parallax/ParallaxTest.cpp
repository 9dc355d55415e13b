/*
 * Builds small levels with background picture rows and checks where they are placed, how far they
 * move against the camera, and whether they keep filling the window on a long drive. ParallaxTest
 * makes the level description in JSON and starts a world from it. The tests then either read
 * positions right after the start, or set the world layer's position and scale by hand and call
 * update() on a ParallaxHelper of their own. ParallaxDriveTest carries the car through whole
 * levels instead and measures the pictures on screen after each frame. The window size has to be
 * set before the world is started, because the start places the rows by the window height.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Director.h"
#include "GameWorld.h"
#include "LevelLoader.h"
#include "LoadedSprite.h"
#include "ParallaxHelper.h"
#include "ParallaxNode.h"
#include "World/WorldTestSupport.h"

namespace {

using worldtest::Json;

// Tests pick layers by index, so the order matters: 0 is the sky, 1 the mountains, 2 the mountains
// further back, 3 the near layer. Leaving out index 3 gives a level without a near layer.
const char* const kLayers[] = {"sky_parallax", "mountains_parallax", "mountains_back_parallax", "close_parallax"};

// One row of the test level: the parallax name, the sheet picture it repeats, and how many copies
// stand side by side.
struct LayerArt {
    const char* layer;
    const char* picture;
    int count;
};

// Each layer a row of 512-unit pictures from x = -512, as in the level art; short rows, so a long
// drive needs the endless scroll.
const LayerArt kArt[] = {{"sky_parallax", "Miami_sky", 1},
                         {"mountains_parallax", "arizona_mountains", 5},
                         {"mountains_back_parallax", "arizona_mountains_back", 5},
                         {"close_parallax", "arizona_hills_close", 5}};

// Supplies the picture sheet and the level description; each test starts the world itself, so it
// can alter the JSON or the window first.
class ParallaxTest : public worldtest::WorldTest {
protected:
    // The base fixture is set up first, then the sheet is registered, so it is in place before a
    // test starts a level whose sprites refer to it by name.
    void SetUp() override {
        worldtest::WorldTest::SetUp();
        // The level art's own sizes: pictures of the hills twice as wide as the fog.
        const std::pair<const char*, std::vector<int>> pictures[] = {
            {"Miami_sky", {2, 2, 1024, 448}},          {"arizona_mountains", {2054, 2, 1024, 320}},
            {"arizona_mountains_back", {2, 2, 1024, 448}}, {"arizona_hills_close", {1028, 2, 1024, 384}},
            {"fog2", {3080, 132, 512, 128}},             {"Arizona_fog", {3080, 2, 512, 128}},
            {"water_shine", {3080, 262, 256, 64}}};
        // Each rect is x, y, width and height in sheet pixels. They all have to fit the 4096 x 512
        // sheet: the furthest right edge is 3080 + 512 = 3592 and the lowest is 2 + 448 = 450.
        Json sprites = Json::array();
        for (const auto& [name, rect] : pictures) sprites.push_back({{"name", name}, {"rect", rect}});
        addSheet({{"name", "ArizonaSheet"}, {"file", "cars.png"}, {"size", {4096, 512}}, {"sprites", sprites}});
    }

    // A flat level with the given layers; 'extraNear' adds a "fog2" picture to the near layer.
    static Json levelWith(const std::vector<std::string>& layers, bool extraNear = false) {
        // The ground is 20000 units long while a row of five pictures has its last one at x = -512
        // + 512 * 4 = 1536, so a drive soon leaves the original row behind.
        Json level = worldtest::levels_json::flatLevel(20000.f);
        Json parallaxes = Json::array();
        // The loop follows kArt, so the layers come out in that order whatever the order of the
        // argument, and a name that is not in kArt adds nothing.
        for (const LayerArt& art : kArt) {
            if (std::find(layers.begin(), layers.end(), art.layer) == layers.end()) continue;
            Json entries = Json::array();
            for (int i = 0; i < art.count; ++i) {
                // The running number gives unique names such as "mountains_parallax_0" to
                // "mountains_parallax_4", by which the scrolling test finds the first and the last
                // picture.
                const std::string name = std::string(art.layer) + "_" + std::to_string(i);
                level["sprites"].push_back({{"name", name},
                                            {"sheet", "ArizonaSheet"},
                                            {"sprite", art.picture},
                                            {"position", {-512 + 512 * i, 160}},
                                            {"z", -20},
                                            {"layer", "background"}});
                entries.push_back({{"sprite", name}, {"ratio", {1, 1}}});
            }
            // This picture is part of the near layer but not of its row: it uses "fog2", so
            // fogOf() does not count it among the added fog sprites.
            if (extraNear && std::string(art.layer) == "close_parallax") {
                level["sprites"].push_back({{"name", "near_fog"},
                                            {"sheet", "ArizonaSheet"},
                                            {"sprite", "fog2"},
                                            {"position", {0, 160}},
                                            {"layer", "background"}});
                entries.push_back({{"sprite", "near_fog"}, {"ratio", {1, 1}}});
            }
            parallaxes.push_back({{"name", art.layer}, {"sprites", entries}});
        }
        level["parallaxes"] = parallaxes;
        return level;
    }

    // Callers that use the result at once must ask for a layer their level contains; the drive
    // test looks layers up itself and skips the missing ones.
    levels::ParallaxNode* layer(const char* name) const { return mWorld->getLoader()->parallaxWithUniqueName(name); }

    // Tells the added fog from the level's own pictures by the sheet picture, since the level
    // description has no "Arizona_fog" sprite.
    static std::vector<levels::LoadedSprite*> fogOf(levels::ParallaxNode* near) {
        std::vector<levels::LoadedSprite*> out;
        for (levels::LoadedSprite* s : near->getSprites())
            if (s->getSheetSpriteName() == "Arizona_fog") out.push_back(s);
        return out;
    }
};

// The level puts its pictures at y = 160, so the heights checked here come from the set-up. With a
// window 720 high the rows stand at 223.2, 252 and 108.
TEST_F(ParallaxTest, SetUpPlacesLayersHidesSkyAndAddsFogToTheNearLayer) {
    startRun(levelWith({kLayers[0], kLayers[1], kLayers[2], kLayers[3]}, true));
    const float h = engine::Director::getInstance().getWinSize().height;

    EXPECT_FALSE(layer("sky_parallax")->getSprites().front()->isVisible());
    const std::pair<const char*, float> rows[] = {
        {"mountains_back_parallax", 0.31f * h}, {"mountains_parallax", 0.35f * h}, {"close_parallax", 0.15f * h}};
    // The near layer's list holds the fog sprites as well, so they are held to the same height as
    // the hills.
    for (const auto& [name, y] : rows)
        for (levels::LoadedSprite* s : layer(name)->getSprites()) EXPECT_NEAR(s->getPositionY(), y, 0.01f) << name;

    levels::ParallaxNode* near = layer("close_parallax");
    std::vector<levels::LoadedSprite*> fog = fogOf(near);
    ASSERT_EQ(fog.size(), 7u);
    // Sorted by x because the check below works out each position from the index, which need not
    // match the order in the layer's list.
    std::sort(fog.begin(), fog.end(), [](auto* a, auto* b) { return a->getPositionX() < b->getPositionX(); });
    for (size_t i = 0; i < fog.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(fog[i]->getScaleX(), 1.5f);
        EXPECT_FLOAT_EQ(fog[i]->getScaleY(), 1.3f);
        EXPECT_EQ(fog[i]->getOpacity(), 150);
        // Fog stands edge to edge from x = 0: each step is one picture width at scale 1.5, so
        // sprite 2 stands three unscaled widths from the start.
        EXPECT_NEAR(fog[i]->getPositionX(), i * fog[i]->getContentSize().width * 1.5f, 0.01f);
        EXPECT_NEAR(fog[i]->getPositionY(), 0.15f * h, 0.01f);
        // A ratio of (1, 1) is what the level gives the hill pictures, so the fog travels with
        // them instead of drifting across.
        EXPECT_EQ(near->getRatio(fog[i]), engine::Vec2(1.f, 1.f));
        EXPECT_EQ(fog[i]->getParent(), near->getSprites().front()->getParent());
    }
    // The level's own "fog2" picture is made translucent, but a hill picture of the same layer
    // keeps its full opacity.
    EXPECT_EQ(mWorld->getLoader()->spriteWithUniqueName("near_fog")->getOpacity(), 120);
    EXPECT_EQ(mWorld->getLoader()->spriteWithUniqueName("close_parallax_1")->getOpacity(), 255);
}

TEST_F(ParallaxTest, LevelWithoutNearLayerGetsNoFogAndTheOtherLayersStillMove) {
    startRun(levelWith({kLayers[0], kLayers[1], kLayers[2]}));
    for (levels::LoadedSprite* s : mWorld->getLoader()->allSprites()) EXPECT_NE(s->getSheetSpriteName(), "Arizona_fog");

    // The caller owns the helper. Its layers are the nodes of the level itself, so later moves by
    // the world show up through its getters too.
    std::unique_ptr<ParallaxHelper> helper(ParallaxHelper::createParallaxHelper(mWorld.get()));
    EXPECT_EQ(helper->getNearLayer(), nullptr);
    ASSERT_NE(helper->getMountainsLayer(), nullptr);
    // A layer's offset runs against the world's: 1000 * 0.85 = 850 for the mountains and 1000 *
    // 0.92 = 920 for the ones behind. The larger factor cancels more of the world's movement, so
    // that layer seems further away.
    mWorld->setPosition(-1000.f, -40.f);
    helper->update();
    EXPECT_NEAR(helper->getMountainsLayer()->getPositionX(), 850.f, 0.01f);
    EXPECT_NEAR(helper->getMountainsBackLayer()->getPositionX(), 920.f, 0.01f);

    // The world's own frame step moves the layer too.
    frame();
    // The camera has chosen a new position and perhaps a new scale in this frame, so the expected
    // value is taken from the world as it is now.
    EXPECT_NEAR(helper->getMountainsLayer()->getPositionX(), mWorld->getPositionX() * -0.85f / mWorld->getScaleX(), 0.5f);
    // Without this the check above could pass on the position left over from the manual update.
    EXPECT_NE(mWorld->getPositionX(), -1000.f);
}

// Node positions after one update with the world layer at (X, Y) and the given scale.
struct Positions {
    engine::Vec2 mountains, back, near;
};

class ParallaxUpdateTest : public ParallaxTest {
protected:
    // The world is started on the first call and reused after that, under whatever window the
    // later call sets. Each call makes a new helper and writes scale and position again before the
    // update, so no result depends on the call before it.
    Positions positionsAt(engine::Size win, float scale) {
        engine::Director::getInstance().setWinSize(win);
        if (!mWorld) startRun(levelWith({kLayers[0], kLayers[1], kLayers[2], kLayers[3]}));
        std::unique_ptr<ParallaxHelper> helper(ParallaxHelper::createParallaxHelper(mWorld.get()));
        mWorld->setScale(scale);
        mWorld->setPosition(-600.f, -90.f);
        helper->update();
        return {helper->getMountainsLayer()->getPosition(), helper->getMountainsBackLayer()->getPosition(),
                helper->getNearLayer()->getPosition()};
    }
};

// Windows narrower than 3:2 lower the mountains and the near layer by 50 units at a height of 768,
// in proportion to the height: 960 x 720 gives 50 * 720 / 768 = 46.875. The back mountains keep
// their height, and x is not affected.
TEST_F(ParallaxUpdateTest, NarrowWindowLowersMountainsAndNearLayer) {
    struct Case {
        engine::Size win;
        float drop;  // how much lower than on a wide window of the same height
    };
    const Case cases[] = {{{1024.f, 768.f}, 50.f}, {{960.f, 720.f}, 50.f * 720.f / 768.f}, {{1280.f, 720.f}, 0.f},
                          {{1152.f, 768.f}, 0.f} /* exactly 1.5 counts as wide */};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.win.width);
        // The reference is twice as wide as high, for example 1536 x 768, so it is on the wide
        // side of the limit while its height cancels out of the difference.
        const Positions wide = positionsAt({c.win.height * 2.f, c.win.height}, 1.f);
        const Positions got = positionsAt(c.win, 1.f);
        EXPECT_NEAR(wide.mountains.y - got.mountains.y, c.drop, 0.01f);
        EXPECT_NEAR(wide.near.y - got.near.y, c.drop, 0.01f);
        EXPECT_NEAR(wide.back.y, got.back.y, 0.01f);
        EXPECT_NEAR(wide.mountains.x, got.mountains.x, 0.01f);
    }
}

// At scale 1 the world offset (-600, -90) puts the mountains at (510, 86.4), the back mountains at
// (552, 16.2) and the near layer at (480, 86.4). At 0.75 the mountains go to (680, 115.2), as an
// offset inside a shrunken parent has to grow to cover the same distance on screen.
TEST_F(ParallaxUpdateTest, LayersAtZoomThreeQuartersMoveByFourThirds) {
    const engine::Size win{1280.f, 720.f};
    const Positions one = positionsAt(win, 1.f);
    const Positions zoomed = positionsAt(win, 0.75f);
    const float c = 1.f / 0.75f;
    EXPECT_NEAR(one.mountains.x, 600.f * 0.85f, 0.01f);
    EXPECT_NEAR(one.mountains.y, 90.f * 0.96f, 0.01f);
    EXPECT_NEAR(one.back.x, 600.f * 0.92f, 0.01f);
    EXPECT_NEAR(one.back.y, 90.f * 0.98f - 72.f, 0.01f);
    EXPECT_NEAR(one.near.x, 600.f * 0.8f, 0.01f);
    EXPECT_NEAR(one.near.y, 90.f * 0.96f, 0.01f);
    EXPECT_NEAR(zoomed.mountains.x, one.mountains.x * c, 0.01f);
    EXPECT_NEAR(zoomed.mountains.y, one.mountains.y * c, 0.01f);
    EXPECT_NEAR(zoomed.near.x, one.near.x * c, 0.01f);
    EXPECT_NEAR(zoomed.near.y, one.near.y * c, 0.01f);
    EXPECT_NEAR(zoomed.back.x, one.back.x * c, 0.01f);
    // The 72 units subtracted from the back layer do not grow with the zoom, so they are taken out
    // before scaling: (16.2 + 72) * 4 / 3 = 117.6, which leaves y at 45.6.
    EXPECT_NEAR(zoomed.back.y + 72.f, (one.back.y + 72.f) * c, 0.01f);
}

TEST_F(ParallaxTest, SpriteThatScrolledOutMovesToTheRightEndAndWaterShineFollows) {
    Json level = levelWith({kLayers[1]});
    level["sprites"].push_back({{"name", "water_shine_a"},
                                {"sheet", "ArizonaSheet"},
                                {"sprite", "water_shine"},
                                {"position", {-128, 100}},
                                {"layer", "background"}});
    // Far to the right: a shine must not count as the layer's right end.
    level["sprites"].push_back({{"name", "water_shine_b"},
                                {"sheet", "ArizonaSheet"},
                                {"sprite", "water_shine"},
                                {"position", {5000, 100}},
                                {"layer", "background"}});
    // Both shines join the mountains' parallax, the one layer of this level, so they are in the
    // list that the endless scroll works on.
    for (auto& p : level["parallaxes"])
        for (const char* name : {"water_shine_a", "water_shine_b"}) p["sprites"].push_back({{"sprite", name}, {"ratio", {1, 1}}});
    startRun(level);
    std::unique_ptr<ParallaxHelper> helper(ParallaxHelper::createParallaxHelper(mWorld.get()));
    levels::LevelLoader* loader = mWorld->getLoader();
    levels::LoadedSprite* first = loader->spriteWithUniqueName("mountains_parallax_0");
    levels::LoadedSprite* last = loader->spriteWithUniqueName("mountains_parallax_4");
    levels::LoadedSprite* shine = loader->spriteWithUniqueName("water_shine_a");
    // The scaled width is the distance between neighbours, and so the step by which a moved
    // picture must clear the old right end.
    const float span = last->getContentSize().width * last->getScaleX();
    const float lastX = last->getPositionX();
    const float shineX = shine->getPositionX();
    const float farShineX = loader->spriteWithUniqueName("water_shine_b")->getPositionX();
    const float w = engine::Director::getInstance().getWinSize().width;

    // The layer's right end ahead of the car by more than a window: nothing moves.
    mWorld->setPosition(0.f, 0.f);
    helper->update();
    // A precondition of the test, not a result: if the row ended within a window of the car, the
    // first update would already have moved a picture.
    ASSERT_GE(lastX, mWorld->getCar()->getPositionX() + w) << "the test row is too short for the window";
    EXPECT_LT(first->getPositionX(), lastX);

    // The car within a window of the right end: the leftmost picture jumps to the end.
    moveCar(loader->pointsToMetres(engine::Vec2(lastX - w, 0.f)));
    helper->update();
    EXPECT_NEAR(first->getPositionX(), lastX + span, 0.5f);
    // The shine near the moved picture shifts by four picture widths, while the one at 5000 stays
    // where it was.
    EXPECT_NEAR(shine->getPositionX(), shineX + 4.f * span, 0.5f);
    EXPECT_NEAR(loader->spriteWithUniqueName("water_shine_b")->getPositionX(), farShineX, 0.01f);
}

// The union of a layer's pictures on screen covers [0, width] horizontally.
::testing::AssertionResult coversWindow(levels::ParallaxNode* layer, float width) {
    std::vector<std::pair<float, float>> spans;
    for (levels::LoadedSprite* s : layer->getSprites()) {
        if (!s->isVisible() || !s->getParent()) continue;
        // The bounding box is in the parent's coordinates; the parent's transform adds the layer's
        // offset and the camera's zoom, which gives the place on screen.
        const engine::Rect r = s->getParent()->nodeToWorldTransform().applyToRect(s->boundingBox());
        spans.push_back({r.minX(), r.maxX()});
    }
    std::sort(spans.begin(), spans.end());
    float reach = 0.f;
    for (const auto& [from, to] : spans) {
        if (from > reach + 1.f) break;
        reach = std::max(reach, to);
    }
    if (reach >= width - 1.f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << layer->getUniqueName() << " covers the window only to x = " << reach;
}

// One drive: which level, in what window, and the camera scale it has to end with.
struct Drive {
    int level;  // 0: the made-up level with short rows, else a generated level
    engine::Size window;
    float zoom;  // 0.75: carried fast enough that the camera zooms out
};

class ParallaxDriveTest : public ParallaxTest, public ::testing::WithParamInterface<Drive> {};

TEST_P(ParallaxDriveTest, LayersCoverTheWindowInEveryFrameAcrossTheLevel) {
    const Drive drive = GetParam();
    engine::Director::getInstance().setWinSize(drive.window);
    if (drive.level == 0) {
        startRun(levelWith({kLayers[0], kLayers[1], kLayers[2], kLayers[3]}, true));
    } else if (!startGeneratedLevel(drive.level)) {
        GTEST_SKIP() << "no generated level " << drive.level;
    }
    levels::LevelLoader* loader = mWorld->getLoader();
    const float width = drive.window.width;
    const float startX = mWorld->getCar()->getPositionX();
    // The made-up level's ground runs to x = 20000 units, far past where its short rows end.
    const float endX = drive.level == 0 ? startX / 142.f * 19500.f : std::max(mWorld->getFinishPoint().x, startX + 2000.f);
    const float y = loader->pointsToMetres(mWorld->getCar()->getPositionY());
    std::vector<levels::ParallaxNode*> layers;
    for (const char* name : {"mountains_parallax", "mountains_back_parallax", "close_parallax"})
        if (levels::ParallaxNode* p = loader->parallaxWithUniqueName(name)) layers.push_back(p);
    ASSERT_FALSE(layers.empty());

    // Carried along high above the track, half a metre a frame, so nothing ends the run. At rest
    // between frames the camera stays at scale 1; moving at that speed it zooms out.
    const float step = 0.5f;
    // At zoom 0.75 the bodies are given 0.5 * 60 = 30 metres a second and the physics carries
    // them; otherwise the speed is 0.
    const float speed = drive.zoom < 1.f ? step * 60.f : 0.f;
    int framesRun = 0;
    while (mWorld->getCar()->getPositionX() < endX && framesRun < 20000) {
        const b2Vec2 at = mWorld->getCar()->getBody()->GetPosition();
        // Both ways advance half a metre a frame: at speed 30 the shift is 0.5 - 30 / 60 = 0, at
        // speed 0 it is the full 0.5. The vertical part puts back what gravity took since the last
        // frame.
        moveCar(b2Vec2(step - speed / 60.f, y + 40.f - at.y));
        // All dynamic bodies get the velocity, not just the car's main one, so parts joined to it
        // are not dragged behind. At speed 0 this also clears the falling speed.
        for (b2Body* b = mWorld->getWorld()->GetBodyList(); b; b = b->GetNext())
            if (b->GetType() == b2_dynamicBody) b->SetLinearVelocity(b2Vec2(speed, 0.f));
        frame();
        ++framesRun;
        ASSERT_FALSE(mWorld->isGameOver()) << "frame " << framesRun;
        for (levels::ParallaxNode* p : layers) ASSERT_TRUE(coversWindow(p, width)) << "frame " << framesRun;
    }
    // The loop also ends after 20000 frames, so a car that got stuck is reported here instead of
    // hanging the test.
    EXPECT_GE(mWorld->getCar()->getPositionX(), endX);
    // Confirms that the camera really reached the scale this case is about.
    EXPECT_FLOAT_EQ(mWorld->getScaleX(), drive.zoom);
}

// Three levels, two windows on either side of the 3:2 limit and two zooms make twelve drives.
std::vector<Drive> drives() {
    std::vector<Drive> out;
    for (int level : {0, 1, 30})
        for (engine::Size window : {engine::Size(1280.f, 720.f), engine::Size(1024.f, 768.f)})
            for (float zoom : {1.f, 0.75f}) out.push_back({level, window, zoom});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Levels, ParallaxDriveTest, ::testing::ValuesIn(drives()),
                         [](const ::testing::TestParamInfo<Drive>& info) {
                             const Drive& d = info.param;
                             // GoogleTest wants unique names of letters, digits and underscores,
                             // so the zoom is a suffix and not a decimal:
                             // "level0_1280x720_zoomed".
                             return "level" + std::to_string(d.level) + "_" + std::to_string(static_cast<int>(d.window.width)) +
                                    "x" + std::to_string(static_cast<int>(d.window.height)) + (d.zoom < 1.f ? "_zoomed" : "");
                         });

}  // namespace
