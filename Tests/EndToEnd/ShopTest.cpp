// The shop as a player uses it: an upgrade bought with coins is there in the next launch and
// sold again after a question, the nitro system asks first, fuel goes one unit at a time, the
// arrows change the car (a locked car tells how it unlocks), every opening asks for a
// full-screen ad, and the coin exchange turns notes into coins and offers a video for a note.
#include <unistd.h>

#include "CarLockedDialog.h"
#include "E2eSupport.h"
#include "GameAdsListener.h"
#include "GetMoreCoins.h"
#include "PauseMenu.h"
#include "ReallyBuyDialog.h"
#include "RewardDialog.h"
#include "ShopDialog.h"
#include "ShopPrices.h"
#include "ui/VexaButton.h"

using namespace e2e;

namespace {

// Item buttons of the shop's bottom bar: ENGINE (-8) ... FLIPS (-14).
int itemButtonId(ShopItem item) {
    // The ids fall as the enum value rises: value 0 gives -8 and value 6 gives -14. Reordering
    // ShopItem would make the tests tap other buttons.
    return -8 - static_cast<int>(item);
}

// Needs a directory with seeded progress, because a very first launch goes straight into level 1
// instead of the main menu. GoogleTest's ASSERT macros can't be used in a function that returns a
// value, so the failure is recorded with ADD_FAILURE and null is returned. Callers have to stop on
// null themselves.
Shop* shopLaunch(Game& game) {
    if (!dynamic_cast<MainMenu*>(passTheLogo(game))) {
        ADD_FAILURE() << "the launch opens " << game.describeFront() << ", not the main menu";
        return nullptr;
    }
    return openTheShop(game);
}

// Returns null when the item button can't be tapped. Otherwise it runs 30 more frames once the
// dialog is in front, so that callers don't tap a dialog that has just opened.
ShopDialog* openItem(Game& game, ShopItem item) {
    if (!game.tapButton(itemButtonId(item))) return nullptr;
    ShopDialog* dialog = game.waitForFront<ShopDialog>("the upgrade dialog");
    game.frames(30);
    return dialog;
}

// After a transaction the shop rebuilds, closing its dialogs.
Shop* backInTheShop(Game& game) {
    return game.waitForFront<Shop>("the shop, rebuilt");
}

}  // namespace

// Two launches share one directory: the first buys level 2 of the suspension, the second finds it
// there and sells it again. Between them the stored values are read directly, without a running
// game.
TEST(Shop, AnUpgradeBoughtWithCoinsIsKeptAndSellingAsksFirst) {
    TempDir dir;
    seedProgress(dir.path(), 1);  // 300 coins
    // The prices read the player data, which lives in the launches only.
    int price = 0, refund = 0;
    LaunchResult first = launchGame(dir.path(), [&](Game& game) {
        Shop* shop = shopLaunch(game);
        ASSERT_NE(shop, nullptr);
        price = getCoinPrice(CHARGER2, SUSPENSION, true);
        // Notes carry values out of a launch as text in its LaunchResult. The outer price and
        // refund are filled from them after the launch, not from the captured variable set just
        // above.
        game.note("price", std::to_string(price));
        // The seeded car starts with one suspension cell, so the purchase below goes from 1 to 2.
        EXPECT_EQ(shop->getFilledCellCount(SUSPENSION), 1);
        ShopDialog* dialog = openItem(game, SUSPENSION);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getLayout(), ShopDialog::Layout::TenSteps);
        EXPECT_EQ(dialog->getVisibleFilledCellCount(), 1);
        ASSERT_TRUE(game.tapButton(ShopDialog::BUY_BUTTON_ID));
        // The rebuild keeps the same Shop object, so the pointer taken before the purchase stays
        // valid for the checks that follow.
        ASSERT_EQ(backInTheShop(game), shop);
        PlayerData* pd = PlayerData::getInstance();
        EXPECT_EQ(pd->getCoins(), 300 - price);
        EXPECT_EQ(pd->getShopProperty(CHARGER2, SUSPENSION), 2);
        EXPECT_EQ(shop->getFilledCellCount(SUSPENSION), 2) << "the bar shows the new level";
        // Asked after the purchase, so this is the quote for selling level 2, which is the sale
        // the second launch makes.
        game.note("refund", std::to_string(getSellPrice(CHARGER2, SUSPENSION)));
    });
    // A failed ASSERT inside the launch leaves just the lambda, and the notes after it are then
    // not written. This check has to come before std::stoi, which throws on an empty string.
    ASSERT_FALSE(first.notes["refund"].empty());
    price = std::stoi(first.notes["price"]);
    refund = std::stoi(first.notes["refund"]);
    EXPECT_EQ(price, 120) << "a new player's suspension";
    std::unique_ptr<engine::KeyValueStore> store = openStore(dir.path());
    // Player values are stored under "PD" and their index, shop levels under the car's string and
    // the item number. The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(store->getInteger("PD" + std::to_string(PD::COINS), -1), 300 - price);
    EXPECT_EQ(store->getInteger(PlayerData::getCarString(CHARGER2) + std::to_string(SUSPENSION), -1), 2);
    // Lets go of the store before the next launch opens the same directory.
    store.reset();

    EXPECT_GT(refund, 0);
    EXPECT_LT(refund, price) << "a sale pays back less than the purchase cost";
    launchGame(dir.path(), [&](Game& game) {
        Shop* shop = shopLaunch(game);
        ASSERT_NE(shop, nullptr);
        PlayerData* pd = PlayerData::getInstance();
        EXPECT_EQ(pd->getShopProperty(CHARGER2, SUSPENSION), 2);
        EXPECT_EQ(shop->getFilledCellCount(SUSPENSION), 2);
        ASSERT_NE(openItem(game, SUSPENSION), nullptr);
        // Sell asks; no keeps the upgrade.
        ASSERT_TRUE(game.tapButton(ShopDialog::SELL_BUTTON_ID));
        ReallyBuyDialog* really = game.waitForFront<ReallyBuyDialog>("the really-sell question");
        ASSERT_NE(really, nullptr);
        // One dialog class asks both questions, and this flag tells a sale from a purchase.
        EXPECT_FALSE(really->isBuying());
        game.frames(30);
        ASSERT_TRUE(game.tapButton(ReallyBuyDialog::NO_BUTTON_ID));
        // A no leads back to the upgrade dialog rather than to the shop, so Sell can be tapped
        // again at once.
        ASSERT_NE(game.waitForFront<ShopDialog>("the upgrade dialog after no"), nullptr);
        EXPECT_EQ(pd->getShopProperty(CHARGER2, SUSPENSION), 2);
        ASSERT_TRUE(game.tapButton(ShopDialog::SELL_BUTTON_ID));
        ASSERT_NE(game.waitForFront<ReallyBuyDialog>("the really-sell question"), nullptr);
        game.frames(30);
        ASSERT_TRUE(game.tapButton(ReallyBuyDialog::CONFIRM_SELL_BUTTON_ID));
        ASSERT_EQ(backInTheShop(game), shop);
        EXPECT_EQ(pd->getShopProperty(CHARGER2, SUSPENSION), 1);
        // With the price of 120 the first launch left 180 coins, and the sale adds exactly the
        // refund quoted there.
        EXPECT_EQ(pd->getCoins(), 300 - price + refund);
        EXPECT_EQ(shop->getFilledCellCount(SUSPENSION), 1);
    });
    EXPECT_EQ(openStore(dir.path())->getInteger("PD" + std::to_string(PD::COINS), -1), 300 - price + refund);
}

TEST(Shop, TheNitroSystemIsBoughtAfterAQuestionAndFuelGoesOneUnitAtATime) {
    TempDir dir;
    seedProgress(dir.path(), 1);
    {
        // Takes the nitro system away from the seeded car. This has to follow seedProgress, and
        // the block ends so that the store is flushed and closed before the game opens it.
        std::unique_ptr<engine::KeyValueStore> store = openStore(dir.path());
        store->setInteger(PlayerData::getCarString(CHARGER2) + std::to_string(NITRO_SYSTEM), 0);
        ASSERT_TRUE(store->flush());
    }
    launchGame(dir.path(), [](Game& game) {
        Shop* shop = shopLaunch(game);
        ASSERT_NE(shop, nullptr);
        PlayerData* pd = PlayerData::getInstance();
        ShopDialog* dialog = openItem(game, NITRO);
        ASSERT_NE(dialog, nullptr);
        // The same NITRO button opens two layouts: the offer of the system while the car has none,
        // and the ten fuel steps once it is owned.
        ASSERT_EQ(dialog->getLayout(), ShopDialog::Layout::NitroSystem);
        ASSERT_TRUE(game.tapButton(ShopDialog::BUY_BUTTON_ID));
        ReallyBuyDialog* really = game.waitForFront<ReallyBuyDialog>("the really-buy question");
        ASSERT_NE(really, nullptr);
        EXPECT_TRUE(really->isBuying());
        // The dialog was opened for NITRO, yet the question is about NITRO_SYSTEM, which is a
        // separate shop property.
        EXPECT_EQ(really->getItem(), NITRO_SYSTEM);
        EXPECT_EQ(pd->getCoins(), 300) << "nothing is paid before the yes";
        game.frames(30);
        ASSERT_TRUE(game.tapButton(ReallyBuyDialog::CONFIRM_BUY_BUTTON_ID));
        ASSERT_EQ(backInTheShop(game), shop);
        EXPECT_EQ(pd->getShopProperty(CHARGER2, NITRO_SYSTEM), 1);
        // The system comes with three units of fuel, which the fuel checks below start from.
        EXPECT_EQ(pd->getShopProperty(CHARGER2, NITRO), 3);
        // The system costs 150 of the 300 coins, and the three units are not charged on top.
        EXPECT_EQ(pd->getCoins(), 150);
        // Now the fuel: each unit 20 coins, sold for 10, in the open dialog.
        game.frames(30);
        dialog = openItem(game, NITRO);
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->getLayout(), ShopDialog::Layout::TenSteps);
        EXPECT_EQ(dialog->getVisibleFilledCellCount(), 3);
        ASSERT_TRUE(game.tapButton(ShopDialog::BUY_BUTTON_ID));
        ASSERT_TRUE(game.tapButton(ShopDialog::BUY_BUTTON_ID));
        EXPECT_EQ(game.front(), dialog) << "fuel is bought in the open dialog";
        EXPECT_EQ(pd->getShopProperty(CHARGER2, NITRO), 5);
        EXPECT_EQ(dialog->getVisibleFilledCellCount(), 5);
        ASSERT_TRUE(game.tapButton(ShopDialog::SELL_BUTTON_ID));
        EXPECT_EQ(game.front(), dialog) << "fuel is sold without a question";
        EXPECT_EQ(pd->getShopProperty(CHARGER2, NITRO), 4);
        // Two units bought at 20 and one sold for 10 leave 120 coins.
        EXPECT_EQ(pd->getCoins(), 150 - 40 + 10);
        ASSERT_TRUE(game.tapButton(ShopDialog::CLOSE_BUTTON_ID));
        ASSERT_NE(backInTheShop(game), nullptr);
        // The shop's own bar has to show the fuel changed in the dialog: 3 + 2 - 1 = 4.
        EXPECT_EQ(game.frontIs<Shop>()->getFilledCellCount(NITRO), 4);
    });
}

TEST(Shop, TheArrowsChangeTheCarAndALockedCarTellsHowItUnlocks) {
    TempDir dir;
    seedProgress(dir.path(), 1);
    launchGame(dir.path(), [](Game& game) {
        Shop* shop = shopLaunch(game);
        ASSERT_NE(shop, nullptr);
        ASSERT_EQ(shop->getDisplayedCar(), CHARGER2);
        ASSERT_TRUE(game.tapButton(Shop::NEXT_CAR_BUTTON_ID));
        // Just two frames, so that the next tap on the arrow still falls within the guard.
        game.frames(2);
        EXPECT_EQ(shop->getDisplayedCar(), HOTROD);
        // The selection follows the displayed car even when that car is locked.
        EXPECT_EQ(PlayerData::getInstance()->getProperty(PD::SELECTED_CAR), HOTROD);
        // Within the guard after a change the arrows do nothing.
        ASSERT_TRUE(game.tapButton(Shop::NEXT_CAR_BUTTON_ID));
        // A successful tap doesn't prove that the shop acted on it, so the unchanged car is what
        // shows that the guard held.
        EXPECT_EQ(shop->getDisplayedCar(), HOTROD);
        // The hot rod is locked for this player: a padlock, no upgrade dialogs, and "play"
        // tells how it unlocks.
        ASSERT_TRUE(shop->isDisplayedCarLocked());
        EXPECT_NE(shop->getPadlock(), nullptr);
        game.frames(30);
        ASSERT_TRUE(game.tapButton(itemButtonId(TIRES)));
        // There is no dialog to wait for here, so a few frames pass in which one could open before
        // the front is checked.
        game.frames(10);
        EXPECT_EQ(game.front(), shop) << game.describeFront();
        ASSERT_TRUE(game.tapButton(Shop::PLAY_BUTTON_ID));
        ASSERT_NE(game.waitForFront<CarLockedDialog>("the car-locked dialog"), nullptr);
        game.frames(30);
        ASSERT_TRUE(game.tapButton(CarLockedDialog::CLOSE_BUTTON_ID));
        ASSERT_EQ(game.waitForFront<Shop>("the shop"), shop);
        // Back through the cycle: the previous car of the hot rod is the starting car again.
        ASSERT_TRUE(game.tapButton(Shop::PREVIOUS_CAR_BUTTON_ID));
        game.frames(2);
        EXPECT_EQ(shop->getDisplayedCar(), CHARGER2);
        EXPECT_FALSE(shop->isDisplayedCarLocked());
        EXPECT_EQ(shop->getPadlock(), nullptr);
    });
    // The store holds the last car shown, not the hot rod selected in between.
    EXPECT_EQ(openStore(dir.path())->getInteger("PD" + std::to_string(PD::SELECTED_CAR), -1), CHARGER2);
}

// The directory is left unseeded, so the launch opens the run itself and the shop is reached
// through the pause menu.
TEST(Shop, EveryOpeningAsksForAFullScreenAd) {
    TempDir dir;
    launchGame(dir.path(), [](Game& game) {
        ASSERT_NE(dynamic_cast<GameUI*>(passTheLogo(game)), nullptr);
        // Requests are counted from here, so the test doesn't depend on how many the launch has
        // made already.
        const size_t before = game.fullScreenAdRequests().size();
        // Each visit ends back in the run, where the next one starts. Two are needed because the
        // flag sent with the request differs between the first opening and a later one.
        for (int visit = 0; visit < 2; ++visit) {
            ASSERT_TRUE(game.tapButton(GameUI::PAUSE_BUTTON_ID));
            ASSERT_NE(game.waitForFront<PauseMenu>("the pause menu"), nullptr);
            ASSERT_TRUE(game.tapButton(PauseMenu::GARAGE_BUTTON_ID));
            ASSERT_NE(game.waitForFront<Shop>("the shop"), nullptr);
            game.frames(30);
            ASSERT_TRUE(game.tapButton(Shop::PLAY_BUTTON_ID));
            ASSERT_NE(game.waitForFront<GameUI>("the run"), nullptr);
        }
        const std::vector<bool>& requests = game.fullScreenAdRequests();
        ASSERT_EQ(requests.size(), before + 2) << "one request for each opening";
        EXPECT_TRUE(requests[before]) << "the first visit says so";
        EXPECT_FALSE(requests[before + 1]);
    });
}

TEST(Shop, TheCoinExchangeTurnsNotesIntoCoinsAndOffersAVideoForANote) {
    TempDir dir;
    seedProgress(dir.path(), 1);  // 300 coins, 10 notes
    launchGame(dir.path(), [](Game& game) {
        ASSERT_NE(shopLaunch(game), nullptr);
        ASSERT_TRUE(game.tapButton(Shop::MORE_COINS_BUTTON_ID));
        GetMoreCoins* exchange = game.waitForFront<GetMoreCoins>("the coin exchange");
        ASSERT_NE(exchange, nullptr);
        game.frames(30);
        PlayerData* pd = PlayerData::getInstance();
        ASSERT_TRUE(game.tapButton(GetMoreCoins::OFFER_5_BUTTON_ID));
        // The offer takes 5 of the 10 notes and pays 500 coins, 100 for each note: 300 + 500 =
        // 800.
        EXPECT_EQ(pd->getNotes(), 5);
        EXPECT_EQ(pd->getCoins(), 800);
        // Ten notes are more than the balance: nothing changes hands.
        ASSERT_TRUE(game.tapButton(GetMoreCoins::OFFER_10_BUTTON_ID));
        EXPECT_EQ(pd->getNotes(), 5);
        EXPECT_EQ(pd->getCoins(), 800);
        EXPECT_EQ(game.front(), exchange);
        // The skip leaves just this lambda, so the stored coins are still checked at the end. They
        // are 800 either way, because the video pays a note and no coins.
        if (!game.logged("Java side on")) GTEST_SKIP() << "no Java side on this machine";
        ASSERT_TRUE(game.tapButton(GetMoreCoins::VIDEO_BUTTON_ID));
        // The reward comes by way of the Java side, which needs real time and not just frames, so
        // each check sleeps for 5 ms.
        const bool rewarded = game.runUntil(
            [&] {
                ::usleep(5000);
                return game.frontIs<RewardDialog>() != nullptr;
            },
            6000);
        ASSERT_TRUE(rewarded) << "no reward dialog: " << game.describeFront();
        EXPECT_EQ(pd->getNotes(), 6);
        EXPECT_EQ(game.front()->getParentScreen(), exchange) << "the exchange stays open under the reward";
        game.frames(30);
        ASSERT_TRUE(game.tapButton(RewardDialog::OK_BUTTON_ID));
        EXPECT_EQ(game.waitForFront<GetMoreCoins>("the exchange after the reward"), exchange);
        ASSERT_TRUE(game.tapButton(GetMoreCoins::CLOSE_BUTTON_ID));
        EXPECT_NE(game.waitForFront<Shop>("the shop"), nullptr);
    });
    std::unique_ptr<engine::KeyValueStore> store = openStore(dir.path());
    EXPECT_EQ(store->getInteger("PD" + std::to_string(PD::COINS), -1), 800);
}
