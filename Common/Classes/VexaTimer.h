#pragma once
// Wall-clock stopwatch. The start is kept as the clock reports it (whole seconds and
// microseconds) so that elapsed times are exact differences.
#include <string>

struct timeval;

// An elapsed time as whole seconds and milliseconds.
struct TimeParts {
    int seconds = 0;
    int milliseconds = 0;
};

class VexaTimer {
public:
    // Same contract as gettimeofday without the time zone: 0 on success.
    using ClockFunction = int (*)(struct timeval*);

    VexaTimer();

    void restartTimer();
    float timeElapsedSeconds();
    // Milliseconds are kept in 0..999, borrowing from the seconds.
    TimeParts getElapsedTimeInParts();
    // Moves the start earlier, as if the timer had been running that much longer.
    void incrementElapsedTime(int seconds, int milliseconds);
    // Makes the elapsed time equal to parts as of now.
    void setTimerToTime(const TimeParts& parts);
    void setTimerToTimeMS(int ms);
    // Bucket label of the elapsed whole seconds: "a;0_5s" ... "o;120_inf".
    std::string getTimeForAnalytics_FiveSecondIntervals();

    // Replaces the system clock for every timer; nullptr puts the system clock back.
    static void setClockFunction(ClockFunction clock);

private:
    // False (after logging and reporting) when the clock cannot be read.
    static bool readNow(long long& seconds, long long& microseconds);
    long long elapsedMicroseconds(long long nowSeconds, long long nowMicroseconds) const;

    long long mStartSeconds = 0;
    long long mStartMicroseconds = 0;
};
