#pragma once
// The engine and exhaust pictures of an assembled car, and the exhaust outlet that marks where
// flames and smoke leave. Run once while the car is assembled, after its roof; hands what it makes
// to GameWorld::getInstance().
#include "CarType.h"
#include "LevelLoader.h"

void createExtraGraphics(CarType car, levels::LoadedSprite* body, levels::LevelLoader* loader);
