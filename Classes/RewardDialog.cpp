/*
 * Shows how many notes were paid and then closes, on its own or through the screen that offered
 * the video. The constructor only takes the values and sets the area; init_OverrideThis adds the
 * contents. The ok button and the back key both go through close(), which picks the screen to
 * close.
 */
#include "RewardDialog.h"

#include "localization/Localization.h"
#include "ui/VUU.h"
#include "ui/VexaButton.h"

// The RefPtr keeps the offering screen alive while the dialog is open, so the comparison in
// close() does not meet a dead pointer.
RewardDialog::RewardDialog(int amount, VexaScreenBase* offeringScreen)
    : amount(amount), offeringScreen(offeringScreen) {
    setContentLayerPosAndSize({0.5f, 0.5f}, {0.8f, 0.8f});
}

void RewardDialog::init_OverrideThis() {
    engine::Node* content = getContentLayer();
    if (engine::Sprite* backdrop = VUU::addSprite_FillParent(this, "black.png", -1)) {
        backdrop->setOpacity(150);
        backdrop->setColor({50, 50, 50});
    }
    VUU::addSprite_FillParent(content, "ui/background.png", 0);
    VUU::addLabel(content, Localization::getStr("notesreceived"), {0.5f, 0.9f}, {0.5f, 1.f}, {0.6f, 0.3f}, 10, false,
                  engine::TextAlignment::Center);
    // The font draws "*" as the note.
    VUU::addLabel(content, std::to_string(amount) + " *", {0.5f, 0.45f}, {0.5f, 0.5f}, {0.5f, 0.3f}, 10, false);
    VexaButton* ok = VUU::addTextButton(content, Localization::getStr("ok"), {0.5f, 0.1f}, {0.5f, 0.f}, {0.25f, 0.2f},
                                        20, this, OK_BUTTON_ID);
    if (ok && ok->getLabelFromBGnode()) ok->getLabelFromBGnode()->setColor({255, 255, 255});
}

void RewardDialog::keyBackClicked_OverrideThis() {
    close();
}

void RewardDialog::vexaButtonPressed(int id) {
    if (id == OK_BUTTON_ID)
        close();
    else
        VexaScreenBase::vexaButtonPressed(id);
}

// The parent is closed only if it is the offering screen and is not closing yet; otherwise, as
// with a null offeringScreen, just this dialog closes.
void RewardDialog::close() {
    VexaScreenBase* parent = getParentScreen();
    // Closing the offering screen closes this dialog too, as the last of its chain.
    if (offeringScreen && parent == offeringScreen.get() && !parent->isClosing())
        parent->closeScreen();
    else
        closeScreen();
    // Released last, because the code above still uses the screen.
    offeringScreen.reset();
}
