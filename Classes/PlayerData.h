#pragma once
// Everything the game remembers between launches. The twenty global integers are cached; every
// other value is read from and written to the key-value store on each call. A write flushes the
// store when 'flush' is true (the game always passes true).
#include <functional>
#include <string>

#include "CarType.h"
#include "GameThemes.h"
#include "IntPropertiesEnum.h"
#include "Ref.h"
#include "ShopItem.h"

struct PlayerDataVariables;

class PlayerData : public engine::Ref {
public:
    // The cars whose stars count toward unlocks, in summation order.
    static constexpr CarType COUNTED_CARS[8] = {CHARGER2, BARRACUDA, BLAZER,      HOTROD,
                                                WILLYS,   CAMARO2,   CONTINENTAL, TRUCK};
    // Star sums read this many levels per theme, whatever a theme really has.
    static constexpr int LEVELS_PER_THEME = 30;

    // Created, with the global properties loaded from the shared store, on the first call.
    static PlayerData* getInstance();
    // Drops the singleton so the next getInstance() loads afresh; for tests and a store switch.
    static void destroyInstanceHAX();

    // Store-key words: "charger2" ... "truck" (empty for a value that is not a car) and
    // "florida" ... "vermont" ("florida" for a value that is not a theme).
    static std::string getCarString(CarType car);
    static std::string getThemeString(GameThemes theme);
    // The theme's localized name; empty for a value that is not a theme.
    static std::string getThemeVisibleString(GameThemes theme);

    int getProperty(PD::IntPropertiesEnum property);
    void setProperty(PD::IntPropertiesEnum property, int value, bool flush = true);
    bool getBoolProperty(PD::IntPropertiesEnum property);
    void setBoolProperty(PD::IntPropertiesEnum property, bool value, bool flush = true);

    int getCoins();
    // Adds delta (negative to spend); no floor at 0. Saturates at the int range instead of wrapping.
    void modifyCoins(int delta, bool flush = true);
    int getNotes();
    void modifyNotes(int delta, bool flush = true);
    bool isAdsEnabled();

    // Per-car properties under car string + property number, default 0.
    int getProperty(CarType car, PD::IntPropertiesEnum property);
    void setProperty(CarType car, PD::IntPropertiesEnum property, int value, bool flush = true);
    // Shop levels under car string + item number, default 1.
    int getShopProperty(CarType car, ShopItem item);
    void setShopProperty(CarType car, ShopItem item, int value, bool flush = true);

    // Unlocks are shared by all cars.
    bool getLevelUnlocked(GameThemes theme, int level);
    void setLevelUnlocked(GameThemes theme, int level, bool unlocked, bool flush = true);
    bool getThemeUnlocked(GameThemes theme);
    void setThemeUnlocked(GameThemes theme, bool unlocked, bool flush = true);

    // Stars are kept per car; these use the car selected at the time of the call.
    int getLevelStars(GameThemes theme, int level);
    void setLevelStars(GameThemes theme, int level, int stars, bool flush = true);
    int getThemeStars(GameThemes theme);
    int getThemeStarsCartype(CarType car, GameThemes theme);
    int getTotalStarsCartype(CarType car);
    // Sums over COUNTED_CARS.
    int getThemeStarsTotal(GameThemes theme);
    int getTotalStarsAllCars();
    int getThemePossibleStars(GameThemes theme);

    // The game plays one theme; "currentTheme" is written but never read back.
    GameThemes getCurrentTheme();
    int getCurrentLevel();
    void setCurrentLevel(GameThemes theme, int level, bool flush = true);

    // May unlock the car for good (and store that) when its star condition holds.
    bool isCarLocked(CarType car);
    // How to unlock the car, localized; empty for cars that have no unlock.
    std::string getCarUnlockString(CarType car);

    // Runs 'writes' as one store transaction: what it writes lands together or not at all, so a
    // crash halfway through a purchase leaves neither the new level nor the new balance. The
    // per-write flushes inside only join the transaction; the commit makes it durable. A call
    // inside another one joins the outer transaction. False when nothing could be written or the
    // commit failed; then none of it landed and the cached globals are read back from the store.
    bool writeTogether(const std::function<void()>& writes);

    float getFloatProperty(const std::string& key, float defaultValue);
    void setFloatProperty(const std::string& key, float value, bool flush = true);

    // The start-up step's bookkeeping: on the first launch the welcome gift (300 coins, 10 notes)
    // and level 1 of arizona as the current level; every launch counts up LAUNCH_COUNT. True on
    // the first launch, when the caller goes straight into the run.
    bool countLaunch();

    // The car a run for the player's own car is built with. A stored "charger" becomes "charger2",
    // and so does a value that is no car at all; either is written back so the star bookkeeping
    // follows the car actually driven.
    CarType getSelectedCarForRun();

private:
    PlayerData();
    ~PlayerData() override;

    static PlayerData* mInstance;
    PlayerDataVariables* mVariables;
};
