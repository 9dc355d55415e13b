// Each of the thirty levels, loaded by the real loader, keeps the rules the world relies on.
#include <cmath>
#include <map>
#include <set>

#include "LevelsTestSupport.h"
#include "TerrainSprite.h"

using namespace leveltests;
using levels::LoadedSprite;

namespace {

constexpr float kStartFlatEnd = 12.f;  // metres of level ground at the start
constexpr float kDropHeight = 12.f;    // metres above it that must stay clear

// gtest builds a new fixture object for each test and level, so each one loads its own copy, and
// the bridge test can step its world without moving anything for the others.
class LevelRulesTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { mLevel = std::make_unique<LoadedLevel>(levelFile(GetParam()), 1280, 720); }
    levels::LevelLoader* loader() const { return mLevel->loader(); }
    std::unique_ptr<LoadedLevel> mLevel;
};

// Right edge of what a sprite shows or holds, in metres.
float rightEdge(const levels::LevelLoader& loader, LoadedSprite* s) {
    // Starts from the drawn box and widens it by the physics shapes, because a fixture may reach
    // past its picture. A chain shape has one box per edge, hence the walk over children. Without
    // a body the drawn edge stands.
    float edge = loader.pointsToMetres(s->boundingBox().maxX());
    if (b2Body* b = s->getBody())
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
            for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) edge = std::max(edge, f->GetAABB(i).upperBound.x);
    return edge;
}

bool isBackground(const levels::LevelLoader& loader, LoadedSprite* s) {
    for (levels::ParallaxNode* p : loader.allParallaxes())
        if (p->contains(s)) return true;
    return false;
}

}  // namespace

TEST_P(LevelRulesTest, LoadsWithoutAFaultAndPlacesEverySprite) {
    ASSERT_TRUE(loader()->isLoaded());
    EXPECT_TRUE(mLevel->errors().empty()) << mLevel->errors().front();
    size_t placed = 0;
    // Templates sit in the document but must not be placed: with 10 sprites of which 2 are
    // templates, 8 have to be loaded.
    for (const levels::LevelSprite& s : loader()->getDocument().sprites()) placed += s.isTemplate ? 0 : 1;
    EXPECT_EQ(loader()->allSprites().size(), placed);
    EXPECT_EQ(loader()->allJoints().size(), loader()->getDocument().joints().size());
}

TEST_P(LevelRulesTest, CarriesWhatTheWorldLooksUp) {
    EXPECT_FALSE(loader()->spritesWithTag(GROUND).empty());
    EXPECT_FALSE(loader()->spritesWithTag(JUMP).empty());
    const size_t coins = loader()->spritesWithTag(DOLLAR).size();
    EXPECT_GE(coins, 20u);
    EXPECT_LE(coins, 60u);
    std::vector<LoadedSprite*> finish = loader()->spritesWithTag(FINISH);
    // Stops here unless there is exactly one finish, since front() needs an element and finishX()
    // takes the first sprite with this tag.
    ASSERT_EQ(finish.size(), 1u);
    EXPECT_EQ(finish.front()->getUniqueName(), "finish2_512");
    EXPECT_EQ(finish.front()->getSheetSpriteName(), "finish2_512");
    ASSERT_NE(finish.front()->getBody(), nullptr);
    EXPECT_TRUE(finish.front()->getBody()->GetFixtureList()->IsSensor());
    EXPECT_NE(loader()->spriteWithUniqueName("dodge_shadow"), nullptr);
    for (const char* name : {"sky_parallax", "mountains_parallax", "mountains_back_parallax", "close_parallax"}) {
        levels::ParallaxNode* p = loader()->parallaxWithUniqueName(name);
        // This assertion also guards the fog search below, which uses close_parallax without
        // checking it again.
        ASSERT_NE(p, nullptr) << name;
        EXPECT_GT(p->getSpriteCount(), 0u) << name;
    }
    bool fog = false;
    for (LoadedSprite* s : loader()->parallaxWithUniqueName("close_parallax")->getSprites())
        fog = fog || s->getSheetSpriteName() == "fog2";
    EXPECT_TRUE(fog) << "no fog2 picture in the near layer";
    // Coins are sensors the car drives through.
    for (LoadedSprite* c : loader()->spritesWithTag(DOLLAR)) {
        ASSERT_NE(c->getBody(), nullptr) << c->getUniqueName();
        EXPECT_TRUE(c->getBody()->GetFixtureList()->IsSensor()) << c->getUniqueName();
    }
    // The break records name what broke by how its name begins.
    for (LoadedSprite* s : loader()->spritesWithTag(BOX)) EXPECT_EQ(s->getUniqueName().rfind("box", 0), 0u);
    // rfind with position 0 can match only at the start, so a result of 0 means the name begins
    // with the prefix. A level without a given wreck passes, as its loop is empty.
    const std::pair<int, const char*> wrecks[] = {
        {WRECK_A, "cadillac1_scaled"}, {WRECK_B, "station_wagon1"}, {WRECK_C, "dodge1"}};
    for (const auto& w : wrecks)
        for (LoadedSprite* s : loader()->spritesWithTag(w.first)) EXPECT_EQ(s->getUniqueName().rfind(w.second, 0), 0u);
}

TEST_P(LevelRulesTest, StartsOnLevelGroundWithNothingInTheWayOfTheDrop) {
    std::optional<b2Vec2> first = mLevel->castDown({0, 30}, 60, {GROUND, JUMP});
    ASSERT_TRUE(first);
    // A step of 0.25 is exact in binary, so x lands on 12 itself and 49 points are probed.
    for (float x = 0; x <= kStartFlatEnd; x += 0.25f) {
        std::optional<b2Vec2> hit = mLevel->castDown({x, 30}, 60, {GROUND, JUMP});
        ASSERT_TRUE(hit) << "no ground at " << x << " m";
        EXPECT_NEAR(hit->y, first->y, 0.02f) << "at " << x << " m";
        // With more tags, anything standing here would give a closer hit, above the ground. The
        // list includes GROUND and JUMP, so once the cast above has hit, this one has a result
        // too.
        std::optional<b2Vec2> any = mLevel->castDown(
            {x, 30}, 60,
            {0, GROUND, JUMP, DOLLAR, FIRE, BOX, SHADOW_SURFACE, BODY_GROUND, WRECK_A, WRECK_B, WRECK_C, FINISH});
        EXPECT_NEAR(any->y, first->y, 0.02f) << "something stands on the start at " << x << " m";
    }
    b2AABB drop;
    // Raised 5 cm, or the ground's own fixtures would overlap the box and be reported.
    drop.lowerBound = {0, first->y + 0.05f};
    drop.upperBound = {kStartFlatEnd, first->y + kDropHeight};
    for (LoadedSprite* s : mLevel->spritesIn(drop))
        ADD_FAILURE() << s->getUniqueName() << " is in the way of the start drop";
}

TEST_P(LevelRulesTest, FinishLiesBeyondEveryOtherObject) {
    std::optional<float> finish = mLevel->finishX();
    ASSERT_TRUE(finish);
    for (LoadedSprite* s : loader()->allSprites()) {
        if (s->getTag() == FINISH || isBackground(*loader(), s)) continue;
        // Ground terrain has to run on past the flag, as the last check demands. Terrain with
        // another tag and plain sprites tagged GROUND are still held to the limit.
        if (dynamic_cast<levels::TerrainSprite*>(s) && s->getTag() == GROUND) continue;
        EXPECT_LT(rightEdge(*loader(), s), *finish) << s->getUniqueName();
    }
    // The car drives through the flag onto ground that goes on.
    EXPECT_TRUE(mLevel->castDown({*finish + 10, 40}, 60, {GROUND}));
}

TEST_P(LevelRulesTest, BridgesHoldTheirOwnWeight) {
    std::vector<levels::LoadedJoint*> joints = loader()->jointsWithTag(BREAKABLE_JOINT);
    std::map<LoadedSprite*, b2Vec2> start;
    for (levels::LoadedJoint* j : joints) {
        ASSERT_NE(j->getJoint(), nullptr);
        // Taken before the first step. A plank shared by several joints gives one entry, and only
        // sprite A of a joint is followed.
        start[j->getSpriteA()] = j->getSpriteA()->getBody()->GetPosition();
    }
    for (int frame = 0; frame < 180; ++frame) {
        mLevel->world()->Step(1.f / 60.f, 7, 2);
        for (levels::LoadedJoint* j : joints) {
            // 60 is the inverse of the time step, which turns the solver's impulse into a force.
            // The limit is on the squared length, so 5 allows just under 2.24 N.
            b2Vec2 f = j->getJoint()->GetReactionForce(60.f);
            // The world breaks a joint at 50; a bridge nobody drives on must stay well under it.
            ASSERT_LT(f.LengthSquared(), 5.f) << j->getUniqueName() << " at frame " << frame;
        }
    }
    for (const auto& kv : start) EXPECT_LT((kv.first->getBody()->GetPosition() - kv.second).Length(), 0.05f);
}

TEST_P(LevelRulesTest, SceneryBehindTheRoadTouchesNothing) {
    // Arch legs stand beside the road: drawn, but out of every body's way.
    for (LoadedSprite* s : loader()->allSprites()) {
        if (s->getUniqueName().find("_leg_") == std::string::npos) continue;
        ASSERT_NE(s->getBody(), nullptr);
        for (b2Fixture* f = s->getBody()->GetFixtureList(); f; f = f->GetNext()) {
            // Box2D's default filter lets two fixtures meet only if each one's mask holds the
            // other's category, so zero bits match nothing, barring a shared non-zero group index.
            EXPECT_EQ(f->GetFilterData().categoryBits, 0) << s->getUniqueName();
            EXPECT_EQ(f->GetFilterData().maskBits, 0) << s->getUniqueName();
        }
    }
}

// Range leaves out its end, so this gives levels 1 to 30.
INSTANTIATE_TEST_SUITE_P(EveryLevel, LevelRulesTest, ::testing::Range(1, 31),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param);
                         });

// The start probe of the world finds the start ground at the window sizes the game is played at,
// for every vehicle's probe height, and the car starts over it.
struct ProbeCase {
    // 0 stands for the garage file.
    int level;
    float width, height;
};

class StartProbeTest : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(StartProbeTest, FindsTheStartGroundUnderTheCar) {
    const ProbeCase& c = GetParam();
    LoadedLevel level(c.level == 0 ? kGarageFile : levelFile(c.level), c.width, c.height);
    // At a height of 720 r is 2.25 and at 768 it is 2.4, so k is 1 for both window sizes used
    // here; k is 2 only at a height of 320 or less.
    const float r = c.height / 320.f;
    const float k = r <= 1 ? 2.f : 1.f;
    // x = 0.5 m is the column startProbe() uses, so the two heights can be compared directly.
    std::optional<b2Vec2> ground = level.castDown({0.5f, 30}, 60, {GROUND});
    ASSERT_TRUE(ground);
    for (float vehicle : {4.1f, 3.5f, 4.35f}) {
        // For 720 and 4.1 the ray starts at 2.25 × 1 × 4.1 = 9.225 m and ends 15 m lower, at
        // -5.775 m.
        std::optional<b2Vec2> hit = level.startProbe(r * k * vehicle);
        ASSERT_TRUE(hit) << "probe height " << vehicle;
        EXPECT_NEAR(hit->y, ground->y, 0.01f);
    }
    // The car is placed at a quarter of the window's width, 140 points above the hit.
    const float carX = level.loader()->pointsToMetres(c.width * 0.25f);
    // Keeps the car on the stretch that the start test above checks for flatness in the numbered
    // levels.
    EXPECT_LT(carX, kStartFlatEnd);
    std::optional<b2Vec2> underCar = level.castDown({carX, 30}, 60, {GROUND, JUMP});
    ASSERT_TRUE(underCar);
    EXPECT_NEAR(underCar->y, ground->y, 0.01f);
}

std::vector<ProbeCase> probeCases() {
    std::vector<ProbeCase> cases;
    for (int level = 0; level <= 30; ++level)
        for (auto size : {std::make_pair(1280.f, 720.f), std::make_pair(1024.f, 768.f)})
            cases.push_back({level, size.first, size.second});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryLevelAndWindow, StartProbeTest, ::testing::ValuesIn(probeCases()),
                         [](const ::testing::TestParamInfo<ProbeCase>& info) {
                             // gtest names must be unique and free of spaces and punctuation, so
                             // level 7 becomes Level7At1280x720.
                             std::string name =
                                 info.param.level == 0 ? "Garage" : "Level" + std::to_string(info.param.level);
                             return name + "At" + std::to_string(static_cast<int>(info.param.width)) + "x" +
                                    std::to_string(static_cast<int>(info.param.height));
                         });
