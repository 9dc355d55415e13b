#pragma once
// Asks before a sale, and before the nitro system is bought. Its "yes" makes the transaction and
// rebuilds the shop, which closes this dialog and the upgrade dialog under it; what the balance
// does not cover opens the coin exchange over it instead.
#include "CarType.h"
#include "LabelBMFont.h"
#include "Node.h"
#include "ShopItem.h"
#include "ui/VexaScreenBase.h"

class Shop;

class ReallyBuyDialog : public VexaScreenBase {
public:
    static constexpr int NO_BUTTON_ID = 1;
    static constexpr int CONFIRM_BUY_BUTTON_ID = -9999;
    static constexpr int CONFIRM_SELL_BUTTON_ID = -9998;

    // Built for NITRO while the car has no nitro system, it offers the system. The shop must
    // outlive the dialog; the dialog grows out of 'growFrom' when it is given.
    ReallyBuyDialog(ShopItem item, Shop* shop, bool buying, engine::Node* growFrom);
    ~ReallyBuyDialog() override;

    void vexaButtonPressed_OverrideThis(int id) override;

    ShopItem getItem() const { return mItem; }
    bool isBuying() const { return mBuying; }
    engine::LabelBMFont* getQuestionLabel() const { return mQuestion; }

private:
    ShopItem mItem;
    Shop* mShop;
    CarType mCar;
    bool mBuying;
    engine::LabelBMFont* mQuestion = nullptr;  // in the content layer
};
