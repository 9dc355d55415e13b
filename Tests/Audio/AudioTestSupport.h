/*
 * Swaps a recording engine and a counting store in for the shared ones, drives the audio module
 * frame by frame, and lets tests compare the log of engine calls with what they expect. SetUp
 * hands ownership of both fakes to the shared slots and keeps raw pointers, which are good only
 * until TearDown empties those slots. The module itself is made on first use through audio(),
 * after the fakes are in place. frames() ticks the module and reads the growth of the engine's
 * log, while assertion reports and log lines are gathered in vectors beside it.
 */
#pragma once
// A sound service that records what the audio module asks of it, a store that counts its
// flushes, and a fixture that gives each test a fresh audio module over both.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Audio.h"
#include "AudioEngine.h"
#include "AudioManager.h"
#include "KeyValueStore.h"
#include "Log.h"
#include "Platform.h"
#include "Sound.h"
#include "SoundEnum.h"

namespace audiotest {

// One logged call. Fields that an operation does not use keep their defaults, so a stopEffect
// entry has an empty file and a playMusic entry has id 0.
struct EngineCall {
    std::string op;  // "playEffect", "stopEffect", "playMusic", ...
    std::string file;
    bool loop = false;
    float pitch = 0, pan = 0, gain = 0;
    // For playEffect this is the id handed back, for stopEffect the id asked for.
    int id = 0;
};

class RecordingAudioEngine : public engine::AudioEngine {
public:
    const char* backendName() const override { return "recording"; }

    bool preloadEffect(const std::string& file) override { return note("preloadEffect", file); }
    void unloadEffect(const std::string& file) override { note("unloadEffect", file); }
    int playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override {
        // The entry takes the id before the counter moves, so with the default the first play
        // returns 1 and the second 2. A value of 0 or below does not advance and is returned by
        // each later play too; such a failed play is still logged.
        EngineCall c{"playEffect", file, loop, pitch, pan, gain, nextPlayResult};
        if (nextPlayResult > 0) ++nextPlayResult;
        calls.push_back(c);
        return c.id;
    }
    void stopEffect(int id) override {
        EngineCall c;
        c.op = "stopEffect";
        c.id = id;
        calls.push_back(c);
    }
    void pauseAllEffects() override { note("pauseAllEffects"); }
    void resumeAllEffects() override { note("resumeAllEffects"); }
    void stopAllEffects() override { note("stopAllEffects"); }

    bool preloadBackgroundMusic(const std::string& file) override { return note("preloadMusic", file); }
    void playBackgroundMusic(const std::string& file, bool loop) override {
        EngineCall c;
        c.op = "playMusic";
        c.file = file;
        c.loop = loop;
        calls.push_back(c);
        musicPlaying = true;
    }
    void stopBackgroundMusic() override {
        note("stopMusic");
        musicPlaying = false;
    }
    // Pause and resume are only logged. musicPlaying keeps its value, so paused music still counts
    // as playing here, unlike in NullAudioEngine.
    void pauseBackgroundMusic() override { note("pauseMusic"); }
    void resumeBackgroundMusic() override { note("resumeMusic"); }
    bool isBackgroundMusicPlaying() override { return musicPlaying; }

    // Returns copies in call order, so a result stays valid when later calls grow the log.
    std::vector<EngineCall> callsOf(const std::string& op) const {
        std::vector<EngineCall> out;
        for (const EngineCall& c : calls)
            if (c.op == op) out.push_back(c);
        return out;
    }
    // Joins operation and file, as in "preloadEffect ogg/a.ogg"; a call without a file gives the
    // bare operation.
    std::vector<std::string> ops() const {
        std::vector<std::string> out;
        for (const EngineCall& c : calls) out.push_back(c.op + (c.file.empty() ? "" : " " + c.file));
        return out;
    }

    std::vector<EngineCall> calls;
    int nextPlayResult = 1;  // ids count up from here; -1 makes every play fail
    bool musicPlaying = false;

private:
    // Logs a call that has at most a file to remember. The fixed true is what makes both preloads
    // report success.
    bool note(const std::string& op, const std::string& file = "") {
        EngineCall c;
        c.op = op;
        c.file = file;
        calls.push_back(c);
        return true;
    }
};

// The in-memory store, counting flushes.
class CountingStore : public engine::KeyValueStore {
public:
    int getInteger(const std::string& k, int d) override { return mStore->getInteger(k, d); }
    bool getBool(const std::string& k, bool d) override { return mStore->getBool(k, d); }
    float getFloat(const std::string& k, float d) override { return mStore->getFloat(k, d); }
    std::string getString(const std::string& k, const std::string& d) override { return mStore->getString(k, d); }
    bool hasKey(const std::string& k) override { return mStore->hasKey(k); }
    void setInteger(const std::string& k, int v) override { mStore->setInteger(k, v); }
    void setBool(const std::string& k, bool v) override { mStore->setBool(k, v); }
    void setFloat(const std::string& k, float v) override { mStore->setFloat(k, v); }
    void setString(const std::string& k, const std::string& v) override { mStore->setString(k, v); }
    void removeKey(const std::string& k) override { mStore->removeKey(k); }
    bool flush() override {
        // Counted before forwarding, so a flush that fails counts as well.
        ++flushes;
        return mStore->flush();
    }
    bool beginTransaction() override { return mStore->beginTransaction(); }
    bool commitTransaction() override { return mStore->commitTransaction(); }
    void rollbackTransaction() override { mStore->rollbackTransaction(); }

    int flushes = 0;

private:
    std::unique_ptr<engine::KeyValueStore> mStore = engine::createMemoryStore();
};

// Frames of 1/64 s add up exactly in floats, so spacing comparisons land where arithmetic says.
constexpr float kFrame = 1.0f / 64.0f;

class AudioFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The old module goes first, so none is alive while the table, store and engine under it
        // are exchanged.
        Audio::destroyAudio_FOR_TESTS();
        // An amount of -1 means that the whole table is to be preloaded.
        Sound::initSoundsCommon(SOUNDS, AMOUNT_OF_SOUNDS, -1);
        // This spacing is a global that a test may change, so it is set at both ends. It lies
        // between three frames of kFrame (0.046875) and four (0.0625).
        AUDIO_NS::TIME_BETWEEN_SOUNDS_ON_ANDROID = 0.05f;
        engine::Platform::setDeviceModel("");
        auto s = std::make_unique<CountingStore>();
        // Read before the move, which leaves s null.
        store = s.get();
        engine::KeyValueStore::setShared(std::move(s));
        auto e = std::make_unique<RecordingAudioEngine>();
        platform = e.get();
        engine::AudioEngine::setShared(std::move(e));
        previousListener =
            engine::setReportListener([this](const engine::AssertionReport& r) { reports.push_back(r.message); });
        previousSink =
            engine::setLogSink([this](engine::LogPriority, const std::string& line) { logLines.push_back(line); });
    }

    void TearDown() override {
        // Again the module first, so that it does not outlive the engine and store it used.
        Audio::destroyAudio_FOR_TESTS();
        engine::AudioEngine::setShared(nullptr);
        engine::KeyValueStore::setShared(nullptr);
        engine::Platform::setDeviceModel("");
        AUDIO_NS::TIME_BETWEEN_SOUNDS_ON_ANDROID = 0.05f;
        // The listener and the sink installed by SetUp capture this fixture, so the previous ones
        // must be back before it is destroyed.
        engine::setReportListener(previousListener);
        engine::setLogSink(previousSink);
    }

    Audio* audio() { return Audio::getAudio(); }
    AudioManagerVariables* queues() { return audio()->getAudioManager()->getVariables(); }

    // Runs n frames of dt and returns the files started, one entry per frame ("" for none).
    std::vector<std::string> frames(int n, float dt = kFrame) {
        std::vector<std::string> started;
        for (int i = 0; i < n; ++i) {
            // The log is counted before and after the tick, and one more entry means that its last
            // file started in this frame. A play that the engine refused is logged too, so it also
            // shows up as started.
            size_t before = platform->callsOf("playEffect").size();
            audio()->playSoundsForThisFrame(dt);
            std::vector<EngineCall> plays = platform->callsOf("playEffect");
            EXPECT_LE(plays.size(), before + 1) << "more than one effect started in a frame";
            started.push_back(plays.size() > before ? plays.back().file : std::string());
        }
        return started;
    }
    // Frames with nothing queued, so the last start lies well back.
    void idle() { frames(20); }

    // The frame numbers (from 0) in which something started.
    static std::vector<int> startFrames(const std::vector<std::string>& perFrame) {
        // For example {"", "a", "", "b"} gives {1, 3}.
        std::vector<int> out;
        for (size_t i = 0; i < perFrame.size(); ++i)
            if (!perFrame[i].empty()) out.push_back(static_cast<int>(i));
        return out;
    }
    static std::vector<std::string> startedFiles(const std::vector<std::string>& perFrame) {
        std::vector<std::string> out;
        for (const std::string& f : perFrame)
            if (!f.empty()) out.push_back(f);
        return out;
    }
    // Counts lines, not occurrences: a line that holds the text twice adds one.
    int countLog(const std::string& text) const {
        int n = 0;
        for (const std::string& l : logLines)
            if (l.find(text) != std::string::npos) ++n;
        return n;
    }

    RecordingAudioEngine* platform = nullptr;
    CountingStore* store = nullptr;
    // Both vectors fill from the end of SetUp on; messages from the set-up calls before that are
    // not in them.
    std::vector<std::string> reports;
    std::vector<std::string> logLines;

private:
    engine::ReportListener previousListener;
    engine::LogSink previousSink;
};

// Indexes the table directly without a range check, so e must be a real row.
inline std::string fileOf(SoundEnum e) {
    return SOUNDS[e].file;
}

}  // namespace audiotest
