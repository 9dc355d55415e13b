#pragma once
// The audio module every screen and the game world call: one music track and queued sound
// effects. Created on first use (register the sound table first); it lives until the process
// ends. Main thread only.
#include <string>
#include <vector>

#include "SoundEnum.h"

class AudioManager;

class Audio {
public:
    static Audio* getAudio();
    // Whether the singleton exists; never creates it.
    static bool isAudioInitialized();

    void playSound(SoundEnum e, float gain = 1.0f, float pitch = 1.0f, bool loop = false);
    static void playSoundS(SoundEnum e, float gain = 1.0f, float pitch = 1.0f, bool loop = false);
    void playSoundWithDelay(SoundEnum e, float delay, float gain = 1.0f, float pitch = 1.0f, bool loop = false);
    void stopDelayedSound(SoundEnum e, bool alsoStopPlaying);
    void stopSound(SoundEnum e);
    void stopAllSounds();
    void stopMusic();

    void preloadSound(SoundEnum e);
    void unloadSound(SoundEnum e);
    void preLoadSoundEffects();

    // Remembers the track and, unless paused, plays it looped.
    void playMusic(const std::string& file);
    void playMusicIfSameMusicNotAlreadyPlaying(const std::string& file);
    // Plays the remembered track again from its start.
    void playPreviousMusic();
    bool isCurrentMusic(const std::string& file) const;
    bool isPlayingMusic();
    void preLoadMusic(const std::string& file);

    bool isMusicOn() const;
    bool isSoundsOn() const;
    bool isTextToSpeechOn() const;
    // Each stores its switch; flush makes it durable at once. None starts or stops anything.
    void setMusicOn(bool on, bool flush);
    void setSoundsOn(bool on, bool flush);
    void setTextToSpeechOn(bool on, bool flush);

    // True while the module is in the background state, and while it does not exist.
    static bool isPaused();
    // Background and foreground hooks of the scene and the advertising bridge; each acts once.
    static void enterBackground();
    static void enterForeground();

    // The once-per-frame step that starts queued effects.
    void playSoundsForThisFrame(float dt);

    // One element chosen uniformly at random; reports an empty list and gives sound 0.
    static SoundEnum getRandomSoundFromVec(const std::vector<SoundEnum>& sounds);
    // Debug aid: starts e at once, past the switch, the queues and the pacing.
    static void playSoundS_FORCEPLAY_DEBUG(SoundEnum e);

    AudioManager* getAudioManager() { return audioManager; }

    // Tests only: forgets the singleton so the next getAudio starts afresh from the store.
    static void destroyAudio_FOR_TESTS();

private:
    Audio();
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    static Audio* mInstance;
    AudioManager* audioManager;
    std::string currentMusic;
    bool paused = false;
};
