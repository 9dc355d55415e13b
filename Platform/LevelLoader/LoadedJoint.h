#pragma once
// A joint the level made between two of its sprites. The Box2D joint goes when the joint is
// removed through the loader, or when Box2D destroys it with one of its bodies; getJoint() is
// null from then on.
#include <box2d/box2d.h>

#include <string>

#include "LevelDocument.h"
#include "Ref.h"

namespace levels {

class LevelLoader;
class LoadedSprite;

class LoadedJoint : public engine::Ref {
public:
    LoadedJoint() = default;
    bool init() { return true; }

    b2Joint* getJoint() const { return mJoint; }
    JointType getType() const { return mType; }
    const std::string& getUniqueName() const { return mUniqueName; }
    int getTag() const { return mTag; }
    void setTag(int tag) { mTag = tag; }
    LoadedSprite* getSpriteA() const { return mSpriteA; }
    LoadedSprite* getSpriteB() const { return mSpriteB; }
    LevelLoader* getLoader() const { return mLoader; }
    // Through the loader: after the step when the world is stepping.
    void removeSelf();
    bool isRemovalPending() const { return mRemovalPending; }

private:
    friend class LevelLoader;
    LevelLoader* mLoader = nullptr;
    b2Joint* mJoint = nullptr;
    JointType mType = JointType::Weld;
    std::string mUniqueName;
    int mTag = 0;
    LoadedSprite* mSpriteA = nullptr;
    LoadedSprite* mSpriteB = nullptr;
    bool mRemovalPending = false;
};

}  // namespace levels
