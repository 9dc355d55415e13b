/*
 * Checks the random helpers by replaying them against the raw integer stream of the same seed.
 * rawSequence seeds the one shared generator and records its draws; a test then seeds it again
 * with the same value, calls a helper and works out the expected result from the recorded draws.
 * Seeding again before the helper is essential, since recording has already moved the generator
 * on. Where a helper must not draw at all, the next raw value is compared with the first of the
 * stream.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "RandomEngine.h"

namespace {

constexpr long kSeed = 20240611;
// The first draw after this seed is 2147483643, which rounds to 1.0 as a float.
constexpr long kSeedWithNearMaxDraw = 69467303;

std::vector<int> rawSequence(long seed, int count) {
    RandomEngine::init(seed);
    std::vector<int> values;
    for (int i = 0; i < count; ++i) values.push_back(RandomEngine::randomInt());
    return values;
}

TEST(RandomEngineTest, SameSeedGivesSameRawSequenceInRange) {
    const std::vector<int> first = rawSequence(kSeed, 200);
    EXPECT_EQ(first, rawSequence(kSeed, 200));
    EXPECT_NE(first, rawSequence(kSeed + 1, 200));
    for (int r : first) EXPECT_GE(r, 0);
}

TEST(RandomEngineTest, DegenerateRangeReturnsFirstArgumentWithoutDrawing) {
    const int expectedNext = rawSequence(kSeed, 1)[0];
    const struct {
        int a, b;
    } cases[] = {{5, 5}, {7, 3}, {-2, -9}};
    // If one of these calls used up a draw, the randomInt() after it would return the second raw
    // value instead of the first. {5, 5} is a range of one value; the other two are reversed and
    // give 7 and -2.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + "," + std::to_string(c.b));
        RandomEngine::init(kSeed);
        EXPECT_EQ(RandomEngine::randomInt(c.a, c.b), c.a);
        EXPECT_EQ(RandomEngine::randomInt(), expectedNext);
    }
}

TEST(RandomEngineTest, RandomIntRangeIsOffsetRemainderOfRawDraw) {
    const std::vector<int> raw = rawSequence(kSeed, 50);
    const struct {
        int a, b;
    } cases[] = {{0, 1}, {0, 700}, {-10, 10}, {3, 4}, {INT_MIN, INT_MAX}, {0, INT_MAX}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + "," + std::to_string(c.b));
        RandomEngine::init(kSeed);
        // Computed in 64 bits because INT_MIN to INT_MAX spans 4294967296 values, more than an int
        // holds. A raw draw is below that, so the remainder leaves it unchanged and the result
        // lies between INT_MIN and -1. For -10 to 10 the range is 21, and a raw draw of 25 gives
        // -10 + 4 = -6.
        const long long range = static_cast<long long>(c.b) - c.a + 1;
        for (int r : raw) {
            const int v = RandomEngine::randomInt(c.a, c.b);
            EXPECT_EQ(v, c.a + r % range);
            EXPECT_GE(v, c.a);
            EXPECT_LE(v, c.b);
        }
    }
}

TEST(RandomEngineTest, SmallRangeReachesBothEnds) {
    RandomEngine::init(kSeed);
    std::vector<int> hits(4, 0);
    for (int i = 0; i < 400; ++i) ++hits[static_cast<size_t>(RandomEngine::randomInt(0, 3))];
    for (int h : hits) EXPECT_GT(h, 0);
}

TEST(RandomEngineTest, FloatsFollowRawDrawsAndStayHalfOpen) {
    const std::vector<int> raw = rawSequence(kSeed, 100);
    RandomEngine::init(kSeed);
    for (int r : raw) {
        const float f = RandomEngine::randomFloat();
        EXPECT_FLOAT_EQ(f, static_cast<float>(r / 2147483648.0));
        EXPECT_GE(f, 0.0f);
        EXPECT_LT(f, 1.0f);
    }
    RandomEngine::init(kSeed);
    for (int r : raw) {
        const float f = RandomEngine::randomFloat(5.0f, 10.0f);
        // A raw draw of 1073741824 is half of 2147483648, so it lands on 7.5. The tolerance covers
        // float rounding, as neighbouring floats just below 10 are about 1e-6 apart.
        EXPECT_NEAR(f, 5.0 + r / (2147483648.0 / 5.0), 1e-5);
        EXPECT_GE(f, 5.0f);
        EXPECT_LT(f, 10.0f);
    }
}

TEST(RandomEngineTest, NearMaximumDrawNeverRoundsUpToUpperBound) {
    // Floats just below 2147483648 are 128 apart, so a draw within 64 of it rounds up to it and
    // the quotient becomes 1.0. With a smaller first draw the checks below would pass without
    // touching that case. Only the first draw is known to be this large, hence the new seeding
    // before each call.
    ASSERT_GE(rawSequence(kSeedWithNearMaxDraw, 1)[0], 2147483648 - 64);
    RandomEngine::init(kSeedWithNearMaxDraw);
    EXPECT_LT(RandomEngine::randomFloat(), 1.0f);
    RandomEngine::init(kSeedWithNearMaxDraw);
    EXPECT_LT(RandomEngine::randomFloat(0.0f, 1.0f), 1.0f);
    RandomEngine::init(kSeedWithNearMaxDraw);
    EXPECT_LT(RandomEngine::randomFloat(2.0f, 3.0f), 3.0f);
    RandomEngine::init(kSeedWithNearMaxDraw);
    // The comparison is p > f, so a draw rounded to 1.0 would make a certain event fail.
    EXPECT_TRUE(RandomEngine::randomBool(1.0f));
}

TEST(RandomEngineTest, BoolAndDirectionSplitAtThreshold) {
    const std::vector<int> raw = rawSequence(kSeed, 200);
    RandomEngine::init(kSeed);
    // The split is inclusive: 1073741822 still gives true and -1, while 1073741823 gives false and
    // 1.
    for (int r : raw) EXPECT_EQ(RandomEngine::randomBool(), r <= 1073741822);
    RandomEngine::init(kSeed);
    for (int r : raw) EXPECT_EQ(RandomEngine::randomDirection(), r <= 1073741822 ? -1 : 1);
}

TEST(RandomEngineTest, BoolWithProbabilityComparesAgainstUnitFloat) {
    const std::vector<int> raw = rawSequence(kSeed, 200);
    const float probabilities[] = {0.3f, 0.75f};
    for (float p : probabilities) {
        RandomEngine::init(kSeed);
        for (int r : raw) EXPECT_EQ(RandomEngine::randomBool(p), p > static_cast<float>(r / 2147483648.0));
    }
    RandomEngine::init(kSeed);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_TRUE(RandomEngine::randomBool(1.0f));
        EXPECT_FALSE(RandomEngine::randomBool(0.0f));
        EXPECT_TRUE(RandomEngine::randomBool(2.0f));
        EXPECT_FALSE(RandomEngine::randomBool(-1.0f));
    }
}

TEST(RandomEngineTest, UidStringDrawsOneHexDigitPerCharacter) {
    const std::vector<int> raw = rawSequence(kSeed, 32);
    RandomEngine::init(kSeed);
    const std::string uid = RandomEngine::randomUidString(32);
    ASSERT_EQ(uid.size(), 32u);
    // One draw per character keeps raw[i] lined up with uid[i]; a remainder of 11 gives 'b'.
    for (size_t i = 0; i < uid.size(); ++i) EXPECT_EQ(uid[i], "0123456789abcdef"[raw[i] % 16]);

    const int expectedNext = rawSequence(kSeed, 1)[0];
    for (int n : {0, -5}) {
        RandomEngine::init(kSeed);
        EXPECT_EQ(RandomEngine::randomUidString(n), "");
        EXPECT_EQ(RandomEngine::randomInt(), expectedNext);
    }
}

TEST(RandomEngineTest, ShuffleOfZeroOrOneElementDrawsNothing) {
    const int expectedNext = rawSequence(kSeed, 1)[0];
    const std::vector<std::vector<int>> cases = {{}, {42}};
    for (const auto& original : cases) {
        std::vector<int> v = original;
        RandomEngine::init(kSeed);
        RandomEngine::randomizeIntVector(v);
        EXPECT_EQ(v, original);
        EXPECT_EQ(RandomEngine::randomInt(), expectedNext);
    }
}

TEST(RandomEngineTest, ShuffleSwapsFromTheBackWithDrawnIndex) {
    const std::vector<int> original = {10, 11, 12, 13, 14, 15, 16};
    // Replay the same draws by hand: i from size - 1 down to 1, j = randomInt(0, i).
    const std::vector<int> raw = rawSequence(kSeed, static_cast<int>(original.size()) - 1);
    std::vector<int> expected = original;
    size_t k = 0;
    // Seven elements take six draws. With a first remainder of 2, index 6 swaps with index 2,
    // putting 16 where 12 was; j may equal i, which leaves the element in place.
    for (size_t i = expected.size() - 1; i >= 1; --i, ++k) std::swap(expected[i], expected[raw[k] % (i + 1)]);

    std::vector<int> v = original;
    RandomEngine::init(kSeed);
    RandomEngine::randomizeIntVector(v);
    EXPECT_EQ(v, expected);
    EXPECT_TRUE(std::is_permutation(v.begin(), v.end(), original.begin()));
}

}  // namespace
