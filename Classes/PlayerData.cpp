/*
 * Keeps the player's progress: money, unlocks, stars, current level and chosen car. Plain integer
 * properties pass through an IntProperties object, while values that belong to a car, theme or
 * level go straight to the key-value store under keys joined from names and numbers. Star totals
 * are not stored but added up from the single levels on each call, and isCarLocked() turns them
 * into unlocks. The setters take a flag that says whether to flush, and writeTogether() wraps
 * several writes into one transaction that is kept or dropped as a whole.
 */
#include "PlayerData.h"

#include <climits>
#include <cstdint>

#include "IntProperties.h"
#include "KeyValueStore.h"
#include "Log.h"
#include "localization/Localization.h"

struct PlayerDataVariables {
    IntProperties intProperties;
    bool inTransaction = false;  // writeTogether() is running
};

PlayerData* PlayerData::mInstance = nullptr;

namespace {

engine::KeyValueStore* store() {
    return engine::KeyValueStore::shared();
}

void flushIf(bool flush) {
    if (flush) store()->flush();
}

// Clamps a 64-bit result to int: INT_MAX coins plus 300 stay at INT_MAX instead of wrapping to a
// negative balance.
int saturate(int64_t value) {
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

std::string levelUnlockedKey(GameThemes theme, int level) {
    // The leading 0 is a fixed car number: level unlocks are shared by every car.
    return "0" + PlayerData::getThemeString(theme) + "unlocked" + std::to_string(level);
}

// The level key without its number: ARIZONA gives 0arizonaunlocked, which no level key can equal,
// as those end in a number.
std::string themeUnlockedKey(GameThemes theme) {
    return "0" + PlayerData::getThemeString(theme) + "unlocked";
}

// Stars are kept per car, by the car's enum number: car 4 on level 3 of ARIZONA has the key
// 4arizonastars3. Renumbering the cars would hand saved stars to the wrong car.
std::string starsKey(int car, GameThemes theme, int level) {
    return std::to_string(car) + PlayerData::getThemeString(theme) + "stars" + std::to_string(level);
}

std::string currentLevelKey(GameThemes theme) {
    return PlayerData::getThemeString(theme) + "level";
}

int themeStarsOf(int car, GameThemes theme) {
    // Summed wide: a damaged store with huge star values must not overflow.
    int64_t sum = 0;
    for (int level = 1; level <= PlayerData::LEVELS_PER_THEME; ++level)
        sum += store()->getInteger(starsKey(car, theme, level), 0);
    return saturate(sum);
}

}  // namespace

PlayerData* PlayerData::getInstance() {
    if (!mInstance) mInstance = new PlayerData();
    return mInstance;
}

void PlayerData::destroyInstanceHAX() {
    if (!mInstance) return;
    PlayerData* old = mInstance;
    // Cleared before the release, so the next getInstance() makes a new object and never returns
    // the released one.
    mInstance = nullptr;
    old->release();
}

PlayerData::PlayerData() : mVariables(new PlayerDataVariables()) {}

PlayerData::~PlayerData() {
    delete mVariables;
}

// These names start the stored keys of each car, so changing one cuts the car off from its saved
// values.
std::string PlayerData::getCarString(CarType car) {
    switch (car) {
        case CHARGER2:
            return "charger2";
        case BARRACUDA:
            return "barracuda";
        case CAMARO:
            return "camaro";
        case PONTIAC_GTO:
            return "pontiacGTO";
        case HOTROD:
            return "hotrod";
        case BLAZER:
            return "blazer";
        case CHARGER:
            return "charger";
        case CAMARO2:
            return "camaro2";
        case WILLYS:
            return "willys";
        case CONTINENTAL:
            return "continental";
        case TRUCK:
            return "truck";
        default:
            return "";
    }
}

// Also part of the stored keys. A value outside the enum falls back to florida and so reads and
// writes Florida's data.
std::string PlayerData::getThemeString(GameThemes theme) {
    switch (theme) {
        case CALIFORNIA:
            return "california";
        case ARIZONA:
            return "arizona";
        case VERMONT:
            return "vermont";
        case FLORIDA:
        default:
            return "florida";
    }
}

std::string PlayerData::getThemeVisibleString(GameThemes theme) {
    if (theme < FLORIDA || theme > VERMONT) return "";
    return Localization::getStr(getThemeString(theme));
}

int PlayerData::getProperty(PD::IntPropertiesEnum property) {
    return mVariables->intProperties.getValue(property);
}

void PlayerData::setProperty(PD::IntPropertiesEnum property, int value, bool flush) {
    mVariables->intProperties.setValue(property, value, flush);
}

bool PlayerData::getBoolProperty(PD::IntPropertiesEnum property) {
    return getProperty(property) != 0;
}

void PlayerData::setBoolProperty(PD::IntPropertiesEnum property, bool value, bool flush) {
    setProperty(property, value ? 1 : 0, flush);
}

int PlayerData::getCoins() {
    return getProperty(PD::COINS);
}

// The sum is made in 64 bits before it is clamped. A negative delta spends, and the result may be
// below zero.
void PlayerData::modifyCoins(int delta, bool flush) {
    setProperty(PD::COINS, saturate(static_cast<int64_t>(getCoins()) + delta), flush);
}

int PlayerData::getNotes() {
    return getProperty(PD::NOTES);
}

void PlayerData::modifyNotes(int delta, bool flush) {
    setProperty(PD::NOTES, saturate(static_cast<int64_t>(getNotes()) + delta), flush);
}

bool PlayerData::isAdsEnabled() {
    return getBoolProperty(PD::ADS_ENABLED);
}

// The property's enum number is part of the key, so the enum values must keep their numbers once
// something is stored.
int PlayerData::getProperty(CarType car, PD::IntPropertiesEnum property) {
    return store()->getInteger(getCarString(car) + std::to_string(property), 0);
}

void PlayerData::setProperty(CarType car, PD::IntPropertiesEnum property, int value, bool flush) {
    store()->setInteger(getCarString(car) + std::to_string(property), value);
    flushIf(flush);
}

// An item never stored reads as 1, not as 0 like the car properties.
int PlayerData::getShopProperty(CarType car, ShopItem item) {
    return store()->getInteger(getCarString(car) + std::to_string(item), 1);
}

void PlayerData::setShopProperty(CarType car, ShopItem item, int value, bool flush) {
    store()->setInteger(getCarString(car) + std::to_string(item), value);
    flushIf(flush);
}

bool PlayerData::getLevelUnlocked(GameThemes theme, int level) {
    return store()->getBool(levelUnlockedKey(theme, level), false);
}

void PlayerData::setLevelUnlocked(GameThemes theme, int level, bool unlocked, bool flush) {
    store()->setBool(levelUnlockedKey(theme, level), unlocked);
    flushIf(flush);
}

bool PlayerData::getThemeUnlocked(GameThemes theme) {
    return store()->getBool(themeUnlockedKey(theme), false);
}

void PlayerData::setThemeUnlocked(GameThemes theme, bool unlocked, bool flush) {
    store()->setBool(themeUnlockedKey(theme), unlocked);
    flushIf(flush);
}

int PlayerData::getLevelStars(GameThemes theme, int level) {
    return store()->getInteger(starsKey(getProperty(PD::SELECTED_CAR), theme, level), 0);
}

// Written for the selected car only; a lower count replaces a higher one.
void PlayerData::setLevelStars(GameThemes theme, int level, int stars, bool flush) {
    store()->setInteger(starsKey(getProperty(PD::SELECTED_CAR), theme, level), stars);
    flushIf(flush);
}

int PlayerData::getThemeStars(GameThemes theme) {
    return themeStarsOf(getProperty(PD::SELECTED_CAR), theme);
}

int PlayerData::getThemeStarsCartype(CarType car, GameThemes theme) {
    return themeStarsOf(car, theme);
}

int PlayerData::getTotalStarsCartype(CarType car) {
    int64_t sum = 0;
    // Counts on the theme values running from 0 without gaps. Each theme's sum is already clamped
    // to int, so adding them in 64 bits cannot overflow.
    for (int theme = 0; theme < GAME_THEME_COUNT; ++theme)
        sum += getThemeStarsCartype(car, static_cast<GameThemes>(theme));
    return saturate(sum);
}

int PlayerData::getThemeStarsTotal(GameThemes theme) {
    int64_t sum = 0;
    for (CarType car : COUNTED_CARS) sum += getThemeStarsCartype(car, theme);
    return saturate(sum);
}

int PlayerData::getTotalStarsAllCars() {
    int64_t sum = 0;
    for (CarType car : COUNTED_CARS) sum += getTotalStarsCartype(car);
    return saturate(sum);
}

int PlayerData::getThemePossibleStars(GameThemes theme) {
    return theme == CALIFORNIA ? 75 : 45;
}

// Fixed, whatever setCurrentLevel() stored as currentTheme. getCurrentLevel() therefore reads only
// arizonalevel, and storing a level for another theme leaves its answer as it was.
GameThemes PlayerData::getCurrentTheme() {
    return ARIZONA;
}

int PlayerData::getCurrentLevel() {
    return store()->getInteger(currentLevelKey(getCurrentTheme()), 1);
}

void PlayerData::setCurrentLevel(GameThemes theme, int level, bool flush) {
    store()->setInteger("currentTheme", theme);
    store()->setInteger(currentLevelKey(theme), level);
    flushIf(flush);
}

// Not a pure query: when a star condition is first found met, the unlock is stored. The first
// switch settles the cars without a star condition: CHARGER2 is never locked, TRUCK depends on its
// stored flag alone, and cars not listed are locked whatever is stored. With 34 stars in total and
// no stored unlock BARRACUDA is locked; with 35 it unlocks.
bool PlayerData::isCarLocked(CarType car) {
    bool starCondition = false;
    switch (car) {
        case CHARGER2:
            return false;
        case TRUCK:
            return getProperty(car, PD::CAR_UNLOCKED) == 0;
        case BARRACUDA:
        case HOTROD:
        case BLAZER:
        case CAMARO2:
        case WILLYS:
        case CONTINENTAL:
            break;
        default:
            return true;
    }
    // Once unlocked, a car stays unlocked whatever happens to the stars later.
    if (getProperty(car, PD::CAR_UNLOCKED) != 0) return false;
    switch (car) {
        case BARRACUDA:
            starCondition = getTotalStarsAllCars() > 34;
            break;
        case HOTROD:
            starCondition = getThemeStarsTotal(ARIZONA) > 44;
            break;
        case BLAZER:
            starCondition = getThemeStarsTotal(ARIZONA) > 134;
            break;
        case CAMARO2:
            starCondition = getTotalStarsAllCars() > 79;
            break;
        case WILLYS:
            starCondition = getThemeStarsTotal(FLORIDA) > 44;
            break;
        case CONTINENTAL:
            starCondition = getThemeStarsTotal(CALIFORNIA) > 42;
            break;
        default:
            break;
    }
    if (!starCondition) return true;
    setProperty(car, PD::CAR_UNLOCKED, 1, true);
    return false;
}

std::string PlayerData::getCarUnlockString(CarType car) {
    struct UnlockText {
        const char* key;
        int number;
    };
    // The numbers are the star conditions of isCarLocked() (strictly more than number - 1).
    UnlockText text{nullptr, 0};
    switch (car) {
        case BARRACUDA:
            text = {"getstarstounlockcar", 35};
            break;
        case HOTROD:
            text = {"getstarstounlockcar", 45};
            break;
        case BLAZER:
            text = {"getstarstounlockcar", 135};
            break;
        case CAMARO2:
            text = {"getstarstounlockcar", 80};
            break;
        case WILLYS:
            text = {"getstarsfromfloridatounlockcar", 45};
            break;
        case CONTINENTAL:
            text = {"getstarsfromcaliforniatounlockcar", 43};
            break;
        // isCarLocked() has no star condition for the truck; this number only fills the text.
        case TRUCK:
            text = {"paynotestounlock", 1000};
            break;
        default:
            return "";
    }
    return Localization::getStrReplaceInt(text.key, "%d", text.number);
}

// A false return means none of the writes were kept: either the transaction did not start and
// writes was never called, or the commit failed. A nested call joins the outer transaction, so its
// true says only that the writes ran; whether they last is decided by the outer commit.
bool PlayerData::writeTogether(const std::function<void()>& writes) {
    if (mVariables->inTransaction) {
        writes();
        return true;
    }
    engine::KeyValueStore* s = store();
    if (!s->beginTransaction()) {
        ENGINE_LOG_ERROR("PlayerData: cannot start a store transaction; nothing was written");
        return false;
    }
    mVariables->inTransaction = true;
    writes();
    mVariables->inTransaction = false;
    if (s->commitTransaction()) return true;
    ENGINE_LOG_ERROR("PlayerData: a store transaction could not be committed; none of its writes were kept");
    // The cache took the writes that did not land; it follows the store again.
    mVariables->intProperties = IntProperties();
    return false;
}

float PlayerData::getFloatProperty(const std::string& key, float defaultValue) {
    return store()->getFloat(key, defaultValue);
}

void PlayerData::setFloatProperty(const std::string& key, float value, bool flush) {
    store()->setFloat(key, value);
    flushIf(flush);
}

// A stored count of 0 marks the first launch, which brings 300 coins and 10 notes and sets level 1
// of ARIZONA. The new count is clamped, so it cannot wrap round and reach 0 again.
bool PlayerData::countLaunch() {
    const int launches = getProperty(PD::LAUNCH_COUNT);
    const bool first = launches == 0;
    if (first) {
        modifyCoins(300, true);
        modifyNotes(10, true);
    }
    setProperty(PD::LAUNCH_COUNT, saturate(static_cast<int64_t>(launches) + 1), true);
    if (first) setCurrentLevel(ARIZONA, 1, true);
    return first;
}

// The replacement is stored, not only returned, because the star methods look up SELECTED_CAR
// themselves and must agree with the car being driven. isValidCarType() comes before the cast,
// since the stored number may be out of range.
CarType PlayerData::getSelectedCarForRun() {
    const int selected = getProperty(PD::SELECTED_CAR);
    if (selected != CHARGER && isValidCarType(selected)) return static_cast<CarType>(selected);
    // "charger" is not offered any more, and a run cannot be built for a car that does not exist.
    setProperty(PD::SELECTED_CAR, CHARGER2, true);
    return CHARGER2;
}
