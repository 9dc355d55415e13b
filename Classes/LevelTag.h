#pragma once
// The tags a level file gives its objects, and the ones the car assembly gives the car's parts.
// Level files must use these numbers; they are the node tags of the loaded sprites.
#include <cstdint>

enum LevelTag : int32_t {
    BACK_TIRE_TAG = 1,
    FRONT_TIRE_TAG = 2,
    // The first sprite with this tag right after loading is the car until the assembly makes one.
    CAR_TAG = 3,
    GROUND_TAG = 4,
    // Ramps and jumps; the first one is the jump the intro shows.
    JUMP_TAG = 5,
    DOLLAR_TAG = 11,
    FINISH_TAG = 12,
    FIRE_TAG = 13,
    BOX_TAG = 15,
    SHADOW_SURFACE_TAG = 17,
    // Used for the car's shadow when the level has no "dodge_shadow".
    CAR_SHADOW_TAG = 21,
    CAR_FRONT_TAG = 40,
    CAR_BACK_TAG = 41,
    CAR_ROOF_TAG = 42,
    // Counts as ground for the hood, trunk and roof only.
    BODY_GROUND_TAG = 45,
    // Parked wrecks take the three tags 47 to 49, crushed ones 50 to 52.
    WRECK_TAG = 47,
    WRECK_TAG_LAST = 49,
    WRECKED_TAG = 50,
    WRECKED_TAG_LAST = 52,
    // Joints, not sprites, that break under load.
    BREAKABLE_JOINT_TAG = 53
};

inline bool isWreckTag(int tag) {
    return tag >= WRECK_TAG && tag <= WRECK_TAG_LAST;
}

inline bool isWreckedTag(int tag) {
    return tag >= WRECKED_TAG && tag <= WRECKED_TAG_LAST;
}
