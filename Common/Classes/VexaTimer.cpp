/*
 * Measures elapsed time as the difference between a stored start and a fresh clock reading, both
 * held as whole seconds plus microseconds. All readings go through one replaceable clock function
 * shared by every timer. Adjusting a timer moves its start, so the queries need no separate
 * offset. When the clock cannot be read, the start stays as it was and queries answer from zero.
 */
#include "VexaTimer.h"

#include <sys/time.h>

#include <iterator>

#include "Log.h"

namespace {
constexpr long long kMicrosPerSecond = 1000000;

int systemClock(struct timeval* tv) { return gettimeofday(tv, nullptr); }

VexaTimer::ClockFunction gClock = systemClock;

struct Bucket {
    int below;
    const char* label;
};
// Upper bounds are exclusive and must stay ascending, because the lookup takes the first one above
// the elapsed seconds.
constexpr Bucket kBuckets[] = {
    {5, "a;0_5s"},     {10, "b;5_10s"},   {15, "c;10_15s"}, {20, "d;15_20s"},  {25, "e;20_25s"},
    {30, "f;25_30s"},  {35, "g;30_35s"},  {40, "h;35_40s"}, {45, "i;40_45s"},  {50, "j;45_50s"},
    {55, "k;50_55s"},  {60, "l;55_60s"},  {90, "m;60_90s"}, {120, "n;90_120s"},
};
constexpr const char* kLastBucket = "o;120_inf";
}  // namespace

void VexaTimer::setClockFunction(ClockFunction clock) { gClock = clock ? clock : systemClock; }

bool VexaTimer::readNow(long long& seconds, long long& microseconds) {
    struct timeval tv {};
    if (gClock(&tv) != 0) {
        ENGINE_LOG("error in gettimeofday");
        ENGINE_REPORT("error in gettimeofday");
        return false;
    }
    seconds = tv.tv_sec;
    microseconds = tv.tv_usec;
    return true;
}

// The microsecond difference may be negative and the sum is still right: from 10 s 900000 to 12 s
// 100000 gives 2000000 - 800000 = 1200000.
long long VexaTimer::elapsedMicroseconds(long long nowSeconds, long long nowMicroseconds) const {
    return (nowSeconds - mStartSeconds) * kMicrosPerSecond + (nowMicroseconds - mStartMicroseconds);
}

VexaTimer::VexaTimer() { restartTimer(); }

void VexaTimer::restartTimer() {
    long long s, us;
    if (!readNow(s, us)) return;
    mStartSeconds = s;
    mStartMicroseconds = us;
}

float VexaTimer::timeElapsedSeconds() {
    long long s, us;
    if (!readNow(s, us)) return 0.0f;
    // Differences first: epoch seconds do not fit a float's precision.
    return static_cast<float>(static_cast<double>(s - mStartSeconds) +
                              static_cast<double>(us - mStartMicroseconds) / kMicrosPerSecond);
}

TimeParts VexaTimer::getElapsedTimeInParts() {
    long long s, us;
    if (!readNow(s, us)) return TimeParts{};
    const long long total = elapsedMicroseconds(s, us);
    long long seconds = total / kMicrosPerSecond;
    long long rest = total % kMicrosPerSecond;
    // Division truncates toward zero, so a start later than now leaves a negative remainder. A
    // total of -1 becomes -1 s and 999999 microseconds, reported as -1 s 999 ms.
    if (rest < 0) {
        --seconds;
        rest += kMicrosPerSecond;
    }
    return TimeParts{static_cast<int>(seconds), static_cast<int>(rest / 1000)};
}

void VexaTimer::incrementElapsedTime(int seconds, int milliseconds) {
    mStartSeconds -= seconds;
    mStartMicroseconds -= static_cast<long long>(milliseconds) * 1000;
    if (mStartMicroseconds < 0) {
        // Rounded up to whole seconds: 200000 less 1500 ms is -1300000, which borrows 2 seconds
        // and leaves 700000.
        const long long borrow = (-mStartMicroseconds + kMicrosPerSecond - 1) / kMicrosPerSecond;
        mStartSeconds -= borrow;
        mStartMicroseconds += borrow * kMicrosPerSecond;
    }
}

void VexaTimer::setTimerToTime(const TimeParts& parts) {
    long long nowSeconds, nowMicroseconds;
    if (!readNow(nowSeconds, nowMicroseconds)) return;
    long long microseconds = nowMicroseconds - static_cast<long long>(parts.milliseconds) * 1000;
    long long seconds = nowSeconds - parts.seconds;
    // One borrowed second is enough while the milliseconds are in 0..999.
    if (microseconds < 0) {
        --seconds;
        if (seconds < 0) {
            ENGINE_REPORT("INVALID TIME IN SETTIMER TIME? UNDER 0 SECONDS.");
            seconds = 0;
        }
        microseconds += kMicrosPerSecond;
        if (microseconds < 0) ENGINE_REPORT("INVALID TIME IN SETTIMER TIME? UNDER 0 MICROSECONDS.");
    }
    mStartSeconds = seconds;
    mStartMicroseconds = microseconds;
}

void VexaTimer::setTimerToTimeMS(int ms) { setTimerToTime(TimeParts{ms / 1000, ms % 1000}); }

std::string VexaTimer::getTimeForAnalytics_FiveSecondIntervals() {
    const float elapsed = timeElapsedSeconds();
    // Tested before the cast, since converting a float beyond the range of int is undefined.
    if (!(elapsed < static_cast<float>(kBuckets[std::size(kBuckets) - 1].below))) return kLastBucket;
    // The fraction is dropped, so 4.9 s still counts as 4 and falls in the first bucket, while 5.0
    // s falls in the second.
    const int t = static_cast<int>(elapsed);
    for (const Bucket& bucket : kBuckets) {
        if (t < bucket.below) return bucket.label;
    }
    return kLastBucket;
}
