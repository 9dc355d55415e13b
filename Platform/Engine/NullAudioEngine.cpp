/*
 * Runs the game without sound: it opens no file and keeps just an id counter and a music state,
 * which pause and resume move between Playing and Paused.
 */
#include "NullAudioEngine.h"

#include <climits>

namespace engine {

bool NullAudioEngine::preloadEffect(const std::string&) {
    return true;
}

void NullAudioEngine::unloadEffect(const std::string&) {}

int NullAudioEngine::playEffect(const std::string&, bool, float, float, float) {
    int id = mNextId;
    // After INT_MAX the count restarts at 1, so 0 and negative ids are never handed out.
    mNextId = mNextId == INT_MAX ? 1 : mNextId + 1;
    return id;
}

void NullAudioEngine::stopEffect(int) {}

bool NullAudioEngine::preloadBackgroundMusic(const std::string&) {
    return true;
}

void NullAudioEngine::playBackgroundMusic(const std::string&, bool) {
    mMusicState = MusicState::Playing;
}

void NullAudioEngine::stopBackgroundMusic() {
    mMusicState = MusicState::Stopped;
}

void NullAudioEngine::pauseBackgroundMusic() {
    // Stopped music stays stopped, or a later resume would start it.
    if (mMusicState == MusicState::Playing) mMusicState = MusicState::Paused;
}

void NullAudioEngine::resumeBackgroundMusic() {
    if (mMusicState == MusicState::Paused) mMusicState = MusicState::Playing;
}

}  // namespace engine
