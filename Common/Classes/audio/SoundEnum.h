#pragma once
// The game's 49 sound effects, in the order of their table rows. Every row has priority 100
// except SOUND_KLIRR (1), so coin clinks give way to everything else.

class Sound;

enum SoundEnum : int {
    SOUND_BASSDROP = 0,
    SOUND_CLANK1 = 1,
    SOUND_CLANK2 = 2,
    SOUND_CLANK3 = 3,
    SOUND_CLANK4 = 4,
    SOUND_CAR_CRASH = 5,
    SOUND_NITROBOOST1 = 6,
    SOUND_NITROBOOST2 = 7,
    SOUND_ENG_V8_ACC_MADE = 8,
    SOUND_ENG_V8_GAS = 9,
    SOUND_ENG_V8_GAS_RELEASE = 10,
    SOUND_ENG_V8_GAS_RELEASE_QUIET = 11,
    SOUND_ENG_V8_IDLE = 12,
    SOUND_ENG_V8_IDLE2 = 13,
    SOUND_ENG_V8_IDLE_QUIET = 14,
    SOUND_ENG_V8_IDLE_QUIET2 = 15,
    SOUND_ENG_V8_GAS2 = 16,
    SOUND_ENG_V8_GAS_QUIET = 17,
    SOUND_ENG_V8_ACC2 = 18,
    SOUND_ENG_V8_ACC3 = 19,
    SOUND_ENG_V8_ACC_QUIET = 20,
    SOUND_CAR_CRASH_SHORT1 = 21,
    SOUND_CAR_CRASH_SHORT2 = 22,
    SOUND_SUSPENSION_CLANK1 = 23,
    SOUND_SUSPENSION_CLANK2 = 24,
    SOUND_SUSPENSION_CLANK3 = 25,
    SOUND_SUSPENSION_CLANK4 = 26,
    SOUND_SUSPENSION_CLANK5 = 27,
    SOUND_SUSPENSION_CLANK6 = 28,
    SOUND_SUSPENSION_CLANK7 = 29,
    SOUND_TIRES_SCREECH = 30,
    SOUND_TIRES_SCREECH2 = 31,
    SOUND_KLIRR = 32,
    SOUND_CRACK = 33,
    SOUND_HOTROD_HI_REVS = 34,
    SOUND_HOTROD_IDLE = 35,
    SOUND_HOTROD_PRESS_GAS = 36,
    SOUND_HOTROD_RELEASE_GAS = 37,
    SOUND_CLICK1 = 38,
    SOUND_CLICK2 = 39,
    SOUND_CLICK3 = 40,
    SOUND_CLICK4 = 41,
    SOUND_STAR_SPLASH2 = 42,
    SOUND_CASH_REGISTER = 43,
    SOUND_ACCELERATESTART = 44,
    SOUND_GASLETGO = 45,
    SOUND_LOWGAS = 46,
    SOUND_REVCHANGINGGEARS = 47,
    SOUND_CRUNCH = 48,
};

constexpr int AMOUNT_OF_SOUNDS = 49;

// The table of the game's sounds, one row per SoundEnum value.
extern Sound SOUNDS[AMOUNT_OF_SOUNDS];

// Registers SOUNDS (all rows to preload) and, when preload is set, preloads every effect file
// through the audio singleton. Called once at start-up, before anything else touches Audio.
void initSounds(bool preload);
