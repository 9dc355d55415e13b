/*
 * Keeps a sprite and its Box2D body together and runs its stored actions. A move made on the
 * sprite goes to the engine node first and then through the loader to the body, while
 * updateFromBody goes the other way. Animation and path movement are held as templates, cloned for
 * a run and found again by a fixed tag.
 */
#include "LoadedSprite.h"

#include "LevelLoader.h"
#include "Units.h"

namespace levels {

LoadedSprite::LoadedSprite() {
    setTag(0);
}

LoadedSprite::~LoadedSprite() {
    if (mLoader) mLoader->spriteDestroyed(this);
}

void LoadedSprite::setPosition(const engine::Vec2& position) {
    engine::Sprite::setPosition(position);
    if (mBody && mLoader) mLoader->moveBodyToSprite(this, true, false);
}

void LoadedSprite::setRotation(float degrees) {
    engine::Sprite::setRotation(degrees);
    if (mBody && mLoader) mLoader->moveBodyToSprite(this, false, true);
}

void LoadedSprite::updateFromBody() {
    if (!mBody || !mLoader) return;
    // Calls the base setters, as the overrides above would send the body's own position back to it
    // through the loader.
    engine::Sprite::setPosition(mLoader->metresToPoints(mBody->GetPosition()));
    engine::Sprite::setRotation(angleToRotation(mBody->GetAngle()));
}

void LoadedSprite::removeSelf() {
    if (mLoader)
        mLoader->removeSprite(this);
    else
        removeFromParent();
}

bool LoadedSprite::prepareAnimation(const std::string& animationName, const std::string& sheetFile) {
    engine::Action* action = LevelLoader::makeAnimation(animationName, sheetFile, mLoader);
    // On failure the animation prepared before stays in place, with its name.
    if (!action) return false;
    mAnimation = action;
    mAnimationName = animationName;
    return true;
}

bool LoadedSprite::playAnimation() {
    if (!mAnimation) return false;
    // Stopping first keeps two runs from sharing the tag that stopping and querying rely on.
    stopAnimation();
    engine::Action* run = mAnimation->clone();
    if (!run) return false;
    run->setTag(kAnimationActionTag);
    runAction(run);
    return true;
}

void LoadedSprite::stopAnimation() {
    stopActionByTag(kAnimationActionTag);
}

bool LoadedSprite::isAnimationRunning() const {
    return getActionByTag(kAnimationActionTag) != nullptr;
}

bool LoadedSprite::startPathMovement() {
    if (!mPathMovement) return false;
    stopPathMovement();
    engine::Action* run = mPathMovement->clone();
    if (!run) return false;
    run->setTag(kPathActionTag);
    runAction(run);
    return true;
}

void LoadedSprite::stopPathMovement() {
    stopActionByTag(kPathActionTag);
}

bool LoadedSprite::isMovingOnPath() const {
    return getActionByTag(kPathActionTag) != nullptr;
}

}  // namespace levels
