#pragma once
// The info dialog of the main menu: credits and the links to the licence and privacy pages.
#include "ui/VexaScreenBase.h"

class InfoScreen : public VexaScreenBase {
public:
    static constexpr int LICENCE_BUTTON_ID = 1;
    static constexpr int PRIVACY_BUTTON_ID = 2;
    static constexpr int CLOSE_BUTTON_ID = 3;

    InfoScreen();
    ~InfoScreen() override;

    void init_OverrideThis() override;
    void vexaButtonPressed_OverrideThis(int id) override;
};
