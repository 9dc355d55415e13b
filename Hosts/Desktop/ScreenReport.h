#pragma once
// Log lines that tell, from the outside, which screen takes input and where its buttons are:
//   screen: GameOverScreen
//   buttons of GameOverScreen at window pixels: -6 (304,615) -2 (640,615) -7 (976,615)
// The first comes when the front screen changes; the second once its buttons have stopped
// moving (they fly in), and again whenever they settle somewhere else (a resized window).
// Someone driving the real window from outside (a test with X input) clicks by these.
#include <functional>
#include <string>

#include "Types.h"

class VexaScreenBase;

class ScreenReport {
public:
    // Frames the buttons must stay put before they are reported.
    static constexpr int kSettleFrames = 30;
    // Game points (origin top-left) to window pixels.
    using ToWindow = std::function<engine::Vec2(const engine::Vec2&)>;

    // After each drawn frame.
    void afterFrame(const ToWindow& toWindow);

    // The screen's class as the log names it ("GameOverScreen").
    static std::string screenName(const VexaScreenBase& screen);
    // The visible buttons of 'screen' itself (not of a dialog over it), in window pixels.
    static std::string describeButtons(VexaScreenBase& screen, const ToWindow& toWindow);

private:
    const VexaScreenBase* mFront = nullptr;
    std::string mFrontName;
    std::string mButtons;  // as last seen
    int mSameFrames = 0;
    std::string mReported;  // as last logged for this screen
};
