/*
 * Defines the rows of the sound effects and registers them with Sound, which keeps a pointer to
 * this array, not a copy. A SoundEnum value is used directly as the index of its row, so rows and
 * enum values must be added, removed or moved together.
 */
#include "SoundEnum.h"

#include "Audio.h"
#include "Sound.h"

// SOUND_KLIRR is 32, so the row at index 32 must be klirr. A missing row does not compile, because
// Sound has no default constructor to fill the gap, but two swapped rows would go unnoticed.
Sound SOUNDS[AMOUNT_OF_SOUNDS] = {
    Sound("bassdrop", 100),
    Sound("clank1", 100),
    Sound("clank2", 100),
    Sound("clank3", 100),
    Sound("clank4", 100),
    Sound("car_crash", 100),
    Sound("nitroboost1", 100),
    Sound("nitroboost2", 100),
    Sound("eng_v8_acc_made", 100),
    Sound("eng_v8_gas", 100),
    Sound("eng_v8_gas_release", 100),
    Sound("eng_v8_gas_release_quiet", 100),
    Sound("eng_v8_idle", 100),
    Sound("eng_v8_idle2", 100),
    Sound("eng_v8_idle_quiet", 100),
    Sound("eng_v8_idle_quiet2", 100),
    Sound("eng_v8_gas2", 100),
    Sound("eng_v8_gas_quiet", 100),
    Sound("eng_v8_acc2", 100),
    Sound("eng_v8_acc3", 100),
    Sound("eng_v8_acc_quiet", 100),
    Sound("car_crash_short1", 100),
    Sound("car_crash_short2", 100),
    Sound("suspension_clank1", 100),
    Sound("suspension_clank2", 100),
    Sound("suspension_clank3", 100),
    Sound("suspension_clank4", 100),
    Sound("suspension_clank5", 100),
    Sound("suspension_clank6", 100),
    Sound("suspension_clank7", 100),
    Sound("tires_screech", 100),
    Sound("tires_screech2", 100),
    Sound("klirr", 1),
    Sound("crack", 100),
    Sound("hotrod_hi_revs", 100),
    Sound("hotrod_idle", 100),
    Sound("hotrod_press_gas", 100),
    Sound("hotrod_release_gas", 100),
    Sound("click1", 100),
    Sound("click2", 100),
    Sound("click3", 100),
    Sound("click4", 100),
    Sound("star_splash2", 100),
    Sound("cash_register", 100),
    Sound("acceleratestart", 100),
    Sound("gasletgo", 100),
    Sound("lowgas", 100),
    Sound("revchanginggears", 100),
    Sound("crunch", 100),
};

void initSounds(bool preload) {
    // Registered before the preload, so that the table is in place when the audio singleton starts
    // on it.
    Sound::initSoundsCommon(SOUNDS, AMOUNT_OF_SOUNDS, -1);
    if (preload) Audio::getAudio()->preLoadSoundEffects();
}
