#include "InfoScreen.h"

#include <tuple>

#include "BuildVersion.h"
#include "URLHelper.h"
#include "VUU.h"
#include "VexaButton.h"
#include "localization/Localization.h"

namespace {

const char* const kFont = "fonts/rallox2font_white_zoririzo_lang.fnt";
const char* const kButtonTexture = "ui/button1_whitespace.png";

// Puts the dialog's own button texture in place while the content is built.
class ButtonTextureScope {
public:
    ButtonTextureScope() : mPrevious(VUU::getDefaultButtonTexture()) { VUU::setDefaultButtonTexture(kButtonTexture); }
    ~ButtonTextureScope() { VUU::setDefaultButtonTexture(mPrevious); }

private:
    std::string mPrevious;
};

}  // namespace

InfoScreen::InfoScreen() = default;

InfoScreen::~InfoScreen() = default;

void InfoScreen::init_OverrideThis() {
    ButtonTextureScope texture;
    VUU::setDefaultFont(kFont);
    setContentLayerPosAndSize({0.5f, 0.5f}, {0.9f, 0.9f});
    engine::Node* layer = getContentLayer();

    if (engine::Sprite* backdrop = VUU::addSprite_FillParent(this, "black.png", -1)) {
        backdrop->setOpacity(150);
        backdrop->setColor({50, 50, 50});
    }
    VUU::addSprite_FillParent(layer, "ui/background.png", 0);
    VUU::setDefaultButtonTextColor({255, 255, 255});

    VUU::addLabel(layer, Localization::getStr("credits"), {0.5f, 0.85f}, {0.5f, 1.f}, {0.5f, 0.13f}, 10, false,
                  engine::TextAlignment::Center);
    VUU::addLabel(layer, Localization::getStr("vexacopyright"), {0.5f, 0.67f}, {0.5f, 0.5f}, {0.8f, 0.04f}, 1, false,
                  engine::TextAlignment::Center);
    VUU::addLabelMultiLine(layer, Localization::getStr("vexacredits"), {0.5f, 0.5f}, {0.5f, 0.5f}, {1.f, 0.04f}, 1,
                           false, engine::TextAlignment::Left);
    VUU::addLabel(layer, Localization::getStr("tesselcredits"), {0.5f, 0.33f}, {0.5f, 0.5f}, {1.f, 0.04f}, 1, false,
                  engine::TextAlignment::Center);

    for (auto [key, id, x] : {std::make_tuple("eula", LICENCE_BUTTON_ID, 0.32f),
                              std::make_tuple("privacypolicy", PRIVACY_BUTTON_ID, 0.68f)}) {
        VexaButton* b =
            VUU::addTextButton(layer, Localization::getStr(key), {x, 0.15f}, {0.5f, 0.5f}, {0.3f, 0.15f}, 20, this, id);
        // The texture has clear margins round its pill; the text stays on the pill.
        if (b) b->makeSureTextSizeDoesntGoOverButton(0.7f);
    }
    VUU::addVexaButton(layer, "ui/x_button.png", nullptr, this, CLOSE_BUTTON_ID, {0.99f, 0.99f}, {0.7f, 0.7f},
                       {0.15f, 0.15f}, 20, false);
}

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
