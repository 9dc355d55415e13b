#pragma once
// The parts of a world that live exactly as long as it: the level loader, the Box2D world, the
// car's body and hood, the parallax helper, air time, the time scale, start and finish, the mode
// and the intro captions. Owned by the GameWorld; the loader goes before the Box2D world.
#include <box2d/box2d.h>

#include <memory>

#include "CarType.h"
#include "LabelBMFont.h"
#include "LevelLoader.h"
#include "Ref.h"
#include "Types.h"

class ParallaxHelper;

class GameWorldData {
public:
    GameWorldData(bool garage, CarType car);
    ~GameWorldData();
    GameWorldData(const GameWorldData&) = delete;
    GameWorldData& operator=(const GameWorldData&) = delete;

    engine::RefPtr<levels::LevelLoader> mLoader;
    std::unique_ptr<b2World> mWorld;
    engine::RefPtr<levels::LoadedSprite> mCar;
    engine::RefPtr<levels::LoadedSprite> mHood;
    std::unique_ptr<ParallaxHelper> mParallaxHelper;

    float mAirTime = 0.f;  // seconds in the air of the current jump
    int mAirTimeCoins = 0;
    float mTimeScale = 1.f;

    engine::Vec2 mCarStartPoint;  // points, in the world layer
    engine::Vec2 mFinishPoint;

    bool mGarage = false;
    CarType mCarPassed = CHARGER2;

    engine::RefPtr<engine::LabelBMFont> mIntroLabels[3];
};
