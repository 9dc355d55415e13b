/*
 * Builds the screen shown when the levels are done and acts on its three buttons. The constructor
 * lays out panel, truck, texts and buttons under a temporary default font, and the button handler
 * then opens the store page, starts a mail or goes to the main menu. Only the last of these
 * replaces the screen.
 */
#include "LevelsDoneDialog.h"

#include <tuple>

#include "Actions.h"
#include "BaseClassAndroid.h"
#include "BuildVersion.h"
#include "MainMenu.h"
#include "URLHelper.h"
#include "VUU.h"
#include "VexaButton.h"
#include "localization/Localization.h"
#include "ui/VexaScene.h"

namespace {

const char* const kFont = "fonts/rallox2font_white_zoririzo_lang.fnt";

// Swaps the default font for one scope; the destructor restores the copied name however the scope
// is left.
class DefaultFontScope {
public:
    DefaultFontScope() : mPrevious(VUU::getDefaultFont()) { VUU::setDefaultFont(kFont); }
    ~DefaultFontScope() { VUU::setDefaultFont(mPrevious); }

private:
    std::string mPrevious;
};

}  // namespace

LevelsDoneDialog::LevelsDoneDialog() {
    // Declared before any label is made and alive to the end of the constructor, so texts that
    // name no font are built with this one.
    DefaultFontScope font;
    setContentLayerPosAndSize({0.5f, 0.5f}, {1.f, 1.f});
    engine::Node* layer = getContentLayer();

    mDarkening = VUU::addSprite_FillParent(layer, "black.png", 0);
    if (mDarkening) {
        // Begins invisible and darkens to 150 of 255 in 0.2 s.
        mDarkening->setOpacity(0);
        mDarkening->runAction(engine::FadeTo::create(0.2f, 150));
    }
    VUU::addSprite(layer, "ui/background.png", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.9f, 0.9f}, 10, false);
    // The truck stands between the two buttons, where the text does not run over it.
    VUU::addSprite(layer, "mainmenu/MonsterTruck2.png", {0.5f, 0.25f}, {0.5f, 0.5f}, {0.16f, 0.16f}, 10, false);
    // Narrow and low enough to stay inside the panel's rim on a 4:3 window, where the panel is lower.
    VUU::addLabel(layer, Localization::getStr("congratulations"), {0.5f, 0.76f}, {0.5f, 0.5f}, {0.7f, 0.12f}, 10, false,
                  engine::TextAlignment::Center);
    VUU::addLabelMultiLine(layer, Localization::getStr("levelsdone"), {0.5f, 0.55f}, {0.5f, 0.5f}, {0.8f, 0.08f}, 11,
                           false, engine::TextAlignment::Left);

    // The two text buttons differ only in text key, id and horizontal place, at 0.3 and 0.7 of the
    // width.
    for (auto [key, id, x] : {std::make_tuple("writetous", WRITE_TO_US_BUTTON_ID, 0.3f),
                              std::make_tuple("ratethegame", RATE_THE_GAME_BUTTON_ID, 0.7f)}) {
        VexaButton* b = VUU::addTextButton(layer, Localization::getStr(key), {x, 0.25f}, {0.5f, 0.5f}, {0.7f, 0.15f},
                                           20, this, id);
        if (b) b->setTextSize(FONTSIZE::FONTSIZE_2, true);  // a long translation still fits its button
    }
    VUU::addVexaButton(layer, "ui/x_button.png", nullptr, this, CLOSE_BUTTON_ID, {0.99f, 0.99f}, {1.f, 1.f},
                       {0.15f, 0.15f}, 20, false);
}

LevelsDoneDialog::~LevelsDoneDialog() = default;

void LevelsDoneDialog::vexaButtonPressed_OverrideThis(int id) {
    // The ids match those given to the buttons in the constructor; an unknown id does nothing.
    switch (id) {
        case RATE_THE_GAME_BUTTON_ID:
            URLHelper::openURL(BuildVersion::getStorePageUrl());
            return;
        case WRITE_TO_US_BUTTON_ID:
            BaseClassAndroid::launchEmailBothPlatforms(BuildVersion::getSupportEmail(),
                                                       BuildVersion::getSupportEmailSubject());
            return;
        case CLOSE_BUTTON_ID:
            VexaScene::getInstance()->replaceTopmostVexaScreen(new MainMenu(), true);
            return;
        default:
            return;
    }
}
