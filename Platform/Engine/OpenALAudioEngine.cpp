/*
 * Plays effects and music through OpenAL. An effect is decoded whole on first use, kept in a
 * buffer by file name, and started on a voice that is idle, newly made or taken from an older
 * effect. Music goes from the decoder through a scratch array into a ring of queued buffers, which
 * playBackgroundMusic fills first and the streamer thread then refills. Methods whose names end in
 * Locked take no lock themselves; their callers hold mMutex, which is not recursive. The streamer
 * must be joined before any OpenAL object is deleted.
 */
#include "OpenALAudioEngine.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>

#include "Files.h"
#include "Log.h"

namespace engine {
namespace {

// Upper limit of the effect pool; the music source is separate and does not count towards it.
constexpr size_t kMaxVoices = 32;
constexpr int kMusicBufferCount = 4;
// About 0.19 s at 44.1 kHz per buffer: the ring holds three quarters of a second, far more than
// the thread's wake-up interval, so a busy frame does not starve the track.
constexpr size_t kMusicFramesPerBuffer = 8192;
// The streamer wakes about 37 times while a full ring plays out (4 * 8192 frames at 44.1 kHz are
// about 743 ms), so several late wake-ups do no harm.
constexpr auto kStreamInterval = std::chrono::milliseconds(20);

ALenum formatFor(int channels) {
    return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}

}  // namespace

// Builds the engine only once both device and context exist, so the constructor can call OpenAL at
// once. On failure, what was opened is closed here, as no object exists yet to own it.
std::unique_ptr<OpenALAudioEngine> OpenALAudioEngine::open() {
    ALCdevice* device = alcOpenDevice(nullptr);
    // The caller says once that the game runs silent.
    if (!device) return nullptr;
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        ENGINE_LOG_ERROR("audio: the OpenAL device opened but no context could be made");
        // A context belongs to its device, so it goes first.
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    ENGINE_LOG("audio: OpenAL device \"%s\"", name ? name : "?");
    return std::unique_ptr<OpenALAudioEngine>(new OpenALAudioEngine(device, context));
}

OpenALAudioEngine::OpenALAudioEngine(ALCdevice* device, ALCcontext* context) : mDevice(device), mContext(context) {
    // OpenAL keeps an error until it is read; clearing it here makes the check below speak for
    // these calls alone.
    alGetError();
    alGenSources(1, &mMusicSource);
    mMusicBuffers.resize(kMusicBufferCount);
    alGenBuffers(kMusicBufferCount, mMusicBuffers.data());
    if (alGetError() != AL_NO_ERROR) ENGINE_LOG_ERROR("audio: the music source could not be made");
    // The music is not placed in space.
    alSourcei(mMusicSource, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(mMusicSource, AL_ROLLOFF_FACTOR, 0.0f);
    // Started last, because the thread uses the source, the buffers and the mutex as soon as it
    // runs.
    mStreamer = std::thread([this] { streamLoop(); });
}

OpenALAudioEngine::~OpenALAudioEngine() {
    {
        // The flag is set under the mutex, so the streamer either sees it at its next check or is
        // already waiting and gets the notification.
        std::lock_guard<std::mutex> lock(mMutex);
        mQuit = true;
    }
    mWake.notify_all();
    // From here on no other thread touches the sources, so the teardown needs no lock.
    if (mStreamer.joinable()) mStreamer.join();

    alcMakeContextCurrent(mContext);
    for (Voice& v : mVoices) {
        // Voices go before the effect buffers, since OpenAL refuses to delete a buffer still
        // attached to a source.
        alSourceStop(v.source);
        alDeleteSources(1, &v.source);
    }
    alSourceStop(mMusicSource);
    // Buffer 0 empties the queue, which frees the ring's buffers for deletion.
    alSourcei(mMusicSource, AL_BUFFER, 0);
    alDeleteSources(1, &mMusicSource);
    alDeleteBuffers(static_cast<ALsizei>(mMusicBuffers.size()), mMusicBuffers.data());
    for (auto& e : mEffectBuffers) alDeleteBuffers(1, &e.second);
    // The context stops being current before it is destroyed, and the device closes after its
    // context.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(mContext);
    alcCloseDevice(mDevice);
}

// ---- effects

bool OpenALAudioEngine::loadEffectLocked(const std::string& file, ALuint& buffer) {
    // Each file ends up in one of two caches, ready buffers or known failures, so a second request
    // never decodes it again until unloadEffect forgets it. 'buffer' is written only on success.
    auto it = mEffectBuffers.find(file);
    if (it != mEffectBuffers.end()) {
        buffer = it->second;
        return true;
    }
    if (mUnplayableEffects.count(file)) return false;
    std::vector<uint8_t> bytes;
    PcmSound pcm;
    if (!FileUtils::getInstance().getFileData(file, bytes)) {
        ENGINE_LOG_ERROR("audio: cannot read the sound file %s", file.c_str());
        mUnplayableEffects.insert(file);
        return false;
    }
    if (!decodeWholeSound(std::move(bytes), file, pcm)) {
        mUnplayableEffects.insert(file);
        return false;
    }
    size_t byteCount = pcm.samples.size() * sizeof(int16_t);
    // alBufferData takes a signed size, so a longer sound would overflow the cast below.
    if (byteCount > static_cast<size_t>(INT_MAX)) {
        ENGINE_LOG_ERROR("audio: %s is too long for an effect", file.c_str());
        mUnplayableEffects.insert(file);
        return false;
    }
    alGetError();
    ALuint b = 0;
    alGenBuffers(1, &b);
    alBufferData(b, formatFor(pcm.channels), pcm.samples.data(), static_cast<ALsizei>(byteCount), pcm.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        ENGINE_LOG_ERROR("audio: OpenAL refused the samples of %s", file.c_str());
        // The buffer is dropped here because it has not entered mEffectBuffers, the one place that
        // would free it later.
        alDeleteBuffers(1, &b);
        mUnplayableEffects.insert(file);
        return false;
    }
    mEffectBuffers[file] = b;
    buffer = b;
    return true;
}

bool OpenALAudioEngine::preloadEffect(const std::string& file) {
    std::lock_guard<std::mutex> lock(mMutex);
    ALuint b = 0;
    return loadEffectLocked(file, b);
}

void OpenALAudioEngine::unloadEffect(const std::string& file) {
    std::lock_guard<std::mutex> lock(mMutex);
    // Comes before the early return, since a failed file has no buffer. Forgetting the failure
    // lets the next play try the file again.
    mUnplayableEffects.erase(file);
    auto it = mEffectBuffers.find(file);
    if (it == mEffectBuffers.end()) return;
    for (Voice& v : mVoices) {
        // A voice keeps its file name after the sound ends, so this also finds finished voices
        // that still hold the buffer.
        if (v.file != file) continue;
        alSourceStop(v.source);
        // The buffer must be detached from each source, or the delete below would fail.
        alSourcei(v.source, AL_BUFFER, 0);
        v.id = 0;
        v.pausedByAll = false;
        v.file.clear();
    }
    alDeleteBuffers(1, &it->second);
    mEffectBuffers.erase(it);
}

// Looks for an idle voice, then grows the pool, then takes over a playing voice. The pointer goes
// into mVoices and can be invalidated when the pool grows, so it must be used under the same lock
// and not stored.
OpenALAudioEngine::Voice* OpenALAudioEngine::freeVoiceLocked() {
    for (Voice& v : mVoices) {
        ALint state = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        // A paused source does not count as free, so effects held by pauseAllEffects are not
        // overwritten.
        if (state == AL_INITIAL || state == AL_STOPPED) return &v;
    }
    if (mVoices.size() < kMaxVoices) {
        Voice v;
        alGetError();
        alGenSources(1, &v.source);
        if (alGetError() == AL_NO_ERROR) {
            // A position relative to the listener with no distance falloff leaves pan and gain as
            // the only things that shape the sound.
            alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSourcef(v.source, AL_ROLLOFF_FACTOR, 0.0f);
            mVoices.push_back(v);
            return &mVoices.back();
        }
    }
    // Every voice is busy: the oldest one-shot effect makes way.
    Voice* oldest = nullptr;
    // Loops and effects paused by pauseAllEffects are never taken. With start orders 5, 9 and a
    // loop at 3, the voice with 5 goes. If all voices are protected the result is null and the new
    // effect is not played.
    for (Voice& v : mVoices)
        if (!v.loop && !v.pausedByAll && (!oldest || v.startOrder < oldest->startOrder)) oldest = &v;
    if (oldest) alSourceStop(oldest->source);
    return oldest;
}

// Returns a positive id for stopEffect, or -1 when the file cannot be used, no voice is available
// or OpenAL reports an error.
int OpenALAudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    std::lock_guard<std::mutex> lock(mMutex);
    ALuint buffer = 0;
    if (!loadEffectLocked(file, buffer)) return -1;
    Voice* v = freeVoiceLocked();
    if (!v) {
        ENGINE_LOG("audio: every voice is busy; %s is not played", file.c_str());
        return -1;
    }
    // OpenAL wants a positive pitch and a gain of at least 0.
    pitch = std::isfinite(pitch) ? std::clamp(pitch, 0.01f, 8.0f) : 1.0f;
    gain = std::isfinite(gain) ? std::max(gain, 0.0f) : 1.0f;
    // The range also keeps the square root below real: pan 0.6 gives z = -0.8, still at distance
    // 1.
    pan = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;

    alGetError();
    // OpenAL accepts a new buffer only on a source that is not playing or paused, which
    // freeVoiceLocked has ensured.
    alSourcei(v->source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(v->source, AL_PITCH, pitch);
    alSourcef(v->source, AL_GAIN, gain);
    // Pan is a place on a half circle in front of the listener (mono sounds only move).
    alSource3f(v->source, AL_POSITION, pan, 0.0f, -std::sqrt(1.0f - pan * pan));
    alSourcePlay(v->source);
    if (alGetError() != AL_NO_ERROR) {
        ENGINE_LOG_ERROR("audio: OpenAL could not start %s", file.c_str());
        alSourceStop(v->source);
        // The voice may have been taken from an older effect, whose id must no longer reach it.
        v->id = 0;
        return -1;
    }
    v->id = mNextId;
    mNextId = mNextId == INT_MAX ? 1 : mNextId + 1;
    v->file = file;
    v->loop = loop;
    v->pausedByAll = false;
    // Age is kept apart from the id, because ids restart at 1 after INT_MAX and would then sort
    // wrongly.
    v->startOrder = ++mStartCounter;
    return v->id;
}

void OpenALAudioEngine::stopEffect(int id) {
    // Idle voices carry id 0, so letting 0 through would match them all; -1 is what a failed
    // playEffect returned.
    if (id <= 0) return;
    std::lock_guard<std::mutex> lock(mMutex);
    for (Voice& v : mVoices) {
        if (v.id != id) continue;
        alSourceStop(v.source);
        v.id = 0;
        v.pausedByAll = false;
    }
}

void OpenALAudioEngine::pauseAllEffects() {
    std::lock_guard<std::mutex> lock(mMutex);
    for (Voice& v : mVoices) {
        ALint state = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        // Finished voices are not marked, otherwise resumeAllEffects would play them again from
        // the start.
        if (state != AL_PLAYING) continue;
        alSourcePause(v.source);
        v.pausedByAll = true;
    }
}

void OpenALAudioEngine::resumeAllEffects() {
    std::lock_guard<std::mutex> lock(mMutex);
    for (Voice& v : mVoices) {
        // alSourcePlay continues a paused source where it stopped, but restarts a stopped one,
        // hence the flag.
        if (!v.pausedByAll) continue;
        alSourcePlay(v.source);
        v.pausedByAll = false;
    }
}

void OpenALAudioEngine::stopAllEffects() {
    std::lock_guard<std::mutex> lock(mMutex);
    for (Voice& v : mVoices) {
        alSourceStop(v.source);
        v.id = 0;
        v.pausedByAll = false;
    }
}

// ---- music

bool OpenALAudioEngine::loadMusicLocked(const std::string& file) {
    // The loaded track is kept as it is, playing or not; playBackgroundMusic does its own rewind.
    if (mMusicDecoder && file == mMusicFile) return true;
    // A new track replaces the old one entirely.
    alSourceStop(mMusicSource);
    // The queue still holds samples of the old track and must be emptied before the decoder
    // changes.
    alSourcei(mMusicSource, AL_BUFFER, 0);
    mMusicState = MusicState::Stopped;
    mMusicDecoder.reset();
    mMusicFile.clear();
    std::vector<uint8_t> bytes;
    if (!FileUtils::getInstance().getFileData(file, bytes)) {
        ENGINE_LOG_ERROR("audio: cannot read the music file %s", file.c_str());
        return false;
    }
    mMusicDecoder = AudioDecoder::open(std::move(bytes), file);
    if (!mMusicDecoder) return false;
    mMusicFile = file;
    // Samples are interleaved, so a stereo track needs 8192 * 2 = 16384 values. The size depends
    // on the track and is set anew for each one.
    mMusicScratch.assign(kMusicFramesPerBuffer * static_cast<size_t>(mMusicDecoder->channels()), 0);
    return true;
}

void OpenALAudioEngine::rewindMusicLocked() {
    // Stopping marks every queued buffer processed, so detaching them all is allowed.
    alSourceStop(mMusicSource);
    alSourcei(mMusicSource, AL_BUFFER, 0);
    if (mMusicDecoder) mMusicDecoder->rewind();
    // Without this, a track that had played to its end would yield no buffers when started again.
    mMusicAtEnd = false;
}

// Decodes up to one buffer of frames and uploads it; false means there was nothing to upload and
// the buffer must not be queued. If an unlooped track has 3000 frames left, those are uploaded and
// true is returned; the next call returns false.
bool OpenALAudioEngine::fillMusicBufferLocked(ALuint buffer) {
    if (!mMusicDecoder || mMusicAtEnd) return false;
    const int channels = mMusicDecoder->channels();
    size_t got = 0;
    // Set after a rewind and cleared once samples arrive. It ends the loop for a track that is
    // empty, which would otherwise rewind for ever.
    bool rewoundEmpty = false;
    while (got < kMusicFramesPerBuffer) {
        size_t n = mMusicDecoder->read(mMusicScratch.data() + got * static_cast<size_t>(channels),
                                       kMusicFramesPerBuffer - got);
        got += n;
        if (n > 0) {
            rewoundEmpty = false;
            continue;
        }
        // The end: a looped track goes on from its start inside the same buffer, so the seam
        // has no gap; a track that yields nothing even after rewinding is given up.
        if (!mMusicLoop || rewoundEmpty || !mMusicDecoder->rewind()) {
            mMusicAtEnd = true;
            break;
        }
        rewoundEmpty = true;
    }
    if (got == 0) return false;
    alBufferData(buffer, formatFor(channels), mMusicScratch.data(),
                 static_cast<ALsizei>(got * static_cast<size_t>(channels) * sizeof(int16_t)),
                 mMusicDecoder->sampleRate());
    return true;
}

void OpenALAudioEngine::serviceMusicLocked() {
    if (mMusicState != MusicState::Playing) return;
    ALint processed = 0;
    alGetSourcei(mMusicSource, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        ALuint b = 0;
        alSourceUnqueueBuffers(mMusicSource, 1, &b);
        // Past the end of the track the buffer stays out of the queue, so the queue shrinks to
        // nothing. The id is still in mMusicBuffers for the next play.
        if (fillMusicBufferLocked(b)) alSourceQueueBuffers(mMusicSource, 1, &b);
    }
    ALint state = AL_STOPPED, queued = 0;
    alGetSourcei(mMusicSource, AL_SOURCE_STATE, &state);
    alGetSourcei(mMusicSource, AL_BUFFERS_QUEUED, &queued);
    if (state == AL_PLAYING) return;
    if (queued > 0) {
        // The ring ran dry before we refilled it: go on where it stopped.
        alSourcePlay(mMusicSource);
    } else {
        // Neither playing nor queued: the last samples have been heard.
        mMusicState = MusicState::Stopped;
    }
}

void OpenALAudioEngine::streamLoop() {
    std::unique_lock<std::mutex> lock(mMutex);
    while (!mQuit) {
        // The wait releases the mutex while the thread sleeps and takes it back before returning,
        // so callers can work in between. An early wake-up just services the music sooner.
        mWake.wait_for(lock, kStreamInterval);
        if (!mQuit) serviceMusicLocked();
    }
}

bool OpenALAudioEngine::preloadBackgroundMusic(const std::string& file) {
    std::lock_guard<std::mutex> lock(mMutex);
    return loadMusicLocked(file);
}

void OpenALAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    std::lock_guard<std::mutex> lock(mMutex);
    if (!loadMusicLocked(file)) return;
    // Play starts from the beginning even for the track already running, and the ring's buffers
    // must be detached before they are filled again.
    rewindMusicLocked();
    // Must be set before the filling below, which reads it to decide what happens at the end of
    // the track.
    mMusicLoop = loop;
    int queued = 0;
    for (ALuint b : mMusicBuffers) {
        // A short unlooped track may fill fewer than four buffers; those already queued are enough
        // to play.
        if (!fillMusicBufferLocked(b)) break;
        alSourceQueueBuffers(mMusicSource, 1, &b);
        ++queued;
    }
    if (queued == 0) {
        ENGINE_LOG_ERROR("audio: the music file %s holds no samples", file.c_str());
        mMusicState = MusicState::Stopped;
        return;
    }
    alSourcePlay(mMusicSource);
    mMusicState = MusicState::Playing;
}

void OpenALAudioEngine::stopBackgroundMusic() {
    std::lock_guard<std::mutex> lock(mMutex);
    // The decoder stays open at its start, so playing the same file again needs no new read.
    rewindMusicLocked();
    mMusicState = MusicState::Stopped;
}

void OpenALAudioEngine::pauseBackgroundMusic() {
    std::lock_guard<std::mutex> lock(mMutex);
    // serviceMusicLocked skips paused music; otherwise it would see a source that is not playing
    // and start it again.
    if (mMusicState != MusicState::Playing) return;
    alSourcePause(mMusicSource);
    mMusicState = MusicState::Paused;
}

void OpenALAudioEngine::resumeBackgroundMusic() {
    std::lock_guard<std::mutex> lock(mMutex);
    if (mMusicState != MusicState::Paused) return;
    alSourcePlay(mMusicSource);
    mMusicState = MusicState::Playing;
}

bool OpenALAudioEngine::isBackgroundMusicPlaying() {
    std::lock_guard<std::mutex> lock(mMutex);
    // An unlooped track that has just run out counts as stopped even between two refills.
    if (mMusicState == MusicState::Playing && mMusicAtEnd) serviceMusicLocked();
    return mMusicState == MusicState::Playing;
}

}  // namespace engine
