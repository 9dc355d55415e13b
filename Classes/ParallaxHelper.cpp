#include "ParallaxHelper.h"

ParallaxHelper* ParallaxHelper::createParallaxHelper(GameWorld* world) {
    auto* helper = new ParallaxHelper(world);
    helper->addParallaxLandscape();
    return helper;
}

ParallaxHelper::ParallaxHelper(GameWorld* world) : mWorld(world) {}

// Layer placement, fog and scrolling arrive with the backgrounds; until then the layers stay
// where the level put them.
void ParallaxHelper::addParallaxLandscape() {}

void ParallaxHelper::update() {}
