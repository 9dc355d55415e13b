#pragma once
// The dialog of the first house-ad system: the ad's picture, a title, and "yes" (follow the
// store link) and "no". The back key answers no. Opened by the main menu over itself.
#include <string>

#include "Texture2D.h"
#include "VexaAd.h"
#include "ui/VexaScreenBase.h"

class VexaAdsDialog : public VexaScreenBase {
public:
    static constexpr int YES_BUTTON_ID = 801;
    static constexpr int NO_BUTTON_ID = 802;

    // Opens the dialog as the screen's child when the house-ad module says it is time and holds
    // an ad; true when it opened. flag has no effect in this game.
    static bool showVexaAdsIfNeeded_InMainMenu(VexaScreenBase* screen, const std::string& background, bool flag);

    // The ad is copied: the dialog acts on what it shows, even if a newer ad arrives meanwhile.
    VexaAdsDialog(const VexaAd& ad, engine::Texture2D* picture, const std::string& background);

    void init_OverrideThis() override;
    void keyBackClicked_OverrideThis() override;
    void vexaButtonPressed(int id) override;

    int getAdId() const { return adId; }

private:
    int adId;
    std::string adUrl;
    engine::RefPtr<engine::Texture2D> picture;
    std::string background;
};
