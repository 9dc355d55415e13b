/*
 * Drives the timer with a fake clock so that elapsed times can be checked exactly, and captures
 * the reports and log lines it produces. A test sets the clock, builds a VexaTimer, which takes
 * that moment as its start, then moves the clock or shifts the start and reads the difference. The
 * fixture installs the clock hook, report listener and log sink before each test and takes them
 * out afterwards, because they outlive a single test. Clock readings are a pair of seconds and
 * microseconds, so much of the checking is about borrowing between the two.
 */
#include <gtest/gtest.h>

#include <sys/time.h>

#include <string>
#include <vector>

#include "Log.h"
#include "VexaTimer.h"

namespace {

struct FakeClock {
    long long seconds = 1000;
    long long microseconds = 0;
    bool failing = false;
};
// Global because the hook is a plain function with no access to the fixture.
FakeClock gClock;

int fakeGettimeofday(struct timeval* tv) {
    if (gClock.failing) return -1;
    tv->tv_sec = static_cast<time_t>(gClock.seconds);
    tv->tv_usec = static_cast<suseconds_t>(gClock.microseconds);
    return 0;
}

class VexaTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock keeps its values from one test to the next, so without this reset a failing
        // flag set by one test would upset the following one.
        gClock = FakeClock{};
        VexaTimer::setClockFunction(fakeGettimeofday);
        mOldListener = engine::setReportListener(
            [this](const engine::AssertionReport& r) { mReports.push_back(r.message); });
        mOldSink = engine::setLogSink([this](engine::LogPriority, const std::string& line) { mLog.push_back(line); });
    }
    void TearDown() override {
        VexaTimer::setClockFunction(nullptr);
        // The listener and the sink capture this, so they have to be replaced before the fixture
        // object is destroyed.
        engine::setReportListener(mOldListener);
        engine::setLogSink(mOldSink);
    }
    static void setNow(long long seconds, long long microseconds) {
        gClock.seconds = seconds;
        gClock.microseconds = microseconds;
    }
    static void expectParts(VexaTimer& timer, int seconds, int milliseconds) {
        const TimeParts parts = timer.getElapsedTimeInParts();
        EXPECT_EQ(parts.seconds, seconds);
        EXPECT_EQ(parts.milliseconds, milliseconds);
    }
    int countLogged(const std::string& line) const {
        int n = 0;
        for (const std::string& l : mLog) n += (l == line);
        return n;
    }

    std::vector<std::string> mReports;
    std::vector<std::string> mLog;
    engine::ReportListener mOldListener;
    engine::LogSink mOldSink;
};

TEST_F(VexaTimerTest, ElapsedTimeFollowsTheClock) {
    setNow(1000, 250000);
    VexaTimer timer;
    setNow(1003, 750000);
    EXPECT_FLOAT_EQ(timer.timeElapsedSeconds(), 3.5f);
    expectParts(timer, 3, 500);

    timer.restartTimer();
    EXPECT_FLOAT_EQ(timer.timeElapsedSeconds(), 0.0f);
    setNow(1004, 0);
    expectParts(timer, 0, 250);
    EXPECT_TRUE(mReports.empty());
}

// 100000 - 900000 microseconds is negative, so a second is borrowed and the first reading becomes
// 0 s and 200 ms. In the second, 2.999999 s gives 999 ms, as the parts are cut off, not rounded.
TEST_F(VexaTimerTest, PartsBorrowWhenMicrosecondsWrap) {
    setNow(1000, 900000);
    VexaTimer timer;
    setNow(1001, 100000);
    EXPECT_NEAR(timer.timeElapsedSeconds(), 0.2f, 1e-6);
    expectParts(timer, 0, 200);
    setNow(1003, 899999);
    expectParts(timer, 2, 999);
}

TEST_F(VexaTimerTest, IncrementMovesStartEarlierWithBorrowing) {
    const struct {
        int seconds, milliseconds;
        int expectedSeconds, expectedMilliseconds;
    } cases[] = {{2, 300, 2, 300}, {0, 2500, 2, 500}, {1, 100, 1, 100}, {0, 0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.seconds) + "s " + std::to_string(c.milliseconds) + "ms");
        setNow(1000, 100000);
        VexaTimer timer;
        timer.incrementElapsedTime(c.seconds, c.milliseconds);
        expectParts(timer, c.expectedSeconds, c.expectedMilliseconds);
    }
    setNow(1000, 100000);
    // Both steps of 950 ms need a borrow: the start goes from 1000.10 to 999.15 and then to
    // 998.20, which leaves 1.9 s elapsed.
    VexaTimer twice;
    twice.incrementElapsedTime(0, 950);
    twice.incrementElapsedTime(0, 950);
    expectParts(twice, 1, 900);
}

TEST_F(VexaTimerTest, SetTimerToTimeMakesThatTimeElapsedNow) {
    setNow(1000, 500000);
    VexaTimer timer;
    timer.setTimerToTime(TimeParts{3, 700});
    expectParts(timer, 3, 700);
    EXPECT_NEAR(timer.timeElapsedSeconds(), 3.7f, 1e-5);

    // Replaces the earlier setting rather than adding to it: the start becomes 1000.5 - 12.345 =
    // 988.155, and a second later the timer reads 13.345.
    timer.setTimerToTimeMS(12345);
    expectParts(timer, 12, 345);
    setNow(1001, 500000);
    expectParts(timer, 13, 345);
    EXPECT_TRUE(mReports.empty());
}

TEST_F(VexaTimerTest, SetTimerToTimeReportsImpossibleStarts) {
    const std::string underSeconds = "INVALID TIME IN SETTIMER TIME? UNDER 0 SECONDS.";
    const std::string underMicros = "INVALID TIME IN SETTIMER TIME? UNDER 0 MICROSECONDS.";
    const struct {
        long long nowSeconds, nowMicroseconds;
        TimeParts parts;
        std::vector<std::string> reports;
        // Elapsed time read at (later seconds, same microseconds), showing what was stored.
        long long laterSeconds;
        int elapsedSeconds, elapsedMilliseconds;
    } cases[] = {
        {10, 0, {2, 500}, {}, 10, 2, 500},
        // Borrowing a second below zero: the start is clamped to second 0.
        {0, 100, {0, 1}, {underSeconds}, 2, 1, 1},
        // Too many milliseconds for one borrowed second; stored as it comes out.
        {5, 0, {0, 2000}, {underMicros}, 5, 2, 0},
        {0, 0, {0, 1500}, {underSeconds, underMicros}, 0, 0, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.nowSeconds) + "s " + std::to_string(c.parts.seconds) + "/" +
                     std::to_string(c.parts.milliseconds));
        mReports.clear();
        setNow(c.nowSeconds, c.nowMicroseconds);
        VexaTimer timer;
        // The start is now minus the parts, with at most one second borrowed. In the second case
        // 100 - 1000 us borrows to 999100 us and second -1, which is clamped to 0; read at 2 s 100
        // us, that gives 1 s 1 ms. In the third, 0 - 2000000 us borrows to -1000000 us with second
        // 4, which is 3.0 s in all, so 2 s have elapsed at second 5.
        timer.setTimerToTime(c.parts);
        EXPECT_EQ(mReports, c.reports);
        setNow(c.laterSeconds, c.nowMicroseconds);
        expectParts(timer, c.elapsedSeconds, c.elapsedMilliseconds);
    }
}

TEST_F(VexaTimerTest, UnreadableClockReportsAndFallsBack) {
    setNow(1000, 0);
    VexaTimer timer;
    setNow(1002, 0);
    gClock.failing = true;

    EXPECT_EQ(timer.timeElapsedSeconds(), 0.0f);
    const TimeParts parts = timer.getElapsedTimeInParts();
    EXPECT_EQ(parts.seconds, 0);
    EXPECT_EQ(parts.milliseconds, 0);
    timer.restartTimer();
    timer.setTimerToTime(TimeParts{50, 0});
    timer.setTimerToTimeMS(7000);
    EXPECT_EQ(timer.getTimeForAnalytics_FiveSecondIntervals(), "a;0_5s");

    // Six calls above need the clock, the setters included, and each gives one report.
    EXPECT_EQ(mReports, std::vector<std::string>(6, "error in gettimeofday"));
    // Each failure is logged once as a plain line and once more by the report.
    EXPECT_EQ(countLogged("error in gettimeofday"), 12);

    // The start was left as it was: two seconds still elapsed.
    gClock.failing = false;
    expectParts(timer, 2, 0);
}

TEST_F(VexaTimerTest, AnalyticsBucketsByTruncatedSeconds) {
    const struct {
        TimeParts elapsed;
        const char* label;
    } cases[] = {
        {{0, 0}, "a;0_5s"},      {{4, 999}, "a;0_5s"},    {{5, 0}, "b;5_10s"},     {{9, 999}, "b;5_10s"},
        {{10, 0}, "c;10_15s"},   {{15, 0}, "d;15_20s"},   {{20, 0}, "e;20_25s"},   {{25, 0}, "f;25_30s"},
        {{30, 0}, "g;30_35s"},   {{35, 0}, "h;35_40s"},   {{40, 0}, "i;40_45s"},   {{45, 0}, "j;45_50s"},
        {{50, 0}, "k;50_55s"},   {{55, 0}, "l;55_60s"},   {{59, 999}, "l;55_60s"}, {{60, 0}, "m;60_90s"},
        {{89, 999}, "m;60_90s"}, {{90, 0}, "n;90_120s"},  {{119, 900}, "n;90_120s"},
        {{120, 0}, "o;120_inf"}, {{3600, 0}, "o;120_inf"},
    };
    // Far enough from zero that going back 3600 seconds raises no report.
    setNow(100000, 0);
    // A lower bound belongs to the bucket it opens, and 4.999 s stays in the first because the
    // fraction is dropped.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.elapsed.seconds) + "." + std::to_string(c.elapsed.milliseconds));
        VexaTimer timer;
        timer.setTimerToTime(c.elapsed);
        EXPECT_EQ(timer.getTimeForAnalytics_FiveSecondIntervals(), c.label);
    }
    EXPECT_TRUE(mReports.empty());
}

TEST_F(VexaTimerTest, ClearingTheHookRestoresTheSystemClock) {
    // A fake clock still installed would fail here and leave a report, so an empty list shows that
    // the hook is gone.
    gClock.failing = true;
    VexaTimer::setClockFunction(nullptr);
    VexaTimer timer;
    EXPECT_GE(timer.timeElapsedSeconds(), 0.0f);
    EXPECT_TRUE(mReports.empty());
}

}  // namespace
