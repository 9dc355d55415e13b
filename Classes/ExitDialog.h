#pragma once
// Asks whether to leave the game: "yes" ends the application, "no" and the back key close the
// dialog. Opened by the main menu's back key.
#include "ui/VexaScreenBase.h"

class ExitDialog : public VexaScreenBase {
public:
    static constexpr int NO_BUTTON_ID = 2;
    static constexpr int YES_BUTTON_ID = 3;

    ExitDialog();
    ~ExitDialog() override;

    void vexaButtonPressed(int id) override;

    // The dimmed screen behind a menu dialog and its panel filling the content layer.
    static void addBackdropAndPanel(VexaScreenBase* dialog);
};
