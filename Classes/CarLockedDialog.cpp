/*
 * The constructor fills the dialog once, so its text belongs to the car displayed at that moment;
 * afterwards the button handler here only closes it.
 */
#include "CarLockedDialog.h"

#include "PlayerData.h"
#include "Shop.h"
#include "ShopUi.h"
#include "VUU.h"
#include "localization/Localization.h"

CarLockedDialog::CarLockedDialog(Shop* shop, engine::Node* growFrom) {
    ShopUi::addDialogFrame(this, {0.8f, 0.8f});
    setCloseScreenOnTouchOutsideArea(true);
    engine::Node* content = getContentLayer();
    VUU::addLabel(content, Localization::getStr("carlocked"), {0.5f, 0.95f}, {0.5f, 1.f}, {0.6f, 0.1f}, 10, false,
                  engine::TextAlignment::Center);
    // Without a shop the text describes CHARGER2.
    const CarType car = shop ? shop->getDisplayedCar() : CHARGER2;
    // Kept in a member so getUnlockLabel can return it.
    mUnlockLabel = VUU::addLabelMultiLine(content, PlayerData::getInstance()->getCarUnlockString(car), {0.5f, 0.5f},
                                          {0.5f, 0.5f}, {0.8f, 0.1f}, 3, false, engine::TextAlignment::Left);
    ShopUi::addCornerCloseButton(this, CLOSE_BUTTON_ID);
    if (growFrom) setOpenAndCloseAnimation_growFromNode(growFrom);
}

CarLockedDialog::~CarLockedDialog() = default;

void CarLockedDialog::vexaButtonPressed_OverrideThis(int id) {
    if (id == CLOSE_BUTTON_ID) closeScreen();
}
