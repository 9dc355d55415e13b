// Where the drive effects hang on the world. The frame step calls each of these at its place;
// they draw nothing yet. The contact handlers live in GameWorldContacts.cpp.
#include "GameWorld.h"
#include "ParticleSystem.h"

void GameWorld::createNitroFlame() {}

void GameWorld::updateCarShadow() {}

void GameWorld::updateTireOverlays() {}

void GameWorld::updateGarageOverlays() {}

void GameWorld::addSkidmarkIfNeeded() {}

void GameWorld::setExhaustFireBurst() {}

void GameWorld::moveNitroExhaustFire() {}
