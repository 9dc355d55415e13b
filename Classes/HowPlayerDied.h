#pragma once
// Why a run ended. Only meaningful once the run's statistics say it is over.
#include <cstdint>

enum HowPlayerDied : int32_t {
    TIRES_OUT = 0,
    TIRES_OUT_UNUSED = 1,
    CAR_OUT = 2,
    FELL_TO_CLIFF = 3,
    STUCK_ON_TRACK = 4,
    OUT_OF_TIME = 5,
    FINISHED = 6
};
