/*
 * Renders a complete looping song from note tables and synthesised sounds. renderMusic expands a
 * fixed section table into bars, and a Composer writes each bar's drums, bass, chords, lead and
 * riser into shared stereo buses at sample offsets. The mixdown that follows depends on order: the
 * recorded kick times duck one bus, then echo and reverb are added, then the tail is folded over
 * the start, and the level is set last. Random numbers come from fixed seeds and the notes share
 * one generator, so moving, adding or removing a rendered note changes the noise and phases of
 * what is rendered after it.
 */
#include "Music.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace soundgen {

namespace {

// Sixteenth notes fall on whole samples at this tempo, so bars line up exactly with the loop.
static_assert((kSampleRate * 60) % (kMusicBpm * 4) == 0, "a sixteenth must be a whole number of samples");
constexpr size_t kStep = kSampleRate * 60 / (kMusicBpm * 4);
constexpr size_t kBar = 16 * kStep;
// Loop length comes from kMusicBars, while the music comes from the table in arrangement(), which
// adds up to 48 bars. The two have to be changed together, or the loop point will not fall at the
// end of the song.
constexpr size_t kLength = kMusicBars * kBar;
constexpr double kStepSeconds = static_cast<double>(kStep) / kSampleRate;
// Room after the last bar for releases, echoes and reverb to ring out before they are folded back.
// Sound that would run past it is cut off by the bounds checks in place and placeStereo.
constexpr double kTailSeconds = 4.0;

// The values index kChords directly, so a new chord needs a row at the same position in that
// table.
enum Chord { Am, F, C, G, Dm, Em };

struct ChordShape {
    // Pitches are note numbers in semitones, so adding 12 to one is an octave up and adding 7 is a
    // fifth.
    int bass;      // root for the bass line
    int tones[3];  // pad voicing, kept close for smooth voice leading
};

// Neighbouring chords share tones where they can. Going from Am to F, only the top note moves,
// from 64 to 65.
const ChordShape kChords[] = {
    {45, {57, 60, 64}},  // Am
    {41, {57, 60, 65}},  // F
    {48, {55, 60, 64}},  // C
    {43, {55, 59, 62}},  // G
    {38, {57, 62, 65}},  // Dm
    {40, {55, 59, 64}},  // Em
};

enum class Part { Intro, Verse, Build, Chorus, Break, Outro };

struct BarInfo {
    Part part;
    int index;  // bar within its section
    int bars;   // section length
    int pass;   // 0 for the first verse/chorus, 1 for the second
    Chord chord;
};

// Flattens the section table into one entry per bar, so that later code can ask where it is in a
// section without looking at its neighbours.
std::vector<BarInfo> arrangement() {
    struct Section {
        Part part;
        int pass;
        std::vector<Chord> chords;
    };
    const std::vector<Chord> verse = {Am, F, C, G, Am, F, C, G};
    const std::vector<Chord> chorus = {C, G, Am, F, C, G, Am, F};
    // The chord count sets a section's length, and lead() uses the bar's index to pick a phrase
    // row. A section must therefore not have more chords than its melody has rows: 8 for verse and
    // chorus, 4 for build and break.
    const std::vector<Section> song = {
        {Part::Intro, 0, {Am, F, C, G}}, {Part::Verse, 0, verse},         {Part::Build, 0, {Dm, Em, F, G}},
        {Part::Chorus, 0, chorus},       {Part::Verse, 1, verse},         {Part::Break, 0, {F, G, Am, G}},
        {Part::Chorus, 1, chorus},       {Part::Outro, 0, {Am, F, C, G}},
    };
    std::vector<BarInfo> bars;
    for (const Section& s : song)
        for (size_t i = 0; i < s.chords.size(); ++i)
            bars.push_back({s.part, static_cast<int>(i), static_cast<int>(s.chords.size()), s.pass, s.chords[i]});
    return bars;
}

struct Note {
    // Step and length count sixteenths from the start of the bar. In these tables step plus length
    // stays within 16, so a note's gate does not cross the bar line.
    int step, length, midi;
};
using Phrase = std::vector<std::vector<Note>>;  // one list per bar

// Bars 5 to 7 repeat bars 1 to 3. The fourth bar settles down on 67, while the eighth climbs from
// 74 to 83 to lead out of the section.
const Phrase kVerseMelody = {
    {{0, 3, 76}, {3, 1, 76}, {4, 2, 74}, {6, 2, 72}, {8, 4, 69}, {12, 2, 72}, {14, 2, 74}},
    {{0, 4, 72}, {4, 2, 69}, {6, 2, 72}, {8, 4, 77}, {12, 4, 76}},
    {{0, 3, 76}, {3, 3, 79}, {6, 2, 76}, {8, 2, 74}, {10, 2, 72}, {12, 4, 74}},
    {{0, 4, 74}, {4, 2, 71}, {6, 2, 74}, {8, 8, 67}},
    {{0, 3, 76}, {3, 1, 76}, {4, 2, 74}, {6, 2, 72}, {8, 4, 69}, {12, 2, 72}, {14, 2, 74}},
    {{0, 4, 72}, {4, 2, 69}, {6, 2, 72}, {8, 4, 77}, {12, 4, 76}},
    {{0, 3, 76}, {3, 3, 79}, {6, 2, 76}, {8, 2, 74}, {10, 2, 72}, {12, 4, 74}},
    {{0, 2, 74}, {2, 2, 76}, {4, 2, 79}, {6, 2, 81}, {8, 8, 83}},
};

// Built like the verse: the second half repeats the first except for its last bar, which lands on
// a long 79 instead of running on.
const Phrase kChorusMelody = {
    {{0, 2, 76}, {2, 2, 79}, {4, 4, 84}, {8, 2, 83}, {10, 2, 84}, {12, 4, 79}},
    {{0, 2, 79}, {2, 2, 81}, {4, 4, 83}, {8, 2, 81}, {10, 2, 79}, {12, 4, 74}},
    {{0, 2, 76}, {2, 2, 81}, {4, 4, 84}, {8, 2, 83}, {10, 2, 81}, {12, 2, 76}, {14, 2, 79}},
    {{0, 4, 81}, {4, 2, 79}, {6, 2, 77}, {8, 4, 76}, {12, 2, 74}, {14, 2, 76}},
    {{0, 2, 76}, {2, 2, 79}, {4, 4, 84}, {8, 2, 83}, {10, 2, 84}, {12, 4, 79}},
    {{0, 2, 79}, {2, 2, 81}, {4, 4, 83}, {8, 2, 81}, {10, 2, 79}, {12, 4, 74}},
    {{0, 2, 76}, {2, 2, 81}, {4, 4, 84}, {8, 2, 83}, {10, 2, 81}, {12, 2, 76}, {14, 2, 79}},
    {{0, 4, 84}, {4, 4, 81}, {8, 8, 79}},
};

const Phrase kBuildLine = {{{0, 16, 74}}, {{0, 16, 76}}, {{0, 16, 77}}, {{0, 8, 79}, {8, 8, 83}}};
const Phrase kBreakLine = {{{0, 14, 84}}, {{0, 14, 86}}, {{0, 14, 88}}, {{0, 8, 86}, {8, 8, 83}}};

// ---- Mixing helpers ----

struct Bus {
    // All four have the same length, so one sample offset means the same moment on each. The
    // reverb and echo buses hold only what is sent to the effects, pumped holds what ducks under
    // the kick, and main ends up as the finished mix.
    Stereo main, reverb, echo, pumped;
    explicit Bus(size_t n) {
        main.resize(n);
        reverb.resize(n);
        echo.resize(n);
        pumped.resize(n);
    }
};

// Equal-power pan, pan in [-1, 1].
void place(Stereo& out, const Buffer& src, size_t at, double gain, double pan) {
    // Maps pan to an angle from 0 to a quarter turn. The factor of root two makes the centre
    // neutral: pan 0 gives cos(45°) * 1.414 = 1 on both sides, while pan -1 gives 1.414 on the
    // left and 0 on the right.
    double a = (pan + 1.0) * kPi / 4.0;
    double gl = gain * std::cos(a) * std::sqrt(2.0), gr = gain * std::sin(a) * std::sqrt(2.0);
    // Clips the source to the space left. The comparison comes first because the sizes are
    // unsigned, and subtracting a start beyond the end would wrap to a huge count.
    size_t n = std::min(src.size(), out.size() > at ? out.size() - at : 0);
    for (size_t i = 0; i < n; ++i) {
        out.left[at + i] = static_cast<float>(out.left[at + i] + gl * src[i]);
        out.right[at + i] = static_cast<float>(out.right[at + i] + gr * src[i]);
    }
}

void placeStereo(Stereo& out, const Stereo& src, size_t at, double gain) {
    size_t n = std::min(src.size(), out.size() > at ? out.size() - at : 0);
    for (size_t i = 0; i < n; ++i) {
        out.left[at + i] = static_cast<float>(out.left[at + i] + gain * src.left[i]);
        out.right[at + i] = static_cast<float>(out.right[at + i] + gain * src.right[i]);
    }
}

// ---- Drums ----

Buffer kick() {
    Buffer b(samplesFor(0.45));
    Rng rng(1001);
    double phase = 0.0;
    Biquad click;
    click.highpass(3000.0, 0.7);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        // Phase is summed step by step because the pitch moves: it falls from 173 Hz towards 48 Hz
        // with a 35 ms time constant. Multiplying the current frequency by t instead would give
        // the wrong pitch during the sweep.
        phase += (48.0 + 125.0 * std::exp(-t / 0.035)) / kSampleRate;
        // The 1 ms ramp avoids a click at the first sample, leaving the attack to the separate
        // noise tick, which dies away in a few milliseconds.
        double body = std::sin(kTwoPi * phase) * std::min(1.0, t / 0.001) * std::exp(-t / 0.22);
        double tick = click.process(rng.bipolar()) * std::exp(-t / 0.0015);
        b[i] = static_cast<float>(std::tanh(1.6 * body) + 0.35 * tick);
    }
    return b;
}

Buffer snare(uint64_t seed) {
    Buffer b(samplesFor(0.5));
    Rng rng(seed);
    Biquad band, air;
    band.bandpass(1800.0, 0.6);
    air.highpass(5000.0, 0.7);
    double phase = 0.0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        phase += (172.0 + 40.0 * std::exp(-t / 0.01)) / kSampleRate;
        double tone = std::sin(kTwoPi * phase) * std::exp(-t / 0.06);
        double n = rng.bipolar();
        // Both filters get the same noise sample, one for the body of the rattle and one for the
        // air above it. The noise has twice the decay time of the tone, so it is what remains at
        // the end.
        double noise = (1.3 * band.process(n) + 0.5 * air.process(n)) * std::exp(-t / 0.12);
        b[i] = static_cast<float>(std::min(1.0, t / 0.0005) * (0.6 * tone + noise));
    }
    return b;
}

Buffer clap(uint64_t seed) {
    Buffer b(samplesFor(0.4));
    Rng rng(seed);
    Biquad band;
    band.bandpass(1200.0, 1.0);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        // Three hands a few milliseconds apart, then the room.
        double env = 0.0;
        // Taking the maximum rather than the sum keeps each burst at the same peak. At 11 ms the
        // first has fallen to about 0.16, and the second jumps back to 1.
        for (double at : {0.0, 0.011, 0.022}) env = std::max(env, t >= at ? std::exp(-(t - at) / 0.006) : 0.0);
        // The tail starts at 0.6 under the third burst and takes over about 3 ms later, because it
        // fades with a 90 ms time constant instead of 6 ms.
        env = std::max(env, t >= 0.022 ? 0.6 * std::exp(-(t - 0.022) / 0.09) : 0.0);
        b[i] = static_cast<float>(1.8 * band.process(rng.bipolar()) * env);
    }
    return b;
}

// Metallic cluster of square waves plus noise, as the classic drum machines do it.
Buffer cymbal(uint64_t seed, double tau, double hpHz) {
    // Six time constants bring the decay down to about 0.25 percent. The 3 second cap matters only
    // for long sounds: the crash, with tau 0.9, would otherwise need 5.4 seconds.
    Buffer b(samplesFor(std::min(tau * 6.0, 3.0)));
    Rng rng(seed);
    const double freqs[] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    Osc osc[6];
    // Random start phases keep the six squares from all switching together on the first sample.
    for (Osc& o : osc) o.setPhase(rng.uniform());
    Biquad hp1, hp2;
    hp1.highpass(hpHz, 0.7);
    hp2.highpass(hpHz, 0.7);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double metal = 0.0;
        for (int k = 0; k < 6; ++k) metal += osc[k].square(freqs[k] * 1.7);
        double x = 0.12 * metal + rng.bipolar();
        // Two highpass filters in series cut the low end more steeply than one, which removes the
        // pitch of the squares and leaves their upper partials.
        b[i] = static_cast<float>(hp2.process(hp1.process(x)) * std::min(1.0, t / 0.0008) * std::exp(-t / tau));
    }
    return b;
}

// ---- Pitched voices ----

struct Voice {
    int saws = 2;
    double detuneCents = 7.0;
    double spread = 0.0;  // stereo width of the detuned saws
    double sub = 0.0;     // sine one octave down
    double square = 0.0;  // square at pitch
    // The filter opens to cutoff plus envCutoff at the start of a note, then falls back by envTau.
    // A bass note with cutoff 700 starts at 2100 Hz and is near 1215 Hz after 0.07 s.
    double cutoff = 1200.0, envCutoff = 0.0, envTau = 0.1, q = 0.9;
    double attack = 0.003, decay = 0.15, sustain = 0.8, release = 0.05;
    double vibrato = 0.0;  // semitones, fading in
};

// One note into a stereo buffer of its own (gate plus release).
Stereo renderVoice(const Voice& v, double midi, double gateSeconds, Rng& rng) {
    Stereo out;
    // The buffer runs four release times past the gate so the note can fade out, which means notes
    // overlap whatever follows. A pad with release 0.25 rings for up to a second into the next
    // bar.
    out.resize(samplesFor(gateSeconds + v.release * 4.0));
    double hz = noteHz(midi);
    std::vector<Osc> saws(static_cast<size_t>(v.saws));
    std::vector<double> ratio(saws.size()), gl(saws.size()), gr(saws.size());
    for (size_t k = 0; k < saws.size(); ++k) {
        // Spreads the saws evenly from -1 to 1, a position that sets both detune and pan. Five
        // saws give -1, -0.5, 0, 0.5 and 1. A single saw is treated apart because the formula
        // would divide by zero.
        double pos = saws.size() == 1 ? 0.0 : 2.0 * k / (saws.size() - 1) - 1.0;
        ratio[k] = std::pow(2.0, pos * v.detuneCents / 1200.0);
        double a = (pos * v.spread + 1.0) * kPi / 4.0;
        // Dividing by the number of saws keeps the level of a voice from growing as saws are
        // added.
        gl[k] = std::cos(a) * std::sqrt(2.0) / saws.size();
        gr[k] = std::sin(a) * std::sqrt(2.0) / saws.size();
        saws[k].setPhase(rng.uniform());
    }
    Osc subOsc, squareOsc;
    // Left and right carry different signals once the saws are spread, so each needs a filter with
    // its own state.
    Svf fl, fr;
    // Filter and envelope move at a control rate of 16 samples; plenty for these shapes.
    const size_t control = 16;
    double g = 0.0, env = 0.0, envStep = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        if (i % control == 0) {
            // The filter gain is held for the 16 samples of a block, while the envelope below is
            // interpolated, since steps in level would be easier to hear.
            g = Svf::gainFor(v.cutoff + v.envCutoff * std::exp(-t / v.envTau));
            env = adsr(t, gateSeconds, v.attack, v.decay, v.sustain, v.release);
            double nextEnv = adsr(t + static_cast<double>(control) / kSampleRate, gateSeconds, v.attack, v.decay,
                                  v.sustain, v.release);
            // Aims a straight line at the envelope's value one block ahead. The exact value is
            // read again at the next block, so rounding in the running sum cannot build up.
            envStep = (nextEnv - env) / control;
        }
        double bend = 1.0;
        if (v.vibrato > 0.0) {
            double depth = v.vibrato * smoothStep((t - 0.15) / 0.3);
            // Dividing by 12 turns semitones into octaves. The same factor bends the saws, sub and
            // square, so they stay in tune with each other.
            bend = std::pow(2.0, depth * std::sin(kTwoPi * 5.5 * t) / 12.0);
        }
        double l = 0.0, r = 0.0;
        for (size_t k = 0; k < saws.size(); ++k) {
            double s = saws[k].saw(hz * ratio[k] * bend);
            l += gl[k] * s;
            r += gr[k] * s;
        }
        // Sub and square go equally to both sides, so the low end stays centred however wide the
        // saws are.
        double mono = 0.0;
        if (v.sub > 0.0) mono += v.sub * subOsc.sine(hz * 0.5 * bend);
        if (v.square > 0.0) mono += v.square * squareOsc.square(hz * bend);
        out.left[i] = static_cast<float>(env * fl.processWith(l + mono, g, v.q).low);
        out.right[i] = static_cast<float>(env * fr.processWith(r + mono, g, v.q).low);
        env += envStep;
    }
    return out;
}

Voice bassVoice(double cutoff) {
    Voice v;
    v.saws = 2;
    v.detuneCents = 8.0;
    v.sub = 0.9;
    v.cutoff = cutoff;
    v.envCutoff = 1400.0;
    v.envTau = 0.07;
    v.q = 1.1;
    v.attack = 0.003;
    v.decay = 0.12;
    v.sustain = 0.75;
    v.release = 0.02;
    return v;
}

Voice padVoice(double cutoff) {
    Voice v;
    v.saws = 5;
    v.detuneCents = 14.0;
    v.spread = 0.8;
    v.cutoff = cutoff;
    v.q = 0.8;
    v.attack = 0.08;
    v.decay = 0.5;
    v.sustain = 0.85;
    v.release = 0.25;
    return v;
}

Voice stabVoice() {
    // Keeps the pad's five wide saws so stabs and pads sound related, and changes only the filter
    // sweep and the envelope.
    Voice v = padVoice(1600.0);
    v.envCutoff = 3500.0;
    v.envTau = 0.08;
    v.attack = 0.004;
    v.decay = 0.15;
    v.sustain = 0.6;
    v.release = 0.1;
    return v;
}

Voice pluckVoice() {
    Voice v;
    v.saws = 1;
    v.square = 0.5;
    v.cutoff = 500.0;
    v.envCutoff = 3500.0;
    v.envTau = 0.05;
    v.attack = 0.002;
    v.decay = 0.12;
    // With no sustain the note dies away by itself during the decay, even while the gate is open.
    v.sustain = 0.0;
    v.release = 0.08;
    return v;
}

Voice leadVoice() {
    Voice v;
    v.saws = 2;
    v.detuneCents = 6.0;
    v.spread = 0.3;
    v.square = 0.35;
    v.cutoff = 2600.0;
    v.envCutoff = 2500.0;
    v.envTau = 0.12;
    v.q = 1.0;
    v.attack = 0.006;
    v.decay = 0.25;
    v.sustain = 0.75;
    v.release = 0.09;
    v.vibrato = 0.22;
    return v;
}

// ---- The arrangement, bar by bar ----

class Composer {
public:
    explicit Composer(Bus& bus) : mBus(bus), mRng(2024) {
        mKick = kick();
        // Four takes of each short sound, differing only in their random seed, let quick repeats
        // avoid playing the identical noise twice in a row.
        for (int i = 0; i < 4; ++i) {
            mSnares.push_back(snare(1100 + i));
            mClaps.push_back(clap(1200 + i));
            mHats.push_back(cymbal(1300 + i, 0.028, 7000.0));
            mOpenHats.push_back(cymbal(1400 + i, 0.16, 6500.0));
        }
        mCrash = cymbal(1500, 0.9, 3500.0);
    }

    void bar(int n, const BarInfo& b) {
        size_t at = static_cast<size_t>(n) * kBar;
        drums(at, b);
        bass(at, b);
        harmony(at, b);
        lead(at, b);
        effects(at, b);
    }

    // Complete only after every bar has been composed, since drums() adds to it bar by bar. Read
    // it after the last call to bar().
    const std::vector<size_t>& kicks() const { return mKickTimes; }

private:
    // The bar argument is a sample offset, not a bar number. Whole steps land on exact sample
    // positions, and a fractional step is rounded down.
    size_t stepAt(size_t bar, double step) const { return bar + static_cast<size_t>(step * kStep); }

    void hit(const Buffer& s, size_t at, double gain, double pan, double send) {
        place(mBus.main, s, at, gain, pan);
        if (send > 0.0) place(mBus.reverb, s, at, gain * send, pan);
    }

    void drums(size_t at, const BarInfo& b) {
        bool last = b.index == b.bars - 1;
        // Kick: four on the floor, dropped out at the start of the break and before the chorus lands.
        std::vector<int> kicks = {0, 4, 8, 12};
        if (b.part == Part::Verse && b.index % 2 == 1) kicks.push_back(10);
        // The break brings the kick back in stages: none for two bars, two hits in the third, then
        // all four in the last.
        if (b.part == Part::Break)
            kicks = b.index < 2 ? std::vector<int>{} : (b.index == 2 ? std::vector<int>{0, 8} : kicks);
        // Leaves the second half of the bar without a kick, so the downbeat of the chorus hits
        // harder.
        if (b.part == Part::Build && last) kicks = {0, 4};
        for (int s : kicks) {
            hit(mKick, stepAt(at, s), 1.0, 0.0, 0.0);
            mKickTimes.push_back(stepAt(at, s));
        }

        // Snare on the backbeat; rolls into the chorus, fills at section ends.
        std::vector<std::pair<double, double>> snares;  // step, gain
        bool intro = b.part == Part::Intro && b.index < 2;
        if (!intro && b.part != Part::Build && b.part != Part::Break) snares = {{4, 1.0}, {12, 1.0}};
        if (b.part == Part::Break && b.index < 3) snares = {{12, 0.8}};
        if (b.part == Part::Build) {
            if (b.index < 2) snares = {{4, 1.0}, {12, 1.0}};
            int every = b.index == 2 ? 2 : 1;
            // One crescendo over two bars, first in eighths and then in sixteenths. Gain starts at
            // 0.35, reaches 0.675 at the start of the last bar and about 0.98 on its final step.
            if (b.index >= 2)
                for (int s = 0; s < 16; s += every) snares.push_back({s, 0.35 + 0.65 * (b.index - 2 + s / 16.0) / 2.0});
        }
        if (b.part == Part::Break && b.index == 3)
            for (int s = 8; s < 16; ++s) snares.push_back({s, 0.4 + 0.6 * (s - 8) / 8.0});
        if (last && (b.part == Part::Verse || b.part == Part::Chorus || b.part == Part::Outro))
            for (int s : {13, 14, 15}) snares.push_back({s, 0.55 + 0.15 * (s - 13)});
        int k = 0;
        // The counter cycles through the four takes in list order, so neighbouring hits of a roll
        // use different ones.
        for (auto [s, g] : snares) hit(mSnares[(k++) % 4], stepAt(at, s), 0.62 * g, 0.05, 0.25);

        if (b.part == Part::Chorus)
            for (int s : {4, 12}) hit(mClaps[(s / 4) % 4], stepAt(at, s), 0.35, -0.1, 0.3);

        // Hats: sixteenths with an accent off the beat; open hats lift the chorus.
        if (b.part != Part::Break || b.index == 3) {
            for (int s = 0; s < 16; ++s) {
                bool off = s % 4 == 2;
                double g = off ? 0.26 : (s % 2 == 0 ? 0.13 : 0.08);
                if (b.part == Part::Chorus && off) {
                    hit(mOpenHats[s % 4], stepAt(at, s), 0.16, 0.3, 0.1);
                    // The open hat replaces the closed one on this step instead of sounding on top
                    // of it.
                    continue;
                }
                if (b.part == Part::Intro && s % 2 == 1) continue;
                hit(mHats[s % 4], stepAt(at, s), g, 0.3, 0.05);
            }
        }

        bool sectionStart = b.index == 0 && (b.part == Part::Verse || b.part == Part::Chorus || b.part == Part::Outro);
        // The chorus also gets a crash at its halfway bar, where the melody starts over.
        if (sectionStart || (b.part == Part::Chorus && b.index == 4)) {
            place(mBus.main, mCrash, at, 0.3, -0.35);
            place(mBus.reverb, mCrash, at, 0.1, -0.35);
        }
    }

    void bass(size_t at, const BarInfo& b) {
        const ChordShape& c = kChords[b.chord];
        double cutoff = 700.0;
        // Opens the filter bar by bar, from 350 to 710 Hz over the four bars of these sections.
        if (b.part == Part::Intro || b.part == Part::Outro) cutoff = 350.0 + 120.0 * b.index;
        if (b.part == Part::Chorus) cutoff = 900.0;
        if (b.part == Part::Break) {
            // Long held roots under the breakdown.
            Stereo s = renderVoice(bassVoice(300.0), c.bass, 15.0 * kStepSeconds, mRng);
            placeStereo(mBus.main, s, at, 0.5);
            return;
        }
        // The last bar of the build doubles the bass to sixteenths, alongside the snare roll.
        bool sixteenths = b.part == Part::Build && b.index == b.bars - 1;
        int stride = sixteenths ? 1 : 2;
        for (int s = 0; s < 16; s += stride) {
            int note = c.bass;
            if (b.part == Part::Chorus && s % 4 == 2) note += 12;  // octave bounce on the offbeat
            if (b.part == Part::Verse && (s == 6 || s == 14) && b.index % 2 == 1) note += 12;
            // Even verse bars end on the fifth, odd ones on the octave: over Am, root 45 gives 52
            // or 57 on step 14.
            if (b.part == Part::Verse && s == 14 && b.index % 2 == 0) note += 7;
            // Stops each note 0.35 of a step early so repeated notes stay separate: 1.65 steps for
            // eighths and 0.65 for sixteenths.
            double gate = (stride - 0.35) * kStepSeconds;
            Stereo v = renderVoice(bassVoice(cutoff), note, gate, mRng);
            placeStereo(mBus.main, v, stepAt(at, s), s % 4 == 0 ? 0.55 : 0.48);
        }
    }

    void harmony(size_t at, const BarInfo& b) {
        const ChordShape& c = kChords[b.chord];
        bool pad = b.part == Part::Verse || b.part == Part::Build || b.part == Part::Break || b.part == Part::Chorus ||
                   (b.part == Part::Intro && b.index >= 2) || (b.part == Part::Outro && b.index < 2);
        if (pad) {
            double cutoff =
                b.part == Part::Chorus ? 2600.0 : (b.part == Part::Build ? 1200.0 + 500.0 * b.index : 1500.0);
            // The pad fades away over the first two outro bars, 0.2 then 0.13. The line below does
            // the reverse for the intro, 0.1 then 0.16.
            double gain = b.part == Part::Break ? 0.34 : (b.part == Part::Outro ? 0.2 - 0.07 * b.index : 0.22);
            if (b.part == Part::Intro) gain = 0.1 + 0.06 * (b.index - 2);
            for (int t : c.tones) {
                Stereo s = renderVoice(padVoice(cutoff), t, 16.0 * kStepSeconds - 0.02, mRng);
                placeStereo(mBus.pumped, s, at, gain);
                // This send bypasses the ducking, so the pad's reverb carries on while the dry pad
                // dips under the kick.
                placeStereo(mBus.reverb, s, at, gain * 0.35);
            }
        }
        if (b.part == Part::Chorus) {
            // Syncopated stabs push the chorus forward.
            const std::pair<int, int> stabs[] = {{0, 3}, {3, 3}, {6, 2}, {10, 2}, {12, 3}};
            for (auto [s, len] : stabs)
                for (int t : c.tones) {
                    Stereo v = renderVoice(stabVoice(), t + 12, len * kStepSeconds * 0.8, mRng);
                    placeStereo(mBus.pumped, v, stepAt(at, s), 0.2);
                    placeStereo(mBus.reverb, v, stepAt(at, s), 0.05);
                }
        }
        if (b.part == Part::Verse || b.part == Part::Build) {
            const int order[8] = {0, 1, 2, 3, 2, 1, 3, 1};
            for (int s = 0; s < 16; ++s) {
                int i = order[s % 8];
                int note = i == 3 ? c.tones[0] + 12 : c.tones[i] + 12;
                Stereo v = renderVoice(pluckVoice(), note, 0.6 * kStepSeconds, mRng);
                // Plucks are accented on the beat and held to 60 percent for the first two bars of
                // the first verse, so they enter gradually.
                double gain =
                    (s % 4 == 0 ? 0.2 : 0.14) * (b.part == Part::Verse && b.pass == 0 && b.index < 2 ? 0.6 : 1.0);
                placeStereo(mBus.pumped, v, stepAt(at, s), gain);
                placeStereo(mBus.echo, v, stepAt(at, s), gain * 0.5);
            }
        }
    }

    void playLine(size_t at, const std::vector<Note>& notes, double gain, int transpose, double echo, double reverb) {
        Voice v = leadVoice();
        for (const Note& n : notes) {
            // Holding each note for 92 percent of its length leaves a small gap, so repeated
            // pitches are heard as separate notes.
            Stereo s = renderVoice(v, n.midi + transpose, n.length * kStepSeconds * 0.92, mRng);
            placeStereo(mBus.main, s, stepAt(at, n.step), gain);
            placeStereo(mBus.echo, s, stepAt(at, n.step), gain * echo);
            placeStereo(mBus.reverb, s, stepAt(at, n.step), gain * reverb);
        }
    }

    void lead(size_t at, const BarInfo& b) {
        switch (b.part) {
            case Part::Verse:
                playLine(at, kVerseMelody[b.index], 0.4, 0, 0.35, 0.2);
                break;
            case Part::Chorus:
                playLine(at, kChorusMelody[b.index], 0.46, 0, 0.4, 0.25);
                // The second chorus adds the same melody an octave lower and quieter, which makes
                // it fuller than the first.
                if (b.pass == 1) playLine(at, kChorusMelody[b.index], 0.18, -12, 0.2, 0.15);
                break;
            case Part::Build:
                playLine(at, kBuildLine[b.index], 0.18 + 0.04 * b.index, 0, 0.3, 0.3);
                break;
            case Part::Break:
                playLine(at, kBreakLine[b.index], 0.16, 0, 0.5, 0.5);
                break;
            // Intro and outro have no lead line.
            default:
                break;
        }
    }

    void effects(size_t at, const BarInfo& b) {
        if (b.part != Part::Build && !(b.part == Part::Break && b.index == 3)) return;
        // Noise riser across the build (one bar in the break), sweeping up into the chorus.
        double length = b.part == Part::Build ? 4.0 : 1.0;
        double start = b.part == Part::Build ? b.index : 0.0;
        Stereo s;
        s.resize(kBar);
        Svf fl, fr;
        Rng& rng = mRng;
        for (size_t i = 0; i < kBar; ++i) {
            // Progress runs from 0 to 1 over the whole riser, not per bar. The build's second bar
            // starts at 0.25, so the sweep carries on across bar lines, while the break covers the
            // full range in one bar.
            double u = (start + static_cast<double>(i) / kBar) / length;
            // Sweeps by equal ratios so the rise sounds even: from 300 to 8000 Hz, passing about
            // 1550 Hz halfway.
            double cutoff = 300.0 * std::pow(8000.0 / 300.0, u);
            double env = 0.25 * u * u;
            s.left[i] = static_cast<float>(env * fl.process(rng.bipolar(), cutoff, 2.5).band);
            s.right[i] = static_cast<float>(env * fr.process(rng.bipolar(), cutoff, 2.5).band);
        }
        placeStereo(mBus.main, s, at, 0.9);
        placeStereo(mBus.reverb, s, at, 0.3);
    }

    Bus& mBus;
    Rng mRng;
    Buffer mKick, mCrash;
    std::vector<Buffer> mSnares, mClaps, mHats, mOpenHats;
    std::vector<size_t> mKickTimes;
};

// Pads and plucks duck under each kick: the pumping that makes it drive.
void pump(Stereo& s, const std::vector<size_t>& kicks, double depth) {
    // The dips are gathered in one gain curve before touching the audio, so kicks whose dips
    // overlap do not multiply together.
    std::vector<float> gain(s.size(), 1.0f);
    for (size_t k : kicks) {
        for (size_t i = 0; i < samplesFor(0.3) && k + i < gain.size(); ++i) {
            double t = static_cast<double>(i) / kSampleRate;
            // The 4 ms ramp into the dip avoids a click. With depth 0.55 the gain is about 0.47 at
            // its end, and back to about 0.98 when the 0.3 s window closes.
            double duck = depth * std::min(1.0, t / 0.004) * std::exp(-t / 0.09);
            // Where two dips overlap, the deeper one wins.
            gain[k + i] = static_cast<float>(std::min<double>(gain[k + i], 1.0 - duck));
        }
    }
    for (size_t i = 0; i < s.size(); ++i) {
        s.left[i] *= gain[i];
        s.right[i] *= gain[i];
    }
}

// Gentle knee: untouched below the knee, tanh-rounded above it, never past 1.
float softLimit(float x, float knee) {
    float a = std::fabs(x);
    if (a <= knee) return x;
    // Value and slope both match the straight part at the knee, so there is no audible corner. The
    // knee must be below 1, since 1 would divide by zero.
    float y = knee + (1.0f - knee) * std::tanh((a - knee) / (1.0f - knee));
    return x < 0 ? -y : y;
}

}  // namespace

Stereo renderMusic() {
    // Buses are longer than the loop so the ending can ring out in a straight line first. The
    // extra part is removed after folding.
    size_t total = kLength + samplesFor(kTailSeconds);
    Bus bus(total);
    Composer composer(bus);
    std::vector<BarInfo> bars = arrangement();
    for (size_t i = 0; i < bars.size(); ++i) composer.bar(static_cast<int>(i), bars[i]);

    // Has to run after all bars are composed, when the kick list is complete, and before this bus
    // is added to main, because ducking main would pull the drums down too.
    pump(bus.pumped, composer.kicks(), 0.55);
    placeStereo(bus.main, bus.pumped, 0, 1.0);
    // Dotted-eighth echo, the classic driving delay.
    addPingPong(bus.main, bus.echo, 3 * kStep, 0.38, 0.5, 4500.0);
    addStereoReverb(bus.main, bus.reverb, 0.84, 0.35, 0.9);

    Stereo& mix = bus.main;
    Biquad hl, hr;
    // Removes rumble and any constant offset, which would use up headroom without being heard. It
    // runs before the fold so that its own ringing is carried over the loop point as well.
    hl.highpass(28.0, 0.707);
    hr.highpass(28.0, 0.707);
    for (size_t i = 0; i < mix.size(); ++i) {
        mix.left[i] = static_cast<float>(hl.process(mix.left[i]));
        mix.right[i] = static_cast<float>(hr.process(mix.right[i]));
    }

    // Fold the tails of the ending over the start: the loop point becomes just another bar line.
    for (size_t i = kLength; i < total; ++i) {
        mix.left[i - kLength] += mix.left[i];
        mix.right[i - kLength] += mix.right[i];
    }
    mix.resize(kLength);

    // Measured after the fold, because the added tails can raise the peak at the start. One gain
    // for both channels keeps the stereo balance, and a silent mix is left as it is instead of
    // dividing by zero.
    double peak = std::max(peakOf(mix.left), peakOf(mix.right));
    // Pushes the peak to 1.15 on purpose, so the loudest moments go into the limiter. Such a peak
    // comes out at about 0.95, and the final 0.9 brings it to about 0.86.
    double gain = peak > 0.0 ? 1.15 / peak : 1.0;
    for (size_t i = 0; i < kLength; ++i) {
        mix.left[i] = softLimit(static_cast<float>(mix.left[i] * gain), 0.6f) * 0.9f;
        mix.right[i] = softLimit(static_cast<float>(mix.right[i] * gain), 0.6f) * 0.9f;
    }
    return mix;
}

}  // namespace soundgen
