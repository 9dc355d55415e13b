/*
 * Runs the garage screen for one car at a time and leads from it to a run, the map and the
 * purchase dialogs. Prices, upgrade levels, the star count and the padlock are all worked out for
 * mCar. After a deal or a car change, refreshShopItems closes the open dialog and runs
 * createShopItems again, which replaces the garage world, the item buttons and the padlock but
 * keeps the bars, the background and the top buttons. The star, coin and note labels fetch their
 * values through callbacks and are left out of the refresh.
 */
#include "Shop.h"

#include <string>

#include "Audio.h"
#include "CarLockedDialog.h"
#include "Director.h"
#include "GameUI.h"
#include "GameWorld.h"
#include "GetMoreCoins.h"
#include "Log.h"
#include "PlayerData.h"
#include "ShopDialog.h"
#include "ShopPrices.h"
#include "ShopUi.h"
#include "VUU.h"
#include "VexaButton.h"
#include "VexaLabel.h"
#include "ads/AdInterface.h"
#include "localization/Localization.h"
#include "ui/VexaScene.h"
#include "MapMenu.h"

namespace {

// Guards the mItems lookups below; the range runs from ENGINE to FLIPS, both included.
bool isUpgradeButtonItem(int item) {
    return item >= ENGINE && item <= FLIPS;
}

// Turns a button id back into its item: -8 gives 0 and -14 gives 6. It has to stay the reverse of
// getShopItemCallbackId, which supplies the ids when the buttons are made.
ShopItem itemOfButtonId(int id) {
    return static_cast<ShopItem>(-8 - id);
}

}  // namespace

Shop::Shop(engine::Node* growFrom) {
    Audio::getAudio()->stopAllSounds();
    setContentLayerPosAndSize({0.5f, 0.5f}, {1.f, 1.f});
    const int selected = PlayerData::getInstance()->getProperty(PD::SELECTED_CAR);
    // A stored number that is no car shows CHARGER2. The stored value is not touched here; it is
    // replaced when the player changes car or starts a run.
    mCar = isValidCarType(selected) ? static_cast<CarType>(selected) : CHARGER2;

    ShopUi::DefaultsScope defaults("", ShopUi::BUTTON_TEXTURE, true);
    if (engine::Sprite* backdrop = VUU::addSprite_FillParent(this, "black.png", -1)) backdrop->setColor({50, 50, 50});

    // Has to come before createTopBarAndBalances, which hangs the star count on the mTopBar
    // created here.
    createShopItems();
    createTopBarAndBalances();
    if (growFrom) setOpenAndCloseAnimation_growFromNode(growFrom);
}

Shop::~Shop() {
    removeGarageWorld();
}

Shop* Shop::openAsTopmost() {
    auto* shop = new Shop();
    VexaScene::getInstance()->replaceTopmostVexaScreen(shop, true);
    return shop;
}

void Shop::init_OverrideThis() {
    PlayerData* pd = PlayerData::getInstance();
    bool firstVisit = false;
    // The flag is set on the first visit in whatever launch it happens, so firstVisit can be true
    // once at most. A player who first opens the shop in launch 2 gets false, and so does every
    // later visit.
    if (pd->getProperty(PD::SHOP_VISITED) == 0) {
        pd->setProperty(PD::SHOP_VISITED, 1, true);
        firstVisit = pd->getProperty(PD::LAUNCH_COUNT) == 1;
    }
    AdInterface::getAdInterface()->showFullScreenAd(firstVisit);
    ENGINE_LOG("Shop: the garage opens for level %d", pd->getCurrentLevel());
}

void Shop::update_OverrideThis(float dt) {
    // Seconds since the last rebuild, which the arrow buttons compare with ARROW_GUARD_SECONDS.
    mTimeSinceRefresh += dt;
}

void Shop::childScreenClosed_OverrideThis(VexaScreenBase* screen) {
    // Other child screens, such as the locked-car dialog, are ignored. So is a dialog closed by
    // refreshShopItems, which clears mOpenDialog first.
    if (!mOpenDialog || screen != mOpenDialog) return;
    // Read before the pointer is cleared, since the dialog is reached through it.
    const bool fuelChanged = mOpenDialog->hasChangedFuel();
    mOpenDialog = nullptr;
    // Fuel is bought and sold inside its dialog; the bar shows the new amount once it closes.
    if (fuelChanged) refreshShopItems();
}

// ---- building ----

void Shop::removeGarageWorld() {
    // With no world this does nothing, so callers need not check, and two calls in a row do no
    // harm.
    if (!mGarage) return;
    mGarage->setVisible(false);
    mGarage->removeFromParentAndCleanup(true);
    mGarage.reset();
}

void Shop::createShopItems() {
    engine::Node* content = getContentLayer();
    removeGarageWorld();
    mGarage = GameWorld::create(true, mCar);
    if (mGarage) {
        // The garage camera puts the car at the middle of the window for a world scaled about
        // its lower-left corner; a layer scales about its centre unless told otherwise.
        mGarage->setAnchorPoint({0.f, 0.f});
        addContentChild(mGarage.get(), 0);
    }

    // Built on the first pass and kept. The item buttons are its children, so it has to exist
    // before the loop below.
    if (!mBottomBar) {
        mBottomBar = VUU::addSprite(content, "ui/lowbar_dark.jpg", {0.5f, 0.f}, {0.5f, 0.f}, {1.f, 1.f}, 1, false);
        if (mBottomBar) mBottomBar->setOpacity(150);
    }

    {
        ShopUi::DefaultsScope font(ShopUi::SMALL_FONT, "", false);
        // Rebuilt on each pass, because price, picture and level depend on the car and on what was
        // just bought.
        for (int i = ENGINE; i <= FLIPS; ++i) createItemButton(static_cast<ShopItem>(i));
    }

    if (!mGarageBackground) {
        // The background starts where the bottom bar ends and fills the rest. A bar of 90 in a
        // window of 600 gives y = 0.15 and a height of 0.85. A window height of 0 gives y = 0
        // instead of a division by zero.
        const float windowHeight = engine::Director::getInstance().getWinSize().height;
        const float barHeight = mBottomBar ? VUU::getHTotal(mBottomBar) : 0.f;
        const float y = windowHeight > 0.f ? barHeight / windowHeight : 0.f;
        mGarageBackground =
            VUU::addSprite(content, "ui/garage5_1024.jpg", {0.5f, y}, {0.5f, 0.f}, {3.f, 1.f - y}, -1, false);
    }

    if (!mTopBar) {
        mTopBar = VUU::addSpriteStreched(content, "ui/lowbar5.png", {0.5f, 1.f}, {0.5f, 1.f}, {1.f, 0.16f}, 1, false);
        if (mTopBar) {
            mTopBar->setOpacity(100);
            mTopBar->setFlipY(true);
        }
    }

    // One check covers both buttons, as levels and play are made together.
    if (!mLevelsButton) {
        mLevelsButton = VUU::addTextButton(content, Localization::getStr("levels"), {0.03f, 0.99f}, {0.f, 1.f},
                                           {1.f, 0.13f}, 10, this, LEVELS_BUTTON_ID, false,
                                           engine::TextAlignment::Center, LAYOUT_CENTER, FONTSIZE::FONTSIZE_4);
        mPlayButton = VUU::addTextButton(content, Localization::getStr("play"), {0.97f, 0.99f}, {1.f, 1.f},
                                         {1.f, 0.13f}, 10, this, PLAY_BUTTON_ID, false, engine::TextAlignment::Center,
                                         LAYOUT_CENTER, FONTSIZE::FONTSIZE_4);
    }

    // Removed on each pass, since the next car may be unlocked. The padlock button is a child of
    // this node, so its pointer is cleared along with it.
    if (mPadlock) mPadlock->removeFromParentAndCleanup(true);
    mPadlock = nullptr;
    mPadlockButton = nullptr;
    // Asking can itself unlock the car for good when its stars suffice, so merely showing such a
    // car here opens it.
    if (isDisplayedCarLocked()) {
        mPadlock = VUU::addNode(content, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.4f, 0.5f}, 100, false);
        if (mPadlock) {
            // The truck's padlock is a button that leads to its purchase dialog; for other cars it
            // is a plain picture. The unlock text is added in both cases.
            if (mCar == TRUCK)
                mPadlockButton = VUU::addVexaButton(mPadlock, "ui/lock.png", nullptr, this, BIG_TRUCK_PADLOCK_ID,
                                                    {0.5f, 0.5f}, {0.5f, 0.5f}, {1.f, 1.f}, 0, false);
            else
                VUU::addSprite(mPadlock, "ui/lock.png", {0.5f, 0.5f}, {0.5f, 0.5f}, {1.f, 1.f}, 0, false);
            VUU::addLabelMultiLine(mPadlock, PlayerData::getInstance()->getCarUnlockString(mCar), {0.5f, 0.5f},
                                   {0.5f, 0.5f}, {0.5f, 0.1f}, 1, false, engine::TextAlignment::Left);
        }
    }
}

void Shop::createItemButton(ShopItem item) {
    ItemNodes& nodes = mItems[item];
    if (nodes.button) nodes.button->removeFromParentAndCleanup(true);
    // The price label and the filled cells were children of the button just removed. Resetting the
    // whole entry keeps addAmountProgressToShopButton from touching those old sprites.
    nodes = ItemNodes();
    if (!mBottomBar) return;

    // Centres each button in its own equal share of the bar. With 7 items, item 0 sits at 1/14 =
    // 0.071 and item 6 at 6/7 + 1/14 = 0.929. The cast to float keeps the first division from
    // being cut to 0.
    const float x = static_cast<float>(item) / ITEM_COUNT + 1.f / (2 * ITEM_COUNT);
    nodes.button = VUU::addVexaButton(mBottomBar, "ui/carpart_button2_3.png", nullptr, this,
                                      getShopItemCallbackId(item), {x, 0.5f}, {0.5f, 0.5f}, {1.f, 0.85f}, 1, false);
    if (!nodes.button || !nodes.button->getBgNode()) return;
    engine::Node* face = nodes.button->getBgNode();

    engine::Sprite* plate =
        VUU::addSprite(face, "ui/carpart_title_3.png", {0.5f, 0.9f}, {0.5f, 0.5f}, {0.95f, 1.f}, 1, false);
    PlayerData* pd = PlayerData::getInstance();
    std::string price;
    if (isPaidInNotes(item)) {
        // A price of 0 or below means there is nothing left to buy, and the plate shows the "max"
        // text; the coin branch follows the same rule.
        const int notes = getNotePrice(mCar, item, true);
        price =
            notes > 0 ? Localization::getStrReplaceInt("costtobuynoteshort", "%d", notes) : Localization::getStr("max");
    } else {
        // Without the nitro system the nitro button offers the system.
        const bool noSystem = item == NITRO && pd->getShopProperty(mCar, NITRO_SYSTEM) <= 0;
        const int coins = getCoinPrice(mCar, noSystem ? NITRO_SYSTEM : item, true);
        price = coins > 0 ? Localization::getStrReplaceInt("costtobuyshort", "%d", coins) : Localization::getStr("max");
    }
    if (plate)
        nodes.price = VUU::addLabel(plate, price, {0.5f, 0.5f}, {0.5f, 0.5f}, {2.f, 0.95f}, 0, false,
                                    engine::TextAlignment::Center);
    VUU::addSprite(face, getShopItemImageString(mCar, item), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.8f, 0.6f}, 0, false);
    addAmountProgressToShopButton(item);
}

void Shop::addAmountProgressToShopButton(ShopItem item) {
    if (!isUpgradeButtonItem(item)) return;
    ItemNodes& nodes = mItems[item];
    if (!nodes.button || !nodes.button->getBgNode()) return;
    engine::Node* face = nodes.button->getBgNode();
    for (engine::Sprite* s : nodes.filled) s->removeFromParentAndCleanup(true);
    nodes.filled.clear();

    const int level = PlayerData::getInstance()->getShopProperty(mCar, item);
    // Items with three levels get three wide-set stages centred on the button; the others get a
    // row of CELL_COUNT cells.
    const bool stages = getShopItemMaxLevel(item) == 3;
    const int cells = stages ? 3 : CELL_COUNT;
    for (int c = 0; c < cells; ++c) {
        // The step is 0.07 and a cell is 0.06 wide, so a gap of 0.01 remains. Stages are centred
        // on x = 0.43, 0.5 and 0.57; in the long row, cell 0 starts at 0.15 and cell 5 at 0.5.
        const engine::Vec2 pos =
            stages ? engine::Vec2((c - 1) * 0.07f + 0.5f, 0.05f) : engine::Vec2((c - 5) * 0.07f + 0.5f, 0.05f);
        const engine::Vec2 anchor = stages ? engine::Vec2(0.5f, 0.f) : engine::Vec2(0.f, 0.f);
        VUU::addSprite(face, "ui/palkki_empty3.png", pos, anchor, {0.06f, 1.f}, 10, false);
        // Cells below the level get a filled sprite on the same spot as the empty one: level 2 of
        // 3 fills cells 0 and 1. A level above the cell count simply fills them all.
        if (c < level)
            if (engine::Sprite* filled =
                    VUU::addSprite(face, "ui/palkki_filled3.png", pos, anchor, {0.06f, 1.f}, 10, false))
                nodes.filled.push_back(filled);
    }
}

void Shop::createTopBarAndBalances() {
    engine::Node* content = getContentLayer();
    if (mTopBar) {
        VUU::addSprite(mTopBar, "ui/star_ingame.png", {0.39f, 0.5f}, {1.f, 0.5f}, {1.f, 0.5f}, 1000, false);
        // The callback captures the screen and reads mCar when it is called, so the count follows
        // the arrows without a new label.
        mStarLabel = VexaLabel::createUpdateableLabel(
            mTopBar, VexaLayout({0.4f, 0.5f}, {0.f, 0.5f}, {0.3f, 0.5f}, false), 10000,
            [this] { return PlayerData::getInstance()->getTotalStarsCartype(mCar); }, "carstarslabel",
            engine::TextAlignment::Left);
    }

    VUU::addVexaButton(content, "ui/arrow_right.png", nullptr, this, NEXT_CAR_BUTTON_ID, {0.99f, 0.5f}, {1.f, 0.5f},
                       {1.f, 0.35f}, 10, false);
    VUU::addVexaButton(content, "ui/arrow_left.png", nullptr, this, PREVIOUS_CAR_BUTTON_ID, {0.01f, 0.5f}, {0.f, 0.5f},
                       {1.f, 0.35f}, 10, false);

    // The box and the small button on it share one id, so a press on either opens the coin
    // exchange.
    VexaButton* box = VUU::addVexaButton(content, "ui/moneyBackground_wide.png", nullptr, this, MORE_COINS_BUTTON_ID,
                                         {1.f, 0.84f}, {1.f, 1.f}, {0.4f, 0.1f}, 10, false);
    if (!box || !box->getBgNode()) return;
    engine::Node* face = box->getBgNode();
    VexaLabel::createUpdateableLabel(
        face, VexaLayout({0.99f, 0.5f}, {1.f, 0.5f}, {0.5f, 0.7f}, true), 10000,
        [] { return PlayerData::getInstance()->getCoins(); }, "coinslabelshort");
    VexaLabel::createUpdateableLabel(
        face, VexaLayout({0.01f, 0.5f}, {0.f, 0.5f}, {0.5f, 0.7f}, true), 10000,
        [] { return PlayerData::getInstance()->getNotes(); }, "notesamount");
    VUU::addVexaButton(face, "ui/morecash_button.png", nullptr, this, MORE_COINS_BUTTON_ID, {0.f, 0.5f}, {1.f, 0.5f},
                       {1.f, 1.f}, 10, false);
}

// ---- state ----

bool Shop::isDisplayedCarLocked() const {
    return PlayerData::getInstance()->isCarLocked(mCar);
}

VexaButton* Shop::getItemButton(ShopItem item) const {
    // Items outside the row give null, which also keeps the index within the row's range;
    // getPriceLabel and getFilledCellCount apply the same check.
    return isUpgradeButtonItem(item) ? mItems[item].button : nullptr;
}

engine::LabelBMFont* Shop::getPriceLabel(ShopItem item) const {
    return isUpgradeButtonItem(item) ? mItems[item].price : nullptr;
}

int Shop::getFilledCellCount(ShopItem item) const {
    return isUpgradeButtonItem(item) ? static_cast<int>(mItems[item].filled.size()) : 0;
}

void Shop::refreshShopItems() {
    // Restarts the arrow guard, so a purchase holds the arrows back just as a car change does.
    mTimeSinceRefresh = 0.f;
    removeGarageWorld();
    if (ShopDialog* dialog = mOpenDialog) {
        // Cleared before closing, so childScreenClosed_OverrideThis no longer recognises the
        // dialog and does not start a second refresh.
        mOpenDialog = nullptr;
        dialog->closeScreen();
    }
    createShopItems();
}

// The arrows walk a ring: CHARGER2, HOTROD, BLAZER and back to CHARGER2. previousCarBefore walks
// the same ring the other way, so a car added to one has to be added to the other.
CarType Shop::nextCarAfter(CarType car) {
    switch (car) {
        case CHARGER2:
            return HOTROD;
        case HOTROD:
            return BLAZER;
        case BLAZER:
            return CHARGER2;
        default:
            return CHARGER;
    }
}

CarType Shop::previousCarBefore(CarType car) {
    switch (car) {
        case CHARGER2:
            return BLAZER;
        case BLAZER:
            return HOTROD;
        case HOTROD:
            return CHARGER2;
        default:
            return CHARGER;
    }
}

CarType Shop::getNextCar() {
    mCar = nextCarAfter(mCar);
    // Stored even if the car is locked; the lock is checked when play is pressed. Callers must
    // refresh afterwards, because this does not rebuild the screen.
    PlayerData::getInstance()->setProperty(PD::SELECTED_CAR, mCar, true);
    return mCar;
}

CarType Shop::getPreviousCar() {
    mCar = previousCarBefore(mCar);
    PlayerData::getInstance()->setProperty(PD::SELECTED_CAR, mCar, true);
    return mCar;
}

// ---- buttons ----

void Shop::openShopDialog(ShopItem item, engine::Node* growFrom) {
    auto* dialog = new ShopDialog(item, this, growFrom);
    // Set before the dialog is added, so its closing can be recognised from the start.
    mOpenDialog = dialog;
    addChildScreen(dialog);
}

void Shop::startRun() {
    // The arrows store the car themselves, but the constructor's fallback to CHARGER2 does not.
    // Storing it here makes the run use the car on display.
    PlayerData::getInstance()->setProperty(PD::SELECTED_CAR, mCar, true);
    VexaScene::getInstance()->replaceTopmostVexaScreen(new GameUI(), true);
}

void Shop::vexaButtonPressed_OverrideThis(int id) {
    switch (id) {
        case PLAY_BUTTON_ID:
            if (isDisplayedCarLocked())
                addChildScreen(new CarLockedDialog(this, mPlayButton));
            else
                startRun();
            return;
        case LEVELS_BUTTON_ID:
            VexaScene::getInstance()->replaceTopmostVexaScreen(new MapMenu(), true);
            return;
        case NEXT_CAR_BUTTON_ID:
        case PREVIOUS_CAR_BUTTON_ID:
            // Each step rebuilds the whole garage world, so presses that come too soon after the
            // last rebuild are dropped, not queued.
            if (mTimeSinceRefresh <= ARROW_GUARD_SECONDS) return;
            if (id == NEXT_CAR_BUTTON_ID)
                getNextCar();
            else
                getPreviousCar();
            refreshShopItems();
            return;
        case BIG_TRUCK_PADLOCK_ID:
            openShopDialog(BIG_TRUCK, mPlayButton);
            return;
        case MORE_COINS_BUTTON_ID:
            GetMoreCoins::openOver(this);
            return;
        default:
            break;
    }
    // Item buttons do nothing while the car is locked. The range is tested before the conversion,
    // so mItems is read with 0 to 6 only.
    if (id <= -8 && id >= -14 && !isDisplayedCarLocked()) {
        const ShopItem item = itemOfButtonId(id);
        openShopDialog(item, mItems[item].button);
    }
}
