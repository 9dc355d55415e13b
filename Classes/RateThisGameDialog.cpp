/*
 * Builds a two-button offer and turns the button ids into a stored answer. Both buttons and the
 * back key end in vexaButtonPressed, which stores an integer for "yes" or "no" and then closes the
 * dialog. isAnswered reads the same key, so an answer given in one launch still counts in the
 * next.
 */
#include "RateThisGameDialog.h"

#include <tuple>

#include "BuildVersion.h"
#include "ExitDialog.h"
#include "KeyValueStore.h"
#include "URLHelper.h"
#include "VUU.h"
#include "VexaButton.h"
#include "localization/Localization.h"

namespace {

const char* const kFont = "fonts/rallox2font_white_zoririzo_lang.fnt";
const char* const kButtonTexture = "ui/button_512.png";

// Flushes at once, so for "yes" the answer has gone to the store before openURL may take the
// player out of the game.
void storeAnswer(int answer) {
    engine::KeyValueStore* store = engine::KeyValueStore::shared();
    store->setInteger(RateThisGameDialog::ANSWER_KEY, answer);
    store->flush();
}

}  // namespace

bool RateThisGameDialog::isAnswered() {
    // A missing key reads as 0, so 1 and 99999 both count as answered and a fresh store does not.
    return engine::KeyValueStore::shared()->getInteger(ANSWER_KEY, 0) >= 1;
}

RateThisGameDialog::RateThisGameDialog() {
    setContentLayerPosAndSize({0.5f, 0.5f}, {0.8f, 0.9f});
    // Left in force for the screens built afterwards.
    VUU::setDefaultFont(kFont);
    VUU::setDefaultButtonTexture(kButtonTexture);
    VUU::setDefaultButtonTextColor({255, 255, 255});
    ExitDialog::addBackdropAndPanel(this);
    engine::Node* layer = getContentLayer();

    VUU::addLabel(layer, Localization::getStr("ratethisgame"), {0.5f, 0.9f}, {0.5f, 1.f}, {0.8f, 0.2f}, 10, false,
                  engine::TextAlignment::Center);
    VUU::addSprite(layer, "ui/tytto_1024.png", {0.1f, 0.f}, {0.f, 0.f}, {0.5f, 0.68f}, 1, false);
    for (auto [key, id, y] : {std::make_tuple("yes", YES_BUTTON_ID, 0.6f), std::make_tuple("no", NO_BUTTON_ID, 0.4f)}) {
        VexaButton* b =
            VUU::addTextButton(layer, Localization::getStr(key), {0.75f, y}, {0.5f, 0.5f}, {0.36f, 0.2f}, 1, this, id);
        if (b) b->setTextSize(FONTSIZE::FONTSIZE_4, true);
    }
}

RateThisGameDialog::~RateThisGameDialog() = default;

void RateThisGameDialog::keyBackClicked_OverrideThis() {
    // BACK_KEY_ID has no case of its own; it lands in default, and closeScreen runs with nothing
    // stored.
    vexaButtonPressed(BACK_KEY_ID);
}

void RateThisGameDialog::vexaButtonPressed(int id) {
    switch (id) {
        case YES_BUTTON_ID:
            storeAnswer(ANSWERED_YES);
            URLHelper::openURL(BuildVersion::getStorePageUrl());
            break;
        case NO_BUTTON_ID:
            storeAnswer(ANSWERED_NO);
            break;
        default:
            break;
    }
    closeScreen();
}
