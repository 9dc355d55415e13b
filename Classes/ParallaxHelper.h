#pragma once
// The level's parallax layers behind the track, moved against the world's camera each frame.
// Built with the world; the world's frame step calls update() right after the camera moved.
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

private:
    GameWorld* mWorld;
};
