#pragma once
// One row of the sound table: the file and its priority. The game registers its table once at
// start (initSoundsCommon) and reaches rows by SoundEnum.
#include <string>

#include "SoundEnum.h"

class Sound {
public:
    Sound(const std::string& baseName, int priority);

    // "ogg/" + base name + ".ogg".
    std::string file;
    // 100 and above goes to the priority queue, below 100 to the normal queue.
    int priority;
    // The row's own SoundEnum value, set when the table is registered.
    int index = -1;

    // Registers the table and its row count; amountToPreload below 1 means all rows.
    static void initSoundsCommon(Sound* table, int count, int amountToPreload);
    // The row of e; reports and gives null for a value outside the registered table.
    static Sound* getSound(SoundEnum e);
    static int getAmountOfSounds();
    static int getAmountOfSoundsToPreload();
    // Whether a table is registered; asks nothing else and reports nothing.
    static bool isSoundTableRegistered();

private:
    static Sound* mTable;
    static int mCount;
    static int mAmountToPreload;
};
