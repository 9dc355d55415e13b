/*
 * Generates and filters audio one sample at a time, with random numbers, pitch conversion and
 * envelopes to drive it. Oscillators, filters and wanderers keep their state in the object, so
 * results depend on seeds and on call order. Each oscillator or filter call moves that object on
 * by one sample, so use a separate instance per voice or channel. Filter setters replace
 * coefficients but keep the running memory, which lets a cutoff change mid-sound.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

uint64_t Rng::next() {
    uint64_t z = (mState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Rng::uniform() {
    // Keeps the top 53 bits and scales by 2^-53, so the largest result stays below 1.
    return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
}

double noteHz(double midiNote) {
    return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0);
}

double decayEnv(double t, double tau) {
    return t < 0.0 ? 0.0 : std::exp(-t / tau);
}

double adsr(double t, double gateSeconds, double attack, double decay, double sustain, double release) {
    if (t < 0.0) return 0.0;
    // With attack 0 the first branch is never taken, which avoids dividing by zero.
    auto held = [&](double u) {
        if (u < attack) return u / attack;
        u -= attack;
        return sustain + (1.0 - sustain) * std::exp(-u / decay);
    };
    if (t < gateSeconds) return held(t);
    // Release starts from the level actually reached: a gate of 0.05 s with a 0.1 s attack fades
    // from 0.5, without a jump.
    double level = held(gateSeconds);
    return level * std::exp(-(t - gateSeconds) / release);
}

double smoothStep(double x) {
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (3.0 - 2.0 * x);
}

namespace {
// Residual that rounds off a unit step at phase 0 (dt = phase increment).
double polyBlep(double t, double dt) {
    // Corrects one sample either side of the wrap. At t = 0 it gives -1, lifting the saw from -1
    // to 0, the middle of its jump.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}
}  // namespace

double Osc::advance(double hz) {
    double dt = hz / kSampleRate;
    mPhase += dt;
    // floor also handles negative frequencies: -0.25 becomes 0.75.
    if (mPhase >= 1.0 || mPhase < 0.0) mPhase -= std::floor(mPhase);
    return dt;
}

double Osc::saw(double hz) {
    // The 0.5 cap stops the two correction zones overlapping; the phase still advances by the
    // uncapped, signed hz.
    double dt = std::min(std::fabs(hz) / kSampleRate, 0.5);
    double t = mPhase;
    double v = 2.0 * t - 1.0 - polyBlep(t, dt);
    advance(hz);
    return v;
}

double Osc::square(double hz, double width) {
    double dt = std::min(std::fabs(hz) / kSampleRate, 0.5);
    double t = mPhase;
    double v = t < width ? 1.0 : -1.0;
    v += polyBlep(t, dt);
    // Shifts the phase so the falling edge sits at 0: width 0.25 and t 0.2 give 0.95, just before
    // the edge.
    double t2 = t - width;
    t2 -= std::floor(t2);
    v -= polyBlep(t2, dt);
    advance(hz);
    return v;
}

double Osc::sine(double hz) {
    double v = std::sin(kTwoPi * mPhase);
    advance(hz);
    return v;
}

double Osc::triangle(double hz) {
    double t = mPhase;
    double v = t < 0.5 ? 4.0 * t - 1.0 : 3.0 - 4.0 * t;
    advance(hz);
    return v;
}

void Biquad::set(double b0, double b1, double b2, double a0, double a1, double a2) {
    mB0 = b0 / a0;
    mB1 = b1 / a0;
    mB2 = b2 / a0;
    mA1 = a1 / a0;
    mA2 = a2 / a0;
}

namespace {
double clampHz(double hz) {
    // Staying below half the sample rate keeps sin(w), and so alpha, positive for positive q.
    return std::clamp(hz, 5.0, 0.49 * kSampleRate);
}
}  // namespace

void Biquad::lowpass(double hz, double q) {
    double w = kTwoPi * clampHz(hz) / kSampleRate, c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
    set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::highpass(double hz, double q) {
    double w = kTwoPi * clampHz(hz) / kSampleRate, c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
    set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::bandpass(double hz, double q) {
    double w = kTwoPi * clampHz(hz) / kSampleRate, c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
    set(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::peak(double hz, double q, double gainDb) {
    // Divides by 40 because the centre gain is a squared: 6 dB gives a of about 1.41 and a gain of
    // about 2.
    double a = std::pow(10.0, gainDb / 40.0);
    double w = kTwoPi * clampHz(hz) / kSampleRate, c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
    set(1 + alpha * a, -2 * c, 1 - alpha * a, 1 + alpha / a, -2 * c, 1 - alpha / a);
}

double Biquad::process(double x) {
    // Transposed direct form II.
    double y = mB0 * x + mZ1;
    // Must run before mZ2 is overwritten, as it needs the previous value.
    mZ1 = mB1 * x - mA1 * y + mZ2;
    mZ2 = mB2 * x - mA2 * y;
    return y;
}

double Svf::gainFor(double hz) {
    return std::tan(kPi * std::clamp(hz, 10.0, 0.45 * kSampleRate) / kSampleRate);
}

Svf::Out Svf::process(double x, double hz, double q) {
    return processWith(x, gainFor(hz), q);
}

Svf::Out Svf::processWith(double x, double g, double q) {
    double k = 1.0 / q;
    // Solves the feedback loop algebraically, so no extra sample of delay enters it.
    double a1 = 1.0 / (1.0 + g * (g + k));
    double a2 = g * a1;
    double a3 = g * a2;
    double v3 = x - mIc2;
    double v1 = a1 * mIc1 + a2 * v3;
    double v2 = mIc2 + a2 * mIc1 + a3 * v3;
    mIc1 = 2.0 * v1 - mIc1;
    mIc2 = 2.0 * v2 - mIc2;
    return {v2, v1, x - k * v1 - v2};
}

void OnePole::lowpass(double hz) {
    mCoef = 1.0 - std::exp(-kTwoPi * std::max(hz, 0.1) / kSampleRate);
}

Wander::Wander(uint64_t seed, double hz) : mRng(seed), mStep(hz / kSampleRate) {
    mFrom = mRng.bipolar();
    mTo = mRng.bipolar();
}

double Wander::next() {
    mPos += mStep;
    // The old target becomes the new start, keeping the curve continuous. One subtraction is
    // enough while hz is below the sample rate.
    if (mPos >= 1.0) {
        mPos -= 1.0;
        mFrom = mTo;
        mTo = mRng.bipolar();
    }
    return mFrom + (mTo - mFrom) * smoothStep(mPos);
}

}  // namespace soundgen
