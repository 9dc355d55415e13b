/*
 * Queues sound effects and starts them at a limited pace, while music goes straight to the
 * platform's audio engine. playSound() only queues a request; playSoundsForThisFrame() moves
 * expired delayed requests into the queues and starts at most one effect per call. Each start
 * records the platform's id under the sound's index, which is how stopSound() finds it. The sound
 * switch is tested when a request arrives, so turning it off does not empty the queues.
 */
#include "AudioManager.h"

#include <algorithm>

#include "AudioEngine.h"
#include "Log.h"
#include "Platform.h"
#include "Sound.h"

namespace AUDIO_NS {
const char* const MUSIC_ENABLED_USERDEFAULT = "a_music";
const char* const SOUND_ENABLED_USERDEFAULT = "a_sound";
const char* const TTS_ENABLED_USERDEFAULT = "a_tts";
// Not a constant: playAndRemoveSound_IfEnoughTimePassed() raises it on the slow device model, for
// the rest of the process.
float TIME_BETWEEN_SOUNDS_ON_ANDROID = 0.05f;
const char* const SLOW_DEVICE_MODEL = "GT-I9100";
// Indexed by sound index and holding the id of the latest start; 0 stands for none recorded.
std::vector<int> lastEffectId;
}  // namespace AUDIO_NS

namespace {
// Below this the queues wait for the next frame untouched.
constexpr float kQueueGate = 0.015f;
// Longer frames (a hitch, a return from the background) count as one ordinary frame.
constexpr float kFrameTimeCap = 0.05f;
constexpr float kStandInFrameTime = 1.0f / 60.0f;
constexpr float kLowestPitch = 0.5f;
// Compared before adding, so a list of 50 still accepts one more and can reach 51.
constexpr size_t kMostDelayedBeforeAppend = 50;
constexpr size_t kMostPriorityKept = 5;
constexpr int kPriorityClass = 100;

engine::AudioEngine* platform() {
    return engine::AudioEngine::shared();
}

int lastIdOf(int index) {
    // A sound outside the list gets the same 0 as one that has not been started.
    if (index < 0 || static_cast<size_t>(index) >= AUDIO_NS::lastEffectId.size()) return 0;
    return AUDIO_NS::lastEffectId[static_cast<size_t>(index)];
}
}  // namespace

AudioManager::AudioManager() : variables(new AudioManagerVariables()) {
    // Sized without the getter's report: the scene may make the module before the table exists,
    // and a table registered later grows the list as its sounds start.
    AUDIO_NS::lastEffectId.assign(static_cast<size_t>(Sound::isSoundTableRegistered() ? Sound::getAmountOfSounds() : 0),
                                  0);
}

AudioManager::~AudioManager() {
    delete variables;
}

// Returns the index of the highest priority, or -1 for an empty list, so callers check for
// emptiness before using it. The strict comparison keeps the earliest of equals: priorities 3, 7,
// 7 give index 1.
int getHighestPrioritySound(const std::vector<SoundWithVolume>& list) {
    int best = -1;
    for (size_t i = 0; i < list.size(); ++i)
        if (best < 0 || list[i].sound->priority > list[static_cast<size_t>(best)].sound->priority)
            best = static_cast<int>(i);
    return best;
}

void playSoundOrAddToQueueImpl(AudioManagerVariables* variables, const SoundWithVolume& request) {
    // Priority 100 and above goes to the priority queue, 99 and below to the normal one.
    if (request.sound->priority > kPriorityClass - 1)
        variables->priorityQueue.push_back(request);
    else
        variables->normalQueue.push_back(request);
}

void playSoundOnPlatformImpl(const SoundWithVolume& request) {
    int id = platform()->playEffect(request.sound->file, request.loop, request.pitch, 0.0f, request.gain);
    if (id == -1) ENGINE_REPORT("NO SOUND FOUND?");
    // A sound without a valid index still plays, but no id is kept for stopping it.
    if (request.sound->index < 0) return;
    size_t index = static_cast<size_t>(request.sound->index);
    // Covers sounds registered after the manager was made: index 12 with 10 entries grows the list
    // to 13, with 0 in the new places.
    if (index >= AUDIO_NS::lastEffectId.size()) AUDIO_NS::lastEffectId.resize(index + 1, 0);
    AUDIO_NS::lastEffectId[index] = id;
}

void AudioManager::playSound(SoundEnum e, float gain, float pitch, bool loop) {
    if (!soundsOn) return;
    Sound* sound = Sound::getSound(e);
    if (!sound) return;
    SoundWithVolume request;
    request.sound = sound;
    request.gain = gain;
    // Raises a low pitch to the minimum, so 0.3 plays at 0.5.
    request.pitch = pitch < kLowestPitch ? kLowestPitch : pitch;
    request.delay = 0.0f;
    request.loop = loop;
    playSoundOrAddToQueueImpl(variables, request);
}

void AudioManager::playSoundWithDelay(SoundEnum e, float delay, float gain, float pitch, bool loop) {
    if (!soundsOn) return;
    Sound* sound = Sound::getSound(e);
    if (!sound) return;
    if (variables->delayed.size() > kMostDelayedBeforeAppend) {
        ENGINE_REPORT("DELAYED SOUND LIST HAS OVER 50 SOUNDS, SEEMS LIKE TOO MUCH?");
        return;
    }
    SoundWithVolume request;
    request.sound = sound;
    request.gain = gain;
    request.pitch = pitch;
    request.delay = delay;
    request.loop = loop;
    variables->delayed.push_back(request);
}

void AudioManager::stopDelayedSound(SoundEnum e, bool alsoStopPlaying) {
    std::vector<SoundWithVolume>& d = variables->delayed;
    // Drops only requests still waiting; one whose delay has run out has left this list for a
    // queue.
    d.erase(std::remove_if(d.begin(), d.end(),
                           [e](const SoundWithVolume& r) { return r.sound->index == static_cast<int>(e); }),
            d.end());
    if (alsoStopPlaying) stopSound(e);
}

void AudioManager::stopSound(SoundEnum e) {
    // One id is kept per sound, so when the same sound was started twice this addresses the later
    // start.
    platform()->stopEffect(lastIdOf(static_cast<int>(e)));
}

void AudioManager::stopAllSounds() {
    platform()->stopAllEffects();
}

void AudioManager::playMusic(const std::string& file, bool loop) {
    if (musicOn) platform()->playBackgroundMusic(file, loop);
}

void AudioManager::preLoadMusic(const std::string& file) {
    if (musicOn) platform()->preloadBackgroundMusic(file);
}

bool AudioManager::isBackgroundMusicPlaying() {
    return musicOn && platform()->isBackgroundMusicPlaying();
}

void AudioManager::stopMusic() {
    // Not tied to the switch, so music can still be stopped after it has been turned off.
    platform()->stopBackgroundMusic();
}

void AudioManager::pauseMusic() {
    platform()->pauseBackgroundMusic();
}

void AudioManager::resumeMusic() {
    if (musicOn) platform()->resumeBackgroundMusic();
}

void AudioManager::pauseAllEffects() {
    platform()->pauseAllEffects();
}

void AudioManager::resumeAllEffects() {
    if (soundsOn) platform()->resumeAllEffects();
}

void AudioManager::preLoadSoundEffects() {
    if (variables->soundsPreloaded) {
        ENGINE_REPORT("Sounds already preloaded!");
        return;
    }
    variables->soundsPreloaded = true;
    int amount = Sound::getAmountOfSoundsToPreload();
    // The sounds to preload are the first entries by index, 0 up to amount - 1, so their place in
    // the numbering matters.
    for (int i = 0; i < amount; ++i) preloadSound(static_cast<SoundEnum>(i));
}

void AudioManager::unloadAllSoundEffects_FOR_DEBUG() {
    if (!variables->soundsPreloaded) {
        ENGINE_REPORT("Sounds not loaded!");
        return;
    }
    variables->soundsPreloaded = false;
    int amount = Sound::getAmountOfSoundsToPreload();
    for (int i = 0; i < amount; ++i) unloadSound(static_cast<SoundEnum>(i));
}

void AudioManager::preloadSound(SoundEnum e) {
    if (Sound* s = Sound::getSound(e)) platform()->preloadEffect(s->file);
}

void AudioManager::unloadSound(SoundEnum e) {
    if (Sound* s = Sound::getSound(e)) platform()->unloadEffect(s->file);
}

void AudioManager::playAndRemoveSound_IfEnoughTimePassed(std::vector<SoundWithVolume>& queue, int index) {
    // Once the interval has been raised the first comparison fails, and the device model is not
    // asked for again.
    if (AUDIO_NS::TIME_BETWEEN_SOUNDS_ON_ANDROID < AUDIO_NS::TIME_BETWEEN_SOUNDS_ON_SGS2 &&
        engine::Platform::getDeviceModel() == AUDIO_NS::SLOW_DEVICE_MODEL) {
        ENGINE_LOG("Switching to bigger sound latency");
        AUDIO_NS::TIME_BETWEEN_SOUNDS_ON_ANDROID = AUDIO_NS::TIME_BETWEEN_SOUNDS_ON_SGS2;
    }
    // Too early leaves the request in its queue, and the caller decides whether it survives. With
    // 0.02 s frames and the 0.05 s interval, the third frame after a start is the first to pass.
    if (!(variables->timeSinceLastSound > AUDIO_NS::TIME_BETWEEN_SOUNDS_ON_ANDROID)) return;
    // Copied first, because erasing destroys or overwrites the element in the queue.
    SoundWithVolume request = queue[static_cast<size_t>(index)];
    queue.erase(queue.begin() + index);
    playSoundOnPlatformImpl(request);
    variables->timeSinceLastSound = 0.0f;
}

void AudioManager::playSoundsForThisFrame(float dt) {
    // Keeps a hitch from using up delays at once: a 2 s frame takes only 1/60 s off a sound
    // waiting 0.5 s.
    if (dt > kFrameTimeCap) dt = kStandInFrameTime;

    // From the newest to the oldest, so requests expiring together queue newest first.
    std::vector<SoundWithVolume>& delayed = variables->delayed;
    // Going backwards also keeps the erase below harmless to the loop, since only entries already
    // visited shift down.
    for (size_t i = delayed.size(); i-- > 0;) {
        delayed[i].delay -= dt;
        if (delayed[i].delay <= 0.0f) {
            playSoundOrAddToQueueImpl(variables, delayed[i]);
            delayed.erase(delayed.begin() + static_cast<long>(i));
        }
    }

    variables->timeSinceLastSound += dt;
    // Delays have been counted down by now, so they keep running on frames that stop here.
    if (variables->timeSinceLastSound < kQueueGate) return;

    std::vector<SoundWithVolume>& priority = variables->priorityQueue;
    std::vector<SoundWithVolume>& normal = variables->normalQueue;
    // While a priority request waits, normal ones get no turn, even if it is still too early to
    // start it.
    if (!priority.empty()) {
        playAndRemoveSound_IfEnoughTimePassed(priority, getHighestPrioritySound(priority));
        // Counted after the possible start: of seven requests one starts and the remaining six are
        // all dropped, while of six the remaining five are kept.
        if (priority.size() > kMostPriorityKept) priority.clear();
    } else if (!normal.empty()) {
        playAndRemoveSound_IfEnoughTimePassed(normal, getHighestPrioritySound(normal));
    }
    // Normal requests not started in this pass are dropped, so a burst does not trail on into
    // later frames. Only the early return above carries them over.
    normal.clear();
}
