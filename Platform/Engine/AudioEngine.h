#pragma once
// The sound service: short effects mixed on top of each other and one streamed music track.
// File names are asset names, looked up through FileUtils. Backends: OpenAL and null; the host
// picks one and installs it with setShared(). Main thread only.
#include <memory>
#include <string>

namespace engine {

class AudioEngine {
public:
    virtual ~AudioEngine();

    // Short name of the backend, for logs ("openal", "null").
    virtual const char* backendName() const = 0;

    // Decodes an effect file and keeps it ready; false when it cannot be read or decoded.
    virtual bool preloadEffect(const std::string& file) = 0;
    // Stops every voice playing the file and frees its data.
    virtual void unloadEffect(const std::string& file) = 0;
    // Starts an effect (loading it first when needed). pitch 1 is unchanged, pan -1..1 left to
    // right, gain 1 is full volume. Returns a positive id, or -1 when it cannot be played.
    virtual int playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) = 0;
    // Ids that are not playing (0, -1, finished ones) are ignored.
    virtual void stopEffect(int id) = 0;
    // Pauses every playing effect; resume starts again only those this paused.
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;

    // Opens the music file so a later play starts without reading it; false when unusable.
    virtual bool preloadBackgroundMusic(const std::string& file) = 0;
    // Starts the track from its beginning, replacing any other track.
    virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
    // Stops and rewinds the track, keeping its data for the next play.
    virtual void stopBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    // True while the track plays (not when paused, stopped or at the end of an unlooped track).
    virtual bool isBackgroundMusicPlaying() = 0;

    // The process-wide service. When none was installed, a null backend is installed.
    static AudioEngine* shared();
    // Replaces (and destroys) the current service; null uninstalls it.
    static void setShared(std::unique_ptr<AudioEngine> engine);
};

// The host's choice: the null backend when mute, else OpenAL on the default device, falling back
// to the null backend with one log line when no device opens. Never null.
std::unique_ptr<AudioEngine> createAudioEngine(bool mute);

}  // namespace engine
