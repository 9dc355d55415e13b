#pragma once
// The topmost screen after the last level: congratulations, a way to write to us, a way to rate
// the game in the store, and the close button back to the main menu.
#include "Sprite.h"
#include "ui/VexaScreenBase.h"

class LevelsDoneDialog : public VexaScreenBase {
public:
    static constexpr int CLOSE_BUTTON_ID = -1;
    static constexpr int WRITE_TO_US_BUTTON_ID = -2;
    static constexpr int RATE_THE_GAME_BUTTON_ID = -5;

    LevelsDoneDialog();
    ~LevelsDoneDialog() override;

    void vexaButtonPressed_OverrideThis(int id) override;
    // Only the close button leaves this screen.
    void keyBackClicked_OverrideThis() override {}

    engine::Sprite* getDarkening() const { return mDarkening; }

private:
    engine::Sprite* mDarkening = nullptr;  // child of the content layer
};
