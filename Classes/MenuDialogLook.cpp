/*
 * Dresses a dialog by changing VUU's shared defaults and adding pictures to the dialog. The
 * default font and button text colour that setUp sets stay in place afterwards. The button texture
 * is put back when its ButtonTextureScope ends, so the scope must live until the dialog's last
 * default-textured button is made.
 */
#include "MenuDialogLook.h"

#include "Sprite.h"
#include "VUU.h"
#include "VexaButton.h"
#include "ui/VexaScreenBase.h"

namespace {

const char* const kFont = "fonts/rallox2font_white_zoririzo_lang.fnt";
const char* const kButtonTexture = "ui/button1_whitespace.png";

}  // namespace

namespace MenuDialogLook {

ButtonTextureScope::ButtonTextureScope() : mPrevious(VUU::getDefaultButtonTexture()) {
    VUU::setDefaultButtonTexture(kButtonTexture);
}

ButtonTextureScope::~ButtonTextureScope() {
    VUU::setDefaultButtonTexture(mPrevious);
}

engine::Node* setUp(VexaScreenBase* screen) {
    VUU::setDefaultFont(kFont);
    screen->setContentLayerPosAndSize({0.5f, 0.5f}, {0.9f, 0.9f});
    engine::Node* layer = screen->getContentLayer();

    // Added to the screen rather than to the smaller content layer, so the dimming covers the
    // whole screen.
    if (engine::Sprite* backdrop = VUU::addSprite_FillParent(screen, "black.png", -1)) {
        backdrop->setOpacity(150);
        backdrop->setColor({50, 50, 50});
    }
    VUU::addSprite_FillParent(layer, "ui/background.png", 0);
    VUU::setDefaultButtonTextColor({255, 255, 255});
    return layer;
}

VexaButton* addCloseButton(VexaScreenBase* screen, int id, int z) {
    return VUU::addVexaButton(screen->getContentLayer(), "ui/x_button.png", nullptr, screen, id, {0.99f, 0.99f},
                              {0.7f, 0.7f}, {0.15f, 0.15f}, z, false);
}

}  // namespace MenuDialogLook
