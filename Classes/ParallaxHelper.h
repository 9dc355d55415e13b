#pragma once
// The level's parallax layers behind the track, moved against the world's camera each frame.
// Built with the world; the world's frame step calls update() right after the camera moved.
#include <vector>

namespace levels {
class LoadedSprite;
class ParallaxNode;
}
class GameWorld;

class ParallaxHelper {
public:
    // Finds and sets up the layers of the world's level. Never null.
    static ParallaxHelper* createParallaxHelper(GameWorld* world);
    explicit ParallaxHelper(GameWorld* world);
    ParallaxHelper(const ParallaxHelper&) = delete;
    ParallaxHelper& operator=(const ParallaxHelper&) = delete;

    void addParallaxLandscape();
    void update();

    GameWorld* getGameWorld() const { return mWorld; }
    // Each may be null when the level has no such layer.
    levels::ParallaxNode* getSkyLayer() const { return mSky; }
    levels::ParallaxNode* getMountainsLayer() const { return mMountains; }
    levels::ParallaxNode* getMountainsBackLayer() const { return mMountainsBack; }
    levels::ParallaxNode* getNearLayer() const { return mNear; }

private:
    void adjustParallaxes();
    void addArizonaExtraFog();
    // Moves the sprite that scrolled out at the left to the right end of the layer.
    void moveParallaxSpriteIfNeeded(levels::ParallaxNode* layer, bool skipWaterShine);

    GameWorld* mWorld;
    // The loader owns the layers; they live as long as the world's level.
    levels::ParallaxNode* mSky = nullptr;
    levels::ParallaxNode* mMountains = nullptr;
    levels::ParallaxNode* mMountainsBack = nullptr;
    levels::ParallaxNode* mNear = nullptr;
    std::vector<levels::LoadedSprite*> mLayerSprites;  // one layer's sprites, storage kept between frames
};
