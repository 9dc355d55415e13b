/*
 * Fills a menu dialog with the credits and two link buttons, and answers their presses.
 * init_OverrideThis takes its layer from MenuDialogLook and places the localized texts and buttons
 * on it; each button carries an id that vexaButtonPressed_OverrideThis maps to a page or to
 * closing.
 */
#include "InfoScreen.h"

#include <tuple>

#include "BuildVersion.h"
#include "MenuDialogLook.h"
#include "URLHelper.h"
#include "VUU.h"
#include "VexaButton.h"
#include "localization/Localization.h"

InfoScreen::InfoScreen() = default;

InfoScreen::~InfoScreen() = default;

void InfoScreen::init_OverrideThis() {
    // Has to be a named local: it then lives until the function ends, past the creation of the
    // last button.
    MenuDialogLook::ButtonTextureScope texture;
    engine::Node* layer = MenuDialogLook::setUp(this);

    VUU::addLabel(layer, Localization::getStr("credits"), {0.5f, 0.85f}, {0.5f, 1.f}, {0.5f, 0.13f}, 10, false,
                  engine::TextAlignment::Center);
    VUU::addLabel(layer, Localization::getStr("vexacopyright"), {0.5f, 0.67f}, {0.5f, 0.5f}, {0.8f, 0.04f}, 1, false,
                  engine::TextAlignment::Center);
    VUU::addLabelMultiLine(layer, Localization::getStr("vexacredits"), {0.5f, 0.5f}, {0.5f, 0.5f}, {1.f, 0.04f}, 1,
                           false, engine::TextAlignment::Left);
    VUU::addLabel(layer, Localization::getStr("tesselcredits"), {0.5f, 0.33f}, {0.5f, 0.5f}, {1.f, 0.04f}, 1, false,
                  engine::TextAlignment::Center);

    // Each tuple holds text key, button id and x. At 0.3 wide, the buttons span 0.17 to 0.47 and
    // 0.53 to 0.83, which leaves a gap in the middle.
    for (auto [key, id, x] : {std::make_tuple("eula", LICENCE_BUTTON_ID, 0.32f),
                              std::make_tuple("privacypolicy", PRIVACY_BUTTON_ID, 0.68f)}) {
        VexaButton* b =
            VUU::addTextButton(layer, Localization::getStr(key), {x, 0.15f}, {0.5f, 0.5f}, {0.3f, 0.15f}, 20, this, id);
        // The texture has clear margins round its pill; the text stays on the pill.
        if (b) b->makeSureTextSizeDoesntGoOverButton(0.7f);
    }
    MenuDialogLook::addCloseButton(this, CLOSE_BUTTON_ID, 20);
}

// Opening a link does not close the dialog, so the player comes back to it; an unknown id is
// ignored.
void InfoScreen::vexaButtonPressed_OverrideThis(int id) {
    switch (id) {
        case LICENCE_BUTTON_ID:
            URLHelper::openURL(BuildVersion::getLicenceUrl());
            return;
        case PRIVACY_BUTTON_ID:
            URLHelper::openURL(BuildVersion::getPrivacyPolicyUrl());
            return;
        case CLOSE_BUTTON_ID:
            closeScreen();
            return;
        default:
            return;
    }
}
