// The shop screen as a player meets it: the prices and level cells of the item bar, the garage
// car, the car arrows and their guard, the padlock of a locked car, play and the balance box.
#include "GameUI.h"
#include "MapMenu.h"
#include "ShopTestSupport.h"

using namespace shoptest;

namespace {

// Drives the shop through taps and frames. A test first stores levels, balances or the selected
// car, then opens the shop, taps buttons and checks labels, screens and what was stored. openShop
// runs 30 frames, half a second, because the shop ignores its arrows for a moment after a car is
// built. Where the garage level is not generated, the fixture skips the test.
class ShopScreenTest : public ShopFixture {};

// A fresh car stands at level 1 in these seven items, hence one filled cell, and the labels show
// the cost of reaching level 2.
TEST_F(ShopScreenTest, AFreshPlayerSeesTheFirstPricesAndOneFilledCellEach) {
    Shop* shop = openShop();
    struct Row {
        ShopItem item;
        const char* price;
    };
    // The font draws "*" as the note and "#" as the coin.
    for (const Row& row : {Row{ENGINE, "20*"}, Row{EXHAUST, "15*"}, Row{SUSPENSION, "120#"}, Row{TIRES, "150#"},
                           Row{STRENGTH, "160#"}, Row{NITRO, "20#"}, Row{FLIPS, "100#"}}) {
        EXPECT_EQ(textOf(shop->getPriceLabel(row.item)), row.price) << getShopItemString(row.item);
        EXPECT_EQ(shop->getFilledCellCount(row.item), 1) << getShopItemString(row.item);
    }
    // The buttons sit in item order along the bar.
    for (int i = ENGINE; i < FLIPS; ++i)
        EXPECT_LT(shop->getItemButton(static_cast<ShopItem>(i))->convertToWorldSpace({0.f, 0.f}).x,
                  shop->getItemButton(static_cast<ShopItem>(i + 1))->convertToWorldSpace({0.f, 0.f}).x);
    ASSERT_NE(shop->getGarageWorld(), nullptr);
    EXPECT_TRUE(shop->getGarageWorld()->startedAsGarage());
    EXPECT_EQ(shop->getGarageWorld()->getCarType(), CHARGER2);
    EXPECT_EQ(shop->getPadlock(), nullptr);
}

TEST_F(ShopScreenTest, PricesAndCellsFollowTheStoredLevels) {
    struct Case {
        ShopItem item;
        int level;
        const char* price;
        int cells;
    };
    // MAX stands where there is no further level, as at suspension 10 and engine 3. Nitro at a
    // full 10 still shows 20#, because its unit price does not depend on the level.
    const Case cases[] = {
        {SUSPENSION, 10, "MAX", 10}, {STRENGTH, 0, "130#", 0}, {TIRES, 9, "1150#", 9}, {ENGINE, 3, "MAX", 3},
        {EXHAUST, 2, "20*", 2},      {NITRO, 10, "20#", 10},   {FLIPS, 4, "600#", 4},
    };
    for (const Case& c : cases) pd()->setShopProperty(CHARGER2, c.item, c.level, true);
    Shop* shop = openShop();
    for (const Case& c : cases) {
        EXPECT_EQ(textOf(shop->getPriceLabel(c.item)), c.price) << getShopItemString(c.item);
        EXPECT_EQ(shop->getFilledCellCount(c.item), c.cells) << getShopItemString(c.item);
    }
}

TEST_F(ShopScreenTest, WithoutTheNitroSystemTheNitroButtonOffersTheSystem) {
    // Fuel and system share one button: 150# is the system's price, where fuel would show 20#.
    pd()->setShopProperty(CHARGER2, NITRO_SYSTEM, 0, true);
    Shop* shop = openShop();
    EXPECT_EQ(textOf(shop->getPriceLabel(NITRO)), "150#");
}

TEST_F(ShopScreenTest, TheStarTotalIsTheDisplayedCarsOwn) {
    // Stars are stored for the car selected at that moment, so the selection changes between the
    // writes: 3 + 2 for the hotrod, 1 for the charger.
    pd()->setProperty(PD::SELECTED_CAR, HOTROD, true);
    pd()->setLevelStars(ARIZONA, 1, 3, true);
    pd()->setLevelStars(ARIZONA, 2, 2, true);
    pd()->setProperty(PD::SELECTED_CAR, CHARGER2, true);
    pd()->setLevelStars(ARIZONA, 1, 1, true);
    Shop* shop = openShop();
    EXPECT_EQ(textOf(shop->getStarLabel()), "1");
    tapButton(findButton(shop, Shop::NEXT_CAR_BUTTON_ID));
    frames(1);
    ASSERT_EQ(shop->getDisplayedCar(), HOTROD);
    EXPECT_EQ(textOf(shop->getStarLabel()), "5");
}

TEST_F(ShopScreenTest, TheArrowsCycleTheThreeCarsAndStoreTheChoice) {
    Shop* shop = openShop();
    for (CarType expected : {HOTROD, BLAZER, CHARGER2}) {
        tapButton(findButton(shop, Shop::NEXT_CAR_BUTTON_ID));
        // Half a second, longer than the 0.4 s guard, so that the next press counts.
        frames(30);
        EXPECT_EQ(shop->getDisplayedCar(), expected);
        EXPECT_EQ(pd()->getProperty(PD::SELECTED_CAR), expected);
        ASSERT_NE(shop->getGarageWorld(), nullptr);
        EXPECT_EQ(shop->getGarageWorld()->getCarType(), expected);
    }
    for (CarType expected : {BLAZER, HOTROD, CHARGER2}) {
        tapButton(findButton(shop, Shop::PREVIOUS_CAR_BUTTON_ID));
        frames(30);
        EXPECT_EQ(shop->getDisplayedCar(), expected);
    }
    // Hotrod and blazer are locked for a fresh player: each change of car rebuilds the padlock.
    tapButton(findButton(shop, Shop::NEXT_CAR_BUTTON_ID));
    frames(30);
    EXPECT_NE(shop->getPadlock(), nullptr);
    // Stars unlock this car, not a purchase, so its padlock has nothing to press.
    EXPECT_EQ(shop->getPadlockButton(), nullptr);
    EXPECT_TRUE(showsText(shop->getPadlock(), "Collect 45 stars to unlock this car!"));
}

TEST_F(ShopScreenTest, ASecondArrowPressWithinTheGuardIsIgnored) {
    Shop* shop = openShop();
    tapButton(findButton(shop, Shop::NEXT_CAR_BUTTON_ID));
    EXPECT_EQ(shop->getDisplayedCar(), HOTROD);
    frames(20);  // 0.33 s
    tapButton(findButton(shop, Shop::NEXT_CAR_BUTTON_ID));
    tapButton(findButton(shop, Shop::PREVIOUS_CAR_BUTTON_ID));
    EXPECT_EQ(shop->getDisplayedCar(), HOTROD);
    frames(6);  // past 0.4 s since the rebuild
    // The ignored presses do not restart the guard: this one comes 26 frames, 0.43 s, after the
    // rebuild but just 0.1 s after them.
    tapButton(findButton(shop, Shop::NEXT_CAR_BUTTON_ID));
    EXPECT_EQ(shop->getDisplayedCar(), BLAZER);
}

TEST_F(ShopScreenTest, TheArrowsAreIgnoredRightAfterTheShopOpens) {
    // Opened by hand, because openShop would wait out the guard; the 5 frames below are 0.08 s.
    auto* shop = new Shop();
    scene->addTopmostVexaScreen(shop, true);
    frames(5);
    tapButton(findButton(shop, Shop::NEXT_CAR_BUTTON_ID));
    EXPECT_EQ(shop->getDisplayedCar(), CHARGER2);
}

TEST_F(ShopScreenTest, TheLockedTrucksPadlockOffersTheBigTruckAndItsArrowsLeadToChargerForGood) {
    pd()->setProperty(PD::SELECTED_CAR, TRUCK, true);
    Shop* shop = openShop();
    ASSERT_NE(shop->getPadlockButton(), nullptr);
    EXPECT_TRUE(showsText(shop->getPadlock(), "Unlock the Big Truck in the shop for 1000*!"));
    tapButton(shop->getPadlockButton());
    frames(20);
    ShopDialog* offer = childmost<ShopDialog>();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->getItem(), BIG_TRUCK);
    // The shop reports the dialog while it is open and must give null again once it has closed.
    EXPECT_EQ(shop->getOpenDialog(), offer);
    offer->closeScreen();
    frames(20);
    EXPECT_EQ(shop->getOpenDialog(), nullptr);

    // The truck is not part of the arrows' cycle. Leaving it leads to CHARGER, a different car
    // type from CHARGER2, and from there both arrows stay put.
    tapButton(findButton(shop, Shop::NEXT_CAR_BUTTON_ID));
    frames(30);
    EXPECT_EQ(shop->getDisplayedCar(), CHARGER);
    for (int id : {Shop::NEXT_CAR_BUTTON_ID, Shop::PREVIOUS_CAR_BUTTON_ID}) {
        tapButton(findButton(shop, id));
        frames(30);
        EXPECT_EQ(shop->getDisplayedCar(), CHARGER);
    }
    EXPECT_EQ(pd()->getProperty(PD::SELECTED_CAR), CHARGER);
    // The charger is never unlocked: a padlock without an offer.
    EXPECT_NE(shop->getPadlock(), nullptr);
    EXPECT_EQ(shop->getPadlockButton(), nullptr);
}

TEST_F(ShopScreenTest, ALockedCarsItemsDoNothingAndPlayTellsHowToUnlockIt) {
    pd()->setProperty(PD::SELECTED_CAR, HOTROD, true);
    const int coins = pd()->getCoins();
    Shop* shop = openShop();
    for (int i = ENGINE; i <= FLIPS; ++i) {
        tapButton(shop->getItemButton(static_cast<ShopItem>(i)));
        frames(2);
        // For an unlocked car the tap would put a ShopDialog in this place; here the shop itself
        // remains the childmost screen.
        EXPECT_EQ(scene->getChildmostScreen(), shop) << getShopItemString(static_cast<ShopItem>(i));
    }
    tapButton(shop->getPlayButton());
    frames(20);
    auto* locked = childmost<CarLockedDialog>();
    ASSERT_NE(locked, nullptr);
    EXPECT_TRUE(showsText(locked, "Car locked"));
    EXPECT_TRUE(showsText(locked, "Collect 45 stars to unlock this car!"));
    EXPECT_EQ(scene->getTopmostVexaScreen(), shop) << "no run for a locked car";
    press(locked, CarLockedDialog::CLOSE_BUTTON_ID);
    EXPECT_EQ(scene->getChildmostScreen(), shop);
    EXPECT_EQ(pd()->getCoins(), coins);
}

TEST_F(ShopScreenTest, PlayStartsTheRunOfTheCurrentLevelWithTheDisplayedCar) {
    if (!rewardstest::haveLevel(3)) GTEST_SKIP() << "level 3 is not generated";
    pd()->setCurrentLevel(ARIZONA, 3, true);
    pd()->setProperty(PD::SELECTED_CAR, CHARGER2, true);
    Shop* shop = openShop();
    tapButton(shop->getPlayButton());
    frames(1);
    auto* run = dynamic_cast<GameUI*>(scene->getTopmostVexaScreen());
    ASSERT_NE(run, nullptr);
    ASSERT_NE(run->getWorld(), nullptr);
    // The garage and a run both use GameWorld, so the class alone would not tell them apart.
    EXPECT_FALSE(run->getWorld()->startedAsGarage());
    EXPECT_EQ(run->getWorld()->getLoader()->getFileName(), GameWorld::getLevelFileName(3));
    EXPECT_EQ(run->getWorld()->getCarType(), CHARGER2);
}

TEST_F(ShopScreenTest, TheBackKeyDoesNothingAndTheLevelsButtonOpensTheMap) {
    Shop* shop = openShop();
    engine::Director::getInstance().handleBackKey();
    frames(2);
    EXPECT_EQ(scene->getTopmostVexaScreen(), shop);
    // Being topmost is not enough: the key must not have begun to close the shop either.
    EXPECT_FALSE(shop->isClosing());
    tapButton(shop->getLevelsButton());
    frames(2);
    EXPECT_NE(dynamic_cast<MapMenu*>(scene->getTopmostVexaScreen()), nullptr);
}

TEST_F(ShopScreenTest, TheBalanceBoxAndItsPlusButtonOpenTheCoinExchangeEvenForALockedCar) {
    pd()->setProperty(PD::SELECTED_CAR, BLAZER, true);
    Shop* shop = openShop();
    VexaButton* box = findButton(shop, Shop::MORE_COINS_BUTTON_ID);
    ASSERT_NE(box, nullptr);
    tapButton(box);
    frames(2);
    ASSERT_NE(childmost<GetMoreCoins>(), nullptr);
    // Closed before the plus button is tried, so that the dialog found at the end is the one that
    // button opened.
    press(childmost<GetMoreCoins>(), GetMoreCoins::CLOSE_BUTTON_ID);
    EXPECT_EQ(scene->getChildmostScreen(), shop);
    // The plus button is the box's own child, at its left edge.
    VexaButton* plus = findButton(box, Shop::MORE_COINS_BUTTON_ID);
    ASSERT_NE(plus, nullptr);
    tapButton(plus);
    frames(2);
    EXPECT_NE(childmost<GetMoreCoins>(), nullptr);
}

TEST_F(ShopScreenTest, TheBalancesFollowThePlayerData) {
    Shop* shop = openShop();
    // A fresh player has no coins or notes, so the amounts added are the whole balances. One frame
    // is enough for the open shop to show them.
    pd()->modifyCoins(1234, true);
    pd()->modifyNotes(7, true);
    frames(1);
    EXPECT_TRUE(showsText(shop, "1234#"));
    EXPECT_TRUE(showsText(shop, "7*"));
}

TEST_F(ShopScreenTest, TheFirstOpeningMarksTheShopVisitedAndFlagsItsAdOnTheFirstLaunchOnly) {
    pd()->setProperty(PD::LAUNCH_COUNT, 1, true);
    openShop();
    EXPECT_EQ(pd()->getProperty(PD::SHOP_VISITED), 1);
    openShop();
    // The first opening in the first launch asks with true; by the second the shop counts as
    // visited, which gives false.
    EXPECT_EQ(ads->fullScreenRequests, (std::vector<bool>{true, false}));

    // Not visited, but no longer the first launch: the flag stays false, so it takes both
    // conditions, while the visit is marked all the same.
    pd()->setProperty(PD::SHOP_VISITED, 0, true);
    pd()->setProperty(PD::LAUNCH_COUNT, 4, true);
    openShop();
    EXPECT_EQ(ads->fullScreenRequests.back(), false);
    EXPECT_EQ(pd()->getProperty(PD::SHOP_VISITED), 1);
}

}  // namespace
