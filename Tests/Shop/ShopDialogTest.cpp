// The upgrade dialogs, the confirmation and what every purchase and sale does to the levels, the
// balances, the shop and the analytics.
#include "ShopTestSupport.h"

using namespace shoptest;

namespace {

// Tests that set no level build on the fixture's starting ones, such as tires and nitro fuel at 1.
class ShopDialogTest : public ShopFixture {
protected:
    // Balances for one test, written before the shop opens.
    void setBalances(int coins, int notes) {
        // Both balances are written each time, so a test can also tell that the currency it does
        // not spend is where it put it.
        pd()->setProperty(PD::COINS, coins, true);
        pd()->setProperty(PD::NOTES, notes, true);
    }
    // Reads CHARGER2 whatever car is selected; the truck tests therefore ask PlayerData for TRUCK
    // themselves.
    int level(ShopItem item) { return pd()->getShopProperty(CHARGER2, item); }
};

TEST_F(ShopDialogTest, EngineStagesShowWhatIsInstalledWhatIsForSaleAndWhatCanBeSold) {
    struct Case {
        int level;
        // Counted from 0, while levels count from 1. At level 2 the installed stage is index 1 and
        // the one for sale is index 2; at level 3 nothing is left to buy.
        int stageForSale;  // -1: none
        const char* price;
        int installedStage;
        bool sellable;
    };
    // The first stage cannot be sold, so level 1 expects no sell button at all. The shop is opened
    // anew for each case, after the level is written.
    for (const Case& c :
         {Case{1, 1, "Price: 20*", 0, false}, Case{2, 2, "Price: 25*", 1, true}, Case{3, -1, "", 2, true}}) {
        SCOPED_TRACE("engine level " + std::to_string(c.level));
        pd()->setShopProperty(CHARGER2, ENGINE, c.level, true);
        Shop* shop = openShop();
        ShopDialog* dialog = openItem(shop, ENGINE);
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->getLayout(), ShopDialog::Layout::Stages);
        const std::vector<ShopDialog::Stage>& stages = dialog->getStages();
        ASSERT_EQ(stages.size(), 3u);
        for (int s = 0; s < 3; ++s) {
            EXPECT_EQ(stages[s].forSale, s == c.stageForSale) << "stage " << s + 1;
            EXPECT_EQ(stages[s].installed, s == c.installedStage) << "stage " << s + 1;
            // A missing sell button is a null pointer here, not a hidden button.
            EXPECT_EQ(stages[s].sellButton != nullptr, s == c.installedStage && c.sellable) << "stage " << s + 1;
        }
        if (c.stageForSale >= 0) {
            // The * after the price marks notes, the currency engine stages are paid in.
            EXPECT_EQ(textOf(stages[c.stageForSale].priceLabel), c.price);
        }
        EXPECT_EQ(findButton(dialog, ShopDialog::BUY_BUTTON_ID) != nullptr, c.stageForSale >= 0);
        EXPECT_TRUE(showsText(dialog, "Installed"));
    }
}

TEST_F(ShopDialogTest, BuyingTheNextEngineStagePaysNotesRebuildsTheShopAndTellsAnalytics) {
    setBalances(0, 30);
    Shop* shop = openShop();
    constexpr int kOldGarage = 4242;
    // The tag marks the present garage world. A rebuilt one does not carry it, which is a surer
    // sign than comparing pointers, as a new node could land on the freed address.
    shop->getGarageWorld()->setTag(kOldGarage);
    ShopDialog* dialog = openItem(shop, ENGINE);
    ASSERT_NE(dialog, nullptr);
    press(dialog, ShopDialog::BUY_BUTTON_ID);
    EXPECT_EQ(level(ENGINE), 2);
    // 30 - 20 = 10 notes, too few for the next stage at 25.
    EXPECT_EQ(pd()->getNotes(), 10);
    EXPECT_EQ(scene->getChildmostScreen(), shop) << "the rebuild closes the dialog";
    EXPECT_EQ(shop->getOpenDialog(), nullptr);
    ASSERT_NE(shop->getGarageWorld(), nullptr);
    EXPECT_NE(shop->getGarageWorld()->getTag(), kOldGarage) << "a new garage world shows the new engine";
    // The shop's own label has moved on to the price of stage 3.
    EXPECT_EQ(textOf(shop->getPriceLabel(ENGINE)), "25*");
    EXPECT_EQ(shop->getFilledCellCount(ENGINE), 2);
    EXPECT_EQ(events(), (std::vector<AnalyticsEvent>{{"BuySuccess_0", "engine", "2", 0}}));

    // 10 notes do not cover stage 3 (25): the coin exchange opens over the dialog instead.
    dialog = openItem(shop, ENGINE);
    ASSERT_NE(dialog, nullptr);
    press(dialog, ShopDialog::BUY_BUTTON_ID);
    EXPECT_NE(childmost<GetMoreCoins>(), nullptr);
    // The exchange is a child of the dialog, so the player comes back to the purchase after
    // closing it.
    EXPECT_EQ(childmost<GetMoreCoins>()->getParentScreen(), dialog);
    EXPECT_EQ(level(ENGINE), 2);
    EXPECT_EQ(pd()->getNotes(), 10);
    // A refused purchase sends no event; the one counted is from stage 2.
    EXPECT_EQ(events().size(), 1u);
}

// Half of the price paid, rounded down: stage 2 cost 20 and gives 10, stage 3 cost 25 and gives
// 12.
TEST_F(ShopDialogTest, SellingAnEngineStageAsksFirstAndPaysHalfItsNotes) {
    struct Case {
        int level;
        const char* question;
        int notesPaid;
    };
    for (const Case& c : {Case{2, "Sell this for 10*?", 10}, Case{3, "Sell this for 12*?", 12}}) {
        SCOPED_TRACE("engine level " + std::to_string(c.level));
        pd()->setShopProperty(CHARGER2, ENGINE, c.level, true);
        // Starting from 1 note shows that the payment is added to the balance: 11 and 13 at the
        // end.
        setBalances(0, 1);
        Shop* shop = openShop();
        ShopDialog* dialog = openItem(shop, ENGINE);
        ASSERT_NE(dialog, nullptr);
        press(dialog, ShopDialog::SELL_BUTTON_ID);
        // The question lies over the dialog, so it is the innermost screen until it is answered.
        auto* ask = childmost<ReallyBuyDialog>();
        ASSERT_NE(ask, nullptr);
        EXPECT_EQ(textOf(ask->getQuestionLabel()), c.question);
        EXPECT_EQ(level(ENGINE), c.level) << "nothing is sold before the answer";
        press(ask, ReallyBuyDialog::CONFIRM_SELL_BUTTON_ID);
        EXPECT_EQ(level(ENGINE), c.level - 1);
        EXPECT_EQ(pd()->getNotes(), 1 + c.notesPaid);
        EXPECT_EQ(scene->getChildmostScreen(), shop) << "both dialogs close";
    }
}

// The two ends and one step between them. At level 0 there is nothing to sell and at level 10
// nothing to buy. Selling level 1 pays 50, half of the 100 it cost.
TEST_F(ShopDialogTest, TenStepButtonsFollowTheLevel) {
    struct Case {
        int level;
        const char* buy;  // null: no buy button
        const char* sell;
        const char* levelText;
    };
    for (const Case& c : {Case{0, "Buy 100#", nullptr, "Level 0/10"}, Case{1, "Buy 120#", "Sell 50#", "Level 1/10"},
                          Case{10, nullptr, "Sell 400#", "Level 10/10"}}) {
        SCOPED_TRACE("suspension level " + std::to_string(c.level));
        pd()->setShopProperty(CHARGER2, SUSPENSION, c.level, true);
        Shop* shop = openShop();
        ShopDialog* dialog = openItem(shop, SUSPENSION);
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->getLayout(), ShopDialog::Layout::TenSteps);
        // Ten filled cells exist at each level; the level decides how many of them are visible.
        EXPECT_EQ(dialog->getFilledCells().size(), 10u);
        EXPECT_EQ(dialog->getVisibleFilledCellCount(), c.level);
        EXPECT_EQ(textOf(dialog->getLevelLabel()), c.levelText);
        VexaButton* buy = findButton(dialog, ShopDialog::BUY_BUTTON_ID);
        VexaButton* sell = findButton(dialog, ShopDialog::SELL_BUTTON_ID);
        // A missing button becomes the word none on both sides, so its absence is compared like
        // any text and a failure shows which button was there.
        EXPECT_EQ(buy ? buttonText(buy) : std::string("none"), c.buy ? c.buy : "none");
        EXPECT_EQ(sell ? buttonText(sell) : std::string("none"), c.sell ? c.sell : "none");
    }
}

TEST_F(ShopDialogTest, SuspensionAtTheTopSellsForFourHundredAfterTheQuestion) {
    pd()->setShopProperty(CHARGER2, SUSPENSION, 10, true);
    setBalances(5, 0);
    Shop* shop = openShop();
    ShopDialog* dialog = openItem(shop, SUSPENSION);
    ASSERT_NE(dialog, nullptr);
    press(dialog, ShopDialog::SELL_BUTTON_ID);
    auto* ask = childmost<ReallyBuyDialog>();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(textOf(ask->getQuestionLabel()), "Sell this for 400#?");
    // "no" closes only the question.
    press(ask, ReallyBuyDialog::NO_BUTTON_ID);
    EXPECT_EQ(scene->getChildmostScreen(), dialog);
    EXPECT_EQ(level(SUSPENSION), 10);

    // Asking again after a "no" shows that the dialog underneath still works.
    press(dialog, ShopDialog::SELL_BUTTON_ID);
    press(childmost<ReallyBuyDialog>(), ReallyBuyDialog::CONFIRM_SELL_BUTTON_ID);
    EXPECT_EQ(level(SUSPENSION), 9);
    // 5 + 400. The 400 is half of the 800 that the shop asks below for buying level 10 again.
    EXPECT_EQ(pd()->getCoins(), 405);
    EXPECT_EQ(scene->getChildmostScreen(), shop);
    EXPECT_EQ(textOf(shop->getPriceLabel(SUSPENSION)), "800#");
    EXPECT_EQ(shop->getFilledCellCount(SUSPENSION), 9);
}

// 150 coins are exactly the price of tire level 2, so an equal balance must be enough. No question
// comes between the tap and the purchase.
TEST_F(ShopDialogTest, ACoinUpgradeIsBoughtWithOneTapOrSendsThePlayerToTheExchange) {
    setBalances(150, 0);
    Shop* shop = openShop();
    ShopDialog* dialog = openItem(shop, TIRES);
    ASSERT_NE(dialog, nullptr);
    press(dialog, ShopDialog::BUY_BUTTON_ID);
    EXPECT_EQ(level(TIRES), 2);
    EXPECT_EQ(pd()->getCoins(), 0);
    EXPECT_EQ(events(), (std::vector<AnalyticsEvent>{{"BuySuccess_0", "tires", "2", 0}}));
    // The next level costs 200, which the emptied balance cannot pay, so the second tap leads to
    // the exchange.
    EXPECT_EQ(textOf(shop->getPriceLabel(TIRES)), "200#");

    dialog = openItem(shop, TIRES);
    press(dialog, ShopDialog::BUY_BUTTON_ID);
    ASSERT_NE(childmost<GetMoreCoins>(), nullptr);
    EXPECT_EQ(level(TIRES), 2);
    EXPECT_EQ(pd()->getCoins(), 0);
}

TEST_F(ShopDialogTest, NitroFuelIsBoughtAndSoldOneUnitAtATimeInsideTheDialog) {
    pd()->setShopProperty(CHARGER2, NITRO, 10, true);
    setBalances(30, 0);
    Shop* shop = openShop();
    ShopDialog* dialog = openItem(shop, NITRO);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->getLayout(), ShopDialog::Layout::TenSteps);
    // The fuel dialog stays open across purchases, so its buttons are kept and hidden at the
    // limits. For the suspension a button that does not apply is missing altogether.
    ASSERT_NE(dialog->getBuyButton(), nullptr);
    EXPECT_FALSE(dialog->getBuyButton()->isVisible()) << "a full tank";
    EXPECT_EQ(textOf(dialog->getLevelLabel()), "Nitro fuel: 10/10");

    press(dialog, ShopDialog::SELL_BUTTON_ID);
    EXPECT_EQ(scene->getChildmostScreen(), dialog) << "fuel is sold without a question";
    EXPECT_EQ(level(NITRO), 9);
    // A unit sells for 10 coins and is bought for 20: 30 + 10 = 40 here, then 40 - 20 = 20 after
    // the purchase below.
    EXPECT_EQ(pd()->getCoins(), 40);
    EXPECT_TRUE(dialog->getBuyButton()->isVisible());
    EXPECT_EQ(dialog->getVisibleFilledCellCount(), 9);
    EXPECT_EQ(textOf(dialog->getLevelLabel()), "Nitro fuel: 9/10");

    press(dialog, ShopDialog::BUY_BUTTON_ID);
    // The tank is full after the purchase, so a hidden button that still took taps would charge
    // another 20 coins.
    tapButton(dialog->getBuyButton());  // hidden again: nothing
    frames(2);
    EXPECT_EQ(level(NITRO), 10);
    EXPECT_EQ(pd()->getCoins(), 20);
    EXPECT_FALSE(dialog->getBuyButton()->isVisible());
    // The purchase is reported with the new level as its label; the sale before it left no event.
    EXPECT_EQ(events(), (std::vector<AnalyticsEvent>{{"BuyNOSFuel_0", "T_2_L_1", "10", 0}}));

    // Down to an empty tank: the sell button goes, the buy button stays.
    for (int i = 0; i < 10; ++i) press(dialog, ShopDialog::SELL_BUTTON_ID);
    EXPECT_EQ(level(NITRO), 0);
    // Ten units at 10 coins on top of the 20 left.
    EXPECT_EQ(pd()->getCoins(), 120);
    EXPECT_FALSE(dialog->getSellButton()->isVisible());
    EXPECT_TRUE(dialog->getBuyButton()->isVisible());
    EXPECT_EQ(dialog->getVisibleFilledCellCount(), 0);
    // The shop shows the old amount until the dialog closes.
    EXPECT_EQ(shop->getFilledCellCount(NITRO), 10);
}

TEST_F(ShopDialogTest, FuelThePlayerCannotPayForOpensTheExchange) {
    // One coin short of the 20 a unit costs.
    setBalances(19, 0);
    Shop* shop = openShop();
    ShopDialog* dialog = openItem(shop, NITRO);
    ASSERT_NE(dialog, nullptr);
    press(dialog, ShopDialog::BUY_BUTTON_ID);
    EXPECT_NE(childmost<GetMoreCoins>(), nullptr);
    EXPECT_EQ(level(NITRO), 1);
    EXPECT_EQ(pd()->getCoins(), 19);
    EXPECT_TRUE(events().empty());
}

TEST_F(ShopDialogTest, ClosingTheNitroDialogRebuildsTheShopAndOtherDialogsOnlyClose) {
    // Marks the garage world as in the engine test, to tell a rebuild from a plain close.
    constexpr int kOldGarage = 4242;
    Shop* shop = openShop();
    shop->getGarageWorld()->setTag(kOldGarage);
    // Closed without buying, so the marked garage must survive.
    ShopDialog* dialog = openItem(shop, FLIPS);
    press(dialog, ShopDialog::CLOSE_BUTTON_ID);
    EXPECT_EQ(scene->getChildmostScreen(), shop);
    EXPECT_EQ(shop->getGarageWorld()->getTag(), kOldGarage);

    setBalances(100, 0);
    dialog = openItem(shop, NITRO);
    press(dialog, ShopDialog::BUY_BUTTON_ID);
    press(dialog, ShopDialog::CLOSE_BUTTON_ID);
    EXPECT_EQ(scene->getChildmostScreen(), shop);
    EXPECT_NE(shop->getGarageWorld()->getTag(), kOldGarage);
    // One unit at the start and one bought.
    EXPECT_EQ(shop->getFilledCellCount(NITRO), 2);
    // The shop counts time from its last refresh, so a small value shows that the rebuild came
    // with this close.
    EXPECT_LT(shop->getTimeSinceRefresh(), 0.4f);
}

// The other way out of the dialog. The shop has to catch up with the fuel bought, just as after
// the close button.
TEST_F(ShopDialogTest, ATapOutsideClosesADialogAndNitroChangesStillReachTheShop) {
    setBalances(100, 0);
    Shop* shop = openShop();
    ShopDialog* dialog = openItem(shop, NITRO);
    press(dialog, ShopDialog::BUY_BUTTON_ID);
    // A point in the corner of the window, away from the dialog's panel.
    tapAt({5.f, 5.f});
    frames(20);
    EXPECT_EQ(scene->getChildmostScreen(), shop);
    EXPECT_EQ(shop->getFilledCellCount(NITRO), 2);
}

TEST_F(ShopDialogTest, TheNitroSystemIsOfferedConfirmedAndFillsTheTankWithThreeUnits) {
    // Without the system, the same shop item opens an offer for it instead of the fuel dialog.
    pd()->setShopProperty(CHARGER2, NITRO_SYSTEM, 0, true);
    setBalances(160, 0);
    Shop* shop = openShop();
    ShopDialog* dialog = openItem(shop, NITRO);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->getLayout(), ShopDialog::Layout::NitroSystem);
    EXPECT_EQ(textOf(dialog->getPriceLabel()), "Price: 150#");
    press(dialog, ShopDialog::BUY_BUTTON_ID);
    auto* ask = childmost<ReallyBuyDialog>();
    ASSERT_NE(ask, nullptr);
    // The dialog was opened for NITRO, but the question is about NITRO_SYSTEM; the confirmation
    // must carry the item that is really sold.
    EXPECT_EQ(ask->getItem(), NITRO_SYSTEM);
    EXPECT_EQ(textOf(ask->getQuestionLabel()), "Buy this for 150#?");
    press(ask, ReallyBuyDialog::CONFIRM_BUY_BUTTON_ID);
    EXPECT_EQ(level(NITRO_SYSTEM), 1);
    // The fuel level goes to 3 with the purchase, at no cost beyond the 150: 160 - 150 = 10.
    EXPECT_EQ(level(NITRO), 3);
    EXPECT_EQ(pd()->getCoins(), 10);
    EXPECT_EQ(scene->getChildmostScreen(), shop);
    // The item's label changes from the system's price to that of one unit of fuel.
    EXPECT_EQ(textOf(shop->getPriceLabel(NITRO)), "20#");
    EXPECT_EQ(shop->getFilledCellCount(NITRO), 3);
    // Now the nitro dialog sells fuel: one unit for 10 coins.
    dialog = openItem(shop, NITRO);
    ASSERT_EQ(dialog->getLayout(), ShopDialog::Layout::TenSteps);
    press(dialog, ShopDialog::SELL_BUTTON_ID);
    EXPECT_EQ(level(NITRO), 2);
    EXPECT_EQ(pd()->getCoins(), 20);
}

TEST_F(ShopDialogTest, TheNitroSystemBeyondTheBalanceOpensTheExchangeOverTheQuestion) {
    pd()->setShopProperty(CHARGER2, NITRO_SYSTEM, 0, true);
    // One coin short. The question still appears, so the balance decides only when the player
    // confirms.
    setBalances(149, 0);
    Shop* shop = openShop();
    ShopDialog* dialog = openItem(shop, NITRO);
    press(dialog, ShopDialog::BUY_BUTTON_ID);
    auto* ask = childmost<ReallyBuyDialog>();
    ASSERT_NE(ask, nullptr);
    press(ask, ReallyBuyDialog::CONFIRM_BUY_BUTTON_ID);
    ASSERT_NE(childmost<GetMoreCoins>(), nullptr);
    // The exchange lies over the question and not over the first dialog, so closing it returns to
    // the pending confirmation.
    EXPECT_EQ(childmost<GetMoreCoins>()->getParentScreen(), ask);
    EXPECT_EQ(level(NITRO_SYSTEM), 0);
    // Neither the system nor the three units that come with it may be given without payment.
    EXPECT_EQ(level(NITRO), 1);
    EXPECT_EQ(pd()->getCoins(), 149);
}

TEST_F(ShopDialogTest, TheBigTruckCostsAThousandNotesAndUnlocksTheTruck) {
    // The truck is selected before the shop opens, as the padlock belongs to the selected car.
    pd()->setProperty(PD::SELECTED_CAR, TRUCK, true);
    setBalances(0, 999);
    Shop* shop = openShop();
    tapButton(shop->getPadlockButton());
    frames(20);
    ShopDialog* offer = childmost<ShopDialog>();
    ASSERT_NE(offer, nullptr);
    ASSERT_EQ(offer->getLayout(), ShopDialog::Layout::BigTruck);
    EXPECT_EQ(textOf(offer->getPriceLabel()), "Price: 1000*");
    press(offer, ShopDialog::BUY_BUTTON_ID);
    EXPECT_NE(childmost<GetMoreCoins>(), nullptr);
    EXPECT_EQ(pd()->getNotes(), 999);
    // For this item level 1 means not yet bought; the purchase raises it to 2.
    EXPECT_EQ(pd()->getShopProperty(TRUCK, BIG_TRUCK), 1);
    EXPECT_TRUE(pd()->isCarLocked(TRUCK));
    // Closes the exchange alone. The offer below stays open and its pointer is used again.
    childmost<GetMoreCoins>()->closeScreen();
    frames(2);

    // Brings the balance to exactly 1000 while the offer is open, so the second press must look at
    // the current notes and not at those from its opening.
    pd()->modifyNotes(1, true);
    press(offer, ShopDialog::BUY_BUTTON_ID);
    EXPECT_EQ(pd()->getNotes(), 0);
    EXPECT_EQ(pd()->getShopProperty(TRUCK, BIG_TRUCK), 2);
    // The purchase sets the unlocked and purchased properties besides the item's level.
    EXPECT_EQ(pd()->getProperty(TRUCK, PD::CAR_UNLOCKED), 1);
    EXPECT_EQ(pd()->getProperty(TRUCK, PD::CAR_PURCHASED), 1);
    EXPECT_FALSE(pd()->isCarLocked(TRUCK));
    // The padlock is gone from the shop at once, without opening it again.
    EXPECT_EQ(shop->getPadlock(), nullptr);
    EXPECT_EQ(scene->getChildmostScreen(), shop);
    // The truck's items open now.
    EXPECT_NE(openItem(shop, TIRES), nullptr);
}

TEST_F(ShopDialogTest, TheBigTruckOfferShowsTheTruckUnderItsName) {
    pd()->setProperty(PD::SELECTED_CAR, TRUCK, true);
    Shop* shop = openShop();
    tapButton(shop->getPadlockButton());
    frames(20);
    ShopDialog* offer = childmost<ShopDialog>();
    ASSERT_NE(offer, nullptr);
    ASSERT_NE(offer->getBuyButton(), nullptr);
    EXPECT_TRUE(showsText(offer, "Big Truck")) << "the title names the offer";
    // The texture cache gives back the same object for the same path, so comparing pointers is
    // enough to recognise the picture.
    engine::Texture2D* truck = engine::TextureCache::getInstance().addImage(ShopDialog::BIG_TRUCK_PICTURE);
    ASSERT_NE(truck, nullptr);
    bool pictured = false;
    // Looks at the direct children of the button's background node. The cast passes over children
    // that are not sprites, and a match once found is kept.
    for (engine::Node* child : offer->getBuyButton()->getBgNode()->getChildren())
        if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) pictured = pictured || sprite->getTexture() == truck;
    EXPECT_TRUE(pictured) << "the offer's button holds the truck";
}

}  // namespace
