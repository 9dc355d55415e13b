#pragma once
// The silent backend, for --mute, machines without a sound device and tests. It keeps the
// logical state (ids, whether the music plays) so the game behaves as it does with sound.
#include <string>

#include "AudioEngine.h"

namespace engine {

class NullAudioEngine : public AudioEngine {
public:
    const char* backendName() const override { return "null"; }

    bool preloadEffect(const std::string& file) override;
    void unloadEffect(const std::string& file) override;
    int playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(int id) override;
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void stopAllEffects() override {}

    bool preloadBackgroundMusic(const std::string& file) override;
    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() override { return mMusicState == MusicState::Playing; }

private:
    enum class MusicState { Stopped, Playing, Paused };
    int mNextId = 1;
    MusicState mMusicState = MusicState::Stopped;
};

}  // namespace engine
