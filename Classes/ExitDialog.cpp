/*
 * Builds the whole dialog in its constructor and afterwards only reacts to button ids. Both text
 * buttons are created with this dialog as their target, so a press comes back through
 * vexaButtonPressed, where the id alone decides between ending the application and closing the
 * screen. The backdrop and panel are built by a static helper that works on any VexaScreenBase, so
 * other dialogs can share the look.
 */
#include "ExitDialog.h"

#include <tuple>

#include "Director.h"
#include "Log.h"
#include "VUU.h"
#include "VexaButton.h"
#include "localization/Localization.h"

namespace {

const char* const kFont = "fonts/rallox2font_white_zoririzo_lang.fnt";
const char* const kButtonTexture = "ui/button1_whitespace.png";

}  // namespace

ExitDialog::ExitDialog() {
    setContentLayerPosAndSize({0.5f, 0.5f}, {0.8f, 0.8f});
    // Left in force for the screens built afterwards.
    VUU::setDefaultFont(kFont);
    VUU::setDefaultButtonTexture(kButtonTexture);
    addBackdropAndPanel(this);
    engine::Node* layer = getContentLayer();

    VUU::addLabel(layer, Localization::getStr("exit"), {0.5f, 0.95f}, {0.5f, 1.f}, {0.6f, 0.15f}, 10, false,
                  engine::TextAlignment::Center);
    VUU::addLabelMultiLine(layer, Localization::getStr("reallyclose"), {0.5f, 0.6f}, {0.5f, 0.5f}, {0.8f, 0.1f}, 3,
                           false, engine::TextAlignment::Left);
    // Each tuple holds the localization key, the id reported on a press and the horizontal
    // position: "no" at 0.3 stands left of "yes" at 0.7.
    for (auto [key, id, x] : {std::make_tuple("yes", YES_BUTTON_ID, 0.7f), std::make_tuple("no", NO_BUTTON_ID, 0.3f)}) {
        VexaButton* b =
            VUU::addTextButton(layer, Localization::getStr(key), {x, 0.1f}, {0.5f, 0.f}, {0.25f, 0.2f}, 20, this, id);
        if (!b) continue;
        if (b->getLabelFromBGnode()) b->getLabelFromBGnode()->setColor({255, 255, 255});
        // The texture has clear margins round its pill; the text stays on the pill.
        b->makeSureTextSizeDoesntGoOverButton(0.7f);
    }
}

ExitDialog::~ExitDialog() = default;

void ExitDialog::addBackdropAndPanel(VexaScreenBase* dialog) {
    // The backdrop hangs on the dialog itself, at -1, while the panel goes into the content layer.
    // Opacity 150 of 255 is about 59 percent, so the screen behind stays visible.
    if (engine::Sprite* backdrop = VUU::addSprite_FillParent(dialog, "black.png", -1)) {
        backdrop->setOpacity(150);
        backdrop->setColor({50, 50, 50});
    }
    VUU::addSprite_FillParent(dialog->getContentLayer(), "ui/background.png", 0);
}

void ExitDialog::vexaButtonPressed(int id) {
    switch (id) {
        case YES_BUTTON_ID:
            ENGINE_LOG("ExitDialog: leaving the game");
            engine::Director::getInstance().end();
            return;
        case NO_BUTTON_ID:
            closeScreen();
            return;
        default:
            // Ids this dialog doesn't define are left to the base class.
            VexaScreenBase::vexaButtonPressed(id);
            return;
    }
}
