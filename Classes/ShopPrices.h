#pragma once
// What the shop sells and for how much, and the purchases and sales themselves. A transaction
// changes a level and a balance; both are written in one store transaction, so a crash can
// neither lose the money nor give the upgrade for free.
#include <string>

#include "CarType.h"
#include "ShopItem.h"

// Names and pictures of the seven upgrade buttons; other items give empty texts and id -8.
std::string getShopItemString(ShopItem item);
// Localized.
std::string getShopItemTitle(ShopItem item);
std::string getShopItemLongTitle(ShopItem item);
std::string getShopItemImageString(CarType car, ShopItem item);
int getShopItemCallbackId(ShopItem item);

// The item's price for its next level (buying) or the value of its current level (not buying),
// from the car's stored level L: the table index is L when buying, L - 1 otherwise. 0 past the
// end of a table (the item is at its top level) and for items that are not priced that way.
int getNotePrice(CarType car, ShopItem item, bool buying);
int getCoinPrice(CarType car, ShopItem item, bool buying);
// What selling the current level pays: the coin value, halved.
int getSellPrice(CarType car, ShopItem item);

// ENGINE, EXHAUST and BIG_TRUCK are paid in notes; everything else in coins.
bool isPaidInNotes(ShopItem item);
// The levels an upgrade can reach: 3 stages for ENGINE and EXHAUST, 10 for the others.
int getShopItemMaxLevel(ShopItem item);

// NITRO here is one unit of fuel: 20 coins, up to 10 units, and only with the nitro system.
constexpr int NITRO_FUEL_MAX = 10;
// Buying the nitro system fills the tank with this many units.
constexpr int NITRO_SYSTEM_FUEL = 3;
constexpr int BIG_TRUCK_NOTES = 1000;

enum class ShopResult {
    Done,
    TooExpensive,  // the balance does not cover it; nothing was written
    NotForSale,    // at its top level, already owned, or nothing left to sell; nothing was written
    NotSaved,      // the store could not keep it; nothing was written
};

// One level of the item for the car: ENGINE and EXHAUST for notes, BIG_TRUCK (which unlocks and
// marks the car as bought), the coin upgrades, NITRO (one fuel unit) and NITRO_SYSTEM (which
// also sets the fuel to 3 units).
ShopResult buyShopItem(CarType car, ShopItem item);
// One level down: ENGINE and EXHAUST pay half their note value (never below stage 1), the coin
// items getSellPrice (never below 0); NITRO sells one fuel unit.
ShopResult sellShopItem(CarType car, ShopItem item);
