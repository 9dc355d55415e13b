#pragma once
// The vehicles. The numbers are stored (selected car, star keys), so they never change.
#include <cstdint>

enum CarType : int32_t {
    CHARGER2 = 0,
    BARRACUDA = 1,
    CAMARO = 2,
    PONTIAC_GTO = 3,
    HOTROD = 4,
    BLAZER = 5,
    CHARGER = 6,
    CAMARO2 = 7,
    WILLYS = 8,
    CONTINENTAL = 9,
    TRUCK = 10,
    // No vehicle chosen yet; never passed to a lookup.
    NO_CAR = 11
};

// True for the eleven real vehicles.
inline bool isValidCarType(int car) {
    return car >= CHARGER2 && car <= TRUCK;
}
