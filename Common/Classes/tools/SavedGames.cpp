/*
 * Keeps the current instance in a static pointer and forwards pause and resume to it while it
 * exists.
 */
#include "SavedGames.h"

#include "Log.h"

SavedGames* SavedGames::mInstance = nullptr;

SavedGames::SavedGames() {
    if (mInstance) ENGINE_REPORT("SavedGames: a second instance replaces the singleton");
    mInstance = this;
}

SavedGames::~SavedGames() {
    // A replaced instance must not clear its successor.
    if (mInstance == this) mInstance = nullptr;
}

bool SavedGames::hasInstance() {
    return mInstance != nullptr;
}

void SavedGames::staticPause() {
    if (mInstance) mInstance->pause();
}

void SavedGames::staticResume() {
    if (mInstance) mInstance->resume();
}
