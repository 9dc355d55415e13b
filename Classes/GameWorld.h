#pragma once
// The world of a run. So far only the suspension force factors, which read nothing of the world.
#include "CarType.h"

class GameWorld {
public:
    // Factors of the rear and front suspension motor force in the driving step.
    static float getMaxSlidingJointForceBack(CarType car);
    static float getMaxSlidingJointForceFront(CarType car);
};
