// The generated effects and music: present, decodable, audible, sensibly long, seamless where
// the game loops them, and the same bytes when generated again.

#include <gtest/gtest.h>
#include <mpg123.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Asset paths come from a text list, get decoded into one interleaved float buffer, and are judged
// by plain measurements of loudness, peak, length and sample-to-sample steps. The fixture reloads
// that list before each of its tests and splits it into effects and tracks. Two decoders,
// vorbisfile for Ogg and mpg123 for MP3, fill the same Pcm structure, so the measuring helpers
// need not know the format. The generator tests instead run the built SoundGen binary through the
// shell, writing into a temporary directory named after the process.
const std::string kRoot = RALLOX2_RESOURCES_DIR;
const std::string kMusic = "music/Vevava_Zeva.mp3";

struct Pcm {
    int channels = 0;
    long rate = 0;
    std::vector<float> samples;  // interleaved

    // A frame is one sample per channel, so 88200 stereo samples are 44100 frames. An undecoded
    // Pcm has zero channels and reports no frames instead of dividing by zero.
    size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
    double seconds() const { return rate > 0 ? static_cast<double>(frames()) / rate : 0.0; }
    // Picks every channels-th sample starting at c: channel 1 of a stereo buffer takes samples 1,
    // 3, 5 and so on. The stride is the channel count, so it must be set before the call.
    std::vector<float> channel(int c) const {
        std::vector<float> out;
        for (size_t i = static_cast<size_t>(c); i < samples.size(); i += channels) out.push_back(samples[i]);
        return out;
    }
};

// The shared list wins when it sits beside the checkout; the copy in this folder keeps the
// test working anywhere else.
std::vector<std::string> listedSoundFiles() {
    const std::string candidates[] = {std::string(RALLOX2_SOURCE_DIR) + "/../shared/asset-files.txt",
                                      std::string(RALLOX2_SOURCE_DIR) + "/Tests/Assets/asset-files.txt"};
    for (const std::string& path : candidates) {
        std::ifstream in(path);
        if (!in) continue;
        std::vector<std::string> files;
        std::string line;
        while (std::getline(in, line)) {
            while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
            // Trailing whitespace is already gone here, so a list with CRLF line ends gives usable
            // paths. Searching backwards from position 0 can only match at the start, which makes
            // rfind a prefix test.
            if (line.rfind("ogg/", 0) == 0 || line.rfind("music/", 0) == 0) files.push_back(line);
        }
        // The first list that opens is the whole answer, even if it holds no sound entries; the
        // two lists are never merged.
        return files;
    }
    return {};
}

// Appends to pcm.samples, so callers pass a fresh Pcm. On false, the samples read before the error
// are still in it.
bool decodeOgg(const std::string& path, Pcm& pcm) {
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) return false;
    vorbis_info* info = ov_info(&vf, -1);
    pcm.channels = info->channels;
    pcm.rate = info->rate;
    int section = 0;
    float** data = nullptr;
    long n;
    // Vorbis hands out one array per channel, with n counted in frames. The inner loops weave them
    // into left, right, left, right order, which Pcm::channel relies on.
    while ((n = ov_read_float(&vf, &data, 4096, &section)) > 0)
        for (long i = 0; i < n; ++i)
            for (int c = 0; c < pcm.channels; ++c) pcm.samples.push_back(data[c][i]);
    // This also closes the file that ov_fopen opened.
    ov_clear(&vf);
    // Zero means the end of the stream was reached; a negative value means a read error and counts
    // as a failed decode.
    return n == 0;
}

bool decodeMp3(const std::string& path, Pcm& pcm) {
    // The static initialiser runs the library set-up once per process, on the first decode.
    static const int initialised = mpg123_init();
    (void)initialised;
    int err = MPG123_OK;
    mpg123_handle* h = mpg123_new(nullptr, &err);
    if (!h) return false;
    // Gapless decoding honours the encoder delay and padding, as a looping player must.
    mpg123_param(h, MPG123_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0.0);
    // Clearing the accepted formats and then allowing only 32-bit float makes the decoder deliver
    // data that the loop below can read as floats.
    mpg123_format_none(h);
    for (long rate : {22050L, 44100L, 48000L}) mpg123_format(h, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    bool ok = mpg123_open(h, path.c_str()) == MPG123_OK;
    int encoding = 0;
    ok = ok && mpg123_getformat(h, &pcm.rate, &pcm.channels, &encoding) == MPG123_OK && encoding == MPG123_ENC_FLOAT_32;
    std::vector<unsigned char> buf(65536);
    while (ok) {
        size_t done = 0;
        int r = mpg123_read(h, buf.data(), buf.size(), &done);
        const float* f = reinterpret_cast<const float*>(buf.data());
        // The samples are stored before the result code is looked at, because the final call can
        // report the end and still deliver data.
        pcm.samples.insert(pcm.samples.end(), f, f + done / sizeof(float));
        if (r == MPG123_DONE) break;
        // Any code other than OK, such as a format change in mid-track, ends the loop as a
        // failure. The handle is still closed and deleted below.
        ok = r == MPG123_OK;
    }
    mpg123_close(h);
    mpg123_delete(h);
    return ok;
}

double rmsOf(const std::vector<float>& x) {
    double s = 0.0;
    for (float v : x) s += static_cast<double>(v) * v;
    return x.empty() ? 0.0 : std::sqrt(s / x.size());
}

double peakOf(const std::vector<float>& x) {
    double p = 0.0;
    for (float v : x) p = std::max(p, static_cast<double>(std::fabs(v)));
    return p;
}

// How far the sound itself moves from one sample to the next, at the 99th percentile.
double typicalStep(const std::vector<float>& x) {
    std::vector<float> steps;
    for (size_t i = 1; i < x.size(); ++i) steps.push_back(std::fabs(x[i] - x[i - 1]));
    if (steps.empty()) return 0.0;
    // With 200 steps k is 198, the second largest, so one stray click in a sound does not raise
    // the limit for its seam. The index stays below the size for any non-empty list.
    size_t k = steps.size() * 99 / 100;
    std::nth_element(steps.begin(), steps.begin() + k, steps.end());
    return steps[k];
}

std::string baseName(const std::string& file) {
    return fs::path(file).stem().string();
}

std::vector<unsigned char> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SoundFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The loader keeps only ogg/ and music/ entries, so whatever is not an effect here is a
        // track.
        for (const std::string& f : listedSoundFiles()) (f.rfind("ogg/", 0) == 0 ? mEffects : mTracks).push_back(f);
        // Without this check an empty list would let the effects test pass without looking at a
        // single file.
        ASSERT_FALSE(mEffects.empty()) << "no ogg/ entries in the asset list";
        ASSERT_NE(std::find(mTracks.begin(), mTracks.end(), kMusic), mTracks.end());
    }

    std::vector<std::string> mEffects, mTracks;
};

}  // namespace

TEST_F(SoundFilesTest, EveryEffectDecodesAudiblyAtASensibleLength) {
    for (const std::string& file : mEffects) {
        SCOPED_TRACE(file);
        const std::string path = kRoot + "/" + file;
        ASSERT_TRUE(fs::exists(path));
        Pcm pcm;
        ASSERT_TRUE(decodeOgg(path, pcm));
        EXPECT_EQ(pcm.channels, 1);
        EXPECT_TRUE(pcm.rate == 44100 || pcm.rate == 22050) << pcm.rate;
        // Interface clicks are short; nothing else should drag on past a few seconds.
        bool click = baseName(file).rfind("click", 0) == 0;
        EXPECT_GE(pcm.seconds(), click ? 0.02 : 0.2);
        EXPECT_LE(pcm.seconds(), click ? 0.3 : 6.0);
        EXPECT_GT(rmsOf(pcm.samples), 0.02);
        EXPECT_GT(peakOf(pcm.samples), 0.2);
        // Decoded floats can overshoot full scale after lossy coding, and would clip on playback.
        EXPECT_LE(peakOf(pcm.samples), 1.0);
    }
}

TEST_F(SoundFilesTest, MusicIsAStereoTrackOfOneToTwoMinutesThatLoopsWithoutAJump) {
    Pcm pcm;
    ASSERT_TRUE(decodeMp3(kRoot + "/" + kMusic, pcm));
    EXPECT_EQ(pcm.channels, 2);
    EXPECT_EQ(pcm.rate, 44100);
    EXPECT_GE(pcm.seconds(), 60.0);
    EXPECT_LE(pcm.seconds(), 120.0);
    // The seam needs a first and a last sample, and typicalStep needs at least one difference to
    // measure.
    ASSERT_GT(pcm.frames(), 1u);
    for (int c = 0; c < pcm.channels; ++c) {
        SCOPED_TRACE(c);
        // Channels are measured apart because neighbours in the interleaved buffer belong to
        // different sides.
        std::vector<float> x = pcm.channel(c);
        EXPECT_GT(rmsOf(x), 0.05);
        EXPECT_LE(std::fabs(x.back() - x.front()), typicalStep(x));
    }
}

// The sounds the game plays looped, and the other idles that may be.
TEST_F(SoundFilesTest, LoopedEffectsJoinTheirEndToTheirStartWithoutAJump) {
    const char* looped[] = {"eng_v8_idle", "eng_v8_idle2", "eng_v8_idle_quiet", "eng_v8_idle_quiet2",
                            "hotrod_idle", "nitroboost2",  "tires_screech2",    "revchanginggears"};
    for (const char* name : looped) {
        SCOPED_TRACE(name);
        Pcm pcm;
        ASSERT_TRUE(decodeOgg(kRoot + "/ogg/" + name + ".ogg", pcm));
        ASSERT_GT(pcm.frames(), 1u);
        // The buffer is used without splitting, which relies on effects being mono, as the first
        // test checks.
        const std::vector<float>& x = pcm.samples;
        double seam = std::fabs(x.back() - x.front());
        EXPECT_LE(seam, typicalStep(x));
        // A noisy sound has large typical steps, so the seam is also tied to loudness: at a peak
        // of 0.5 it may be at most 0.05.
        EXPECT_LE(seam, 0.1 * peakOf(x));
    }
}

TEST_F(SoundFilesTest, GeneratingAgainGivesTheSameBytes) {
    const fs::path out = fs::temp_directory_path() / ("soundgen-again-" + std::to_string(::getpid()));
    // Leftovers from an earlier process with the same id must not pass for fresh output.
    fs::remove_all(out);
    const std::string tool = std::string(RALLOX2_BINARY_DIR) + "/Tools/SoundGen/SoundGen";
    const std::string cmd = "\"" + tool + "\" \"" + out.string() + "\" eng_v8_idle klirr car_crash music > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    for (const std::string& file :
         {std::string("ogg/eng_v8_idle.ogg"), std::string("ogg/klirr.ogg"), std::string("ogg/car_crash.ogg"), kMusic}) {
        SCOPED_TRACE(file);
        std::vector<unsigned char> again = readBytes((out / file).string());
        // A file that cannot be read comes back empty, so two unreadable files would otherwise
        // compare as equal.
        EXPECT_FALSE(again.empty());
        EXPECT_TRUE(again == readBytes(kRoot + "/" + file));
    }
    fs::remove_all(out);
}

// Stands outside the fixture because it needs no asset list.
TEST(SoundGenTool, RefusesAnUnknownSoundName) {
    const fs::path out = fs::temp_directory_path() / ("soundgen-unknown-" + std::to_string(::getpid()));
    const std::string tool = std::string(RALLOX2_BINARY_DIR) + "/Tools/SoundGen/SoundGen";
    const std::string cmd = "\"" + tool + "\" \"" + out.string() + "\" no_such_sound 2> /dev/null";
    EXPECT_NE(std::system(cmd.c_str()), 0);
    EXPECT_FALSE(fs::exists(out)) << "nothing is written for a refused run";
    fs::remove_all(out);
}
