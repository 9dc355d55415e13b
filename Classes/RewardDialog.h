#pragma once
// Tells the player what a watched rewarded video paid. "ok" (or the back key) closes it; when it
// sits on the screen that offered the video, that screen closes with it.
#include "Ref.h"
#include "ui/VexaScreenBase.h"

class RewardDialog : public VexaScreenBase {
public:
    static constexpr int OK_BUTTON_ID = 1;

    // offeringScreen: the screen that offered the video, or null.
    explicit RewardDialog(int amount, VexaScreenBase* offeringScreen = nullptr);

    void init_OverrideThis() override;
    void keyBackClicked_OverrideThis() override;
    void vexaButtonPressed(int id) override;

    int getAmount() const { return amount; }

private:
    void close();

    int amount;
    engine::RefPtr<VexaScreenBase> offeringScreen;
};
