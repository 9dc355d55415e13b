/*
 * Holds the price tables and item texts of the shop and carries out its purchases and sales.
 * Prices depend on the stored level: tableIndex turns it into a table position and priceAt answers
 * 0 outside the table, which buyShopItem takes as nothing left to sell. buyShopItem and
 * sellShopItem check first and then hand the new level and a signed balance change to commit,
 * which stores both in one transaction. Nothing is written when a check fails.
 */
#include "ShopPrices.h"

#include "IntPropertiesEnum.h"
#include "Log.h"
#include "PlayerData.h"
#include "localization/Localization.h"

namespace {

// Entry k is the price of going from level k to k + 1, in this table and the ones below it.
constexpr int kEngineNotes[] = {5, 20, 25};
constexpr int kExhaustNotes[] = {5, 15, 20};
// Read through getCoinPrice; buying and selling an engine or exhaust moves notes instead.
constexpr int kEngineCoins[] = {2000, 4000, 6000};
constexpr int kExhaustCoins[] = {500, 1500, 2000};
constexpr int kSuspensionCoins[] = {100, 120, 150, 200, 300, 400, 500, 600, 700, 800};
constexpr int kTiresCoins[] = {120, 150, 200, 250, 400, 550, 700, 850, 1000, 1150};
constexpr int kStrengthCoins[] = {130, 160, 220, 300, 500, 700, 900, 1100, 1300, 1500};
constexpr int kFlipsCoins[] = {50, 100, 200, 400, 600, 800, 1000, 1200, 1400, 1600};
constexpr int kNitroUnitCoins = 20;
constexpr int kNitroSystemCoins = 150;

// The length comes from the table itself, so a longer table extends the range of levels on sale.
// An index below 0 or past the end gives 0.
template <size_t N>
int priceAt(const int (&table)[N], int k) {
    return k >= 0 && k < static_cast<int>(N) ? table[k] : 0;
}

// Buying looks at the next level and selling at the one last paid for. A suspension at level 3
// gives index 3 (200 coins) to buy and index 2 (150) to sell; at level 0 selling gives -1, which
// priceAt turns into 0.
int tableIndex(CarType car, ShopItem item, bool buying) {
    const int level = PlayerData::getInstance()->getShopProperty(car, item);
    return buying ? level : level - 1;
}

// The name is also the stem of other text keys, such as "tires_desc" and "tires_level" in the
// dialog, so renaming it breaks those lookups. A null hotrodImage means the hot rod shares the
// common picture.
struct ItemText {
    const char* name;
    const char* title;
    const char* longTitle;
    const char* image;
    const char* hotrodImage;
};

// ENGINE ... FLIPS, in enum order.
constexpr ItemText kItems[] = {
    {"engine", "engine_title", "engine_title", "shop/eng1.png", "shop/eng1hotrod.png"},
    {"exhaust", "exhaust_title", "exhaust_title_long", "shop/exhaust1.png", "shop/hotrodExhaust1.png"},
    {"suspension", "suspension_title", "suspension_title", "shop/suspension.png", nullptr},
    {"tires", "tires_title", "tires_title", "shop/TireShop2.png", nullptr},
    {"strength", "strength_title", "strength_title", "shop/strength.png", nullptr},
    {"nitro", "nitro_title", "nitro_title", "shop/Nos_bottle.png", nullptr},
    {"flips", "flips_title", "flips_title", "shop/flip.png", nullptr},
};

// Uses the enum value as the index, so the rows must stay in enum order. NITRO_SYSTEM (8) and
// BIG_TRUCK (9) have no row and give null, which the text getters turn into an empty string.
const ItemText* textOf(ShopItem item) {
    return item >= ENGINE && item <= FLIPS ? &kItems[item] : nullptr;
}

}  // namespace

std::string getShopItemString(ShopItem item) {
    const ItemText* t = textOf(item);
    return t ? t->name : "";
}

std::string getShopItemTitle(ShopItem item) {
    const ItemText* t = textOf(item);
    return t ? Localization::getStr(t->title) : "";
}

std::string getShopItemLongTitle(ShopItem item) {
    const ItemText* t = textOf(item);
    return t ? Localization::getStr(t->longTitle) : "";
}

std::string getShopItemImageString(CarType car, ShopItem item) {
    const ItemText* t = textOf(item);
    if (!t) return "";
    return car == HOTROD && t->hotrodImage ? t->hotrodImage : t->image;
}

// Runs from -8 for ENGINE to -14 for FLIPS, clear of the shop's own button ids such as -7 and -19.
int getShopItemCallbackId(ShopItem item) {
    return textOf(item) ? -8 - static_cast<int>(item) : -8;
}

// Items paid in coins give 0. The big truck has one fixed price, whatever the level or direction.
int getNotePrice(CarType car, ShopItem item, bool buying) {
    switch (item) {
        case ENGINE:
            return priceAt(kEngineNotes, tableIndex(car, item, buying));
        case EXHAUST:
            return priceAt(kExhaustNotes, tableIndex(car, item, buying));
        case BIG_TRUCK:
            return BIG_TRUCK_NOTES;
        default:
            return 0;
    }
}

int getCoinPrice(CarType car, ShopItem item, bool buying) {
    switch (item) {
        case ENGINE:
            return priceAt(kEngineCoins, tableIndex(car, item, buying));
        case EXHAUST:
            return priceAt(kExhaustCoins, tableIndex(car, item, buying));
        case SUSPENSION:
            return priceAt(kSuspensionCoins, tableIndex(car, item, buying));
        case TIRES:
            return priceAt(kTiresCoins, tableIndex(car, item, buying));
        case STRENGTH:
            return priceAt(kStrengthCoins, tableIndex(car, item, buying));
        case FLIPS:
            return priceAt(kFlipsCoins, tableIndex(car, item, buying));
        case NITRO:
            // Flat at every level, so unlike the tables it never drops to 0 at the top;
            // buyShopItem has to check the fuel limit itself.
            return kNitroUnitCoins;
        case NITRO_SYSTEM:
            return kNitroSystemCoins;
        default:
            return 0;
    }
}

// Half the coin price of the current level: 75 for a suspension at level 3, 10 for a unit of fuel.
// Engine and exhaust refunds are worked out in notes by sellShopItem.
int getSellPrice(CarType car, ShopItem item) {
    return getCoinPrice(car, item, false) / 2;
}

bool isPaidInNotes(ShopItem item) {
    return item == ENGINE || item == EXHAUST || item == BIG_TRUCK;
}

// Must agree with the table lengths, since buyShopItem does not ask here but stops where the table
// ends.
int getShopItemMaxLevel(ShopItem item) {
    return item == ENGINE || item == EXHAUST ? 3 : 10;
}

namespace {

// The level and the balance (and whatever else the purchase sets) in one store transaction.
ShopResult commit(CarType car, ShopItem item, int newLevel, PD::IntPropertiesEnum currency, int delta,
                  const std::function<void(PlayerData*)>& alsoWrite = {}) {
    PlayerData* pd = PlayerData::getInstance();
    // The lambda captures by reference, so it may only run while this call is in progress.
    const bool saved = pd->writeTogether([&] {
        pd->setShopProperty(car, item, newLevel, true);
        if (alsoWrite) alsoWrite(pd);
        // Any currency other than NOTES is booked as coins. The delta is negative for a purchase
        // and positive for a sale.
        if (currency == PD::NOTES)
            pd->modifyNotes(delta, true);
        else
            pd->modifyCoins(delta, true);
    });
    if (saved) return ShopResult::Done;
    ENGINE_LOG_ERROR("Shop: %s of car %d was not saved", getShopItemString(item).c_str(), static_cast<int>(car));
    return ShopResult::NotSaved;
}

}  // namespace

// Asks whether the item is for sale before looking at the balance, so a finished upgrade answers
// NotForSale even to a player who is short of money. An engine at level 1 with 20 notes or more
// goes to level 2 for 20 notes.
ShopResult buyShopItem(CarType car, ShopItem item) {
    PlayerData* pd = PlayerData::getInstance();
    const int level = pd->getShopProperty(car, item);
    switch (item) {
        case ENGINE:
        case EXHAUST: {
            const int price = getNotePrice(car, item, true);
            if (price <= 0) return ShopResult::NotForSale;  // stage 3 is the last
            if (pd->getNotes() < price) return ShopResult::TooExpensive;
            return commit(car, item, level + 1, PD::NOTES, -price);
        }
        case BIG_TRUCK: {
            // Goes by the unlocked flag and not the level, so a truck that is already unlocked
            // cannot be paid for again.
            if (pd->getProperty(car, PD::CAR_UNLOCKED) != 0) return ShopResult::NotForSale;
            if (pd->getNotes() < BIG_TRUCK_NOTES) return ShopResult::TooExpensive;
            return commit(car, item, level + 1, PD::NOTES, -BIG_TRUCK_NOTES, [car](PlayerData* p) {
                p->setProperty(car, PD::CAR_UNLOCKED, 1, true);
                p->setProperty(car, PD::CAR_PURCHASED, 1, true);
            });
        }
        case NITRO_SYSTEM: {
            if (level > 0) return ShopResult::NotForSale;
            if (pd->getCoins() < kNitroSystemCoins) return ShopResult::TooExpensive;
            // Sets the starting fuel in the same transaction as the system, so the two are saved
            // together; it replaces the stored fuel and does not add to it.
            return commit(car, item, level + 1, PD::COINS, -kNitroSystemCoins,
                          [car](PlayerData* p) { p->setShopProperty(car, NITRO, NITRO_SYSTEM_FUEL, true); });
        }
        case NITRO: {
            // Fuel without the system could never be used.
            if (level >= NITRO_FUEL_MAX || pd->getShopProperty(car, NITRO_SYSTEM) <= 0) return ShopResult::NotForSale;
            if (pd->getCoins() < kNitroUnitCoins) return ShopResult::TooExpensive;
            return commit(car, item, level + 1, PD::COINS, -kNitroUnitCoins);
        }
        case SUSPENSION:
        case TIRES:
        case STRENGTH:
        case FLIPS: {
            // The last paid step of a suspension is from level 9 to 10, for 800 coins; at level 10
            // the index lies past the table and the price is 0.
            const int price = getCoinPrice(car, item, true);
            if (price <= 0) return ShopResult::NotForSale;  // level 10 is the top
            if (pd->getCoins() < price) return ShopResult::TooExpensive;
            return commit(car, item, level + 1, PD::COINS, -price);
        }
        default:
            return ShopResult::NotForSale;
    }
}

ShopResult sellShopItem(CarType car, ShopItem item) {
    PlayerData* pd = PlayerData::getInstance();
    const int level = pd->getShopProperty(car, item);
    switch (item) {
        case ENGINE:
        case EXHAUST:
            // Stage 1 is the car's own and is not sold.
            if (level <= 1) return ShopResult::NotForSale;
            // Integer division rounds the refund down: an engine at stage 3 goes back to stage 2
            // for 25 / 2 = 12 notes.
            return commit(car, item, level - 1, PD::NOTES, getNotePrice(car, item, false) / 2);
        case BIG_TRUCK:
            return ShopResult::NotForSale;
        // Covers the coin upgrades, nitro fuel and the nitro system, each going down by one level.
        default:
            if (level <= 0) return ShopResult::NotForSale;
            // The value is taken before the level goes down.
            return commit(car, item, level - 1, PD::COINS, getSellPrice(car, item));
    }
}
