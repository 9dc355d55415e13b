#pragma once
// What the game world tells the screen that shows it (the run's HUD). Every call has a do-nothing
// default, so a screen overrides what it shows and tests override what they watch.
namespace engine {
class Node;
}

class IGameWorldListener {
public:
    virtual ~IGameWorldListener() = default;

    // The car left the ground fast enough to count air time (true), or touched it again (false).
    virtual void showAirTime(bool airborne) { (void)airborne; }
    // The flip hint while in the air with a flip upgrade.
    virtual void showFlipInfo(bool show) { (void)show; }
    // A full turn in the air; flips is the count of this jump, from 1.
    virtual void showFlipBonus(int flips) { (void)flips; }
    // A box was smashed.
    virtual void setBoxCrashBonus() {}
    // First frame after the run ended.
    virtual void showEndGameReasonLabel() {}
    // Once, when more than 1.7 s have passed since the run ended; the world stops stepping.
    virtual void showGameOverScreen() {}
    // Where the level intro puts its captions; null puts them nowhere.
    virtual engine::Node* getIntroLabelParent() { return nullptr; }
};
