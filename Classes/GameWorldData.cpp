#include "GameWorldData.h"

#include "ParallaxHelper.h"

GameWorldData::GameWorldData(bool garage, CarType car) : mGarage(garage), mCarPassed(car) {}

GameWorldData::~GameWorldData() {
    mParallaxHelper.reset();
    mCar.reset();
    mHood.reset();
    // The loader lets go of the world before either goes: its bodies stay with the world.
    if (mLoader) mLoader->detachWorld();
    mLoader.reset();
    mWorld.reset();
}
