/*
 * Pins down how the record of a single run behaves: its starting values, its star rating, its
 * derived star times, and how its counters and health values change. Each test builds its own
 * records, so nothing carries over between tests or table rows. The rating and health tests also
 * depend on the end-of-run flag, which changes what the record returns or accepts.
 */
#include <gtest/gtest.h>

#include "SingleRunStats.h"

namespace {

TEST(RunStatsTest, FreshRecord) {
    SingleRunStats stats;
    EXPECT_EQ(stats.getStars(), 0);
    EXPECT_FLOAT_EQ(stats.getCarDamage(), 1.f);
    EXPECT_FLOAT_EQ(stats.getTireDamage(), 1.f);
    EXPECT_EQ(stats.getHowPlayerDied(), FINISHED);
    EXPECT_FALSE(stats.isGameOver());
    EXPECT_EQ(stats.getCoinsCollected(), 0);
    EXPECT_EQ(stats.getPossibleCollectableCoins(), 0);
    EXPECT_FLOAT_EQ(stats.getCurrentLocation(), 0.f);
    EXPECT_FLOAT_EQ(stats.getRunningTime(), 0.f);
    // The default of 10 is the base for the 13 and 16 expected in StarTimesFollowTheThreeStarTime.
    EXPECT_FLOAT_EQ(stats.getThreeStarTime(), 10.f);
}

TEST(RunStatsTest, StarRating) {
    // The expected ratings add up from three separate stars: one for a run that is over and
    // FINISHED, one for at least 60% of the coins, one for all of them. So 6 of 10 when finished
    // gives 1 + 1 = 2, and 10 of 10 with CAR_OUT gives 0 + 2 = 2. The row with 18 of 30 sits
    // exactly on the 60% mark and has to count as reaching it.
    struct Case {
        int possible;
        int collected;
        bool over;
        HowPlayerDied how;
        int stars;
    } const cases[] = {
        {10, 6, true, FINISHED, 2},
        {10, 5, true, FINISHED, 1},
        {10, 10, true, CAR_OUT, 2},
        {10, 10, true, FINISHED, 3},
        {10, 0, true, FINISHED, 1},
        {10, 10, false, FINISHED, 2},
        {30, 18, true, FINISHED, 2},
        {30, 17, true, FINISHED, 1},
        {3, 2, true, FINISHED, 2},
        {10, 12, true, TIRES_OUT, 2},
        {10, 9, true, FELL_TO_CLIFF, 1},
        // A level with no coins: nothing collected is below both marks, any coin above both.
        {0, 0, true, FINISHED, 1},
        {0, 0, false, FINISHED, 0},
        {0, 1, true, FINISHED, 3},
        {0, 1, true, STUCK_ON_TRACK, 2},
        {0, -1, true, FINISHED, 1},
    };
    for (const Case& c : cases) {
        SingleRunStats stats;
        stats.setPossibleCollectableCoins(c.possible);
        stats.modifyCoinsCollected(c.collected);
        stats.setHowPlayerDied(c.how);
        // FINISHED is also the value of a fresh record, so only this flag tells a finished run
        // from one still going: 10 of 10 coins rate 3 with it and 2 without.
        if (c.over) stats.setGameOverToTrue();
        EXPECT_EQ(stats.getStars(), c.stars)
            << c.collected << " of " << c.possible << " over " << c.over << " how " << c.how;
    }
}

TEST(RunStatsTest, StarThresholds) {
    EXPECT_FLOAT_EQ(SingleRunStats::getStarsPercentage(2), 0.6f);
    EXPECT_FLOAT_EQ(SingleRunStats::getStarsPercentage(3), 1.f);
    // One star has no coin share because it comes from finishing; numbers outside the rating also
    // give 0.
    for (int stars : {-1, 0, 1, 4}) EXPECT_EQ(SingleRunStats::getStarsPercentage(stars), 0.f) << stars;
}

TEST(RunStatsTest, StarTimesFollowTheThreeStarTime) {
    SingleRunStats stats;
    EXPECT_FLOAT_EQ(stats.getTwoStarTime(), 13.f);
    EXPECT_FLOAT_EQ(stats.getOneStarTime(), 16.f);
    // The other times are 1.3 and 1.6 times this one, worked out from its current value: 20 gives
    // 26 and 32. Values fixed at construction would still read 13 and 16.
    stats.setThreeStarTime(20.f);
    EXPECT_FLOAT_EQ(stats.getTwoStarTime(), 26.f);
    EXPECT_FLOAT_EQ(stats.getOneStarTime(), 32.f);
}

TEST(RunStatsTest, HealthWritesAfterTheEndAreIgnored) {
    SingleRunStats stats;
    stats.setCarDamage(0.7f);
    stats.setTireDamage(0.4f);
    EXPECT_FLOAT_EQ(stats.getCarDamage(), 0.7f);
    EXPECT_FLOAT_EQ(stats.getTireDamage(), 0.4f);
    stats.setHowPlayerDied(TIRES_OUT);
    stats.setGameOverToTrue();
    // Both writes come after the end flag, so the earlier 0.7 and 0.4 must survive.
    stats.setCarDamage(0.3f);
    stats.setTireDamage(0.f);
    EXPECT_FLOAT_EQ(stats.getCarDamage(), 0.7f);
    EXPECT_FLOAT_EQ(stats.getTireDamage(), 0.4f);
    EXPECT_TRUE(stats.isGameOver());
    EXPECT_EQ(stats.getHowPlayerDied(), TIRES_OUT);
}

TEST(RunStatsTest, CountersAccumulate) {
    SingleRunStats stats;
    // Amounts are signed and add up: 3 - 1 = 2 coins, and below 20 + 21 = 41 flip bonus.
    stats.modifyCoinsCollected(3);
    stats.modifyCoinsCollected(-1);
    stats.increaseBoxesBroken();
    stats.increaseBoxesBroken();
    stats.increaseCarsBroken();
    stats.increaseFlips();
    stats.increaseFlipBonus(20);
    stats.increaseFlipBonus(21);
    stats.increaseAirTime(0.5f);
    stats.increaseAirTime(0.25f);
    stats.modifyAirCoins(4);
    stats.setDistanceAchieved(12.5f);
    stats.setCurrentLocation(0.75f);
    stats.setRunningTime(33.f);
    EXPECT_EQ(stats.getCoinsCollected(), 2);
    EXPECT_EQ(stats.getBoxesBroken(), 2);
    EXPECT_EQ(stats.getCarsBroken(), 1);
    EXPECT_EQ(stats.getFlipsDone(), 1);
    EXPECT_EQ(stats.getFlipBonus(), 41);
    EXPECT_FLOAT_EQ(stats.getAirTimeAchieved(), 0.75f);
    EXPECT_EQ(stats.getAirCoinsAchieved(), 4);
    EXPECT_FLOAT_EQ(stats.getDistanceAchieved(), 12.5f);
    EXPECT_FLOAT_EQ(stats.getCurrentLocation(), 0.75f);
    EXPECT_FLOAT_EQ(stats.getRunningTime(), 33.f);
}

}  // namespace
