#pragma once
// The parts of an assembled vehicle. MIDDLE, the body, is the point every offset is relative to.
#include <cstdint>

enum CarPart : int32_t {
    FRONT = 0,
    BACK = 1,
    MIDDLE = 2,
    ROOF = 3,
    BACK_TIRE_PLACE = 4,
    FRONT_TIRE_PLACE = 5,
    BACK_TIRE = 6,
    FRONT_TIRE = 7,
    BACK_SUPPORT = 8,
    FRONT_SUPPORT = 9,
    ENGINE_PART = 10,
    EXHAUST_PART = 11
};
