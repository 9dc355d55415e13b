// Where the contact handlers, the damage visuals and the drive effects hang on the world. The
// frame step and the construction call each of these at its place; they draw and count nothing
// yet, so the driving model runs on its own.
#include "GameWorld.h"
#include "ParticleSystem.h"

void GameWorld::registerCollisionChecks() {}

void GameWorld::startFire() {}

void GameWorld::createNitroFlame() {}

void GameWorld::updateCarShadow() {}

void GameWorld::updateTireOverlays() {}

void GameWorld::createWreckedObject() {}

void GameWorld::updateGarageOverlays() {}

void GameWorld::addSkidmarkIfNeeded() {}

void GameWorld::setExhaustFireBurst() {}

void GameWorld::moveNitroExhaustFire() {}

void GameWorld::startExplosionEffect(const engine::Vec2& point, float size) {
    (void)point;
    (void)size;
}

engine::ParticleSystem* GameWorld::igniteTire() {
    return nullptr;
}
