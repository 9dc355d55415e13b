#pragma once
// The main menu. For now it only states that its content follows.
#include "ui/VexaScreenBase.h"

class MainMenu : public VexaScreenBase {
public:
    // The loading screen's callback: sets the screen framework's defaults, loads the sounds and the
    // texts, counts the launch and returns the first real screen, not yet initialised: the run of
    // level 1 on the very first launch (with the welcome gift paid), the main menu after that.
    static VexaScreenBase* createMainMenuAndLoadEverything();

    void init_OverrideThis() override;
};
