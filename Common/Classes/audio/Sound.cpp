/*
 * Serves rows from a table it does not own: initSoundsCommon keeps the caller's pointer, so the
 * array must outlive every lookup, and it has to run before getSound can find anything.
 */
#include "Sound.h"

#include "Log.h"

Sound* Sound::mTable = nullptr;
int Sound::mCount = 0;
int Sound::mAmountToPreload = 0;

Sound::Sound(const std::string& baseName, int priority) : file("ogg/" + baseName + ".ogg"), priority(priority) {}

void Sound::initSoundsCommon(Sound* table, int count, int amountToPreload) {
    // A null table or a negative count registers an empty table, after which getSound gives null
    // for every value.
    if (!table || count < 0) count = 0;
    mTable = count > 0 ? table : nullptr;
    mCount = count;
    // With 49 rows, -1 and 60 both become 49, while 10 stays 10.
    mAmountToPreload = amountToPreload < 1 || amountToPreload > count ? count : amountToPreload;
    for (int i = 0; i < count; ++i) table[i].index = i;
}

Sound* Sound::getSound(SoundEnum e) {
    int i = static_cast<int>(e);
    if (!mTable || i < 0 || i >= mCount) {
        engine::logf(engine::LogPriority::Error, "no sound %d in the sound table", i);
        ENGINE_REPORT("getSound with a value outside the sound table");
        return nullptr;
    }
    return &mTable[i];
}

int Sound::getAmountOfSounds() {
    if (!mTable)
        ENGINE_REPORT(
            "Somebody is using getAmountOfSounds before any sounds have been inited!! Please init sounds at program "
            "start!");
    return mCount;
}

int Sound::getAmountOfSoundsToPreload() {
    return mAmountToPreload;
}

bool Sound::isSoundTableRegistered() {
    return mTable != nullptr;
}
