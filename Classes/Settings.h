#pragma once
// The settings dialog of the main menu: music and sound switches, the version and a way to
// write to us.
#include "ui/VexaScreenBase.h"

class VexaButton;

class Settings : public VexaScreenBase {
public:
    static constexpr int SOUNDS_BUTTON_ID = 1;
    static constexpr int MUSIC_BUTTON_ID = 2;
    static constexpr int WRITE_TO_US_BUTTON_ID = 8;
    static constexpr int CLOSE_BUTTON_ID = 13;
    static constexpr const char* MENU_MUSIC = "music/Vevava_Zeva.mp3";

    Settings();
    ~Settings() override;

    void vexaButtonPressed_OverrideThis(int id) override;

    VexaButton* getMusicButton() const { return mMusicButton; }
    VexaButton* getSoundsButton() const { return mSoundsButton; }

private:
    VexaButton* mMusicButton = nullptr;   // children of the content layer
    VexaButton* mSoundsButton = nullptr;
};
