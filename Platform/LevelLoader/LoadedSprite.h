#pragma once
// A sprite the level loader made: from a sheet, from the level's definition of a unique name, or
// terrain. It knows its Box2D body (or none), its tag (the node tag) and its unique name.
//
// Keeping sprite and body together: moving or turning a sprite that has a body moves or turns the
// body too (after the step when the world is stepping). The other way round, bodies drive their
// sprites when the game calls LevelLoader::updateSpritesFromBodies() (or updateFromBody() on one
// sprite) after each physics step. Scaling a sprite changes its picture only, never its fixtures.
// Body positions are the sprite's position in its parent, which is the level's layer for every
// sprite the loader places.
#include <box2d/box2d.h>

#include <string>

#include "Action.h"
#include "Sprite.h"

namespace levels {

class LevelLoader;

class LoadedSprite : public engine::Sprite {
public:
    LoadedSprite();
    ~LoadedSprite() override;

    b2Body* getBody() const { return mBody; }
    const std::string& getUniqueName() const { return mUniqueName; }
    // The sheet picture it shows (empty for terrain), the sheet and the sheet document.
    const std::string& getSheetSpriteName() const { return mSheetSprite; }
    const std::string& getSheetName() const { return mSheetName; }
    const std::string& getSheetFile() const { return mSheetFile; }
    // The level layer it was placed in (empty for sprites made from a sheet).
    const std::string& getLayerName() const { return mLayerName; }
    // Null once the loader is gone or the sprite was removed through it.
    LevelLoader* getLoader() const { return mLoader; }

    using engine::Node::setPosition;
    void setPosition(const engine::Vec2& position) override;
    void setRotation(float degrees) override;
    // Puts the sprite where its body is: position in points, rotation in degrees clockwise.
    void updateFromBody();
    // Removes the sprite and destroys its body through the loader (after the step when the world
    // is stepping); a sprite without a loader just leaves its parent.
    void removeSelf();
    bool isRemovalPending() const { return mRemovalPending; }

    // Frame animations of a sheet document, by name. prepareAnimation keeps it; playAnimation runs
    // it from its first frame (again, when it was running). False when the animation is unknown.
    bool prepareAnimation(const std::string& animationName, const std::string& sheetFile);
    bool playAnimation();
    void stopAnimation();
    bool isAnimationRunning() const;
    const std::string& getAnimationName() const { return mAnimationName; }

    // The path this sprite follows (see LevelLoader::attachSpriteToPath).
    const std::string& getPathName() const { return mPathName; }
    bool startPathMovement();
    void stopPathMovement();
    bool isMovingOnPath() const;

    static constexpr int kAnimationActionTag = 0x4c4c0001;
    static constexpr int kPathActionTag = 0x4c4c0002;

private:
    friend class LevelLoader;

    LevelLoader* mLoader = nullptr;
    b2Body* mBody = nullptr;
    unsigned long long mSerial = 0;
    std::string mUniqueName;
    std::string mSheetSprite;
    std::string mSheetName;
    std::string mSheetFile;
    std::string mLayerName;
    std::string mPathName;
    std::string mAnimationName;
    engine::RefPtr<engine::Action> mAnimation;  // kept to be cloned on each play
    engine::RefPtr<engine::Action> mPathMovement;
    bool mRemovalPending = false;
    bool mBodyMovePending = false;
    int mPendingMove = 0;
};

}  // namespace levels
