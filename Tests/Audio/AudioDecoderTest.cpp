// Decoding the game's sound files, and surviving files that are not what they claim.
#include <gtest/gtest.h>

#include <random>

#include "AudioDecoder.h"
#include "DeviceTestSupport.h"
#include "Log.h"
#include "Sound.h"
#include "SoundEnum.h"

using namespace audiotest;

namespace {

// Gives back the whole file as bytes. The callers check haveResource first and skip the test when
// the file is absent, so what they decode is the content of a file that is there.
std::vector<uint8_t> resourceBytes(const std::string& name) {
    std::vector<uint8_t> b;
    engine::readWholeFile(resourcesDir() + "/" + name, b);
    return b;
}

// Decoder faults are logged; keep them out of the test output.
class QuietLog {
public:
    // setLogSink hands back the sink it replaces. The destructor puts that one back, also when an
    // ASSERT leaves the test early, so later tests log as before.
    QuietLog() : mPrevious(engine::setLogSink([](engine::LogPriority, const std::string&) {})) {}
    ~QuietLog() { engine::setLogSink(mPrevious); }

private:
    engine::LogSink mPrevious;
};

TEST(AudioDecoder, EveryEffectOfTheTableDecodes) {
    for (const Sound& s : SOUNDS) {
        // GTEST_SKIP returns from the test body, so the first missing file ends the whole loop and
        // the rest of the table goes unchecked in that run.
        if (!haveResource(s.file)) GTEST_SKIP() << s.file << " is not in " << resourcesDir();
        engine::PcmSound pcm;
        ASSERT_TRUE(engine::decodeWholeSound(resourceBytes(s.file), s.file, pcm)) << s.file;
        EXPECT_TRUE(pcm.channels == 1 || pcm.channels == 2) << s.file;
        EXPECT_GE(pcm.sampleRate, 8000) << s.file;
        // The division is on integers: at 44100 Hz it gives 441, so a sound needs at least 442
        // frames to pass.
        EXPECT_GT(pcm.frames(), static_cast<size_t>(pcm.sampleRate) / 100) << s.file << " is shorter than 10 ms";
    }
}

struct StreamCase {
    const char* file;
};

class DecoderRewindTest : public ::testing::TestWithParam<StreamCase> {};

TEST_P(DecoderRewindTest, RewindGivesTheSameSamplesAgain) {
    const std::string name = GetParam().file;
    if (!haveResource(name)) GTEST_SKIP() << name << " is not in " << resourcesDir();
    std::unique_ptr<engine::AudioDecoder> d = engine::AudioDecoder::open(resourceBytes(name), name);
    ASSERT_NE(d, nullptr);
    const size_t frames = 3000;
    // read counts in frames but writes interleaved samples, so the buffers hold frames times
    // channels: 6000 values for a stereo file.
    std::vector<int16_t> first(frames * static_cast<size_t>(d->channels())), again(first.size());
    ASSERT_EQ(d->read(first.data(), frames), frames);
    // This read moves the decoder on from frame 3000 and fills again with other samples. The
    // comparison at the end therefore depends on what is read after rewind.
    size_t later = d->read(again.data(), frames);
    EXPECT_EQ(later, frames);
    ASSERT_TRUE(d->rewind());
    ASSERT_EQ(d->read(again.data(), frames), frames);
    EXPECT_EQ(first, again);
}

INSTANTIATE_TEST_SUITE_P(Formats, DecoderRewindTest,
                         ::testing::Values(StreamCase{"music/Vevava_Zeva.mp3"}, StreamCase{"ogg/eng_v8_idle.ogg"}));

TEST(AudioDecoder, StreamedMusicReachesItsEnd) {
    const std::string name = "music/Vevava_Zeva.mp3";
    if (!haveResource(name)) GTEST_SKIP() << name << " is not in " << resourcesDir();
    std::unique_ptr<engine::AudioDecoder> d = engine::AudioDecoder::open(resourceBytes(name), name);
    ASSERT_NE(d, nullptr);
    std::vector<int16_t> buf(8192 * static_cast<size_t>(d->channels()));
    size_t total = 0;
    // A return of 0 marks the end of the stream. The last block may be shorter than 8192 frames,
    // so the returned counts are added up rather than the blocks.
    for (size_t n; (n = d->read(buf.data(), 8192)) > 0;) total += n;
    double seconds = static_cast<double>(total) / d->sampleRate();
    EXPECT_GT(seconds, 30.0);
    EXPECT_LT(seconds, 600.0);
    // The end has to be stable: asking again after the 0 that ended the loop gives 0 once more.
    EXPECT_EQ(d->read(buf.data(), 8192), 0u) << "more samples after the end";
}

// The fixed seed makes a failure repeatable, as the standard defines the output of mt19937
// exactly. Each call yields 32 bits, of which the low eight are kept.
std::vector<uint8_t> randomBytes(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::vector<uint8_t> b(n);
    for (uint8_t& x : b) x = static_cast<uint8_t>(gen());
    return b;
}

std::vector<uint8_t> withPrefix(const char* prefix, std::vector<uint8_t> rest) {
    // strlen leaves out the terminating zero, so "ID3\x03" adds exactly four bytes. A prefix with
    // a zero inside would be cut off there.
    std::vector<uint8_t> b(prefix, prefix + std::strlen(prefix));
    b.insert(b.end(), rest.begin(), rest.end());
    return b;
}

TEST(AudioDecoder, BytesThatAreNoSoundAreRefused) {
    QuietLog quiet;
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"empty", {}},
        {"ogg magic then zeros", withPrefix("OggS", std::vector<uint8_t>(4000, 0))},
        {"ogg magic then noise", withPrefix("OggS", randomBytes(4000, 1))},
        {"id3 tag then noise", withPrefix("ID3\x03", randomBytes(4000, 2))},
        {"text", withPrefix("this is not a sound file at all", {})},
    };
    for (const auto& c : cases) {
        engine::PcmSound pcm;
        EXPECT_FALSE(engine::decodeWholeSound(c.second, c.first, pcm)) << c.first;
        // A refused input must also leave no samples behind, so a caller cannot pick up half a
        // decoded sound.
        EXPECT_TRUE(pcm.samples.empty()) << c.first;
    }
}

TEST(AudioDecoder, DamagedRealFilesNeverCrash) {
    QuietLog quiet;
    for (const std::string name : {"ogg/crunch.ogg", "music/Vevava_Zeva.mp3"}) {
        if (!haveResource(name)) GTEST_SKIP() << name << " is not in " << resourcesDir();
        std::vector<uint8_t> whole = resourceBytes(name);
        engine::PcmSound full;
        // The undamaged file sets the limits for the damaged copies, so nothing below makes sense
        // if it does not decode.
        ASSERT_TRUE(engine::decodeWholeSound(whole, name, full)) << name;
        // Cut short, and with bytes flipped through the middle: whatever decodes is at most
        // as long as the whole file, in the same layout.
        std::vector<std::vector<uint8_t>> damaged;
        damaged.emplace_back(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 3));
        // The min keeps the end iterator inside the vector for a file shorter than 300 bytes.
        damaged.emplace_back(whole.begin(), whole.begin() + static_cast<long>(std::min<size_t>(whole.size(), 300)));
        std::vector<uint8_t> flipped = whole;
        std::mt19937 gen(5);
        // The first quarter stays intact, so the start of the file still looks right and the
        // damage is met later on. Steps run from 1 to 97 bytes, and XOR with a non-zero value
        // changes each byte it touches.
        for (size_t i = flipped.size() / 4; i < flipped.size(); i += 1 + gen() % 97) flipped[i] ^= 0x5A;
        damaged.push_back(flipped);
        for (size_t i = 0; i < damaged.size(); ++i) {
            engine::PcmSound pcm;
            // Refusing a damaged file is a valid outcome. The checks below apply just to those
            // that still decode.
            if (!engine::decodeWholeSound(damaged[i], name, pcm)) continue;
            EXPECT_EQ(pcm.channels, full.channels) << name << " case " << i;
            // One second of extra frames is tolerated, for instance 44100 frames at 44100 Hz.
            EXPECT_LE(pcm.frames(), full.frames() + static_cast<size_t>(full.sampleRate)) << name << " case " << i;
        }
    }
}

}  // namespace
