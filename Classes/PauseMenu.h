#pragma once
// The HUD's child screen while a run is paused: the level, a driving tip, the music and sound
// switches, and buttons to drive on, retry the level or go to the garage.
#include <string>

#include "LabelBMFont.h"
#include "ui/VexaScreenBase.h"

class GameWorld;
class VexaButton;

class PauseMenu : public VexaScreenBase {
public:
    static constexpr int PLAY_BUTTON_ID = -1;
    static constexpr int RETRY_BUTTON_ID = -5;
    static constexpr int GARAGE_BUTTON_ID = -2;
    static constexpr int MUSIC_TOGGLE_ID = -6;
    static constexpr int SOUND_TOGGLE_ID = -7;
    // The tip is drawn from TIP_ROLL_MIN ... TIP_ROLL_MAX, both ends included.
    static constexpr int TIP_ROLL_MIN = 0;
    static constexpr int TIP_ROLL_MAX = 700;
    // The title never gets wider than this share of the window (the panel is 0.8 wide).
    static constexpr float TITLE_MAX_WIDTH = 0.76f;

    // Pauses the world at once; the world belongs to the HUD, which outlives this screen.
    explicit PauseMenu(GameWorld* world);
    ~PauseMenu() override;

    // The back key drives on, like the play button.
    void keyBackClicked_OverrideThis() override;
    void vexaButtonPressed_OverrideThis(int id) override;

    // The tip text key for a roll r; rolls past the table's end keep its last tip.
    static const char* tipKeyForRoll(int r);

    // For the tests.
    VexaButton* getMusicToggle() const { return mMusicToggle; }
    VexaButton* getSoundToggle() const { return mSoundToggle; }
    engine::LabelBMFont* getTitleLabel() const { return mTitleLabel; }
    engine::LabelBMFont* getTipLabel() const { return mTipLabel; }
    const std::string& getTipKey() const { return mTipKey; }

private:
    void resumeRun();

    GameWorld* mWorld = nullptr;
    VexaButton* mMusicToggle = nullptr;  // children of the content layer
    VexaButton* mSoundToggle = nullptr;
    engine::LabelBMFont* mTitleLabel = nullptr;
    engine::LabelBMFont* mTipLabel = nullptr;
    std::string mTipKey;
};
