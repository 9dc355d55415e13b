#pragma once
// Records the path of one touch at a time and draws a trail behind the finger: short particle
// bursts along the path and, when asked, sprites that fade out. The owner adds it to a screen,
// feeds it touches, calls updateTouchHistory once a frame and reads the path back. It recognises
// no gestures. The path is kept in window coordinates (origin top-left, y down); the trail is
// drawn in scene coordinates. Main thread only.
#include <string>

#include "Node.h"
#include "Touch.h"
#include "TouchHistoryVariables.h"

class TouchHistory : public engine::Node, public engine::TargetedTouchDelegate, public engine::StandardTouchDelegate {
public:
    // The history hands itself to the autorelease pool. 'unusedFlag' has no effect. All histories
    // share the particle definition of the first file given.
    TouchHistory(bool createSprites, bool unusedFlag, const std::string& particleFile);
    ~TouchHistory() override;

    // Single touches; a begin is always accepted. Cancels are ignored.
    bool touchBegan(engine::Touch* touch, engine::Event* event) override;
    void touchMoved(engine::Touch* touch, engine::Event* event) override;
    void touchEnded(engine::Touch* touch, engine::Event* event) override;
    void touchCancelled(engine::Touch* touch, engine::Event* event) override;
    // Sets: each touch as a single touch, in set order.
    void touchesBegan(const engine::TouchSet& touches, engine::Event* event) override;
    void touchesMoved(const engine::TouchSet& touches, engine::Event* event) override;
    void touchesEnded(const engine::TouchSet& touches, engine::Event* event) override;
    void touchesCancelled(const engine::TouchSet& touches, engine::Event* event) override;

    // Advances the history's clock and the touch duration and ages the trail sprites.
    void updateTouchHistory(float dt);

    engine::Vec2 getStartPoint() const;
    // The start point while fewer than two points are recorded.
    engine::Vec2 getCurrentPoint() const;
    int getAmountOfValidTouches() const;
    // The whole path array; size is set to its capacity (200).
    const engine::Vec2* getTouchesArray(int& size) const;
    // The next path starts where the last one ended.
    void touchHandled_ResetToStart();
    bool isTouching() const;
    // True from a touch's end until consumed or until the next touch begins.
    bool isTouchEndedJustNow(bool consume);
    void resetState();
    float getCurrentTouchDuration() const;

    // Records a point (window coordinates) and draws the trail there, the burst scaled by strength.
    void createTouchEffect(const engine::Vec2& point, float strength);
    // Stops (true) or resumes bursts for every history.
    static void disableEffects(bool on);
    static bool areEffectsDisabled();
    // Restarts all the particle systems.
    void resetTouchParticles();

    // What the trail is doing, for tests and tools.
    float getClock() const;
    int getParticleRingIndex() const;
    int getSpriteRingIndex() const;
    engine::Vec2 getLastTrailPoint() const;
    int getLiveSpriteCount() const;
    engine::Sprite* getSpriteInSlot(int slot) const;
    engine::ParticleSystem* getParticleSystem(int index) const;
    float getParticleBaseScale() const;

private:
    void recordPoint(const engine::Vec2& windowPoint);
    void beginTouch(engine::Touch* touch);
    void moveTouch(engine::Touch* touch);
    void endTouch(engine::Touch* touch);
    // Restarts the next system of the ring at a scene position (unless effects are off) and
    // moves the ring on either way.
    engine::ParticleSystem* restartNextParticle(const engine::Vec2& scenePoint);
    void createExtraPointEffect(const engine::Vec2& scenePoint);
    void createTouchSprite(const engine::Vec2& windowPoint);
    void createTouchSpriteAt(const engine::Vec2& scenePoint, int depth);
    engine::Vec2 windowLocation(const engine::Touch* touch) const;
    engine::Vec2 windowToScene(const engine::Vec2& windowPoint) const;

    TouchHistoryVariables* mVariables = nullptr;
};
