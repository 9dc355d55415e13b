#pragma once
// What can be bought for one vehicle. The numbers are part of the stored keys ("truck2" is the
// truck's suspension), so they are fixed; 7 stays unassigned.
#include <cstdint>

enum ShopItem : int32_t {
    ENGINE = 0,
    EXHAUST = 1,
    SUSPENSION = 2,
    TIRES = 3,
    STRENGTH = 4,
    NITRO = 5,
    FLIPS = 6,
    NITRO_SYSTEM = 8,
    BIG_TRUCK = 9
};
