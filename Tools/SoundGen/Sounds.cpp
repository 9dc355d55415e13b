/*
 * Synthesizes the game's sound effects from code and hands them out by name, as render functions,
 * through soundRecipes(). Layer functions such as addNoise and addModes mix into a mono buffer and
 * lengthen it as needed, so a recipe stacks layers at chosen times and then closes with finish for
 * a one-shot or finishLoop for a loop. Engine sounds instead pair an EngineModel with curves of
 * rpm and throttle over time and leave the samples to the engine renderer. Random generators are
 * seeded with fixed numbers and kept local to a render; the order of draws shapes the sound, so
 * moving a line that draws changes what later lines get.
 */
#include "Sounds.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "Effects.h"
#include "Engine.h"

namespace soundgen {

namespace {

// ---- Building blocks: each adds one layer into a mono buffer at a time in seconds. ----

void ensure(Buffer& out, size_t n) {
    // The buffer only grows here, filled with silence, so a layer may start past the current end
    // or overlap earlier ones without cutting their tails.
    if (out.size() < n) out.resize(n, 0.0f);
}

// One partial of a struck object: ratio multiplies the base pitch, amp scales its level, and tau
// is the time in seconds in which it decays to 1/e.
struct Mode {
    double ratio, amp, tau;
};

// Struck resonator: decaying partials with a soft 0.3 ms onset; detune roughens metal.
void addModes(Buffer& out, double at, double baseHz, const std::vector<Mode>& modes, double gain, Rng& rng,
              double detune = 0.0, double glide = 0.0, double glideTau = 0.05) {
    size_t start = samplesFor(at);
    for (const Mode& m : modes) {
        // Each partial draws its own offset, so detune scatters the partials against each other
        // instead of shifting them together.
        double hz = baseHz * m.ratio * (1.0 + detune * rng.bipolar());
        // Partials near half the sample rate are dropped, since beyond it they would fold back as
        // false lower tones. The test uses the resting pitch; a glide of 0.08 starts at up to 0.45
        // * 1.08 = 0.486 of the sample rate, still under the limit.
        if (hz >= 0.45 * kSampleRate) continue;
        // After seven time constants the decay is at e^-7, about 0.0009 or -61 dB, so stopping
        // there leaves no audible step.
        size_t n = samplesFor(m.tau * 7.0);
        ensure(out, start + n);
        double phase = rng.uniform();
        for (size_t i = 0; i < n; ++i) {
            double t = static_cast<double>(i) / kSampleRate;
            double f = hz * (1.0 + glide * std::exp(-t / glideTau));
            phase += f / kSampleRate;
            // The partial starts at a random phase, so the sine may begin far from zero; the short
            // ramp from 0 is what prevents a click there.
            double env = std::min(1.0, t / 0.0003) * std::exp(-t / m.tau);
            out[start + i] = static_cast<float>(out[start + i] + gain * m.amp * env * std::sin(kTwoPi * phase));
        }
    }
}

enum class Band { Low, High, Pass };

// Noise burst: linear attack, exponential decay, through one fixed filter.
void addNoise(Buffer& out, double at, double attack, double tau, double amp, Band band, double hz, double q, Rng& rng) {
    size_t start = samplesFor(at);
    size_t n = samplesFor(attack + tau * 7.0);
    ensure(out, start + n);
    Biquad f;
    if (band == Band::Low) f.lowpass(hz, q);
    if (band == Band::High) f.highpass(hz, q);
    if (band == Band::Pass) f.bandpass(hz, q);
    // A narrow band passes little of white noise; give it back so amp means roughly the peak.
    double makeup = band == Band::Pass ? std::sqrt(q) * 1.6 : 1.0;
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        // An attack of zero starts at full level: t < 0 is never true, so the division is skipped.
        double env = t < attack ? t / attack : std::exp(-(t - attack) / tau);
        // The envelope shapes the noise before the filter, so a narrow band keeps ringing for a
        // moment at its own pitch after the noise has faded.
        out[start + i] = static_cast<float>(out[start + i] + amp * makeup * f.process(rng.bipolar() * env));
    }
}

// Low body hit: a sine whose pitch falls from startHz to endHz.
void addThump(Buffer& out, double at, double startHz, double endHz, double glideTau, double tau, double amp) {
    size_t start = samplesFor(at);
    size_t n = samplesFor(tau * 7.0);
    ensure(out, start + n);
    double phase = 0.0;
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        // The pitch moves, so phase is summed sample by sample; sin of f * t with a changing f
        // would bend the pitch wrongly. From 180 to 60 Hz with glideTau 0.03, the pitch after 30
        // ms is 60 + 120 / e, about 104 Hz.
        double f = endHz + (startHz - endHz) * std::exp(-t / glideTau);
        phase += f / kSampleRate;
        double env = std::min(1.0, t / 0.001) * std::exp(-t / tau);
        out[start + i] = static_cast<float>(out[start + i] + amp * env * std::sin(kTwoPi * phase));
    }
}

// Two-operator FM bell; the brightness (index) dies faster than the tone.
void addBell(Buffer& out, double at, double hz, double ratio, double index, double tau, double amp) {
    size_t start = samplesFor(at);
    size_t n = samplesFor(tau * 6.0);
    ensure(out, start + n);
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        // The index decays with 0.3 of the tone's time constant: at t = 0.3 * tau it is down to
        // 37% while the tone is still at 74%, so a bright strike mellows into a nearly pure sine.
        // Both pitches are fixed, so plain multiples of t serve as phase.
        double mod = index * std::exp(-t / (tau * 0.3)) * std::sin(kTwoPi * hz * ratio * t);
        double env = std::min(1.0, t / 0.002) * std::exp(-t / tau);
        out[start + i] = static_cast<float>(out[start + i] + amp * env * std::sin(kTwoPi * hz * t + mod));
    }
}

// Many tiny band-limited noise grains, front-loaded in time: crumpling metal, crackle, debris.
struct Grains {
    // Recipes fill this struct by position, so the order of the fields must not change. {40, 0.9,
    // 1.2, 1500.0, 6000.0, ...} means 40 grains starting between 0.9 and 2.1 s, centred between
    // 1500 and 6000 Hz.
    int count;
    double start, spread;  // seconds
    double loHz, hiHz;
    double qLo, qHi;
    double minLen, maxLen;  // grain decay, seconds
    double amp;
    double bunching = 2.0;  // >1 packs grains towards the start
};

void addGrains(Buffer& out, const Grains& g, Rng& rng) {
    for (int i = 0; i < g.count; ++i) {
        double u = rng.uniform();
        // A power above 1 pushes the even draw towards the start: with bunching 2.5, u = 0.5 lands
        // at 0.18 of the spread.
        double t = g.start + g.spread * std::pow(u, g.bunching);
        // Drawing on a log scale gives each octave an equal share; an even draw in Hz would crowd
        // the grains into the top octave.
        double hz = std::exp(rng.range(std::log(g.loHz), std::log(g.hiHz)));
        double q = rng.range(g.qLo, g.qHi);
        // The same u that places a grain also weakens it, so late grains are quieter: the last
        // factor falls from 1 at the start through 0.65 at u = 0.25 to 0.3 at the end.
        double a = g.amp * rng.range(0.25, 1.0) * (1.0 - 0.7 * std::pow(u, 0.5));
        addNoise(out, t, 0.0004, rng.range(g.minLen, g.maxLen), a, Band::Pass, hz, q, rng);
    }
}

// Short glassy pings, many of them: shards, sparkle, coins in a drawer.
void addPings(Buffer& out, int count, double start, double spread, double loHz, double hiHz, double minTau,
              double maxTau, double amp, Rng& rng) {
    for (int i = 0; i < count; ++i) {
        double u = rng.uniform();
        double t = start + spread * u * u;
        double hz = std::exp(rng.range(std::log(loHz), std::log(hiHz)));
        // As with the grains, time and level share one draw: the latest pings keep 0.4 of the
        // level of the first.
        double a = amp * rng.range(0.3, 1.0) * (1.0 - 0.6 * u);
        addModes(out, t, hz, {{1.0, 1.0, rng.range(minTau, maxTau)}, {2.32, 0.35, minTau}}, a, rng, 0.01);
    }
}

// A sound of the given length from a per-sample function of time, called in order.
Buffer synth(double seconds, const std::function<double(double)>& f) {
    Buffer b(samplesFor(seconds));
    // The functions passed in often advance phases, filters and generators on each call, so f must
    // run exactly once per sample, in ascending order.
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<float>(f(static_cast<double>(i) / kSampleRate));
    return b;
}

// Common ending for one-shots: room, level, no dead air, no click at the end.
Buffer finish(Buffer b, double peak, double room = 0.0, double wet = 0.0) {
    // The order matters: the reverb comes first so that its tail is there when the end is trimmed,
    // and the peak is set last because the earlier steps change the level. A wet of 0 skips the
    // room, as the clicks do.
    if (wet > 0.0) addReverb(b, room, 0.4, wet, 0.8);
    highpass(b, 20.0);
    trimTail(b, 0.003, 0.02);
    normalizePeak(b, peak);
    return b;
}

// Reverb, trimming and fades are left out because they would alter the ends, and a loop's last
// sample has to lead into its first. The buffer must already be a seamless loop when it gets here.
Buffer finishLoop(Buffer b, double peak) {
    rotateToQuietSeam(b, 0.05);
    normalizePeak(b, peak);
    return b;
}

// ---- Engines ----

EngineModel streetV8(uint64_t seed) {
    // The street engine is the EngineModel defaults plus a seed, so changing a default changes
    // these sounds, and the hot rod too where it sets no value of its own.
    EngineModel s;
    s.seed = seed;
    return s;
}

EngineModel streetV8Alt(uint64_t seed) {
    EngineModel s = streetV8(seed);
    s.pipeLeft = 0.0064;
    s.pipeRight = 0.0076;
    s.cycleWobble = 0.05;
    s.lope = 0.16;
    s.bodyHz = 80.0;
    return s;
}

// Behind closed windows: duller, gentler.
EngineModel muffled(EngineModel s) {
    // Most settings are scaled, so two different engines stay different when muffled, while drive
    // is set outright. The model comes in by value and the caller's copy is left alone.
    s.muffleHz *= 0.45;
    s.drive = 1.2;
    s.intake *= 0.5;
    s.mechanical *= 0.3;
    s.combustion *= 0.6;
    return s;
}

EngineModel hotRod(uint64_t seed) {
    EngineModel s;
    s.seed = seed;
    s.pipeLeft = 0.0043;
    s.pipeRight = 0.0049;
    s.pipeFeedback = -0.62;
    s.lope = 0.24;
    s.cycleWobble = 0.12;
    s.timingSpread = 0.05;
    s.muffleHz = 2600.0;
    s.combustion = 0.32;
    s.intake = 0.16;
    s.drive = 2.6;
    s.bodyHz = 75.0;
    s.bodyGainDb = 8.0;
    return s;
}

Curve constant(double v) {
    return [v](double) { return v; };
}

// Rises from a to b along a smooth curve over the given time.
double ease(double t, double start, double length, double a, double b) {
    // Times outside the span reach smoothStep as values below 0 or above 1, so holding at a and b
    // relies on smoothStep clamping. Curves here count on that, as when engGas2 waits at its top
    // revs.
    return a + (b - a) * smoothStep((t - start) / length);
}

// rpm falling back to idle after the throttle closes.
Curve fallTo(double from, double idle, double tau, double delay = 0.0) {
    // The curve captures by value because it outlives this call. From 4200 to 780 with tau 0.38
    // and delay 0.03, the rpm at 0.41 s is 780 + 3420 / e, about 2038.
    return [=](double t) { return t < delay ? from : idle + (from - idle) * std::exp(-(t - delay) / tau); };
}

Buffer idleLoop(const EngineModel& s, double rpm, double peak) {
    return finishLoop(renderEngineLoop(s, constant(rpm), constant(0.1), 2.0, 0.3), peak);
}

Buffer engineShot(const EngineModel& s, const Curve& rpm, const Curve& throttle, double seconds, double peak) {
    Buffer b = renderEngine(s, rpm, throttle, seconds);
    // The render begins and stops with the engine running, so both ends need a fade. The peak is
    // set afterwards, on what the fades leave.
    fadeIn(b, 0.01);
    fadeOut(b, 0.12);
    normalizePeak(b, peak);
    return b;
}

Curve pressGas(double idle, double top, double rise) {
    return [=](double t) {
        if (t < 0.03) return idle;
        // Quick climb, then a slow creep as the revs hang.
        double u = (t - 0.03) / rise;
        // Both branches give top at u = 1, so the pitch does not jump. Past that the revs creep up
        // by 250 rpm per second: with top 3800 and rise 0.5, the curve is at about 4068 rpm at 1.6
        // s.
        return u < 1.0 ? idle + (top - idle) * std::pow(smoothStep(u), 0.8) : top + 250.0 * (u - 1.0) * rise;
    };
}

Curve throttleFrom(double t0) {
    // Before t0 the throttle is 0.1, the same as in the idle loops, so a shot starts out sounding
    // like the idle it follows.
    return [t0](double t) { return t < t0 ? 0.1 : 1.0; };
}

Buffer engIdle() {
    return idleLoop(streetV8(11), 760.0, 0.8);
}
Buffer engIdle2() {
    return idleLoop(streetV8Alt(12), 690.0, 0.8);
}
Buffer engIdleQuiet() {
    // Seed and rpm equal those of engIdle, so only the muffling and the peak set the two apart.
    // The other quiet variants share the seeds of their loud twins in the same way; change them in
    // pairs.
    return idleLoop(muffled(streetV8(11)), 760.0, 0.35);
}
Buffer engIdleQuiet2() {
    return idleLoop(muffled(streetV8Alt(12)), 690.0, 0.35);
}

Buffer engGas() {
    return engineShot(streetV8(21), pressGas(760.0, 3800.0, 0.5), throttleFrom(0.02), 1.6, 0.85);
}
Buffer engGasQuiet() {
    return engineShot(muffled(streetV8(21)), pressGas(760.0, 3800.0, 0.5), throttleFrom(0.02), 1.6, 0.4);
}

// A blip: up hard, throttle shut, back down to idle.
Buffer engGas2() {
    Curve rpm = [](double t) {
        // The climb reaches 5000 at 0.37 s and holds until 0.45 s, where the second branch also
        // starts from 5000, so the pitch has no step. The throttle shuts at 0.42 s, just ahead of
        // the fall.
        if (t < 0.45) return ease(t, 0.02, 0.35, 760.0, 5000.0);
        return 780.0 + (5000.0 - 780.0) * std::exp(-(t - 0.45) / 0.32);
    };
    Curve thr = [](double t) { return t > 0.02 && t < 0.42 ? 1.0 : 0.05; };
    EngineModel s = streetV8(22);
    s.crackle = 0.03;
    return engineShot(s, rpm, thr, 1.9, 0.85);
}

Buffer gasRelease(EngineModel s, double from, double idle, double crackle, double seconds, double peak) {
    s.crackle = crackle;
    // The throttle closes at 0.03 s, the same moment as the delay given to fallTo; move the two
    // together, or the revs drop under power or hang without it.
    return engineShot(
        s, fallTo(from, idle, 0.38, 0.03), [](double t) { return t < 0.03 ? 0.9 : 0.0; }, seconds, peak);
}

Buffer engGasRelease() {
    return gasRelease(streetV8(31), 4200.0, 780.0, 0.03, 1.7, 0.8);
}
Buffer engGasReleaseQuiet() {
    return gasRelease(muffled(streetV8(31)), 4200.0, 780.0, 0.02, 1.7, 0.35);
}
Buffer gasLetGo() {
    return gasRelease(streetV8(45), 4600.0, 800.0, 0.04, 1.5, 0.8);
}

// 0 -> 1 -> 0 over a gear change starting at start: the lift off the throttle and back on.
double shiftDip(double t, double start, double length) {
    double u = (t - start) / length;
    if (u <= 0.0 || u >= 1.0) return 0.0;
    // The dip deepens over the first 20% of the shift, holds until 70% and recovers by the end.
    // Starting at 1.33 with length 0.2, it is full from 1.37 to 1.47 s and gone at 1.53 s.
    return smoothStep(std::min(u / 0.2, 1.0)) * (1.0 - smoothStep((u - 0.7) / 0.3));
}

// Pull through first gear, shift, pull through second.
Buffer engAccMade() {
    Curve rpm = [](double t) {
        // Neighbouring branches meet at 5800 and 3600 rpm, so the gear change glides instead of
        // jumping. The throttle dip starts at 1.33 s, just before the revs fall, and ends at 1.53
        // s, just after second gear takes hold.
        if (t < 1.35) return ease(t, 0.0, 1.35, 1200.0, 5800.0);
        if (t < 1.5) return ease(t, 1.35, 0.15, 5800.0, 3600.0);
        return ease(t, 1.5, 2.0, 3600.0, 6100.0);
    };
    Curve thr = [](double t) { return 1.0 - 0.75 * shiftDip(t, 1.33, 0.2); };
    return engineShot(streetV8(41), rpm, thr, 3.5, 0.85);
}

Curve longPull(double seconds) {
    // A power below 1 makes the revs climb faster early and flatten later: halfway through they
    // are at about 3885 rpm, where a straight line would give 3600. The min holds 6200 once the
    // time is up.
    return [seconds](double t) { return 1000.0 + 5200.0 * std::pow(std::min(t / seconds, 1.0), 0.85); };
}

Buffer engAcc2() {
    return engineShot(streetV8(42), longPull(3.0), constant(1.0), 3.0, 0.85);
}
Buffer engAccQuiet() {
    return engineShot(muffled(streetV8(42)), longPull(3.0), constant(1.0), 3.0, 0.4);
}

// Up to the limiter, which cuts the spark in a rapid stutter.
Buffer engAcc3() {
    Curve rpm = [](double t) {
        if (t < 1.8) return ease(t, 0.0, 1.8, 1100.0, 6800.0);
        // The wobble and the throttle cuts both run at 11 Hz from 1.8 s, so they stay in step.
        // Each cycle of about 91 ms has the throttle open for the first 50 ms and shut for the
        // rest.
        return 6650.0 + 180.0 * std::sin(kTwoPi * 11.0 * (t - 1.8));
    };
    Curve thr = [](double t) {
        if (t < 1.8) return 1.0;
        return std::fmod((t - 1.8) * 11.0, 1.0) < 0.55 ? 1.0 : 0.0;
    };
    return engineShot(streetV8(43), rpm, thr, 3.0, 0.85);
}

Buffer accelerateStart() {
    Curve rpm = [](double t) {
        if (t < 0.03) return 780.0;
        // The min stops the sine after half a wave, where it is zero, so it acts in the first 60
        // ms only. At u = 0.03 it takes 60 off the 157 rpm gained, leaving about 877.
        double u = t - 0.03;
        // A brief bog as the throttle snaps open, then the climb.
        return 780.0 - 60.0 * std::sin(kPi * std::min(u / 0.06, 1.0)) + 2700.0 * (1.0 - std::exp(-u / 0.5));
    };
    return engineShot(streetV8(44), rpm, throttleFrom(0.03), 1.2, 0.85);
}

Buffer lowGas() {
    // The revs rise from 1300 to 1900 by 1.2 s, then sag to 1750 between 1.4 and 2.0 s.
    Curve rpm = [](double t) { return 1300.0 + 600.0 * smoothStep(t / 1.2) - 150.0 * smoothStep((t - 1.4) / 0.6); };
    EngineModel s = streetV8(46);
    s.muffleHz = 1200.0;
    return engineShot(s, rpm, constant(0.35), 2.0, 0.7);
}

// Two pulls with a shift each, repeating every 2.4 s so it can loop while the car accelerates.
Buffer revChangingGears() {
    auto pattern = [](double t) {
        // The pattern repeats every 1.2 s and the loop of 2.4 s holds exactly two of them, so the
        // revs are back at 3000 at the seam. Keep the loop length a whole multiple of the pattern.
        double u = std::fmod(t, 1.2);
        if (u < 1.05) return ease(u, 0.0, 1.05, 3000.0, 5800.0);
        return ease(u, 1.05, 0.15, 5800.0, 3000.0);
    };
    Curve rpm = [pattern](double t) { return pattern(t); };
    // The dip runs from 1.04 to 1.24 s of the pattern and so crosses its wrap at 1.2 s. Adding 0.2
    // before fmod moves the wrap out of the dip, which would otherwise be cut off halfway.
    Curve thr = [](double t) { return 1.0 - 0.75 * shiftDip(std::fmod(t + 0.2, 1.2), 0.04, 0.2); };
    return finishLoop(renderEngineLoop(streetV8(47), rpm, thr, 2.4, 0.08), 0.85);
}

Buffer hotrodIdle() {
    return idleLoop(hotRod(51), 640.0, 0.85);
}
Buffer hotrodPressGas() {
    return engineShot(hotRod(52), pressGas(640.0, 5200.0, 0.32), throttleFrom(0.02), 1.4, 0.9);
}
Buffer hotrodReleaseGas() {
    return gasRelease(hotRod(53), 5200.0, 650.0, 0.06, 1.7, 0.85);
}
Buffer hotrodHiRevs() {
    Wander w(54, 3.0);
    // Wander moves on with each call, but a curve has to depend on time alone. Storing the drift
    // in a table gives the same value for the same t however often or in what order the renderer
    // asks.
    std::vector<double> drift(samplesFor(2.0));
    for (double& d : drift) d = w.next();
    Curve rpm = [drift](double t) {
        // The min keeps a time at or past 2 s on the last entry instead of reading beyond the
        // table.
        size_t i = std::min(drift.size() - 1, samplesFor(t));
        return 6200.0 + 150.0 * drift[i];
    };
    return engineShot(hotRod(54), rpm, constant(1.0), 2.0, 0.9);
}

// ---- Impacts ----

Buffer bassDrop() {
    Rng rng(101);
    // The buffer starts as 2.4 s of silence because the loops below write by index and do not grow
    // it.
    Buffer b = synth(2.4, [](double) { return 0.0; });
    // Sub sweep, driven into saturation for harmonics a phone speaker can play.
    double phase = 0.0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double f = 35.0 + 115.0 * std::exp(-t / 0.35);
        phase += f / kSampleRate;
        double env = std::min(1.0, t / 0.004) * std::exp(-t / 1.1);
        // The envelope sits inside the tanh, so the distortion fades along with the sound: the
        // first peaks reach tanh(2.5), about 0.99 and almost square, while at an envelope of 0.1
        // the result is 0.24 and nearly a pure sine.
        b[i] = static_cast<float>(std::tanh(2.5 * env * std::sin(kTwoPi * phase)) * 0.8);
    }
    Svf filt;
    Osc saw;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double f = 40.0 + 70.0 * std::exp(-t / 0.5);
        double cutoff = 120.0 + 1800.0 * std::exp(-t / 0.25);
        // This second layer is a saw falling from 110 towards 40 Hz while its filter closes from
        // 1920 towards 120 Hz, so its buzz dies away before the sub does.
        double s = filt.process(saw.saw(f), cutoff, 1.4).low * std::exp(-t / 0.7);
        b[i] = static_cast<float>(b[i] + 0.3 * s);
    }
    addNoise(b, 0.0, 0.001, 0.045, 0.6, Band::Low, 2000.0, 0.7, rng);
    addThump(b, 0.0, 180.0, 60.0, 0.03, 0.12, 0.5);
    return finish(b, 0.9, 0.7, 0.18);
}

// In this table and the two below, the ratios are not whole multiples, which makes the ring
// metallic rather than a musical note, and higher partials fade sooner.
const std::vector<Mode> kBarModes = {
    {1.0, 1.0, 0.35}, {2.756, 0.7, 0.25}, {5.404, 0.5, 0.18}, {8.933, 0.35, 0.12}, {13.34, 0.2, 0.08}};
const std::vector<Mode> kPlateModes = {{1.0, 1.0, 0.22},  {1.59, 0.8, 0.2},  {2.14, 0.7, 0.16}, {2.30, 0.6, 0.15},
                                       {2.65, 0.5, 0.12}, {2.92, 0.45, 0.1}, {3.16, 0.4, 0.09}, {4.1, 0.3, 0.07}};
const std::vector<Mode> kPipeModes = {
    {1.0, 1.0, 0.6}, {2.21, 0.6, 0.45}, {3.93, 0.45, 0.3}, {5.81, 0.3, 0.2}, {7.7, 0.2, 0.12}};

// The table is taken by value, so the shared constants stay as they are.
std::vector<Mode> scaledTaus(std::vector<Mode> modes, double k) {
    for (Mode& m : modes) m.tau *= k;
    return modes;
}

// A hard strike on metal: click, dull knock, ringing partials.
void strike(Buffer& b, double at, double hz, const std::vector<Mode>& modes, double amp, Rng& rng) {
    addNoise(b, at, 0.0002, 0.0015, 0.7 * amp, Band::High, 2500.0, 0.7, rng);
    addNoise(b, at, 0.0005, 0.012, 0.5 * amp, Band::Low, 500.0, 0.7, rng);
    // All three layers scale with amp, so a weaker strike is the same blow made quieter.
    addModes(b, at, hz, modes, 0.5 * amp, rng, 0.01);
}

Buffer clank(uint64_t seed, double hz, const std::vector<Mode>& modes, double secondHit) {
    Rng rng(seed);
    Buffer b;
    strike(b, 0.0, hz, scaledTaus(modes, 0.55), 1.0, rng);
    // A secondHit of 0 means a single strike. The rebound is 3% higher, weaker and shorter, so it
    // is not heard as a copy of the first.
    if (secondHit > 0.0) strike(b, secondHit, hz * 1.03, scaledTaus(modes, 0.35), 0.55, rng);
    return finish(b, 0.85, 0.5, 0.15);
}

Buffer clank1() {
    return clank(201, 420.0, kBarModes, 0.0);
}
Buffer clank2() {
    return clank(202, 290.0, kPlateModes, 0.0);
}
Buffer clank3() {
    return clank(203, 610.0, kPipeModes, 0.0);
}
Buffer clank4() {
    // The two scalings multiply: the lowest bar partial decays in 0.35 * 0.8 * 0.55 = 0.154 s on
    // the first hit.
    return clank(204, 350.0, scaledTaus(kBarModes, 0.8), 0.065);
}

// Suspension bottoming out: a dull clunk, the coil spring's short boing, a rattle.
Buffer suspensionClank(int variant) {
    // The variant number picks the seed, so each variant draws its own pitches and decays from the
    // ranges below.
    Rng rng(300 + variant);
    Buffer b;
    // One draw per statement: argument order is unspecified, and the bytes must not depend on it.
    double thudHz = rng.range(70.0, 130.0);
    double thudTau = rng.range(0.05, 0.11);
    addThump(b, 0.0, thudHz * 1.6, thudHz, 0.02, thudTau, 1.0);
    double knockTau = rng.range(0.008, 0.02);
    double knockHz = rng.range(500.0, 900.0);
    addNoise(b, 0.0, 0.0005, knockTau, 0.6, Band::Low, knockHz, 0.7, rng);
    double springHz = rng.range(180.0, 420.0);
    std::vector<Mode> spring = {
        {1.0, 1.0, rng.range(0.12, 0.28)}, {2.08, 0.5, 0.12}, {3.31, 0.3, 0.08}, {4.62, 0.2, 0.05}};
    double springAt = rng.range(0.0, 0.01);
    double springGain = rng.range(0.22, 0.38);
    addModes(b, springAt, springHz, spring, springGain, rng, 0.01, 0.08, 0.05);
    addGrains(b, {6 + variant, 0.005, rng.range(0.08, 0.18), 1800.0, 4500.0, 4.0, 10.0, 0.002, 0.006, 0.16, 1.5}, rng);
    // Some hits bounce once.
    if (variant % 3 == 1) {
        double bounceAt = rng.range(0.09, 0.14);
        addThump(b, bounceAt, thudHz * 1.4, thudHz, 0.02, 0.05, 0.45);
    }
    return finish(b, 0.85, 0.45, 0.12);
}

Buffer suspension1() {
    return suspensionClank(1);
}
Buffer suspension2() {
    return suspensionClank(2);
}
Buffer suspension3() {
    return suspensionClank(3);
}
Buffer suspension4() {
    return suspensionClank(4);
}
Buffer suspension5() {
    return suspensionClank(5);
}
Buffer suspension6() {
    return suspensionClank(6);
}
Buffer suspension7() {
    return suspensionClank(7);
}

// Body panel resonances of a car shell.
const std::vector<Mode> kPanelModes = {{1.0, 1.0, 0.3},   {1.47, 0.8, 0.25}, {2.09, 0.6, 0.2},
                                       {2.83, 0.5, 0.15}, {3.61, 0.4, 0.1},  {5.2, 0.3, 0.07}};

void impact(Buffer& b, double at, double amp, double panelHz, Rng& rng) {
    addThump(b, at, 95.0, 42.0, 0.04, 0.12, amp);
    addNoise(b, at, 0.001, 0.07, 0.8 * amp, Band::Low, 1500.0, 0.7, rng);
    addNoise(b, at, 0.0003, 0.004, 0.5 * amp, Band::High, 3000.0, 0.7, rng);
    // The panel rings 3 ms after the blow, so the thud is heard first and the metal answers it.
    addModes(b, at + 0.003, panelHz, kPanelModes, 0.22 * amp, rng, 0.02);
}

Buffer carCrash() {
    Rng rng(401);
    Buffer b;
    // Three hits of falling strength, each on a different panel pitch, read as a tumbling car;
    // equal pitches would sound like one sample repeated.
    impact(b, 0.0, 1.0, 180.0, rng);
    impact(b, 0.34, 0.55, 260.0, rng);
    impact(b, 0.71, 0.4, 210.0, rng);
    addGrains(b, {260, 0.0, 1.0, 400.0, 5000.0, 2.0, 9.0, 0.003, 0.02, 0.5, 2.2}, rng);
    // Glass going with the first hit: a hiss of fragments and a shower of shards.
    addNoise(b, 0.02, 0.002, 0.06, 0.3, Band::High, 5000.0, 0.7, rng);
    addPings(b, 70, 0.02, 0.9, 3000.0, 9000.0, 0.005, 0.03, 0.25, rng);
    // Debris settling.
    addGrains(b, {40, 0.9, 1.2, 1500.0, 6000.0, 4.0, 12.0, 0.002, 0.008, 0.18, 1.2}, rng);
    addPings(b, 14, 1.0, 1.1, 2500.0, 6000.0, 0.01, 0.04, 0.12, rng);
    return finish(b, 0.9, 0.65, 0.22);
}

Buffer crashShort(uint64_t seed, double panelHz, int grains) {
    Rng rng(seed);
    Buffer b;
    impact(b, 0.0, 1.0, panelHz, rng);
    // The grain count is the density of the crumple, since the spread stays at 0.3 s: the callers'
    // 60 and 85 differ in how thick the metal sounds.
    addGrains(b, {grains, 0.0, 0.3, 400.0, 4500.0, 2.0, 8.0, 0.003, 0.015, 0.45, 2.5}, rng);
    return finish(b, 0.9, 0.55, 0.18);
}

Buffer carCrashShort1() {
    return crashShort(402, 200.0, 60);
}
Buffer carCrashShort2() {
    return crashShort(403, 260.0, 85);
}

// Metal folding: a dense crumple of grains over a low thump, with a creak of panel modes.
Buffer crunch() {
    Rng rng(481);
    Buffer b;
    addThump(b, 0.0, 110.0, 50.0, 0.03, 0.06, 0.8);
    addNoise(b, 0.0, 0.002, 0.08, 0.4, Band::Low, 1200.0, 0.7, rng);
    addGrains(b, {150, 0.0, 0.45, 300.0, 3500.0, 2.0, 8.0, 0.002, 0.012, 0.6, 2.5}, rng);
    // With its decays cut to a quarter, the longest panel partial lasts 0.075 s instead of 0.3, a
    // creak rather than a ring.
    addModes(b, 0.01, 380.0, scaledTaus(kPanelModes, 0.25), 0.2, rng, 0.03);
    return finish(b, 0.85, 0.45, 0.14);
}

// Something snapping: a sharp click, a burst of crackle, a short woody body and a slap back.
Buffer crack() {
    Rng rng(331);
    Buffer b;
    addNoise(b, 0.0, 0.0001, 0.0007, 1.0, Band::High, 1000.0, 0.7, rng);
    addGrains(b, {28, 0.0, 0.06, 1000.0, 6000.0, 2.0, 6.0, 0.001, 0.004, 0.6, 2.5}, rng);
    // Decays of 0.07 s and less keep this body dry; longer ones, as in the metal tables, would
    // make it ring.
    addModes(b, 0.0, 240.0, {{1.0, 1.0, 0.07}, {2.2, 0.7, 0.05}, {3.8, 0.5, 0.04}}, 0.5, rng, 0.02);
    addThump(b, 0.0, 120.0, 70.0, 0.02, 0.06, 0.5);
    return finish(b, 0.9, 0.55, 0.3);
}

// ---- Pickups, interface ----

// The coin pickup: a bright glassy two-step clink.
Buffer klirr() {
    Rng rng(321);
    Buffer b;
    const std::vector<Mode> glass = {{1.0, 1.0, 0.11}, {2.32, 0.45, 0.06}, {4.25, 0.25, 0.03}, {6.63, 0.12, 0.015}};
    addNoise(b, 0.0, 0.0001, 0.0012, 0.35, Band::High, 6000.0, 0.7, rng);
    addModes(b, 0.0, 1975.5, glass, 0.6, rng, 0.002);
    addNoise(b, 0.055, 0.0001, 0.0012, 0.4, Band::High, 6000.0, 0.7, rng);
    // The second step is a fourth higher (2637 / 1975.5 = 1.335), louder, and rings 1.4 times as
    // long, so the pair is heard as a rise.
    addModes(b, 0.055, 2637.0, scaledTaus(glass, 1.4), 0.8, rng, 0.002);
    addPings(b, 6, 0.05, 0.2, 5000.0, 9000.0, 0.008, 0.02, 0.12, rng);
    return finish(b, 0.75, 0.4, 0.1);
}

Buffer click1() {
    Rng rng(501);
    double phase = 0.0;
    Buffer b = synth(0.06, [&](double t) {
        // phase lives outside the lambda so that it carries over from sample to sample while the
        // pitch drops from 1800 to 1100 Hz.
        phase += (1100.0 + 700.0 * std::exp(-t / 0.006)) / kSampleRate;
        double blip = 0.8 * std::sin(kTwoPi * phase) * std::exp(-t / 0.012);
        double body = 0.3 * std::sin(kTwoPi * 300.0 * t) * std::exp(-t / 0.008);
        return std::min(1.0, t / 0.0003) * (blip + body);
    });
    addNoise(b, 0.0, 0.0001, 0.001, 0.5, Band::High, 3000.0, 0.7, rng);
    return finish(b, 0.7);
}

Buffer click2() {
    Rng rng(502);
    Buffer b;
    // No oscillator is used: the narrow bands at 900 and 1900 Hz ring at their centres and give
    // the noise its pitch.
    addNoise(b, 0.0, 0.0002, 0.018, 0.8, Band::Pass, 900.0, 12.0, rng);
    addNoise(b, 0.0, 0.0002, 0.012, 0.5, Band::Pass, 1900.0, 10.0, rng);
    addNoise(b, 0.0, 0.0001, 0.0008, 0.3, Band::High, 2500.0, 0.7, rng);
    return finish(b, 0.7);
}

Buffer click3() {
    Rng rng(503);
    Buffer b;
    for (double at : {0.0, 0.035}) {
        // Comparing with 0.0 is exact here because at holds the literal from the list, not a
        // computed value.
        double a = at == 0.0 ? 1.0 : 0.6;
        addNoise(b, at, 0.0001, 0.0008, 0.6 * a, Band::High, 2000.0, 0.7, rng);
        addNoise(b, at, 0.0001, 0.006, 0.5 * a, Band::Pass, 3200.0, 8.0, rng);
    }
    return finish(b, 0.7);
}

// A soft rising pop.
Buffer click4() {
    Rng rng(504);
    double phase = 0.0;
    Buffer b = synth(0.08, [&](double t) {
        phase += (500.0 + 700.0 * smoothStep(t / 0.025)) / kSampleRate;
        return std::sin(kTwoPi * phase) * std::min(1.0, t / 0.002) * std::exp(-t / 0.015);
    });
    addNoise(b, 0.0, 0.0001, 0.001, 0.15, Band::High, 4000.0, 0.7, rng);
    return finish(b, 0.7);
}

// A star landing: a rising run of bells, a glittering spray and a swell of shimmer.
Buffer starSplash() {
    Rng rng(601);
    Buffer b;
    const double notes[] = {84, 88, 91, 96, 100};  // C6 E6 G6 C7 E7
    for (int i = 0; i < 5; ++i) {
        double hz = noteHz(notes[i]);
        addBell(b, 0.055 * i, hz, 1.4, 2.2, 0.32, 0.35);
        // The twin is 0.3% sharp, so against the main bell it beats slowly, about 3 times a second
        // near 1 kHz, which gives the shimmer.
        addBell(b, 0.055 * i, hz * 1.003, 3.5, 1.0, 0.2, 0.12);
    }
    addPings(b, 45, 0.0, 0.8, 4000.0, 11000.0, 0.01, 0.04, 0.2, rng);
    addNoise(b, 0.0, 0.012, 0.25, 0.12, Band::High, 5000.0, 0.7, rng);
    // Up-sweeping air at the start.
    Svf sweep;
    Buffer air = synth(0.3, [&](double t) {
        // The cutoff rises from 1000 to 6000 Hz by 0.18 s, exponentially so that it covers octaves
        // at an even pace. The half sine is zero at both ends of the 0.3 s, so the air starts and
        // stops without a click.
        double cutoff = 1000.0 * std::pow(6.0, std::min(t / 0.18, 1.0));
        return sweep.process(rng.bipolar(), cutoff, 2.0).band * std::sin(kPi * t / 0.3);
    });
    mixInto(b, air, 0, 0.25);
    return finish(b, 0.8, 0.8, 0.3);
}

// Keys, the drawer rolling out and slamming, the bell, a few coins.
Buffer cashRegister() {
    Rng rng(701);
    Buffer b;
    for (double at : {0.0, 0.07, 0.14}) {
        addNoise(b, at, 0.0002, 0.003, 0.5, Band::Pass, 2500.0, 3.0, rng);
        addThump(b, at, 260.0, 190.0, 0.005, 0.015, 0.3);
    }
    for (int i = 0; i < 12; ++i) {
        // The square root makes the ticks speed up: the first gap is 72 ms and the last 11 ms. The
        // final tick falls at about 0.42 s, just before the slam at 0.44 s.
        double at = 0.18 + 0.25 * std::sqrt(i / 12.0);
        addNoise(b, at, 0.0002, 0.002, 0.25, Band::Pass, 3500.0, 5.0, rng);
    }
    addNoise(b, 0.18, 0.05, 0.1, 0.15, Band::Low, 800.0, 0.7, rng);
    addThump(b, 0.44, 150.0, 100.0, 0.01, 0.04, 0.55);
    addNoise(b, 0.44, 0.0005, 0.025, 0.4, Band::Low, 1500.0, 0.7, rng);
    const std::vector<Mode> bell = {{1.0, 1.0, 0.45}, {1.19, 0.55, 0.35}, {1.5, 0.45, 0.3},
                                    {2.0, 0.5, 0.22}, {2.74, 0.3, 0.15},  {0.5, 0.25, 0.5}};
    addModes(b, 0.42, 2349.0, bell, 0.6, rng, 0.001);
    addBell(b, 0.42, 2349.0, 1.41, 1.5, 0.3, 0.2);
    addPings(b, 10, 0.5, 0.4, 3000.0, 7000.0, 0.03, 0.08, 0.18, rng);
    return finish(b, 0.85, 0.5, 0.15);
}

// ---- Air and rubber ----

// The nitro firing: a valve hiss, then a jet of noise sweeping up with a low roar under it.
Buffer nitroBoost1() {
    Rng rng(801);
    Buffer b;
    addNoise(b, 0.0, 0.005, 0.12, 0.5, Band::High, 4000.0, 0.7, rng);
    Svf jet, roar;
    Osc toneA, toneB;
    Wander flutter(802, 28.0);
    Buffer body = synth(1.8, [&](double t) {
        double env = adsr(t, 1.2, 0.15, 0.4, 0.8, 0.2);
        // The sweep climbs from 400 to 3500 Hz in 0.5 s and then settles towards 2000. Both
        // branches give 3500 at 0.5 s, so the jet has no jump in colour.
        double cutoff =
            t < 0.5 ? 400.0 * std::pow(3500.0 / 400.0, t / 0.5) : 2000.0 + 1500.0 * std::exp(-(t - 0.5) / 0.2);
        // One draw feeds both filters, so hiss and rumble are two bands of the same noise and
        // swell as one jet.
        double n = rng.bipolar();
        double hiss = jet.process(n, cutoff, 1.5).band;
        double rumble = roar.process(n, 250.0, 0.7).low;
        double f = 120.0 + 140.0 * smoothStep(t / 0.6);
        double tone = 0.5 * (toneA.saw(f) + toneB.saw(f * 1.013));
        double fl = 1.0 + 0.25 * flutter.next();
        return env * fl * (1.2 * hiss + 0.9 * rumble + 0.08 * tone);
    });
    mixInto(b, body, 0, 1.0);
    return finish(b, 0.85, 0.6, 0.15);
}

// The nitro burning on: a steady jet roar that repeats every 2 s.
Buffer nitroBoost2() {
    Rng rng(811);
    Svf jet, roar;
    Wander flutter(812, 30.0);
    const double loop = 2.0;
    Buffer b = synth(loop + 0.3, [&](double t) {
        // The sweep makes two whole cycles per loop, so the cutoff is back where it began at the
        // seam; a fractional count would leave a step.
        double sweep = std::sin(kTwoPi * 2.0 * t / loop);
        double n = rng.bipolar();
        double hiss = jet.process(n, 1900.0 + 450.0 * sweep, 1.3).band;
        double rumble = roar.process(n, 220.0, 0.7).low;
        double fl = 1.0 + 0.2 * flutter.next();
        return fl * (1.2 * hiss + 0.9 * rumble);
    });
    // Noise does not repeat by itself, so 0.3 s more than the loop is rendered for the fold to
    // blend across the seam.
    foldLoop(b, samplesFor(loop));
    return finishLoop(b, 0.8);
}

// Rubber squeal: a jittery stick-slip tone with harmonics and a beating twin, over scrub noise.
Buffer screech(uint64_t seed, double seconds, const Curve& pitch, const Curve& level) {
    Rng rng(seed);
    // The three modulators take the next seeds after the noise, so they move independently.
    // Callers should keep their seeds at least 4 apart, as 901 and 911 are, to avoid sharing them.
    Wander jitter(seed + 1, 45.0), flutter(seed + 2, 30.0), scrubMod(seed + 3, 12.0);
    Biquad scrub, formant;
    scrub.bandpass(3000.0, 0.7);
    formant.peak(2400.0, 1.0, 6.0);
    double phaseA = 0.0, phaseB = 0.0;
    return synth(seconds, [&](double t) {
        double f = pitch(t) * (1.0 + 0.03 * jitter.next());
        phaseA += f / kSampleRate;
        // The twin runs 0.65% sharp and beats with the first voice, near 7 times a second at 1050
        // Hz. Their unequal weights of 0.6 and 0.4 keep the beating from cancelling the tone
        // entirely.
        phaseB += f * 1.0065 / kSampleRate;
        auto voice = [](double p) {
            return std::sin(kTwoPi * p) + 0.5 * std::sin(2.0 * kTwoPi * p) + 0.22 * std::sin(3.0 * kTwoPi * p);
        };
        double tone = 0.6 * voice(phaseA) + 0.4 * voice(phaseB);
        double am = 0.7 + 0.3 * flutter.next();
        double noise = scrub.process(rng.bipolar()) * (0.6 + 0.4 * scrubMod.next());
        // The formant acts on tone and noise together, so both sound as if they came from the same
        // rubber.
        return level(t) * formant.process(0.5 * am * tone + 0.35 * noise);
    });
}

Buffer tiresScreech() {
    // The pitch sinks from 1180 to 920 Hz, and the level fades from 1.2 s to reach zero exactly at
    // 1.6 s; a change of length has to be made in both curves as well.
    Buffer b = screech(
        901, 1.6, [](double t) { return 1180.0 - 260.0 * smoothStep(t / 1.6); },
        [](double t) { return std::min(1.0, t / 0.04) * (1.0 - smoothStep((t - 1.2) / 0.4)); });
    return finish(b, 0.8);
}

Buffer tiresScreech2() {
    const double loop = 2.0;
    // Pitch and level stay constant so that the end matches the start; the extra 0.25 s is there
    // for the fold.
    Buffer b = screech(
        911, loop + 0.25, [](double) { return 1050.0; }, [](double) { return 1.0; });
    foldLoop(b, samplesFor(loop));
    return finishLoop(b, 0.8);
}

}  // namespace

const std::vector<SoundRecipe>& soundRecipes() {
    // The list is built once, on the first call, and lives until the program ends, so references
    // to its entries stay valid. A name is also the output file's name and the source of its
    // stream serial: keep names unique, and expect a rename to change both.
    static const std::vector<SoundRecipe> recipes = {
        {"bassdrop", bassDrop},
        {"clank1", clank1},
        {"clank2", clank2},
        {"clank3", clank3},
        {"clank4", clank4},
        {"car_crash", carCrash},
        {"nitroboost1", nitroBoost1},
        {"nitroboost2", nitroBoost2},
        {"eng_v8_acc_made", engAccMade},
        {"eng_v8_gas", engGas},
        {"eng_v8_gas_release", engGasRelease},
        {"eng_v8_gas_release_quiet", engGasReleaseQuiet},
        {"eng_v8_idle", engIdle},
        {"eng_v8_idle2", engIdle2},
        {"eng_v8_idle_quiet", engIdleQuiet},
        {"eng_v8_idle_quiet2", engIdleQuiet2},
        {"eng_v8_gas2", engGas2},
        {"eng_v8_gas_quiet", engGasQuiet},
        {"eng_v8_acc2", engAcc2},
        {"eng_v8_acc3", engAcc3},
        {"eng_v8_acc_quiet", engAccQuiet},
        {"car_crash_short1", carCrashShort1},
        {"car_crash_short2", carCrashShort2},
        {"suspension_clank1", suspension1},
        {"suspension_clank2", suspension2},
        {"suspension_clank3", suspension3},
        {"suspension_clank4", suspension4},
        {"suspension_clank5", suspension5},
        {"suspension_clank6", suspension6},
        {"suspension_clank7", suspension7},
        {"tires_screech", tiresScreech},
        {"tires_screech2", tiresScreech2},
        {"klirr", klirr},
        {"crack", crack},
        {"hotrod_hi_revs", hotrodHiRevs},
        {"hotrod_idle", hotrodIdle},
        {"hotrod_press_gas", hotrodPressGas},
        {"hotrod_release_gas", hotrodReleaseGas},
        {"click1", click1},
        {"click2", click2},
        {"click3", click3},
        {"click4", click4},
        {"star_splash2", starSplash},
        {"cash_register", cashRegister},
        {"acceleratestart", accelerateStart},
        {"gasletgo", gasLetGo},
        {"lowgas", lowGas},
        {"revchanginggears", revChangingGears},
        {"crunch", crunch},
    };
    return recipes;
}

}  // namespace soundgen
