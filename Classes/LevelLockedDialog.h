#pragma once
// Offered when the player picks the first locked level after an unlocked one: unlock it now for
// five notes, or not. Without enough notes "yes" leads to the coin exchange instead.
#include "GameThemes.h"
#include "ui/VexaScreenBase.h"

class LevelLockedDialog : public VexaScreenBase {
public:
    static constexpr int YES_BUTTON_ID = 1;
    static constexpr int NO_BUTTON_ID = 2;
    static constexpr int UNLOCK_PRICE_NOTES = 5;

    // With a node given, the dialog grows out of it.
    LevelLockedDialog(int level, GameThemes theme, engine::Node* growFrom = nullptr);
    ~LevelLockedDialog() override;

    void vexaButtonPressed_OverrideThis(int id) override;

    int getLevel() const { return mLevel; }
    GameThemes getTheme() const { return mTheme; }

private:
    void unlockForNotes();

    int mLevel = 0;
    GameThemes mTheme = ARIZONA;
};
