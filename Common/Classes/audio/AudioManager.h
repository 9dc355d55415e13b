#pragma once
// The switches, the request queues and the pacing of sound effects, over the engine's audio
// service. Effects start only in the frame step, at most one a frame. Main thread only.
#include <string>
#include <vector>

#include "AudioManagerVariables.h"
#include "SoundEnum.h"
#include "SoundWithVolume.h"

namespace AUDIO_NS {
extern const char* const MUSIC_ENABLED_USERDEFAULT;  // "a_music"
extern const char* const SOUND_ENABLED_USERDEFAULT;  // "a_sound"
extern const char* const TTS_ENABLED_USERDEFAULT;    // "a_tts"

// Least time between two effects started from the queues; raised for good on slow devices.
extern float TIME_BETWEEN_SOUNDS_ON_ANDROID;
constexpr float TIME_BETWEEN_SOUNDS_ON_SGS2 = 0.125f;
// The device model of the slow class.
extern const char* const SLOW_DEVICE_MODEL;

// The engine's id of the effect last started, per SoundEnum value (0: never started).
extern std::vector<int> lastEffectId;
}  // namespace AUDIO_NS

class AudioManager {
public:
    AudioManager();
    ~AudioManager();
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

    void playSound(SoundEnum e, float gain, float pitch, bool loop);
    void playSoundWithDelay(SoundEnum e, float delay, float gain, float pitch, bool loop);
    void stopDelayedSound(SoundEnum e, bool alsoStopPlaying);
    void stopSound(SoundEnum e);
    void stopAllSounds();

    void playMusic(const std::string& file, bool loop);
    void preLoadMusic(const std::string& file);
    bool isBackgroundMusicPlaying();
    void stopMusic();
    void pauseMusic();
    void resumeMusic();

    void pauseAllEffects();
    void resumeAllEffects();

    void preLoadSoundEffects();
    void unloadAllSoundEffects_FOR_DEBUG();
    void preloadSound(SoundEnum e);
    void unloadSound(SoundEnum e);

    // The frame step: delays, the gate, and at most one start.
    void playSoundsForThisFrame(float dt);

    bool musicOn = true;
    bool soundsOn = true;
    bool textToSpeechOn = false;

    AudioManagerVariables* getVariables() { return variables; }

private:
    void playAndRemoveSound_IfEnoughTimePassed(std::vector<SoundWithVolume>& queue, int index);

    AudioManagerVariables* variables;
};

// The index of the first entry with the highest priority; -1 for an empty list.
int getHighestPrioritySound(const std::vector<SoundWithVolume>& list);
// Appends the request to the queue of its priority class.
void playSoundOrAddToQueueImpl(AudioManagerVariables* variables, const SoundWithVolume& request);
// Starts the request on the engine at once and remembers its id for stopSound.
void playSoundOnPlatformImpl(const SoundWithVolume& request);
