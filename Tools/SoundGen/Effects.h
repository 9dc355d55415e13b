// Reverb, echo and whole-buffer operations applied after the sources are mixed.
#pragma once

#include <cstddef>
#include <vector>

#include "Synth.h"

namespace soundgen {

struct Stereo {
    Buffer left, right;
    size_t size() const { return left.size(); }
    void resize(size_t n) {
        left.resize(n, 0.0f);
        right.resize(n, 0.0f);
    }
};

// Parallel damped combs into series allpasses; one instance is one output channel.
class ReverbChannel {
public:
    // spread offsets the delay lengths so two channels decorrelate.
    ReverbChannel(double roomSize, double damping, int spread);
    double process(double in);

private:
    struct Comb {
        std::vector<float> buf;
        size_t pos = 0;
        double store = 0.0;
    };
    struct Allpass {
        std::vector<float> buf;
        size_t pos = 0;
    };
    std::vector<Comb> mCombs;
    std::vector<Allpass> mAllpasses;
    double mFeedback, mDamp;
};

// Mix a wet reverb into dry, growing the buffer by tailSeconds so the tail is not cut.
void addReverb(Buffer& dry, double roomSize, double damping, double wet, double tailSeconds);
// Stereo version fed from the mono sum of a send buffer; the result is added to out.
void addStereoReverb(Stereo& out, const Stereo& send, double roomSize, double damping, double wet);
// Feedback echo (ping-pong between the channels) of send, added to out.
void addPingPong(Stereo& out, const Stereo& send, size_t delaySamples, double feedback, double wet, double toneHz);

void mixInto(Buffer& dst, const Buffer& src, size_t offset, double gain);
double peakOf(const Buffer& b);
double rmsOf(const Buffer& b);
void scale(Buffer& b, double gain);
void normalizePeak(Buffer& b, double peak);
void fadeIn(Buffer& b, double seconds);
void fadeOut(Buffer& b, double seconds);
void highpass(Buffer& b, double hz);
void lowpass(Buffer& b, double hz);
// tanh drive, renormalised so a full-scale input stays full scale.
void saturate(Buffer& b, double drive);
// Drop the quiet end of a decaying sound (below threshold of the peak), then fade the cut.
void trimTail(Buffer& b, double threshold, double fadeSeconds);
// Fold the part past loopLength over the start with a crossfade, leaving exactly
// loopLength samples whose last sample runs straight into the first.
void foldLoop(Buffer& b, size_t loopLength);
// Turn a seamless loop so it starts within the first searchSeconds at its flattest, quietest
// point: codec error at the seam then cannot add up to an audible tick.
void rotateToQuietSeam(Buffer& b, double searchSeconds);

}  // namespace soundgen
