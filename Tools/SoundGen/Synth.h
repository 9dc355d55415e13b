// Sound sources and filters shared by the effect recipes and the music track.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace soundgen {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
constexpr int kSampleRate = 44100;

using Buffer = std::vector<float>;

inline size_t samplesFor(double seconds) {
    return seconds <= 0.0 ? 0 : static_cast<size_t>(seconds * kSampleRate + 0.5);
}

// Seeded generator (splitmix64): every sound owns one, so output never depends on thread order.
class Rng {
public:
    explicit Rng(uint64_t seed) : mState(seed) {}
    uint64_t next();
    double uniform();  // [0, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    double bipolar() { return 2.0 * uniform() - 1.0; }
    int below(int n) { return static_cast<int>(uniform() * n); }

private:
    uint64_t mState;
};

double noteHz(double midiNote);
// exp(-t/tau) from t = 0 on, 0 before.
double decayEnv(double t, double tau);
// Attack-decay-sustain-release; the gate is held for gateSeconds, then released.
double adsr(double t, double gateSeconds, double attack, double decay, double sustain, double release);
double smoothStep(double x);

// Band-limited saw/square with polyBLEP edges, plus sine and triangle on the same phase.
class Osc {
public:
    void setPhase(double phase) { mPhase = phase; }
    double phase() const { return mPhase; }
    double saw(double hz);
    double square(double hz, double width = 0.5);
    double sine(double hz);
    double triangle(double hz);

private:
    double advance(double hz);
    double mPhase = 0.0;
};

// Cookbook biquad, computed in double.
class Biquad {
public:
    void lowpass(double hz, double q);
    void highpass(double hz, double q);
    void bandpass(double hz, double q);  // 0 dB at the centre
    void peak(double hz, double q, double gainDb);
    double process(double x);
    void reset() { mZ1 = mZ2 = 0.0; }

private:
    void set(double b0, double b1, double b2, double a0, double a1, double a2);
    double mB0 = 1.0, mB1 = 0.0, mB2 = 0.0, mA1 = 0.0, mA2 = 0.0;
    double mZ1 = 0.0, mZ2 = 0.0;
};

// Trapezoidal state-variable filter: stable when the cutoff moves every sample.
class Svf {
public:
    struct Out {
        double low, band, high;
    };
    Out process(double x, double hz, double q);
    // Same with the cutoff already turned into a coefficient by gainFor, for control-rate sweeps.
    Out processWith(double x, double g, double q);
    static double gainFor(double hz);
    void reset() { mIc1 = mIc2 = 0.0; }

private:
    double mIc1 = 0.0, mIc2 = 0.0;
};

class OnePole {
public:
    void lowpass(double hz);
    double process(double x) { return mState += mCoef * (x - mState); }
    double state() const { return mState; }

private:
    double mCoef = 1.0, mState = 0.0;
};

// Slowly wandering value in [-1, 1]: random targets about hz times a second, eased between.
class Wander {
public:
    Wander(uint64_t seed, double hz);
    double next();

private:
    Rng mRng;
    double mStep;
    double mPos = 0.0;
    double mFrom, mTo;
};

}  // namespace soundgen
