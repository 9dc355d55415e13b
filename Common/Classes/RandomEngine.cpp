#include "RandomEngine.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <utility>

namespace {
constexpr double kTwoPow31 = 2147483648.0;

// Rounding to float can push a draw just under b up onto b; keep the range half-open,
// otherwise randomBool(1.0) could come out false.
float keepBelow(double value, float a, float b) {
    float result = static_cast<float>(value);
    if (a < b && result >= b) result = std::nextafter(b, a);
    return result;
}
}  // namespace

void RandomEngine::init() { srand48(static_cast<long>(std::time(nullptr))); }

void RandomEngine::init(long seed) { srand48(seed); }

int RandomEngine::randomInt() { return static_cast<int>(lrand48()); }

int RandomEngine::randomInt(int a, int b) {
    if (b <= a) return a;
    // 64-bit so that wide ranges such as (INT_MIN, INT_MAX) do not overflow.
    const long long range = static_cast<long long>(b) - a + 1;
    return static_cast<int>(a + randomInt() % range);
}

float RandomEngine::randomFloat() { return keepBelow(randomInt() / kTwoPow31, 0.0f, 1.0f); }

float RandomEngine::randomFloat(float a, float b) {
    const double r = randomInt();
    return keepBelow(a + r / (kTwoPow31 / (static_cast<double>(b) - a)), a, b);
}

bool RandomEngine::randomBool() { return randomInt() <= 1073741822; }

bool RandomEngine::randomBool(float p) { return p > randomFloat(0.0f, 1.0f); }

int RandomEngine::randomDirection() { return randomBool() ? -1 : 1; }

std::string RandomEngine::randomUidString(int n) {
    static const char kDigits[] = "0123456789abcdef";
    std::string uid;
    if (n <= 0) return uid;
    uid.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) uid.push_back(kDigits[randomInt(0, 15)]);
    return uid;
}

void RandomEngine::randomizeIntVector(std::vector<int>& v) {
    for (size_t i = v.size(); i-- > 1;) {
        const int j = randomInt(0, static_cast<int>(i));
        std::swap(v[i], v[static_cast<size_t>(j)]);
    }
}
