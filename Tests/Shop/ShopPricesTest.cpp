// The price functions and the transactions on the player data, without screens: what each costs
// and pays, what is not for sale, and that a purchase lands whole or not at all.
#include <gtest/gtest.h>

#include <memory>

#include "KeyValueStore.h"
#include "Log.h"
#include "PlayerData.h"
#include "ShopPrices.h"

namespace {

// Runs the shop's price and transaction functions against a fresh player kept in memory. A test
// sets levels and balances, calls a price, buy or sell function and reads the outcome back through
// the player data. The store and the player data are global, so SetUp and TearDown replace both
// around a test. The level helpers work on CHARGER2; other cars are addressed directly.
class ShopPricesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::KeyValueStore::setShared(engine::createMemoryStore());
        // The store is swapped first, so that player data fetched from here on works on the new
        // store and carries nothing cached from an earlier test.
        PlayerData::destroyInstanceHAX();
    }
    void TearDown() override {
        PlayerData::destroyInstanceHAX();
        engine::KeyValueStore::setShared(nullptr);
    }
    // Fetched on each call, not kept as a pointer, because a test may destroy the instance and go
    // on with a new one.
    PlayerData* pd() { return PlayerData::getInstance(); }
    void setLevel(ShopItem item, int level) { pd()->setShopProperty(CHARGER2, item, level, true); }
    int level(ShopItem item) { return pd()->getShopProperty(CHARGER2, item); }
    void setBalances(int coins, int notes) {
        pd()->setProperty(PD::COINS, coins, true);
        pd()->setProperty(PD::NOTES, notes, true);
    }
};

TEST_F(ShopPricesTest, PricesFollowTheTablesByLevel) {
    // The buying columns hold the price of the step up from the level, notesValue what the level
    // reached is worth. At engine level 2 the step up costs 25 notes and the value is 20, the cost
    // of the step before; sell is 2000, half of that step's 4000 coins.
    struct Case {
        ShopItem item;
        int level;
        int notesBuying, coinsBuying, sell, notesValue;
    };
    // Levels outside a table, such as suspension 11 or -3, price at zero. Nitro keeps 20 and 10
    // even at a full 10, so a price above zero does not mean that the item can be bought.
    const Case cases[] = {
        {ENGINE, 0, 5, 2000, 0, 0},       {ENGINE, 1, 20, 4000, 1000, 5}, {ENGINE, 2, 25, 6000, 2000, 20},
        {ENGINE, 3, 0, 0, 3000, 25},      {EXHAUST, 1, 15, 1500, 250, 5}, {EXHAUST, 3, 0, 0, 1000, 20},
        {SUSPENSION, 0, 0, 100, 0, 0},    {SUSPENSION, 1, 0, 120, 50, 0}, {SUSPENSION, 10, 0, 0, 400, 0},
        {TIRES, 9, 0, 1150, 500, 0},      {STRENGTH, 4, 0, 500, 150, 0},  {FLIPS, 1, 0, 100, 25, 0},
        {NITRO, 0, 0, 20, 10, 0},         {NITRO, 10, 0, 20, 10, 0},      {NITRO_SYSTEM, 0, 0, 150, 75, 0},
        {BIG_TRUCK, 1, 1000, 0, 0, 1000}, {SUSPENSION, 11, 0, 0, 0, 0},   {SUSPENSION, -3, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        setLevel(c.item, c.level);
        SCOPED_TRACE("item " + std::to_string(c.item) + " level " + std::to_string(c.level));
        EXPECT_EQ(getNotePrice(CHARGER2, c.item, true), c.notesBuying);
        EXPECT_EQ(getCoinPrice(CHARGER2, c.item, true), c.coinsBuying);
        EXPECT_EQ(getSellPrice(CHARGER2, c.item), c.sell);
        EXPECT_EQ(getNotePrice(CHARGER2, c.item, false), c.notesValue);
    }
    // Levels are per car.
    setLevel(TIRES, 5);
    // Still the price at level 1, where a fresh car starts, although the charger's tires now stand
    // at 5.
    EXPECT_EQ(getCoinPrice(HOTROD, TIRES, true), 150);
}

TEST_F(ShopPricesTest, ItemNamesPicturesAndButtonIds) {
    EXPECT_EQ(getShopItemString(FLIPS), "flips");
    EXPECT_EQ(getShopItemString(NITRO_SYSTEM), "");
    EXPECT_EQ(getShopItemImageString(CHARGER2, ENGINE), "shop/eng1.png");
    EXPECT_EQ(getShopItemImageString(HOTROD, EXHAUST), "shop/hotrodExhaust1.png");
    EXPECT_EQ(getShopItemImageString(HOTROD, TIRES), "shop/TireShop2.png");
    // The id is derived from the enum value, so an item of value 3 gets -11 and reordering
    // ShopItem would change the ids.
    for (int i = ENGINE; i <= FLIPS; ++i) EXPECT_EQ(getShopItemCallbackId(static_cast<ShopItem>(i)), -8 - i);
    EXPECT_EQ(getShopItemCallbackId(BIG_TRUCK), -8);
}

TEST_F(ShopPricesTest, PurchasesTakeTheBalanceAndSalesPayHalf) {
    setBalances(1000, 100);
    EXPECT_EQ(buyShopItem(CHARGER2, ENGINE), ShopResult::Done);
    EXPECT_EQ(buyShopItem(CHARGER2, ENGINE), ShopResult::Done);
    EXPECT_EQ(level(ENGINE), 3);
    EXPECT_EQ(pd()->getNotes(), 100 - 20 - 25);
    EXPECT_EQ(buyShopItem(CHARGER2, ENGINE), ShopResult::NotForSale) << "stage 3 is the last";
    EXPECT_EQ(sellShopItem(CHARGER2, ENGINE), ShopResult::Done);
    // Selling stage 3 pays half of the 25 notes it cost, rounded down to 12.
    EXPECT_EQ(pd()->getNotes(), 55 + 12);
    EXPECT_EQ(sellShopItem(CHARGER2, ENGINE), ShopResult::Done);
    EXPECT_EQ(sellShopItem(CHARGER2, ENGINE), ShopResult::NotForSale) << "stage 1 stays";
    EXPECT_EQ(level(ENGINE), 1);
    EXPECT_EQ(pd()->getNotes(), 67 + 10);

    EXPECT_EQ(buyShopItem(CHARGER2, FLIPS), ShopResult::Done);
    // 1000 less 100: the engine purchases left the coins alone, although the engine has a coin
    // price too.
    EXPECT_EQ(pd()->getCoins(), 900);
    EXPECT_EQ(sellShopItem(CHARGER2, FLIPS), ShopResult::Done);
    EXPECT_EQ(pd()->getCoins(), 950);
    EXPECT_EQ(level(FLIPS), 1);
}

TEST_F(ShopPricesTest, WhatTheBalanceDoesNotCoverWritesNothing) {
    // One coin short of the suspension's 120 and one note short of the engine's 20, to test the
    // comparison at its edge.
    setBalances(119, 19);
    EXPECT_EQ(buyShopItem(CHARGER2, SUSPENSION), ShopResult::TooExpensive);
    EXPECT_EQ(buyShopItem(CHARGER2, ENGINE), ShopResult::TooExpensive);
    EXPECT_EQ(buyShopItem(TRUCK, BIG_TRUCK), ShopResult::TooExpensive);
    EXPECT_EQ(level(SUSPENSION), 1);
    EXPECT_EQ(level(ENGINE), 1);
    EXPECT_EQ(pd()->getCoins(), 119);
    EXPECT_EQ(pd()->getNotes(), 19);
    // Asked of the store itself, because a level read through the player data could be a default
    // and hide a stray write.
    EXPECT_FALSE(engine::KeyValueStore::shared()->hasKey("charger22"));
    EXPECT_EQ(pd()->getProperty(TRUCK, PD::CAR_UNLOCKED), 0);
}

TEST_F(ShopPricesTest, NothingIsGivenAwayAtTheTopOrTakenBelowTheBottom) {
    setBalances(100000, 0);
    setLevel(SUSPENSION, 10);
    EXPECT_EQ(buyShopItem(CHARGER2, SUSPENSION), ShopResult::NotForSale);
    EXPECT_EQ(level(SUSPENSION), 10);
    setLevel(TIRES, 0);
    EXPECT_EQ(sellShopItem(CHARGER2, TIRES), ShopResult::NotForSale);
    EXPECT_EQ(level(TIRES), 0);
    setLevel(NITRO, 10);
    EXPECT_EQ(buyShopItem(CHARGER2, NITRO), ShopResult::NotForSale) << "a full tank";
    EXPECT_EQ(buyShopItem(CHARGER2, NITRO_SYSTEM), ShopResult::NotForSale) << "already installed";
    EXPECT_EQ(pd()->getCoins(), 100000);
}

TEST_F(ShopPricesTest, TheNitroSystemFillsTheTankWithThreeUnitsAndFuelNeedsTheSystem) {
    setBalances(200, 0);
    setLevel(NITRO_SYSTEM, 0);
    setLevel(NITRO, 0);
    // The 200 coins would cover the 20 for fuel; it is the absent system that makes this
    // NotForSale.
    EXPECT_EQ(buyShopItem(CHARGER2, NITRO), ShopResult::NotForSale);
    EXPECT_EQ(buyShopItem(CHARGER2, NITRO_SYSTEM), ShopResult::Done);
    EXPECT_EQ(level(NITRO_SYSTEM), 1);
    EXPECT_EQ(level(NITRO), 3);
    EXPECT_EQ(pd()->getCoins(), 50);
    EXPECT_EQ(buyShopItem(CHARGER2, NITRO), ShopResult::Done);
    EXPECT_EQ(level(NITRO), 4);
    EXPECT_EQ(pd()->getCoins(), 30);
    EXPECT_EQ(sellShopItem(CHARGER2, NITRO), ShopResult::Done);
    EXPECT_EQ(level(NITRO), 3);
    EXPECT_EQ(pd()->getCoins(), 40);
}

TEST_F(ShopPricesTest, TheBigTruckUnlocksAndMarksTheCarOnce) {
    setBalances(0, 2500);
    EXPECT_EQ(buyShopItem(TRUCK, BIG_TRUCK), ShopResult::Done);
    EXPECT_EQ(pd()->getNotes(), 1500);
    // Level 1 is the truck on offer, level 2 the truck bought. The level blocks the second
    // purchase below, since the 1500 notes left would pay for it.
    EXPECT_EQ(pd()->getShopProperty(TRUCK, BIG_TRUCK), 2);
    EXPECT_EQ(pd()->getProperty(TRUCK, PD::CAR_UNLOCKED), 1);
    EXPECT_EQ(pd()->getProperty(TRUCK, PD::CAR_PURCHASED), 1);
    EXPECT_FALSE(pd()->isCarLocked(TRUCK));
    EXPECT_EQ(buyShopItem(TRUCK, BIG_TRUCK), ShopResult::NotForSale) << "bought already";
    EXPECT_EQ(sellShopItem(TRUCK, BIG_TRUCK), ShopResult::NotForSale);
    EXPECT_EQ(pd()->getNotes(), 1500);
}

// A store whose commits fail, as on a full disk: every write of the failed transaction is gone.
class FailingCommitStore : public engine::KeyValueStore {
public:
    FailingCommitStore() : inner(engine::createMemoryStore()) {}
    int getInteger(const std::string& k, int d) override { return inner->getInteger(k, d); }
    bool getBool(const std::string& k, bool d) override { return inner->getBool(k, d); }
    float getFloat(const std::string& k, float d) override { return inner->getFloat(k, d); }
    std::string getString(const std::string& k, const std::string& d) override { return inner->getString(k, d); }
    bool hasKey(const std::string& k) override { return inner->hasKey(k); }
    void setInteger(const std::string& k, int v) override { inner->setInteger(k, v); }
    void setBool(const std::string& k, bool v) override { inner->setBool(k, v); }
    void setFloat(const std::string& k, float v) override { inner->setFloat(k, v); }
    void setString(const std::string& k, const std::string& v) override { inner->setString(k, v); }
    void removeKey(const std::string& k) override { inner->removeKey(k); }
    bool flush() override { return inner->flush(); }
    bool beginTransaction() override { return inner->beginTransaction(); }
    // The rollback discards the writes and also closes the transaction on the inner store before
    // the failure is reported; without it the transaction would stay open into the next purchase.
    bool commitTransaction() override {
        if (!failCommits) return inner->commitTransaction();
        inner->rollbackTransaction();
        return false;
    }
    void rollbackTransaction() override { inner->rollbackTransaction(); }

    // Off at first so that a test can save its starting balances before commits begin to fail.
    bool failCommits = false;
    std::unique_ptr<engine::KeyValueStore> inner;
};

TEST_F(ShopPricesTest, AFailedCommitKeepsNeitherTheLevelNorTheBalanceNotEvenInTheCache) {
    auto owned = std::make_unique<FailingCommitStore>();
    FailingCommitStore* store = owned.get();
    engine::KeyValueStore::setShared(std::move(owned));
    PlayerData::destroyInstanceHAX();
    setBalances(500, 40);
    store->failCommits = true;
    const engine::LogSink previous = engine::setLogSink([](engine::LogPriority, const std::string&) {});
    // Tires are paid in coins and the exhaust in notes, so both balances go through a failed
    // commit.
    EXPECT_EQ(buyShopItem(CHARGER2, TIRES), ShopResult::NotSaved);
    EXPECT_EQ(buyShopItem(CHARGER2, EXHAUST), ShopResult::NotSaved);
    engine::setLogSink(previous);
    // Read through the player data, which would answer 2 here if it had kept the new level in its
    // cache.
    EXPECT_EQ(level(TIRES), 1);
    EXPECT_EQ(level(EXHAUST), 1);
    EXPECT_EQ(pd()->getCoins(), 500);
    EXPECT_EQ(pd()->getNotes(), 40);

    store->failCommits = false;
    // The same purchase goes through once commits work, 500 less 150 leaving 350, so the failures
    // left nothing behind that blocks it.
    EXPECT_EQ(buyShopItem(CHARGER2, TIRES), ShopResult::Done);
    EXPECT_EQ(level(TIRES), 2);
    EXPECT_EQ(pd()->getCoins(), 350);
}

TEST_F(ShopPricesTest, WritesTogetherInsideAnotherTransactionJoinIt) {
    PlayerData* data = pd();
    bool inner = false;
    EXPECT_TRUE(data->writeTogether([&] {
        data->modifyCoins(5, true);
        // Runs while the outer transaction is open. The result goes into a variable so that it can
        // be checked after the outer call has returned.
        inner = data->writeTogether([&] { data->modifyNotes(2, true); });
    }));
    EXPECT_TRUE(inner);
    EXPECT_EQ(data->getCoins(), 5);
    EXPECT_EQ(data->getNotes(), 2);
    EXPECT_TRUE(engine::KeyValueStore::shared()->beginTransaction()) << "no transaction left open";
    engine::KeyValueStore::shared()->rollbackTransaction();
}

}  // namespace
