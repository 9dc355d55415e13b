// The thirty levels as a set: they grow in length and ask more as they go, and between them they
// use everything the world knows how to play with.
#include <map>

#include "LevelsTestSupport.h"

using namespace leveltests;

namespace {

struct LevelFacts {
    float length = 0;  // metres to the finish
    int gaps = 0;      // places where the track drops away
    int jumps = 0;
    std::map<int, int> tags;
    int breakableJoints = 0;
};

// Walks the track from the start to the finish looking down for ground, jumps or planks.
LevelFacts factsOf(int number) {
    LoadedLevel level(levelFile(number), 1280, 720);
    LevelFacts facts;
    facts.length = level.finishX().value_or(0);
    bool onGround = true;
    for (float x = 0; x < facts.length; x += 0.1f) {
        bool ground = level.castDown({x, 60}, 80, {GROUND, JUMP}).has_value();
        if (!ground && onGround) ++facts.gaps;
        onGround = ground;
    }
    for (levels::LoadedSprite* s : level.loader()->allSprites()) ++facts.tags[s->getTag()];
    facts.jumps = facts.tags[JUMP];
    facts.breakableJoints = static_cast<int>(level.loader()->jointsWithTag(BREAKABLE_JOINT).size());
    return facts;
}

class LevelSetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        for (int n = 1; n <= 30; ++n) sFacts[n] = factsOf(n);
    }
    static std::map<int, LevelFacts> sFacts;
};

std::map<int, LevelFacts> LevelSetTest::sFacts;

}  // namespace

TEST_F(LevelSetTest, GrowFromThreeHundredToFifteenHundredMetres) {
    EXPECT_NEAR(sFacts[1].length, 300, 50);
    EXPECT_NEAR(sFacts[15].length, 880, 130);
    EXPECT_NEAR(sFacts[30].length, 1500, 150);
    for (int n = 2; n <= 30; ++n) EXPECT_GT(sFacts[n].length, sFacts[n - 1].length) << "level " << n;
}

TEST_F(LevelSetTest, EarlyLevelsForgiveAndLateOnesAskMore) {
    EXPECT_EQ(sFacts[1].gaps, 0) << "the first level has nowhere to fall";
    EXPECT_EQ(sFacts[2].gaps, 0);
    int early = 0, late = 0, earlyJumps = 0, lateJumps = 0;
    for (int n = 1; n <= 10; ++n) {
        early += sFacts[n].gaps;
        earlyJumps += sFacts[n].jumps;
    }
    for (int n = 21; n <= 30; ++n) {
        late += sFacts[n].gaps;
        lateJumps += sFacts[n].jumps;
    }
    EXPECT_GT(late, 2 * early);
    EXPECT_GT(lateJumps, earlyJumps);
}

TEST_F(LevelSetTest, UseEveryKindOfObject) {
    struct Kind {
        int tag;
        const char* what;
        int levels;  // at least this many levels have it
    };
    const Kind kinds[] = {{FIRE, "fire areas", 8},         {BOX, "boxes", 15},
                          {SHADOW_SURFACE, "rocks", 8},    {BODY_GROUND, "body-only ground", 4},
                          {WRECK_A, "cadillac wrecks", 4}, {WRECK_B, "station wagon wrecks", 4},
                          {WRECK_C, "dodge wrecks", 4}};
    for (const Kind& k : kinds) {
        int count = 0;
        for (const auto& kv : sFacts) count += kv.second.tags.count(k.tag) ? 1 : 0;
        EXPECT_GE(count, k.levels) << k.what;
    }
    int bridges = 0, gaps = 0;
    for (const auto& kv : sFacts) {
        bridges += kv.second.breakableJoints > 0 ? 1 : 0;
        gaps += kv.second.gaps > 0 ? 1 : 0;
    }
    EXPECT_GE(bridges, 8) << "levels with plank bridges";
    EXPECT_GE(gaps, 20) << "levels with a gap to fall through";
}
