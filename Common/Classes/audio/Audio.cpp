/*
 * Forwards sound and music requests to one AudioManager and adds the state the manager does not
 * keep: the remembered track and whether the game is in the background. The three switches live in
 * the manager, are read from the key-value store on creation and are written back by their
 * setters. A track requested in the background is only remembered, and starts when the foreground
 * returns. Queued effects sound only if playSoundsForThisFrame() is called regularly.
 */
#include "Audio.h"

#include "AudioManager.h"
#include "KeyValueStore.h"
#include "Log.h"
#include "RandomEngine.h"
#include "Sound.h"

namespace {
// Shorter names cannot be a track: the remembered name starts empty.
constexpr size_t kShortestMusicName = 2;

// The store gets the new value either way; without flush the caller leaves the time of writing it
// out to the store.
void storeSwitch(const char* key, bool on, bool flush) {
    engine::KeyValueStore* store = engine::KeyValueStore::shared();
    store->setBool(key, on);
    if (flush) store->flush();
}
}  // namespace

Audio* Audio::mInstance = nullptr;

// With nothing stored yet, music and sounds start on and text to speech starts off.
Audio::Audio() : audioManager(new AudioManager()) {
    engine::KeyValueStore* store = engine::KeyValueStore::shared();
    audioManager->musicOn = store->getBool(AUDIO_NS::MUSIC_ENABLED_USERDEFAULT, true);
    audioManager->soundsOn = store->getBool(AUDIO_NS::SOUND_ENABLED_USERDEFAULT, true);
    audioManager->textToSpeechOn = store->getBool(AUDIO_NS::TTS_ENABLED_USERDEFAULT, false);
}

Audio::~Audio() {
    delete audioManager;
}

Audio* Audio::getAudio() {
    if (!mInstance) mInstance = new Audio();
    return mInstance;
}

bool Audio::isAudioInitialized() {
    return mInstance != nullptr;
}

void Audio::destroyAudio_FOR_TESTS() {
    delete mInstance;
    mInstance = nullptr;
}

void Audio::playSound(SoundEnum e, float gain, float pitch, bool loop) {
    audioManager->playSound(e, gain, pitch, loop);
}

void Audio::playSoundS(SoundEnum e, float gain, float pitch, bool loop) {
    getAudio()->playSound(e, gain, pitch, loop);
}

void Audio::playSoundWithDelay(SoundEnum e, float delay, float gain, float pitch, bool loop) {
    audioManager->playSoundWithDelay(e, delay, gain, pitch, loop);
}

void Audio::stopDelayedSound(SoundEnum e, bool alsoStopPlaying) {
    audioManager->stopDelayedSound(e, alsoStopPlaying);
}

void Audio::stopSound(SoundEnum e) {
    audioManager->stopSound(e);
}

void Audio::stopAllSounds() {
    audioManager->stopAllSounds();
}

// The remembered name is kept, so playPreviousMusic() can start the same track again.
void Audio::stopMusic() {
    audioManager->stopMusic();
}

void Audio::preloadSound(SoundEnum e) {
    audioManager->preloadSound(e);
}

void Audio::unloadSound(SoundEnum e) {
    audioManager->unloadSound(e);
}

void Audio::preLoadSoundEffects() {
    audioManager->preLoadSoundEffects();
}

void Audio::playMusic(const std::string& file) {
    // Remembered before any check, so a track refused because of the background or the music
    // switch can still be started later by playPreviousMusic().
    currentMusic = file;
    if (!paused) audioManager->playMusic(file, true);
}

void Audio::playMusicIfSameMusicNotAlreadyPlaying(const std::string& file) {
    // Compares with the remembered name, so screens sharing a track can each ask for it without
    // restarting it.
    if (file != currentMusic) playMusic(file);
}

void Audio::playPreviousMusic() {
    if (currentMusic.size() > kShortestMusicName) audioManager->playMusic(currentMusic, true);
}

bool Audio::isCurrentMusic(const std::string& file) const {
    return file == currentMusic;
}

bool Audio::isPlayingMusic() {
    return audioManager->isBackgroundMusicPlaying();
}

void Audio::preLoadMusic(const std::string& file) {
    audioManager->preLoadMusic(file);
}

bool Audio::isMusicOn() const {
    return audioManager->musicOn;
}

bool Audio::isSoundsOn() const {
    return audioManager->soundsOn;
}

bool Audio::isTextToSpeechOn() const {
    return audioManager->textToSpeechOn;
}

void Audio::setMusicOn(bool on, bool flush) {
    audioManager->musicOn = on;
    storeSwitch(AUDIO_NS::MUSIC_ENABLED_USERDEFAULT, on, flush);
}

void Audio::setSoundsOn(bool on, bool flush) {
    ENGINE_LOG(on ? "SOUND ON" : "SOUND OFF");
    audioManager->soundsOn = on;
    storeSwitch(AUDIO_NS::SOUND_ENABLED_USERDEFAULT, on, flush);
}

void Audio::setTextToSpeechOn(bool on, bool flush) {
    audioManager->textToSpeechOn = on;
    storeSwitch(AUDIO_NS::TTS_ENABLED_USERDEFAULT, on, flush);
}

bool Audio::isPaused() {
    return !mInstance || mInstance->paused;
}

void Audio::enterBackground() {
    // Neither creates the module nor repeats the work when it is already in the background.
    if (!mInstance || mInstance->paused) return;
    mInstance->paused = true;
    // Stopped rather than paused: the return starts the track afresh.
    mInstance->audioManager->stopMusic();
    // Effects are only paused, so unlike the music they can continue from where they were.
    mInstance->audioManager->pauseAllEffects();
}

void Audio::enterForeground() {
    if (!mInstance || !mInstance->paused) return;
    mInstance->paused = false;
    // The manager still applies the music switch, so nothing starts if music was turned off
    // meanwhile; the effects below depend on the sound switch in the same way.
    mInstance->playPreviousMusic();
    mInstance->audioManager->resumeAllEffects();
}

void Audio::playSoundsForThisFrame(float dt) {
    audioManager->playSoundsForThisFrame(dt);
}

SoundEnum Audio::getRandomSoundFromVec(const std::vector<SoundEnum>& sounds) {
    if (sounds.empty()) {
        ENGINE_REPORT("SOUND VECTOR SIZE == 0!");
        return static_cast<SoundEnum>(0);
    }
    // A single choice needs no random number, so none is drawn.
    if (sounds.size() == 1) return sounds[0];
    // The cast turns a negative number into a large unsigned one, so the remainder is always a
    // valid index. With three sounds, 7 picks element 1.
    return sounds[static_cast<size_t>(RandomEngine::randomInt()) % sounds.size()];
}

void Audio::playSoundS_FORCEPLAY_DEBUG(SoundEnum e) {
    Sound* sound = Sound::getSound(e);
    if (!sound) return;
    // Gain, pitch and loop keep the values SoundWithVolume starts with. The platform id is still
    // recorded, so stopSound() can reach this effect.
    SoundWithVolume request;
    request.sound = sound;
    playSoundOnPlatformImpl(request);
}
