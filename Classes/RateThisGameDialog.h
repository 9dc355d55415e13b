#pragma once
// Offers to open the game's page in the store. "yes" stores the answer and opens the page, "no"
// stores the answer; either ends the offer for good. The back key closes it without an answer, so
// the offer comes again in a later run of the application. Opened by the main menu.
#include "ui/VexaScreenBase.h"

class RateThisGameDialog : public VexaScreenBase {
public:
    static constexpr int YES_BUTTON_ID = 801;
    static constexpr int BACK_KEY_ID = 802;
    static constexpr int NO_BUTTON_ID = 803;
    // The stored answer: 0 none yet, ANSWERED_YES or ANSWERED_NO.
    static constexpr const char* ANSWER_KEY = "hrgsts";
    static constexpr int ANSWERED_YES = 1;
    static constexpr int ANSWERED_NO = 99999;

    // Whether the player has answered the offer in any run.
    static bool isAnswered();

    RateThisGameDialog();
    ~RateThisGameDialog() override;

    void keyBackClicked_OverrideThis() override;
    // Every id closes the dialog after its effect.
    void vexaButtonPressed(int id) override;
};
