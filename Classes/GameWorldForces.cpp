#include "GameWorld.h"

float GameWorld::getMaxSlidingJointForceBack(CarType car) {
    switch (car) {
        case BLAZER:
            return 67.5f;
        case HOTROD:
            return 34.5f;
        default:
            return 37.5f;
    }
}

float GameWorld::getMaxSlidingJointForceFront(CarType car) {
    // The heavy off-roader needs a stiffer front; everyone else shares one value.
    return car == BLAZER ? 25.f * 1.5f : 15.f * 1.5f;
}
