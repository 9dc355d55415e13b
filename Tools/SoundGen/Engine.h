// A cross-plane V8: firing pulses per bank into tuned exhaust pipes, combustion rasp,
// induction roar, valve ticks and overrun pops, driven by rpm and throttle curves.
#pragma once

#include <cstdint>
#include <functional>

#include "Synth.h"

namespace soundgen {

struct EngineModel {
    uint64_t seed = 1;
    double pipeLeft = 0.0058;  // exhaust round trip of each bank, seconds
    double pipeRight = 0.0067;
    double pipeFeedback = -0.55;  // open pipe end reflects inverted
    double lope = 0.10;           // fixed strength spread between cylinders
    double cycleJitter = 0.05;    // random strength spread per firing
    double timingSpread = 0.03;   // per-cylinder firing offsets, in firing intervals
    double cycleWobble = 0.0;     // crank speed swing within a cycle (lumpy cam)
    double bodyHz = 90.0;
    double bodyGainDb = 6.0;
    double muffleHz = 1600.0;  // exhaust lowpass at full throttle and high revs
    double combustion = 0.35;  // rasp riding on each pulse
    double intake = 0.12;      // induction roar with throttle
    double mechanical = 0.03;  // valve ticks
    double drive = 2.0;        // exhaust saturation
    double crackle = 0.0;      // chance of a pop per firing on a closed throttle
};

// Curves take the time in seconds.
using Curve = std::function<double(double)>;

Buffer renderEngine(const EngineModel& model, const Curve& rpm, const Curve& throttle, double seconds);

// A seamless loop of about loopSeconds. rpm and throttle must repeat with that period; rpm is
// scaled a touch so the loop holds whole engine cycles, then the overrun is crossfaded over the start.
Buffer renderEngineLoop(const EngineModel& model, const Curve& rpm, const Curve& throttle, double loopSeconds,
                        double fadeSeconds);

}  // namespace soundgen
