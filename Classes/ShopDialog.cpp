/*
 * Builds the content of one upgrade dialog and carries out its taps. The constructor fixes the
 * item and the car, then addTheStuffToBuy picks a layout from the item and, for nitro, from
 * whether the car has the system. Presses arrive in vexaButtonPressed_OverrideThis, which goes by
 * that layout: purchases run through buyShopItem, except that the nitro system, like a sale of
 * anything but fuel, goes to a confirmation dialog. A stage, level or truck purchase ends in a
 * rebuild of the shop, while fuel trades redraw this dialog in place through showLevel. Prices and
 * levels come from PlayerData, so the redraw has to follow the stored change.
 */
#include "ShopDialog.h"

#include <string>

#include "GetMoreCoins.h"
#include "GoogleAnalyticsInterface.h"
#include "PlayerData.h"
#include "ReallyBuyDialog.h"
#include "Shop.h"
#include "ShopPrices.h"
#include "ShopUi.h"
#include "VUU.h"
#include "VexaButton.h"
#include "localization/Localization.h"

namespace {

// The pictures of stages 1, 2 and 3.
std::vector<std::string> stagePictures(CarType car, ShopItem item) {
    const bool hotrod = car == HOTROD;
    if (item == ENGINE) {
        if (hotrod) return {"shop/eng1hotrod.png", "shop/eng2hotrod.png", "shop/eng3hotrod.png"};
        return {"shop/eng1.png", "shop/eng2.png", "shop/eng3.png"};
    }
    // The exhaust file numbers do not follow the stages: stage 1 shows picture 3, stage 2 picture
    // 1 and stage 3 picture 2. The position in the list decides the stage, so the order must stay
    // as it is.
    if (hotrod) return {"shop/hotrodExhaust3.png", "shop/hotrodExhaust1.png", "shop/hotrodExhaust2.png"};
    return {"shop/exhaust3.png", "shop/exhaust1.png", "shop/exhaust2.png"};
}

// Joins a translated word and the translated coin text, so withAmount("buy", 200) gives the word
// for buying, a space and "coinsamount" with 200 in place of its %d.
std::string withAmount(const char* word, int amount) {
    return Localization::getStr(word) + " " + Localization::getStrReplaceInt("coinsamount", "%d", amount);
}

// Does nothing for a null button, which is a normal case: a coin upgrade at level 0 has no sell
// button and one at level 10 has no buy button.
void setButtonText(VexaButton* button, const std::string& text) {
    if (!button) return;
    engine::LabelBMFont* label = button->getLabelFromBGnode();
    if (!label) return;
    label->setString(text);
    // Fitted again the way a text button fits its label.
    VUU::relayoutChild(label, VexaLayout(LAYOUT_CENTER, LAYOUT_CENTER, {0.9f, 0.8f}, false));
    ShopUi::fitButtonText(button);
}

}  // namespace

// The car is read from the shop once, here. Later prices, purchases and events use this copy, so
// the dialog keeps to the car it was opened for.
ShopDialog::ShopDialog(ShopItem item, Shop* shop, engine::Node* growFrom)
    : mItem(item), mShop(shop), mCar(shop ? shop->getDisplayedCar() : CHARGER2) {
    ShopUi::DefaultsScope buttons("", ShopUi::BUTTON_TEXTURE, true);
    ShopUi::addDialogFrame(this, {0.8f, 0.8f});
    setCloseScreenOnTouchOutsideArea(true);
    engine::Node* content = getContentLayer();

    const bool stages = item == ENGINE || item == EXHAUST;
    // The big truck has no long title of its own; its name heads its offer.
    const std::string title = item == BIG_TRUCK ? Localization::getStr("bigtruck") : getShopItemLongTitle(item);
    VUU::addLabel(content, title, {0.5f, stages ? 0.98f : 0.95f}, {0.5f, 1.f}, {0.6f, 0.1f}, 10,
                  false, engine::TextAlignment::Center);
    {
        // The inner scope covers just the content; it ends before the corner close button is
        // added.
        ShopUi::DefaultsScope font(ShopUi::SMALL_FONT, "", false);
        addTheStuffToBuy();
    }
    ShopUi::addCornerCloseButton(this, CLOSE_BUTTON_ID);
    if (growFrom) setOpenAndCloseAnimation_growFromNode(growFrom);
}

ShopDialog::~ShopDialog() = default;

// Counts by visibility, because the pictures of unreached levels are in the list too, merely
// hidden.
int ShopDialog::getVisibleFilledCellCount() const {
    int n = 0;
    for (engine::Sprite* cell : mFilledCells)
        if (cell->isVisible()) ++n;
    return n;
}

// ---- content ----

void ShopDialog::addTheStuffToBuy() {
    PlayerData* pd = PlayerData::getInstance();
    switch (mItem) {
        case ENGINE:
        case EXHAUST:
            mLayout = Layout::Stages;
            addStages();
            return;
        case BIG_TRUCK:
            mLayout = Layout::BigTruck;
            // The truck itself on the offer; its name stands in the title.
            addOffer({0.5f, 0.6f}, {1.f, 0.4f}, BIG_TRUCK_PICTURE, "",
                     Localization::getStrReplaceInt("costtobuynote", "%d", BIG_TRUCK_NOTES));
            return;
        case NITRO:
            // The item stays NITRO even when the system is on offer; mLayout alone tells the two
            // cases apart later. The price here is therefore asked for NITRO_SYSTEM explicitly,
            // since NITRO would give that of one fuel unit.
            if (pd->getShopProperty(mCar, NITRO_SYSTEM) <= 0) {
                mLayout = Layout::NitroSystem;
                addOffer({0.5f, 0.5f}, {1.f, 0.35f}, "shop/Nos_bottle.png", "",
                         Localization::getStrReplaceInt("costtobuy", "%d", getCoinPrice(mCar, NITRO_SYSTEM, true)));
                VUU::addLabelMultiLine(getContentLayer(), Localization::getStr("nos_desc"), {0.5f, 0.77f}, {0.5f, 0.5f},
                                       {0.8f, 0.08f}, 10, false, engine::TextAlignment::Left);
                return;
            }
            addTenSteps();
            return;
        default:
            addTenSteps();
            return;
    }
}

// Also sets mPriceLabel, so it is meant for the single face that is for sale in a layout.
void ShopDialog::addTapToBuyLabels(engine::Node* face, const std::string& priceText) {
    VUU::addLabel(face, Localization::getStr("taptobuy"), {0.5f, 0.05f}, {0.5f, 0.f}, {1.f, 0.13f}, 0, false,
                  engine::TextAlignment::Center);
    mPriceLabel = VUU::addLabel(face, priceText, {0.5f, 0.19f}, {0.5f, 0.f}, {1.f, 0.13f}, 10, false,
                                engine::TextAlignment::Center);
}

// Makes the whole picture tile the buy button. An empty picture or name is skipped, and without a
// button or its background node the method returns early, leaving mPriceLabel null.
void ShopDialog::addOffer(const engine::Vec2& pos, const engine::Size& size, const std::string& picture,
                          const std::string& name, const std::string& priceText) {
    mBuyButton = VUU::addVexaButton(getContentLayer(), "ui/tausta_256.png", nullptr, this, BUY_BUTTON_ID, pos,
                                    {0.5f, 0.5f}, size, 10, false);
    if (!mBuyButton || !mBuyButton->getBgNode()) return;
    engine::Node* face = mBuyButton->getBgNode();
    if (!picture.empty()) VUU::addSprite(face, picture, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.8f, 0.4f}, 0, false);
    if (!name.empty())
        VUU::addLabel(face, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {1.f, 0.15f}, 0, false, engine::TextAlignment::Center);
    addTapToBuyLabels(face, priceText);
    ShopUi::pulseForever(mBuyButton);
}

// Lays out three slots side by side, of which at most one can be bought and at most one can be
// sold.
void ShopDialog::addStages() {
    engine::Node* content = getContentLayer();
    const int level = PlayerData::getInstance()->getShopProperty(mCar, mItem);
    const std::vector<std::string> pictures = stagePictures(mCar, mItem);
    VUU::addLabelMultiLine(content, Localization::getStr(getShopItemString(mItem) + "_desc"), {0.5f, 0.8f},
                           {0.5f, 0.5f}, {0.9f, 0.07f}, 0, false, engine::TextAlignment::Left);

    // The stored level is the number of the installed stage, and slot s shows stage s + 1. At
    // level 1, slot 0 is installed and slot 1 is for sale, for an engine at 20 notes. At level 3
    // no slot equals the level, so mBuyButton stays null.
    for (int s = 0; s < 3; ++s) {
        Stage stage;
        // The slot centres fall at 0.25, 0.5 and 0.75 of the width.
        const engine::Vec2 pos(0.25f + s * 0.25f, 0.51f);
        engine::Node* face = nullptr;
        if (s == level) {
            // The next stage is the one for sale.
            mBuyButton = VUU::addVexaButton(content, "ui/tausta_256.png", nullptr, this, BUY_BUTTON_ID, pos,
                                            {0.5f, 0.5f}, {0.25f, 0.4f}, 10, false);
            stage.slot = mBuyButton;
            stage.forSale = true;
            face = mBuyButton ? mBuyButton->getBgNode() : nullptr;
        } else {
            // Installed and later stages are plain sprites, so tapping them buys nothing.
            face = VUU::addSprite(content, "ui/tausta_256.png", pos, {0.5f, 0.5f}, {0.25f, 0.4f}, 10, false);
            stage.slot = face;
        }
        if (face) {
            VUU::addSprite(face, pictures[s], {0.5f, 0.5f}, {0.5f, 0.5f}, {0.8f, 0.4f}, 0, false);
            if (stage.forSale) {
                addTapToBuyLabels(
                    face, Localization::getStrReplaceInt("costtobuynote", "%d", getNotePrice(mCar, mItem, true)));
                stage.priceLabel = mPriceLabel;
                ShopUi::pulseForever(mBuyButton);
            } else if (s + 1 == level) {
                stage.installed = true;
                VUU::addLabel(face, Localization::getStr("installed"), {0.5f, 0.1f}, {0.5f, 0.f}, {0.8f, 0.15f}, 0,
                              false, engine::TextAlignment::Center);
                // Stage 1 is the car's own and is not sold.
                if (level != 1) {
                    // Anchored by its top edge to the bottom edge of the face, so the button hangs
                    // below the tile and leaves the "installed" text free.
                    mSellButton = VUU::addTextButton(face, Localization::getStr("sell"), {0.5f, 0.f}, {0.5f, 1.f},
                                                     {0.85f, 0.2f}, 10, this, SELL_BUTTON_ID);
                    ShopUi::fitButtonText(mSellButton);
                    stage.sellButton = mSellButton;
                }
            }
        }
        // Added even when its slot is null, so an index into mStages always matches the stage
        // picture.
        mStages.push_back(stage);
    }
}

// Serves the coin upgrades and nitro fuel alike. The label and the cells are created without a
// level, and showLevel fills them in at the end.
void ShopDialog::addTenSteps() {
    mLayout = Layout::TenSteps;
    engine::Node* content = getContentLayer();
    // Below the cells rather than behind them, where the square picture would hide.
    VUU::addSprite(content, getShopItemImageString(mCar, mItem), {0.5f, 0.17f}, {0.5f, 0.5f}, {0.9f, 0.25f}, 0, false);
    for (int c = 0; c < Shop::CELL_COUNT; ++c) {
        // The cell centres run from 0.295 to 0.7, between the sell button, which ends at 0.25, and
        // the buy button, which starts at 0.75.
        engine::Sprite* cell = VUU::addSprite(content, "ui/palkki_empty.png", {(c + 1) * 0.045f + 0.25f, 0.4f},
                                              {0.5f, 0.5f}, {0.045f, 1.f}, 0, false);
        if (!cell) continue;
        if (engine::Sprite* filled = VUU::addSprite_FillParent(cell, "ui/palkki_filled.png", 0)) {
            filled->setOpacity(180);
            mFilledCells.push_back(filled);
        }
    }
    VUU::addLabelMultiLine(content, Localization::getStr(getShopItemString(mItem) + "_desc"), {0.5f, 0.73f},
                           {0.5f, 0.5f}, {0.9f, 0.08f}, 0, false, engine::TextAlignment::Left);
    const int level = PlayerData::getInstance()->getShopProperty(mCar, mItem);
    mLevelLabel =
        VUU::addLabel(content, "", {0.5f, 0.55f}, {0.5f, 0.5f}, {0.9f, 0.08f}, 0, false, engine::TextAlignment::Center);

    // Fuel gets both buttons at any level, because it is traded while the dialog stays open and
    // showLevel only shows or hides them. For the other items a purchase rebuilds the shop, so a
    // button without a use at this level is not created at all.
    const bool fuel = mItem == NITRO;
    if (fuel || level < Shop::CELL_COUNT)
        mBuyButton = VUU::addTextButton(content, withAmount("buy", getCoinPrice(mCar, mItem, true)), {0.75f, 0.4f},
                                        {0.f, 0.5f}, {0.2f, 0.2f}, 0, this, BUY_BUTTON_ID);
    if (fuel || level >= 1)
        mSellButton = VUU::addTextButton(content, withAmount("sell", getSellPrice(mCar, mItem)), {0.25f, 0.4f},
                                         {1.f, 0.5f}, {0.2f, 0.2f}, 0, this, SELL_BUTTON_ID);
    ShopUi::fitButtonText(mBuyButton);
    ShopUi::fitButtonText(mSellButton);
    // Has to come last, since it works on the cells, the label and the buttons made above.
    showLevel(level);
}

// Cell c is lit when c < level, so level 3 lights cells 0, 1 and 2. The level passed in must
// already be stored, because the texts are made from the stored value and not from this argument.
void ShopDialog::showLevel(int level) {
    for (size_t c = 0; c < mFilledCells.size(); ++c) mFilledCells[c]->setVisible(static_cast<int>(c) < level);
    updateNitroButtonLevelAndButtonsString();
    if (mItem != NITRO) return;
    // Hides the buy button on a full tank and the sell button on an empty one, and brings them
    // back once a trade makes them useful again.
    if (mBuyButton) mBuyButton->setVisible(level < NITRO_FUEL_MAX);
    if (mSellButton) mSellButton->setVisible(level >= 1);
}

void ShopDialog::updateNitroButtonLevelAndButtonsString() {
    // Read afresh, so the text is right after a purchase or a sale.
    const int level = PlayerData::getInstance()->getShopProperty(mCar, mItem);
    if (mLevelLabel) {
        mLevelLabel->setString(Localization::getStrReplaceInt(getShopItemString(mItem) + "_level", "%d", level));
        // Repeats the position and size given in addTenSteps, because the new text may have
        // another width. Change both places together or the label will jump at its first update.
        VUU::relayoutChild(mLevelLabel, VexaLayout({0.5f, 0.55f}, {0.5f, 0.5f}, {0.9f, 0.08f}, false));
    }
    if (mLayout != Layout::TenSteps) return;
    // At level 3 a suspension shows 200 to buy the next level and 75, half of the 150 paid for
    // level 3, to sell.
    setButtonText(mBuyButton, withAmount("buy", getCoinPrice(mCar, mItem, true)));
    setButtonText(mSellButton, withAmount("sell", getSellPrice(mCar, mItem)));
}

// ---- buttons ----

void ShopDialog::buyAnItem() {
    // NotForSale and NotSaved leave the dialog as it is; only TooExpensive leads on to the coin
    // exchange.
    const ShopResult result = buyShopItem(mCar, mItem);
    if (result == ShopResult::TooExpensive) {
        GetMoreCoins::openOver(this);
        return;
    }
    if (result != ShopResult::Done) return;
    // Sent after the purchase, so the level in the event is the new one.
    GoogleAnalyticsInterface::sendEventSTATIC("BuySuccess_" + std::to_string(mCar), getShopItemString(mItem),
                                              std::to_string(PlayerData::getInstance()->getShopProperty(mCar, mItem)),
                                              0);
    // Stays the last step: the rebuild closes this dialog, so nothing after it should rely on the
    // dialog being open.
    if (mShop) mShop->refreshShopItems();
}

// Unlike buyAnItem, this does not rebuild the shop, which would close the dialog after a single
// unit. The shop catches up when the close button is pressed.
void ShopDialog::buyFuelUnit() {
    const ShopResult result = buyShopItem(mCar, NITRO);
    if (result == ShopResult::TooExpensive) {
        GetMoreCoins::openOver(this);
        return;
    }
    if (result != ShopResult::Done) return;
    mFuelChanged = true;
    PlayerData* pd = PlayerData::getInstance();
    const int fuel = pd->getShopProperty(mCar, NITRO);
    showLevel(fuel);
    // The event names the current theme and level along with the fuel held after the purchase.
    GoogleAnalyticsInterface::sendEventSTATIC(
        "BuyNOSFuel_" + std::to_string(mCar),
        "T_" + std::to_string(pd->getCurrentTheme()) + "_L_" + std::to_string(pd->getCurrentLevel()),
        std::to_string(fuel), 0);
}

void ShopDialog::sellFuelUnit() {
    // Any other result leaves the fuel, the flag and the display unchanged.
    if (sellShopItem(mCar, NITRO) != ShopResult::Done) return;
    mFuelChanged = true;
    showLevel(PlayerData::getInstance()->getShopProperty(mCar, NITRO));
}

void ShopDialog::openReallyBuyDialog(bool buying, engine::Node* growFrom) {
    // For the nitro system offer mItem is still NITRO, so that is the item the confirmation dialog
    // receives.
    addChildScreen(new ReallyBuyDialog(mItem, mShop, buying, growFrom));
}

void ShopDialog::vexaButtonPressed_OverrideThis(int id) {
    // True only for the ten-step fuel bar. Testing the item alone would send a tap on the system
    // offer to buyFuelUnit, which cannot sell fuel to a car without the system.
    const bool fuel = mItem == NITRO && mLayout == Layout::TenSteps;
    switch (id) {
        case CLOSE_BUTTON_ID:
            // The shop shows the fuel bought here once it rebuilds.
            if (mItem == NITRO && mShop) mShop->refreshShopItems();
            // The rebuild above may already have started closing this dialog, so it is closed here
            // only if that has not happened.
            if (!isClosing()) closeScreen();
            return;
        case BUY_BUTTON_ID:
            if (fuel)
                buyFuelUnit();
            else if (mLayout == Layout::NitroSystem)
                openReallyBuyDialog(true, mBuyButton);
            else
                buyAnItem();
            return;
        case SELL_BUTTON_ID:
            if (fuel)
                sellFuelUnit();
            else
                openReallyBuyDialog(false, mSellButton);
            return;
        default:
            return;
    }
}
