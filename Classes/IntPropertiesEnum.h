#pragma once
// The twenty global integer properties of the player data; property p is stored under "PD" + p.
// Numbers without a name are loaded and kept like the others. CAR_PURCHASED and CAR_UNLOCKED are
// only used as per-car property numbers.
#include <cstdint>

namespace PD {

enum IntPropertiesEnum : int32_t {
    COINS = 0,
    ADS_ENABLED = 8,
    LEVELS_COMPLETED = 9,
    RECORD_POINTS = 10,
    CAR_PURCHASED = 12,
    SELECTED_CAR = 13,
    LAUNCH_COUNT = 14,
    NOTES = 15,
    CAR_UNLOCKED = 17,
    SUGGESTIONS_SHOWN = 18,
    SHOP_VISITED = 19
};

constexpr int INT_PROPERTY_COUNT = 20;

}  // namespace PD
