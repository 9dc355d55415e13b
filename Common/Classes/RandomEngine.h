#pragma once
// The game's one random source: every random decision goes through here so a single seed
// reproduces a whole run. Built on the C library's 48-bit generator (srand48/lrand48).
#include <string>
#include <vector>

class RandomEngine {
public:
    // Seeds with the current time in seconds.
    static void init();
    static void init(long seed);

    // Next raw value r, 0 <= r < 2^31.
    static int randomInt();
    // a..b inclusive; a when b <= a, and then nothing is drawn.
    static int randomInt(int a, int b);
    // [0, 1).
    static float randomFloat();
    // [a, b) for a < b.
    static float randomFloat(float a, float b);
    // True for r < 2^30 - 1.
    static bool randomBool();
    // True with probability p: p >= 1 always, p <= 0 never.
    static bool randomBool(float p);
    // -1 or +1.
    static int randomDirection();
    // n lowercase hex digits; empty for n <= 0.
    static std::string randomUidString(int n);
    // In-place shuffle, from the back: swap element i with element randomInt(0, i).
    static void randomizeIntVector(std::vector<int>& v);
};
