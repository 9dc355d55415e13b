/*
 * Helpers for building shop dialogs: a scope object that swaps VUU's shared defaults for its
 * lifetime, and free functions that add a frame, a pulse or a close button to nodes the caller
 * supplies. Because the defaults are shared, nested scopes must end in reverse order of creation,
 * or an outer value is put back too early.
 */
#include "ShopUi.h"

#include "Actions.h"
#include "Sprite.h"
#include "VUU.h"
#include "VexaButton.h"
#include "ui/VexaScreenBase.h"

namespace ShopUi {

// The initializers copy the current defaults before the body replaces any, so the destructor can
// put back all three, including those left unchanged here.
DefaultsScope::DefaultsScope(const std::string& font, const std::string& buttonTexture, bool whiteButtonText)
    : mFont(VUU::getDefaultFont()),
      mButtonTexture(VUU::getDefaultButtonTexture()),
      mButtonTextColor(VUU::getDefaultButtonTextColor()) {
    if (!font.empty()) VUU::setDefaultFont(font);
    if (!buttonTexture.empty()) VUU::setDefaultButtonTexture(buttonTexture);
    if (whiteButtonText) VUU::setDefaultButtonTextColor({255, 255, 255});
}

DefaultsScope::~DefaultsScope() {
    VUU::setDefaultFont(mFont);
    VUU::setDefaultButtonTexture(mButtonTexture);
    VUU::setDefaultButtonTextColor(mButtonTextColor);
}

void addDialogFrame(VexaScreenBase* dialog, const engine::Size& contentSize) {
    dialog->setContentLayerPosAndSize({0.5f, 0.5f}, contentSize);
    if (engine::Sprite* backdrop = VUU::addSprite_FillParent(dialog, "black.png", -1)) {
        backdrop->setOpacity(150);
        backdrop->setColor({50, 50, 50});
    }
    VUU::addSprite_FillParent(dialog->getContentLayer(), "ui/background.png", 0);
}

// Both targets are absolute and come from the scale at the time of the call, so the final scale
// must be set first: at 0.8 the node swings between 0.84 and 0.8 without drifting.
void pulseForever(engine::Node* node) {
    if (!node) return;
    const float sx = node->getScaleX(), sy = node->getScaleY();
    node->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::ScaleTo::create(0.4f, sx * 1.05f, sy * 1.05f), engine::ScaleTo::create(0.4f, sx, sy))));
}

void fitButtonText(VexaButton* button, float fraction) {
    if (button) button->makeSureTextSizeDoesntGoOverButton(fraction);
}

VexaButton* addCornerCloseButton(VexaScreenBase* dialog, int id) {
    return VUU::addVexaButton(dialog->getContentLayer(), "ui/x_button.png", nullptr, dialog, id, {0.f, 1.f},
                              {0.3f, 0.7f}, {0.2f, 0.2f}, 100, false);
}

}  // namespace ShopUi
