/*
 * Applies reverb, echo, mixing, level changes, filtering and loop editing to whole sample buffers.
 * Delay lines and filters carry state from one sample to the next, so samples go through in order,
 * and each call builds its own state so nothing leaks into the next sound. The stereo effects read
 * a separate send buffer, add to the output and stop at the shorter of the two, while most mono
 * operations change their buffer in place. Level changes and tail trimming first measure the peak,
 * so their result depends on the whole buffer.
 */
#include "Effects.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

namespace {
// Classic tunings for 44.1 kHz; mutually prime enough to avoid a metallic ring.
constexpr int kCombLengths[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int kAllpassLengths[] = {556, 441, 341, 225};
// Eight recirculating combs are summed, so the input is scaled down first: with feedback 0.8, a
// steady input of 1 settles at 0.015 / 0.2 = 0.075 in each comb and 0.6 in the sum.
constexpr double kInputGain = 0.015;
}  // namespace

// Feedback has to stay below 1 or the combs would never decay, and damping below 1 or the comb
// filters would take in nothing new. The spread must leave every length above zero, because
// process() reads a buffer before it checks for the wrap.
ReverbChannel::ReverbChannel(double roomSize, double damping, int spread)
    : mFeedback(std::clamp(roomSize, 0.0, 0.98)), mDamp(std::clamp(damping, 0.0, 0.99)) {
    for (int len : kCombLengths) {
        Comb c;
        c.buf.assign(static_cast<size_t>(len + spread), 0.0f);
        mCombs.push_back(std::move(c));
    }
    for (int len : kAllpassLengths) {
        Allpass a;
        a.buf.assign(static_cast<size_t>(len + spread), 0.0f);
        mAllpasses.push_back(std::move(a));
    }
}

// Returns the wet signal only. The combs all receive the same input, and each gives back what it
// stored one buffer length ago, so nothing is heard until the shortest comb has gone round once.
double ReverbChannel::process(double in) {
    double x = in * kInputGain;
    double out = 0.0;
    for (Comb& c : mCombs) {
        double y = c.buf[c.pos];
        // A one-pole low-pass inside the loop: the higher mDamp is, the faster the treble dies on
        // each pass.
        c.store = y * (1.0 - mDamp) + c.store * mDamp;
        c.buf[c.pos] = static_cast<float>(x + c.store * mFeedback);
        if (++c.pos == c.buf.size()) c.pos = 0;
        out += y;
    }
    for (Allpass& a : mAllpasses) {
        double b = a.buf[a.pos];
        // Here out is still this stage's input, so the store must come before out is replaced
        // below.
        a.buf[a.pos] = static_cast<float>(out + b * 0.5);
        if (++a.pos == a.buf.size()) a.pos = 0;
        out = b - out;
    }
    return out;
}

void addReverb(Buffer& dry, double roomSize, double damping, double wet, double tailSeconds) {
    // The old length is kept because samples past it feed silence, which lets the reverb ring out.
    size_t n = dry.size();
    dry.resize(n + samplesFor(tailSeconds), 0.0f);
    ReverbChannel rev(roomSize, damping, 0);
    for (size_t i = 0; i < dry.size(); ++i) {
        double in = i < n ? dry[i] : 0.0;
        dry[i] = static_cast<float>(dry[i] + wet * rev.process(in));
    }
}

void addStereoReverb(Stereo& out, const Stereo& send, double roomSize, double damping, double wet) {
    // Both sides get the same mono input; the 23 extra samples of delay on the right make them
    // differ.
    ReverbChannel left(roomSize, damping, 0), right(roomSize, damping, 23);
    size_t n = std::min(out.size(), send.size());
    for (size_t i = 0; i < n; ++i) {
        double in = 0.5 * (send.left[i] + send.right[i]);
        out.left[i] = static_cast<float>(out.left[i] + wet * left.process(in));
        out.right[i] = static_cast<float>(out.right[i] + wet * right.process(in));
    }
}

// The delay must be at least 1 sample, since the lines are read before the wrap check. Ignoring
// the tone filters, an impulse of 1 with delay 100 and feedback 0.5 sounds left at 100 with level
// 1, right at 200 with 0.5, and left at 300 with 0.25.
void addPingPong(Stereo& out, const Stereo& send, size_t delaySamples, double feedback, double wet, double toneHz) {
    std::vector<float> dl(delaySamples, 0.0f), dr(delaySamples, 0.0f);
    OnePole toneL, toneR;
    toneL.lowpass(toneHz);
    toneR.lowpass(toneHz);
    size_t pos = 0;
    size_t n = std::min(out.size(), send.size());
    for (size_t i = 0; i < n; ++i) {
        // Both lines are read before either is written, so each side gets the other's sample from
        // a full delay ago.
        double yl = dl[pos], yr = dr[pos];
        double in = 0.5 * (send.left[i] + send.right[i]);
        // Input enters the left line only; feedback crosses over, so repeats alternate sides.
        dl[pos] = static_cast<float>(toneL.process(in + feedback * yr));
        dr[pos] = static_cast<float>(toneR.process(feedback * yl));
        if (++pos == delaySamples) pos = 0;
        out.left[i] = static_cast<float>(out.left[i] + wet * yl);
        out.right[i] = static_cast<float>(out.right[i] + wet * yr);
    }
}

void mixInto(Buffer& dst, const Buffer& src, size_t offset, double gain) {
    if (dst.size() < offset + src.size()) dst.resize(offset + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[offset + i] = static_cast<float>(dst[offset + i] + gain * src[i]);
}

double peakOf(const Buffer& b) {
    double p = 0.0;
    for (float v : b) p = std::max(p, static_cast<double>(std::fabs(v)));
    return p;
}

double rmsOf(const Buffer& b) {
    if (b.empty()) return 0.0;
    double s = 0.0;
    for (float v : b) s += static_cast<double>(v) * v;
    return std::sqrt(s / b.size());
}

void scale(Buffer& b, double gain) {
    for (float& v : b) v = static_cast<float>(v * gain);
}

void normalizePeak(Buffer& b, double peak) {
    double p = peakOf(b);
    // A practically silent buffer is left alone, which avoids dividing by zero.
    if (p > 1e-9) scale(b, peak / p);
}

void fadeIn(Buffer& b, double seconds) {
    size_t n = std::min(b.size(), samplesFor(seconds));
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<float>(b[i] * smoothStep(static_cast<double>(i) / n));
}

void fadeOut(Buffer& b, double seconds) {
    size_t n = std::min(b.size(), samplesFor(seconds));
    size_t start = b.size() - n;
    for (size_t i = 0; i < n; ++i)
        b[start + i] = static_cast<float>(b[start + i] * smoothStep(1.0 - static_cast<double>(i + 1) / n));
}

void highpass(Buffer& b, double hz) {
    Biquad f;
    f.highpass(hz, 0.707);
    for (float& v : b) v = static_cast<float>(f.process(v));
}

void lowpass(Buffer& b, double hz) {
    Biquad f;
    f.lowpass(hz, 0.707);
    for (float& v : b) v = static_cast<float>(f.process(v));
}

void saturate(Buffer& b, double drive) {
    // The drive must not be 0, as tanh(0) would be the divisor. With drive 2, a sample of 0.1
    // rises to about 0.205 while 1 stays 1.
    double norm = 1.0 / std::tanh(drive);
    for (float& v : b) v = static_cast<float>(std::tanh(drive * v) * norm);
}

void trimTail(Buffer& b, double threshold, double fadeSeconds) {
    double limit = peakOf(b) * threshold;
    size_t last = b.size();
    while (last > 0 && std::fabs(b[last - 1]) < limit) --last;
    // Keeps a stretch of the quiet part after the last loud sample, so the fade falls there when
    // enough is left. In a silent buffer the limit is 0 and nothing is dropped.
    size_t keep = std::min(b.size(), last + samplesFor(fadeSeconds));
    b.resize(keep);
    fadeOut(b, fadeSeconds);
}

void foldLoop(Buffer& b, size_t loopLength) {
    if (b.size() <= loopLength) return;
    // With a loop of 1000 and a buffer of 1200, the first 200 samples are blended. The new start
    // is almost b[1000], which naturally follows b[999], the loop's last sample.
    size_t fade = std::min(b.size() - loopLength, loopLength);
    for (size_t i = 0; i < fade; ++i) {
        // Equal-gain raised cosine: the start fades in while the overrun (which continues
        // the end seamlessly) fades out.
        double w = 0.5 - 0.5 * std::cos(kPi * (i + 0.5) / fade);
        b[i] = static_cast<float>(b[i] * w + b[loopLength + i] * (1.0 - w));
    }
    b.resize(loopLength);
}

void rotateToQuietSeam(Buffer& b, double searchSeconds) {
    size_t n = b.size();
    if (n < 2) return;
    size_t limit = std::min(n, std::max<size_t>(2, samplesFor(searchSeconds)));
    size_t best = 0;
    // The cost is the jump from the previous sample plus a quarter of the level. Index 0 is
    // compared with the last sample because the loop wraps there.
    double bestCost = std::fabs(b[0] - b[n - 1]) + 0.25 * std::fabs(b[0]);
    for (size_t i = 1; i < limit; ++i) {
        double cost = std::fabs(b[i] - b[i - 1]) + 0.25 * std::fabs(b[i]);
        if (cost < bestCost) {
            bestCost = cost;
            best = i;
        }
    }
    // Rotation keeps the length and the cyclic order, so only the starting point moves.
    std::rotate(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(best), b.end());
}

}  // namespace soundgen
