#pragma once
// The upgrade dialog of one shop item, in one of four layouts: the three engine or exhaust
// stages with the next one for sale (notes), the ten-step bar of the coin upgrades with buy and
// sell buttons (nitro fuel is bought and sold here one unit at a time), the nitro-system offer,
// or the big-truck offer. Levels, fuel units and the big truck are bought with one tap; sales and
// the nitro system ask first (ReallyBuyDialog). What the balance does not cover opens the coin
// exchange over the dialog.
#include <string>
#include <vector>

#include "CarType.h"
#include "LabelBMFont.h"
#include "Node.h"
#include "ShopItem.h"
#include "Sprite.h"
#include "ui/VexaScreenBase.h"

class Shop;
class VexaButton;

class ShopDialog : public VexaScreenBase {
public:
    static constexpr int CLOSE_BUTTON_ID = 1;
    static constexpr int BUY_BUTTON_ID = -1155;
    static constexpr int SELL_BUTTON_ID = -1166;
    static constexpr const char* BIG_TRUCK_PICTURE = "mainmenu/MonsterTruck2.png";

    enum class Layout { Stages, TenSteps, NitroSystem, BigTruck };

    // One of the three stage slots of the engine and exhaust layout.
    struct Stage {
        engine::Node* slot = nullptr;
        bool forSale = false;
        bool installed = false;
        VexaButton* sellButton = nullptr;
        engine::LabelBMFont* priceLabel = nullptr;
    };

    // The shop must outlive the dialog (it is the dialog's parent screen). The dialog grows out
    // of 'growFrom' when it is given.
    ShopDialog(ShopItem item, Shop* shop, engine::Node* growFrom);
    ~ShopDialog() override;

    void vexaButtonPressed_OverrideThis(int id) override;
    // The buy transaction of the item; on success the shop rebuilds (closing this dialog).
    void buyAnItem();
    // The level label and the buy and sell texts, from the current level.
    void updateNitroButtonLevelAndButtonsString();

    ShopItem getItem() const { return mItem; }
    CarType getCar() const { return mCar; }
    Layout getLayout() const { return mLayout; }
    // Fuel was bought or sold here.
    bool hasChangedFuel() const { return mFuelChanged; }
    VexaButton* getBuyButton() const { return mBuyButton; }
    VexaButton* getSellButton() const { return mSellButton; }
    engine::LabelBMFont* getLevelLabel() const { return mLevelLabel; }
    engine::LabelBMFont* getPriceLabel() const { return mPriceLabel; }
    const std::vector<engine::Sprite*>& getFilledCells() const { return mFilledCells; }
    int getVisibleFilledCellCount() const;
    const std::vector<Stage>& getStages() const { return mStages; }

private:
    void addTheStuffToBuy();
    void addStages();
    void addTenSteps();
    void addOffer(const engine::Vec2& pos, const engine::Size& size, const std::string& picture,
                  const std::string& name, const std::string& priceText);
    // The "tap to buy" and price labels of an offer or the stage for sale.
    void addTapToBuyLabels(engine::Node* face, const std::string& priceText);
    void showLevel(int level);
    void buyFuelUnit();
    void sellFuelUnit();
    void openReallyBuyDialog(bool buying, engine::Node* growFrom);

    ShopItem mItem;
    Shop* mShop;
    CarType mCar;
    Layout mLayout = Layout::TenSteps;
    bool mFuelChanged = false;
    VexaButton* mBuyButton = nullptr;  // in the content layer
    VexaButton* mSellButton = nullptr;
    engine::LabelBMFont* mLevelLabel = nullptr;
    engine::LabelBMFont* mPriceLabel = nullptr;  // of the stage or offer for sale
    std::vector<engine::Sprite*> mFilledCells;
    std::vector<Stage> mStages;
};
