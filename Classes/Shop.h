#pragma once
// The garage between the level choice and the run: the car standing in a live garage world, the
// bar of seven upgrade buttons with their next prices and level cells, the balances, the car's
// star total, arrows to change the car, and buttons back to the levels and into the run. A locked
// car stands under a padlock that tells how it unlocks; it can be neither upgraded nor driven.
//
// Every purchase, sale and car change rebuilds the items (refreshShopItems), so the garage car
// always shows the current upgrades; the arrows are ignored for 0.4 s after each rebuild.
#include <array>
#include <vector>

#include "CarType.h"
#include "LabelBMFont.h"
#include "Node.h"
#include "Ref.h"
#include "ShopItem.h"
#include "Sprite.h"
#include "ui/VexaScreenBase.h"

class GameWorld;
class ShopDialog;
class VexaButton;

class Shop : public VexaScreenBase {
public:
    static constexpr int PLAY_BUTTON_ID = -1;
    static constexpr int LEVELS_BUTTON_ID = -2;
    static constexpr int NEXT_CAR_BUTTON_ID = -6;
    static constexpr int PREVIOUS_CAR_BUTTON_ID = -7;
    static constexpr int BIG_TRUCK_PADLOCK_ID = -19;
    static constexpr int MORE_COINS_BUTTON_ID = -4441;
    static constexpr float ARROW_GUARD_SECONDS = 0.4f;
    static constexpr int ITEM_COUNT = 7;  // ENGINE ... FLIPS
    static constexpr int CELL_COUNT = 10;

    // growFrom: a node the shop grows out of, or null.
    explicit Shop(engine::Node* growFrom = nullptr);
    ~Shop() override;

    // A new shop replaces the topmost screen (closing the old chain) and is returned.
    static Shop* openAsTopmost();

    // The first opening sets SHOP_VISITED; each opening asks for a full-screen ad.
    void init_OverrideThis() override;
    void update_OverrideThis(float dt) override;
    // The back key is ignored in the shop.
    void keyBackClicked_OverrideThis() override {}
    void childScreenClosed_OverrideThis(VexaScreenBase* screen) override;
    void vexaButtonPressed_OverrideThis(int id) override;

    // Builds (again) the garage world, the item buttons with their prices and cells, and the padlock.
    void createShopItems();
    // Restarts the arrow guard, drops the garage world, closes the open upgrade dialog and
    // builds the items again.
    virtual void refreshShopItems();
    // The car cycle; the new car is stored as the selected car and returned.
    CarType getNextCar();
    CarType getPreviousCar();
    static CarType nextCarAfter(CarType car);
    static CarType previousCarBefore(CarType car);
    void addAmountProgressToShopButton(ShopItem item);

    CarType getDisplayedCar() const { return mCar; }
    bool isDisplayedCarLocked() const;
    // The item's button in the bottom bar (ENGINE ... FLIPS), or null.
    VexaButton* getItemButton(ShopItem item) const;
    engine::LabelBMFont* getPriceLabel(ShopItem item) const;
    // How many filled cells the item's button shows.
    int getFilledCellCount(ShopItem item) const;
    VexaButton* getPlayButton() const { return mPlayButton; }
    VexaButton* getLevelsButton() const { return mLevelsButton; }
    engine::Node* getPadlock() const { return mPadlock; }
    VexaButton* getPadlockButton() const { return mPadlockButton; }
    engine::LabelBMFont* getStarLabel() const { return mStarLabel; }
    GameWorld* getGarageWorld() const { return mGarage.get(); }
    ShopDialog* getOpenDialog() const { return mOpenDialog; }
    float getTimeSinceRefresh() const { return mTimeSinceRefresh; }

private:
    struct ItemNodes {
        VexaButton* button = nullptr;
        engine::LabelBMFont* price = nullptr;
        std::vector<engine::Sprite*> filled;
    };

    void removeGarageWorld();
    void createItemButton(ShopItem item);
    void createTopBarAndBalances();
    void openShopDialog(ShopItem item, engine::Node* growFrom);
    void startRun();

    CarType mCar = CHARGER2;
    engine::RefPtr<GameWorld> mGarage;
    engine::Sprite* mBottomBar = nullptr;  // children of the content layer
    engine::Sprite* mTopBar = nullptr;
    engine::Sprite* mGarageBackground = nullptr;
    std::array<ItemNodes, ITEM_COUNT> mItems;
    VexaButton* mPlayButton = nullptr;
    VexaButton* mLevelsButton = nullptr;
    engine::LabelBMFont* mStarLabel = nullptr;
    engine::Node* mPadlock = nullptr;
    VexaButton* mPadlockButton = nullptr;
    ShopDialog* mOpenDialog = nullptr;  // a child screen while it is open
    float mTimeSinceRefresh = 0.f;
};
