// The OpenAL backend on a real device: OpenAL Soft's file-writing backend, set up through a
// configuration file of the test, records what the game plays. Each case runs in a child.
#include <chrono>
#include <thread>

#include "AudioTestSupport.h"
#include "DeviceTestSupport.h"
#include "NullAudioEngine.h"

using namespace audiotest;

namespace {

const std::string kTrack = "music/Vevava_Zeva.mp3";

// Waits in real time, because the device mixes and records on its own thread while the test
// sleeps.
void sleepSeconds(double s) {
    std::this_thread::sleep_for(std::chrono::duration<double>(s));
}

// Parent and child share only the paths: the child writes the recording while it plays, and the
// parent reads it once runInChild has waited for the child to end.
class OpenALDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = makeTempDir();
        // makeTempDir returns an empty name when it fails. A fatal failure in SetUp keeps the test
        // body from running, so no file is written to a path without a directory.
        ASSERT_FALSE(dir.empty());
        wavePath = dir + "/out.wav";
        confPath = dir + "/alsoft.conf";
    }

    // rmdir removes only an empty directory, so both files go first. Unlinking one that was never
    // made simply fails.
    void TearDown() override {
        ::unlink(wavePath.c_str());
        ::unlink(confPath.c_str());
        ::rmdir(dir.c_str());
    }

    // The stereo and 44100 set here are what the first test expects in the file's header, and
    // int16 is a format that readWave accepts.
    void writeWaveConfig() {
        ASSERT_TRUE(writeText(confPath,
                              "[general]\ndrivers=wave\nchannels=stereo\nsample-type=int16\nfrequency=44100\n"
                              "[wave]\nfile=" +
                                  wavePath + "\n"));
    }

    void requireResources(const std::vector<std::string>& names) {
        for (const std::string& n : names)
            if (!haveResource(n)) GTEST_SKIP() << n << " is not in " << resourcesDir() << " (SoundGen not built?)";
    }

    // In the child: points OpenAL at the test's configuration and the assets at the build's.
    void prepareChild() const {
        ::setenv("ALSOFT_CONF", confPath.c_str(), 1);
        // The fork gave the child its own copy of memory, so these changes to shared state do not
        // reach the parent and need no undoing.
        engine::FileUtils::getInstance().setAssetRoot(resourcesDir());
        engine::KeyValueStore::setShared(engine::createMemoryStore());
        // That copy may include a module made by an earlier test in the parent, so it is dropped
        // before the child makes its own.
        Audio::destroyAudio_FOR_TESTS();
    }

    // EXPECT is used because a fatal assertion cannot return from a function with a result. An
    // unreadable file yields a recording of 0 seconds, which the callers' length checks then
    // catch.
    WaveData recording() {
        WaveData w;
        EXPECT_TRUE(readWave(wavePath, w)) << "no readable wave file at " << wavePath;
        return w;
    }

    std::string dir, wavePath, confPath;
};

TEST_F(OpenALDeviceTest, AnEffectThroughTheAudioModuleIsHeard) {
    requireResources({"ogg/crunch.ogg"});
    writeWaveConfig();
    // The child reports by text, since a gtest failure recorded there would stay in the child's
    // memory and be lost.
    std::string err = runInChild([this]() -> std::string {
        prepareChild();
        std::unique_ptr<engine::AudioEngine> e = engine::createAudioEngine(false);
        // With no device createAudioEngine still returns an engine, the silent one, so the name is
        // what tells whether the device opened.
        if (std::string(e->backendName()) != "openal") return "the wave device did not open";
        engine::AudioEngine::setShared(std::move(e));
        initSounds(true);
        Audio::getAudio()->playSound(SOUND_CRUNCH);
        // playSound only queues the effect; it starts in a tick. Six ticks of 1/60 s give the
        // queue 0.1 s of game time for that.
        for (int i = 0; i < 6; ++i) Audio::getAudio()->playSoundsForThisFrame(1 / 60.0f);
        if (AUDIO_NS::lastEffectId[SOUND_CRUNCH] <= 0) return "the crunch did not start";
        sleepSeconds(0.8);
        engine::AudioEngine::setShared(nullptr);  // closing the device finishes the file
        return "";
    });
    ASSERT_EQ(err, "");
    WaveData w = recording();
    EXPECT_EQ(w.channels, 2);
    EXPECT_EQ(w.sampleRate, 44100);
    // The child sleeps for 0.8 s with the device open, so 0.5 s leaves room for a slow start.
    EXPECT_GT(w.seconds(), 0.5);
    EXPECT_GT(w.peak(0, w.seconds()), 0.05f) << "the recording is silent";
}

TEST_F(OpenALDeviceTest, TheMusicStreamsPastItsFirstBuffers) {
    requireResources({kTrack});
    writeWaveConfig();
    std::string err = runInChild([this]() -> std::string {
        prepareChild();
        std::unique_ptr<engine::AudioEngine> e = engine::createAudioEngine(false);
        if (std::string(e->backendName()) != "openal") return "the wave device did not open";
        engine::AudioEngine::setShared(std::move(e));
        Sound::initSoundsCommon(SOUNDS, AMOUNT_OF_SOUNDS, -1);
        Audio::getAudio()->playMusic(kTrack);
        sleepSeconds(2.0);
        std::string result;
        if (!Audio::getAudio()->isPlayingMusic()) result += "the music stopped by itself; ";
        // The logical state must change at once, so it is asked before any wait. Whether the sound
        // really ended is left to the recording.
        Audio::getAudio()->stopMusic();
        if (Audio::getAudio()->isPlayingMusic()) result += "the music still plays after stop; ";
        // Recording goes on through this tail. The parent examines only its last 0.25 s, which
        // leaves about as much for the music to die away.
        sleepSeconds(0.5);
        engine::AudioEngine::setShared(nullptr);
        return result;
    });
    ASSERT_EQ(err, "");
    WaveData w = recording();
    // The sleeps add up to 2.5 s. More than 2.0 s of recording also ensures that the window from
    // 1.2 to 1.9 s lies inside the file.
    ASSERT_GT(w.seconds(), 2.0);
    // The ring of buffers holds under a second; later music came from the streaming thread.
    EXPECT_GT(w.peak(1.2, 1.9), 0.02f) << "nothing was streamed after the first buffers";
    // Stopped half a second before the end: the tail is silent.
    EXPECT_LT(w.peak(w.seconds() - 0.25, w.seconds()), 0.001f) << "the music went on after stop";
}

TEST_F(OpenALDeviceTest, AStoppedLoopFallsSilentAndPausedEffectsResume) {
    requireResources({"ogg/eng_v8_idle.ogg"});
    writeWaveConfig();
    std::string err = runInChild([this]() -> std::string {
        prepareChild();
        std::unique_ptr<engine::AudioEngine> e = engine::createAudioEngine(false);
        if (std::string(e->backendName()) != "openal") return "the wave device did not open";
        // Through the engine directly: its own contract, without the queues.
        int id = e->playEffect("ogg/eng_v8_idle.ogg", true, 1.0f, 0.5f, 1.0f);
        if (id <= 0) return "the loop did not start";
        // The effect loops, so a sample running out cannot be mistaken for the pause or the stop.
        sleepSeconds(0.5);
        e->pauseAllEffects();
        sleepSeconds(0.5);
        e->resumeAllEffects();
        sleepSeconds(0.5);
        e->stopEffect(id);
        e->stopEffect(id);  // a second stop is harmless
        sleepSeconds(0.5);
        if (e->playEffect("ogg/no_such_sound.ogg", false, 1, 0, 1) != -1) return "a missing file played";
        // This engine was never made the shared one, so destroying it here is what closes the
        // device and completes the file.
        e.reset();
        return "";
    });
    ASSERT_EQ(err, "");
    WaveData w = recording();
    // Four sleeps of 0.5 s make about 2 s. Each phase thus spans some ten windows of 0.05 s, while
    // shape() drops runs shorter than four, so a brief dip or click does not add a letter. Peaks
    // between 0.001 and 0.02 count as neither sound nor silence.
    ASSERT_GT(w.seconds(), 1.5);
    // The device thread mixes on its own clock, so a loaded machine shifts where each change
    // lands; what must hold is the order: heard, silent while paused, heard again, silent after
    // the stop — each span at least a fifth of a second.
    EXPECT_EQ(w.shape(0.05, 0.02f, 0.001f, 4), "LSLS");
}

TEST_F(OpenALDeviceTest, WithoutADeviceTheGameRunsSilentAndSaysSoOnce) {
    // A driver name that OpenAL Soft does not know leaves it no device to open.
    ASSERT_TRUE(writeText(confPath, "[general]\ndrivers=no-such-driver\n"));
    std::string err = runInChild([this]() -> std::string {
        prepareChild();
        std::vector<std::string> lines;
        // Installed before the engine is made, because the message under test is logged while the
        // backend is chosen. It is not put back: runInChild leaves through _exit as soon as the
        // body has returned.
        engine::setLogSink([&lines](engine::LogPriority, const std::string& l) { lines.push_back(l); });
        std::unique_ptr<engine::AudioEngine> e = engine::createAudioEngine(false);
        std::string result;
        if (std::string(e->backendName()) != "null") result += "a device opened; ";
        engine::AudioEngine::setShared(std::move(e));
        // The game goes on as usual.
        initSounds(true);
        Audio* a = Audio::getAudio();
        a->playMusic(kTrack);
        for (int i = 0; i < 10; ++i) {
            a->playSound(SOUND_CLICK1);
            a->playSoundsForThisFrame(1 / 60.0f);
        }
        if (!a->isPlayingMusic()) result += "the silent music does not count as playing; ";
        // The silent backend hands out ids above 0 too, so the module's bookkeeping works as it
        // does with a device.
        if (AUDIO_NS::lastEffectId[SOUND_CLICK1] <= 0) result += "the silent effect got no id; ";
        int said = 0, aboutDevices = 0;
        // The expected message itself contains "device", so a count of one for both means that no
        // other line mentioned devices.
        for (const std::string& l : lines) {
            if (l == "no audio device: the game runs silent") ++said;
            if (l.find("device") != std::string::npos) ++aboutDevices;
        }
        if (said != 1) result += "said " + std::to_string(said) + " times that there is no device; ";
        if (aboutDevices != 1) result += std::to_string(aboutDevices) + " log lines about devices; ";
        engine::AudioEngine::setShared(nullptr);
        return result;
    });
    EXPECT_EQ(err, "");
}

TEST(AudioEngineChoice, MuteNeverOpensADevice) {
    std::vector<std::string> lines;
    engine::LogSink previous =
        engine::setLogSink([&lines](engine::LogPriority, const std::string& l) { lines.push_back(l); });
    std::unique_ptr<engine::AudioEngine> e = engine::createAudioEngine(true);
    // Put back before the checks, since a failing ASSERT returns at once and would leave a sink
    // that refers to the destroyed vector.
    engine::setLogSink(previous);
    EXPECT_STREQ(e->backendName(), "null");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("muted"), std::string::npos);
}

TEST(AudioEngineChoice, SharedFallsBackToTheSilentBackend) {
    // Emptying the slot makes shared() supply its fallback. The second call must return the same
    // object, or state set through one call would be missing in the next.
    engine::AudioEngine::setShared(nullptr);
    engine::AudioEngine* e = engine::AudioEngine::shared();
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->backendName(), "null");
    EXPECT_EQ(engine::AudioEngine::shared(), e);
    engine::AudioEngine::setShared(nullptr);
}

// The silent backend must answer as if it played: ids above 0 that rise, and a playing flag that
// drops on pause and returns on resume.
TEST(NullAudioEngine, KeepsTheLogicalState) {
    engine::NullAudioEngine e;
    int a = e.playEffect("ogg/x.ogg", false, 1, 0, 1);
    int b = e.playEffect("ogg/x.ogg", true, 1, 0, 1);
    EXPECT_GT(a, 0);
    EXPECT_GT(b, a);
    EXPECT_FALSE(e.isBackgroundMusicPlaying());
    e.playBackgroundMusic("m.mp3", true);
    EXPECT_TRUE(e.isBackgroundMusicPlaying());
    e.pauseBackgroundMusic();
    EXPECT_FALSE(e.isBackgroundMusicPlaying());
    e.resumeBackgroundMusic();
    EXPECT_TRUE(e.isBackgroundMusicPlaying());
    e.stopBackgroundMusic();
    e.resumeBackgroundMusic();  // a stopped track does not resume
    EXPECT_FALSE(e.isBackgroundMusicPlaying());
}

}  // namespace
