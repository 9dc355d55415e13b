#pragma once
// The main menu. For now it only states that its content follows.
#include "ui/VexaScreenBase.h"

class MainMenu : public VexaScreenBase {
public:
    // The loading screen's callback: loads the shared resources and returns the first real screen,
    // not yet initialised.
    static VexaScreenBase* createMainMenuAndLoadEverything();

    void init_OverrideThis() override;
};
