/*
 * Asks whether to open a locked level for notes. On yes it takes the price, unlocks the level,
 * makes it current and opens the shop; when the notes fall short, it opens the coin exchange over
 * itself instead. The constructor builds the dialog for one level and theme, and the button
 * handler leads to unlockForNotes or closes the screen.
 */
#include "LevelLockedDialog.h"

#include <tuple>

#include "Log.h"
#include "PlayerData.h"
#include "VUU.h"
#include "VexaButton.h"
#include "localization/Localization.h"
#include "GetMoreCoins.h"
#include "Shop.h"

LevelLockedDialog::LevelLockedDialog(int level, GameThemes theme, engine::Node* growFrom)
    : mLevel(level), mTheme(theme) {
    setContentLayerPosAndSize({0.5f, 0.5f}, {0.8f, 0.8f});
    engine::Node* layer = getContentLayer();

    // Added to the dialog itself rather than to its 0.8-sized content layer, so it also dims the
    // area around the panel. Opacity 150 of 255 lets the screen behind show through.
    if (engine::Sprite* backdrop = VUU::addSprite_FillParent(this, "black.png", -1)) {
        backdrop->setOpacity(150);
        backdrop->setColor({50, 50, 50});
    }
    VUU::addSprite_FillParent(layer, "ui/background.png", 0);
    VUU::addLabel(layer, Localization::getStr("levellocked"), {0.5f, 0.95f}, {0.5f, 1.f}, {0.6f, 0.1f}, 10, false,
                  engine::TextAlignment::Center);
    VUU::addLabelMultiLine(layer, Localization::getStr("paytounlocklevel"), {0.5f, 0.6f}, {0.5f, 0.5f}, {0.8f, 0.1f}, 3,
                           false, engine::TextAlignment::Left);
    for (auto [key, id, x] : {std::make_tuple("yes", YES_BUTTON_ID, 0.7f), std::make_tuple("no", NO_BUTTON_ID, 0.3f)}) {
        VexaButton* b =
            VUU::addTextButton(layer, Localization::getStr(key), {x, 0.1f}, {0.5f, 0.f}, {0.25f, 0.2f}, 20, this, id);
        if (b && b->getLabelFromBGnode()) b->getLabelFromBGnode()->setColor({255, 255, 255});
    }
    // Without a node to grow from, no grow animation is set.
    if (growFrom) setOpenAndCloseAnimation_growFromNode(growFrom);
}

LevelLockedDialog::~LevelLockedDialog() = default;

void LevelLockedDialog::vexaButtonPressed_OverrideThis(int id) {
    if (id == YES_BUTTON_ID)
        unlockForNotes();
    else if (id == NO_BUTTON_ID)
        closeScreen();
}

// Both ways through, newly paid or already open, end by selecting the level and opening the shop.
void LevelLockedDialog::unlockForNotes() {
    PlayerData* pd = PlayerData::getInstance();
    // A level that is already open is not paid for again.
    if (!pd->getLevelUnlocked(mTheme, mLevel)) {
        // Leaves before anything is changed, and this dialog stays open below the exchange, so yes
        // can be pressed again once there are more notes. A balance equal to the price is enough.
        if (pd->getNotes() < UNLOCK_PRICE_NOTES) {
            GetMoreCoins::openOver(this);
            return;
        }
        pd->modifyNotes(-UNLOCK_PRICE_NOTES, true);
        pd->setLevelUnlocked(mTheme, mLevel, true, true);
    }
    // Stored before the shop opens, so the chosen level is already the current one by then.
    pd->setCurrentLevel(mTheme, mLevel, true);
    Shop::openAsTopmost();
}
