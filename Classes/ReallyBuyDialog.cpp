/*
 * Puts a price question to the player and, on "yes", carries out the purchase or sale. The
 * constructor fixes the item, the car and the direction; the question text and the transaction
 * both read mItem and mCar, so the price quoted belongs to the item that changes hands. After a
 * completed deal the shop is refreshed first, and the dialog then closes itself if that has not
 * already set it closing.
 */
#include "ReallyBuyDialog.h"

#include <string>

#include "GetMoreCoins.h"
#include "PlayerData.h"
#include "Shop.h"
#include "ShopPrices.h"
#include "ShopUi.h"
#include "VUU.h"
#include "VexaButton.h"
#include "localization/Localization.h"

namespace {

std::string questionOf(CarType car, ShopItem item, bool buying) {
    switch (item) {
        case ENGINE:
        case EXHAUST:
            // A sale pays half the note price in whole notes, rounded down: a price of 5 gives 2.
            return buying
                       ? Localization::getStrReplaceInt("reallybuyfornote", "%d", getNotePrice(car, item, true))
                       : Localization::getStrReplaceInt("reallysellfornote", "%d", getNotePrice(car, item, false) / 2);
        // The truck has one fixed price and no wording for a sale, so 'buying' makes no difference
        // here.
        case BIG_TRUCK:
            return Localization::getStrReplaceInt("reallybuyfornote", "%d", BIG_TRUCK_NOTES);
        default:
            return buying ? Localization::getStrReplaceInt("reallybuyfor", "%d", getCoinPrice(car, item, true))
                          : Localization::getStrReplaceInt("reallysellfor", "%d", getSellPrice(car, item));
    }
}

}  // namespace

// Without a shop the dialog works on CHARGER2, and the refreshes after a deal are skipped.
ReallyBuyDialog::ReallyBuyDialog(ShopItem item, Shop* shop, bool buying, engine::Node* growFrom)
    : mItem(item), mShop(shop), mCar(shop ? shop->getDisplayedCar() : CHARGER2), mBuying(buying) {
    ShopUi::addDialogFrame(this, {0.8f, 0.8f});
    setCloseScreenOnTouchOutsideArea(true);
    engine::Node* content = getContentLayer();
    VUU::addLabel(content, getShopItemLongTitle(item), {0.5f, 0.95f}, {0.5f, 1.f}, {0.6f, 0.1f}, 10, false,
                  engine::TextAlignment::Center);

    // Must run before questionOf. The button handler reads the same mItem later, so the question
    // and the purchase both switch to the system.
    if (mItem == NITRO && PlayerData::getInstance()->getShopProperty(mCar, NITRO_SYSTEM) <= 0) mItem = NITRO_SYSTEM;
    {
        ShopUi::DefaultsScope font(ShopUi::SMALL_FONT, "", false);
        mQuestion = VUU::addLabelMultiLine(content, questionOf(mCar, mItem, mBuying), {0.5f, 0.6f}, {0.5f, 0.5f},
                                           {0.8f, 0.15f}, 3, false, engine::TextAlignment::Left);
    }
    ShopUi::DefaultsScope buttons("", ShopUi::BUTTON_TEXTURE, true);
    ShopUi::fitButtonText(VUU::addTextButton(content, Localization::getStr("no"), {0.3f, 0.1f}, {0.5f, 0.f},
                                             {0.25f, 0.2f}, 20, this, NO_BUTTON_ID));
    // The direction travels in the id of "yes", so the handler need not look at mBuying.
    ShopUi::fitButtonText(VUU::addTextButton(content, Localization::getStr("yes"), {0.7f, 0.1f}, {0.5f, 0.f},
                                             {0.3f, 0.25f}, 20, this,
                                             mBuying ? CONFIRM_BUY_BUTTON_ID : CONFIRM_SELL_BUTTON_ID));
    if (growFrom) setOpenAndCloseAnimation_growFromNode(growFrom);
}

ReallyBuyDialog::~ReallyBuyDialog() = default;

void ReallyBuyDialog::vexaButtonPressed_OverrideThis(int id) {
    switch (id) {
        case CONFIRM_BUY_BUTTON_ID: {
            const ShopResult result = buyShopItem(mCar, mItem);
            if (result == ShopResult::TooExpensive) {
                // The dialog stays open under the exchange, so the player can get coins and press
                // "yes" again.
                GetMoreCoins::openOver(this);
                return;
            }
            if (result == ShopResult::Done && mShop) mShop->refreshShopItems();
            // The refresh above may already have started closing this dialog; the check avoids
            // closing it twice.
            if (!isClosing()) closeScreen();
            return;
        }
        case CONFIRM_SELL_BUTTON_ID:
            sellShopItem(mCar, mItem);
            if (mShop) mShop->refreshShopItems();
            if (!isClosing()) closeScreen();
            return;
        case NO_BUTTON_ID:
            closeScreen();
            return;
        default:
            return;
    }
}
