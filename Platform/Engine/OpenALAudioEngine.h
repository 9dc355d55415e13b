#pragma once
// The sound service on an OpenAL device: effects are decoded whole into buffers and played on a
// small pool of sources; the music is decoded piece by piece into a ring of buffers that a
// background thread keeps filled. One mutex guards every OpenAL call and all state, so the
// thread and the main thread never race; the thread calls nothing outside this class.
#include <AL/al.h>
#include <AL/alc.h>

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "AudioDecoder.h"
#include "AudioEngine.h"

namespace engine {

class OpenALAudioEngine : public AudioEngine {
public:
    // Opens the default output device; null when none opens (a half-opened device is logged).
    static std::unique_ptr<OpenALAudioEngine> open();
    ~OpenALAudioEngine() override;

    const char* backendName() const override { return "openal"; }

    bool preloadEffect(const std::string& file) override;
    void unloadEffect(const std::string& file) override;
    int playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(int id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;

    bool preloadBackgroundMusic(const std::string& file) override;
    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() override;

private:
    OpenALAudioEngine(ALCdevice* device, ALCcontext* context);

    struct Voice {
        ALuint source = 0;
        int id = 0;  // 0 when the voice plays nothing we handed out
        std::string file;
        bool loop = false;
        bool pausedByAll = false;
        uint64_t startOrder = 0;
    };
    enum class MusicState { Stopped, Playing, Paused };

    // All of these expect mMutex held.
    bool loadEffectLocked(const std::string& file, ALuint& buffer);
    Voice* freeVoiceLocked();
    bool loadMusicLocked(const std::string& file);
    void rewindMusicLocked();
    bool fillMusicBufferLocked(ALuint buffer);
    void serviceMusicLocked();

    void streamLoop();

    ALCdevice* mDevice = nullptr;
    ALCcontext* mContext = nullptr;

    std::mutex mMutex;
    std::map<std::string, ALuint> mEffectBuffers;
    std::set<std::string> mUnplayableEffects;  // logged once, not read again
    std::vector<Voice> mVoices;
    int mNextId = 1;
    uint64_t mStartCounter = 0;

    std::string mMusicFile;
    std::unique_ptr<AudioDecoder> mMusicDecoder;
    ALuint mMusicSource = 0;
    std::vector<ALuint> mMusicBuffers;
    std::vector<int16_t> mMusicScratch;
    MusicState mMusicState = MusicState::Stopped;
    bool mMusicLoop = false;
    bool mMusicAtEnd = false;  // an unlooped track has handed out its last samples

    std::condition_variable mWake;
    bool mQuit = false;
    std::thread mStreamer;
};

}  // namespace engine
