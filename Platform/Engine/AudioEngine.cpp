/*
 * Holds the one process-wide sound engine and chooses a backend, with the null engine standing in
 * when sound is muted, no device opens or nothing was installed.
 */
#include "AudioEngine.h"

#include "Log.h"
#include "NullAudioEngine.h"
#include "OpenALAudioEngine.h"

namespace engine {
namespace {
std::unique_ptr<AudioEngine>& sharedSlot() {
    // Built on first use, so callers need not care about the start-up order of other globals.
    static std::unique_ptr<AudioEngine> slot;
    return slot;
}
}  // namespace

AudioEngine::~AudioEngine() = default;

AudioEngine* AudioEngine::shared() {
    std::unique_ptr<AudioEngine>& slot = sharedSlot();
    if (!slot) slot = std::make_unique<NullAudioEngine>();
    return slot.get();
}

void AudioEngine::setShared(std::unique_ptr<AudioEngine> engine) {
    sharedSlot() = std::move(engine);
}

std::unique_ptr<AudioEngine> createAudioEngine(bool mute) {
    if (mute) {
        ENGINE_LOG("sound is muted: the game runs silent");
        return std::make_unique<NullAudioEngine>();
    }
    if (std::unique_ptr<OpenALAudioEngine> al = OpenALAudioEngine::open()) return al;
    ENGINE_LOG("no audio device: the game runs silent");
    return std::make_unique<NullAudioEngine>();
}

}  // namespace engine
