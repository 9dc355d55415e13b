// The easing curves, VU::limit and the small random generator: pure functions of their inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "VU.h"

namespace {

using Curve = float (*)(float);

TEST(EasingCurves, ValuesAtTheEndsAndTheMiddle) {
    struct Case {
        const char* name;
        Curve curve;
        float at0, atHalf, at1;
    };
    // The easeIn row is 2^-5 less 0.001 at the middle and 1 less 0.001 at the end, and easeOut
    // mirrors it with 1 − 2^-5. The two quarter-sine curves give 1 − cos 45° = 0.29289 and sin 45°
    // = 0.70711.
    const Case cases[] = {
        // 2^-10 / 2 at the start and 1 − 2^-10 / 2 at the end: the exponential in-out never quite
        // reaches its ends.
        {"easeInOut", VU::easeInOut, 0.00048828125f, 0.5f, 0.99951171875f},
        {"easeIn", VU::easeIn, 0.f, 0.03125f - 0.001f, 0.999f},
        {"easeOut", VU::easeOut, 0.f, 0.96875f, 1.f},
        {"sinInOut", VU::sinInOut, 0.f, 0.5f, 1.f},
        {"sinIn", VU::sinIn, 0.f, 0.29289322f, 1.f},
        {"sinOut", VU::sinOut, 0.f, 0.70710678f, 1.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.curve(0.f), c.at0, 1e-6f);
        EXPECT_NEAR(c.curve(0.5f), c.atHalf, 1e-6f);
        EXPECT_NEAR(c.curve(1.f), c.at1, 1e-6f);
    }
}

// Exact equality here, where the table above allows 1e-6, so a tiny residue at these points fails.
TEST(EasingCurves, ExactEndsWhereTheCurvesPromiseThem) {
    EXPECT_EQ(VU::easeOut(1.f), 1.f);
    EXPECT_EQ(VU::easeIn(0.f), 0.f);
    EXPECT_EQ(VU::easeInOut(0.5f), 0.5f);
}

TEST(EasingCurves, RiseMonotonicallyAcrossTheRange) {
    for (Curve curve : {VU::easeInOut, VU::easeIn, VU::easeOut, VU::sinInOut, VU::sinIn, VU::sinOut}) {
        float previous = curve(0.f);
        for (int i = 1; i <= 100; ++i) {
            float v = curve(i / 100.f);
            EXPECT_GE(v, previous) << "at " << i / 100.f;
            previous = v;
        }
    }
}

TEST(Limit, ClampsBetweenTheSmallerAndTheLargerBound) {
    struct Case {
        float value, a, b, expected;
    };
    // Each value comes with its bounds in both orders, since limit must sort them itself. The last
    // two cases are a range of a single point and a value between two negative bounds.
    const Case cases[] = {
        {5, 10, 0, 5},   {5, 0, 10, 5},   {-1, 10, 0, 0}, {-1, 0, 10, 0},
        {11, 10, 0, 10}, {11, 0, 10, 10}, {3, 3, 3, 3},   {-7.5f, -2, -9, -7.5f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(VU::limit(c.value, c.a, c.b), c.expected) << c.value << " in " << c.a << ", " << c.b;
}

// The generator written out on 64-bit arithmetic and masked by hand, to check the 32-bit wrap.
std::vector<int> reference(int seed, int n) {
    std::vector<int> out;
    // Going through uint32_t keeps a negative seed within 32 bits: -1 becomes 4294967295 instead
    // of a sign-extended 64-bit value.
    uint64_t s = static_cast<uint32_t>(seed);
    for (int i = 0; i < n; ++i) {
        s = ((s + 146997ull) & 0xFFFFFFFFull) ^ 913541858ull;
        // The product stays below 2^62, so 64 bits hold it before the mask. The last mask clears
        // the sign bit, and the result is not fed back into s.
        out.push_back(static_cast<int>(((s * 662460363ull + 11ull) & 0xFFFFFFFFull) & 0x7FFFFFFFull));
    }
    return out;
}

std::vector<int> draw(int seed, int n) {
    // The generator's state is shared, so every sequence starts by reseeding, and later draws
    // carry on from where this one stopped.
    VU::setRandomSeed(seed);
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(VU::getRandom());
    return out;
}

TEST(SmallRandom, ASeedGivesItsOwnFixedSequence) {
    EXPECT_EQ(draw(0, 4), (std::vector<int>{700675976, 2065207749, 545183254, 57874919}));
    EXPECT_EQ(draw(12345, 4), (std::vector<int>{1758187279, 1714043084, 1310682505, 825152858}));
    // The smallest int is written as a subtraction because 2147483648 does not fit an int literal.
    for (int seed : {0, 1, -1, 12345, 2147483647, -2147483647 - 1}) {
        SCOPED_TRACE(seed);
        std::vector<int> got = draw(seed, 200);
        EXPECT_EQ(got, reference(seed, 200));
        for (int v : got) EXPECT_GE(v, 0);
    }
}

TEST(SmallRandom, SkipAdvancesLikeADrawAndReturnsTheSeedBefore) {
    std::vector<int> plain = draw(12345, 3);
    VU::setRandomSeed(12345);
    EXPECT_EQ(VU::skipRandom(), 12345);
    EXPECT_EQ(VU::skipRandom(), 913433740);  // (12345 + 146997) XOR 913541858
    // Two skips followed by a draw match the third plain draw, so a skip moves the state exactly
    // one step.
    EXPECT_EQ(VU::getRandom(), plain[2]);
}

TEST(SmallRandom, FloatIsTheLowSixteenBitsOverTheirRange) {
    std::vector<int> ints = draw(7, 50);
    VU::setRandomSeed(7);
    for (int v : ints) {
        float f = VU::getRandomF();
        // Dividing by 65535 rather than 65536 lets 0xFFFF give exactly 1, so the upper end belongs
        // to the range.
        EXPECT_FLOAT_EQ(f, (v & 0xFFFF) / 65535.f);
        EXPECT_GE(f, 0.f);
        EXPECT_LE(f, 1.f);
    }
}

}  // namespace
