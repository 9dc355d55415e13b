/*
 * Synthesises an eight-cylinder engine, one sample at a time, from curves of rpm and throttle. A
 * phase runs from 0 to 1 over each engine cycle, and every cylinder slot it crosses sends an
 * impulse into one of two exhaust banks. Each bank shapes its pulses, adds noise and rings in a
 * delay line; the sum is then filtered and joined by intake noise, ticks and pops. Filters, delays
 * and random numbers carry on from sample to sample, so each sound gets a fresh renderer. For
 * loops, the speed is first adjusted until a whole number of cycles fits.
 */
#include "Engine.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Effects.h"

namespace soundgen {

namespace {

// Cross-plane firing order 1-8-4-3-6-5-7-2 with cylinders 1-4 on bank 0: the uneven
// pattern per bank is what makes the burble.
constexpr int kBankOfSlot[8] = {0, 1, 0, 0, 1, 1, 1, 0};
constexpr double kE = 2.718281828459045;

// A cycle takes two turns, hence 120: 3000 rpm is 25 cycles a second. The floor of 60 rpm keeps
// the phase moving. Loop tuning and rendering both step through here and must keep doing so, or
// the tuned speed would not fit the rendered sound.
double phaseStep(const EngineModel& model, double rpm, double phase) {
    double wobble = 1.0 + model.cycleWobble * std::sin(kTwoPi * phase);
    return std::max(rpm, 60.0) * wobble / 120.0 / kSampleRate;
}

// Engine cycles (two crank turns) completed after n samples.
double cyclesAfter(const EngineModel& model, const Curve& rpm, double rpmScale, size_t n) {
    double phase = 0.0, total = 0.0;
    for (size_t i = 0; i < n; ++i) {
        double step = phaseStep(model, rpmScale * rpm(static_cast<double>(i) / kSampleRate), phase);
        // The total is never wrapped; the phase is, as it is during rendering.
        total += step;
        phase += step;
        phase -= std::floor(phase);
    }
    return total;
}

// State of one exhaust side. The impulse gathers the firings of the current sample and is cleared
// once used, while the pipe is a ring buffer.
struct Bank {
    double impulse = 0.0;
    OnePole shapeA, shapeB;
    double noiseEnv = 0.0;
    Biquad noiseBand;
    std::vector<float> pipe;
    size_t pipePos = 0;
    OnePole pipeDamp;
};

// Keeps a reference to the model, which must outlive the renderer.
class EngineRenderer {
public:
    EngineRenderer(const EngineModel& model) : mSpec(model), mRng(model.seed) {
        // A separate generator fixes each cylinder's strength and timing for a given seed without
        // drawing from mRng.
        Rng fixed(model.seed * 7919 + 17);
        for (int k = 0; k < 8; ++k) {
            mStrength[k] = 1.0 + model.lope * fixed.bipolar();
            double e = (k + model.timingSpread * fixed.bipolar()) / 8.0;
            // Wraps a slot pushed below 0: -0.0025 becomes 0.9975, late in the cycle.
            mSlot[k] = e - std::floor(e);
        }
        double pipes[2] = {model.pipeLeft, model.pipeRight};
        for (int b = 0; b < 2; ++b) {
            mBanks[b].pipe.assign(std::max<size_t>(2, samplesFor(pipes[b])), 0.0f);
            mBanks[b].noiseBand.bandpass(b == 0 ? 1300.0 : 1700.0, 0.8);
            mBanks[b].pipeDamp.lowpass(2500.0);
        }
        mBody.peak(model.bodyHz, 1.2, model.bodyGainDb);
        mTickBand.bandpass(4500.0, 0.8);
        mPopBand.bandpass(900.0, 0.6);
        mDc.highpass(25.0, 0.707);
    }

    Buffer render(const Curve& rpmCurve, const Curve& throttleCurve, double rpmScale, size_t n) {
        Buffer out(n);
        for (size_t i = 0; i < n; ++i) {
            double t = static_cast<double>(i) / kSampleRate;
            double rpm = rpmScale * rpmCurve(t);
            double throttle = std::clamp(throttleCurve(t), 0.0, 1.0);
            out[i] = static_cast<float>(step(rpm, throttle));
        }
        return out;
    }

private:
    void fire(int slot, double rpm, double throttle) {
        double a = mStrength[slot] * (1.0 + mSpec.cycleJitter * mRng.bipolar());
        // Closed throttle still leaves 22% of the strength; full throttle gives all of it.
        a *= 0.22 + 0.78 * std::pow(throttle, 0.8);
        Bank& bank = mBanks[kBankOfSlot[slot]];
        // The random draw comes last, so it is made only when the other conditions hold.
        if (mSpec.crackle > 0.0 && throttle < 0.15 && rpm > 1400.0 && mRng.uniform() < mSpec.crackle) {
            mPopEnv = std::max(mPopEnv, 0.6 + 0.8 * mRng.uniform());
            a *= 2.5;
        }
        double tau = kSampleRate / (kTwoPi * mPulseHz);
        // Two equal one-pole low-passes in series answer an impulse with a peak near 1 / (e *
        // tau), so this factor keeps the pulse height close to a whatever the cutoff.
        bank.impulse += a * kE * tau;
        bank.noiseEnv = std::max(bank.noiseEnv, a);
        mTickEnv = std::max(mTickEnv, 0.5 + 0.5 * mRng.uniform());
    }

    double step(double rpm, double throttle) {
        // This is the rate of one bank: 3000 rpm gives 25 cycles with four firings each, or 100
        // Hz, which puts the pulse filters at 300 Hz. They are set before firing because fire()
        // scales by mPulseHz.
        double firingHz = rpm / 30.0;
        mPulseHz = std::clamp(firingHz * 3.0, 200.0, 1500.0);
        for (Bank& b : mBanks) {
            b.shapeA.lowpass(mPulseHz);
            b.shapeB.lowpass(mPulseHz);
        }

        double prev = mPhase;
        double next = prev + phaseStep(mSpec, rpm, prev);
        for (int k = 0; k < 8; ++k) {
            double e = mSlot[k];
            // The interval excludes prev and includes next, so a slot on a boundary fires once.
            // The second half handles the wrap: going from 0.998 to 1.002, a slot at 0.001 counts
            // as 1.001.
            if ((e > prev && e <= next) || (next >= 1.0 && e + 1.0 > prev && e + 1.0 <= next)) fire(k, rpm, throttle);
        }
        mPhase = next - std::floor(next);

        // At 3000 rpm the noise decays over 2.5 ms; the clamp also copes with the infinite
        // quotient at 0 rpm.
        double noiseDecay = std::exp(-1.0 / (kSampleRate * std::clamp(0.25 / firingHz, 0.0015, 0.005)));
        double exhaust = 0.0, pulses = 0.0;
        for (Bank& b : mBanks) {
            double p = b.shapeB.process(b.shapeA.process(b.impulse));
            b.impulse = 0.0;
            double rasp = b.noiseBand.process(mRng.bipolar() * b.noiseEnv);
            b.noiseEnv *= noiseDecay;
            double x = p + mSpec.combustion * 2.0 * rasp;
            // Reads what was written one pipe length ago before overwriting it; feedback below 1
            // lets the ringing die away.
            double back = b.pipeDamp.process(b.pipe[b.pipePos]);
            double y = x + mSpec.pipeFeedback * back;
            b.pipe[b.pipePos] = static_cast<float>(y);
            if (++b.pipePos == b.pipe.size()) b.pipePos = 0;
            exhaust += y;
            pulses += p;
        }

        double body = mBody.process(exhaust);
        // At 3000 rpm revs is 1.05, so a closed throttle puts the cutoff at 0.315 of muffleHz and
        // a full one at 1.05.
        double revs = std::clamp(0.55 + rpm / 6000.0, 0.55, 1.6);
        double cutoff = mSpec.muffleHz * (0.3 + 0.7 * throttle) * revs;
        Svf::Out m = mMuffler.process(body, cutoff, 0.9);
        double tone = m.low + 0.25 * m.band;

        double roarLevel = mSpec.intake * throttle * std::min(rpm / 4000.0, 1.5);
        Svf::Out roar = mIntake.process(mRng.bipolar(), 350.0 + 0.25 * rpm, 2.0);
        // The exhaust pulses modulate the noise between 0.6 and 1, so the intake follows the
        // firings.
        double intake = roarLevel * roar.band * (0.6 + 0.4 * std::min(std::fabs(pulses), 1.0));

        double tick = mSpec.mechanical * mTickBand.process(mRng.bipolar() * mTickEnv);
        mTickEnv *= 0.94;

        double pop = 0.0;
        if (mPopEnv > 1e-4) {
            pop = 1.6 * mPopBand.process(mRng.bipolar() * mPopEnv);
            mPopEnv *= 0.9965;
        }

        double x = 0.35 * tone + intake + tick;
        // Dividing by tanh(drive) maps an input of 1 to 1, so drive must not be 0. Pops are added
        // afterwards and escape the saturation.
        double y = std::tanh(mSpec.drive * x) / std::tanh(mSpec.drive) + 0.35 * pop;
        return mDc.process(y);
    }

    const EngineModel& mSpec;
    Rng mRng;
    double mStrength[8];
    double mSlot[8];
    Bank mBanks[2];
    double mPhase = 0.0;
    double mPulseHz = 300.0;
    Biquad mBody, mTickBand, mPopBand, mDc;
    Svf mMuffler, mIntake;
    double mTickEnv = 0.0;
    double mPopEnv = 0.0;
};

}  // namespace

Buffer renderEngine(const EngineModel& model, const Curve& rpm, const Curve& throttle, double seconds) {
    EngineRenderer r(model);
    return r.render(rpm, throttle, 1.0, samplesFor(seconds));
}

Buffer renderEngineLoop(const EngineModel& model, const Curve& rpm, const Curve& throttle, double loopSeconds,
                        double fadeSeconds) {
    size_t n = samplesFor(loopSeconds);
    // Only a whole number of cycles brings the phase back to its start at the seam; a very short
    // loop still gets one.
    double target = std::max(1.0, std::round(cyclesAfter(model, rpm, 1.0, n)));
    double rpmScale = 1.0;
    // 24.6 cycles with a target of 25 gives a scale near 1.016. Wobble and the rpm floor make the
    // count not quite proportional to the scale, so the correction is repeated.
    for (int i = 0; i < 4; ++i) rpmScale *= target / cyclesAfter(model, rpm, rpmScale, n);
    EngineRenderer r(model);
    // Renders past the loop's end at the same scale, giving foldLoop the overrun it blends into
    // the start.
    Buffer b = r.render(rpm, throttle, rpmScale, n + samplesFor(fadeSeconds));
    foldLoop(b, n);
    return b;
}

}  // namespace soundgen
