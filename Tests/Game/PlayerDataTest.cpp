/*
 * Checks how player progress is keyed, defaulted, cached and turned into car unlocks, mostly by
 * putting raw keys into a store and reading them through pd(), or by writing through pd() and
 * looking at the raw keys. Global properties are loaded when the player data is created, so tests
 * seed them before the first pd() call or call destroyInstanceHAX to force a new load. Star keys
 * are read at the time of the question, so stars can change under a living instance. A car opened
 * by stars gets its own stored key, which outlives both the stars and the instance.
 */
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "IntProperties.h"
#include "PlayerDataTestSupport.h"

namespace {

using gametest::PlayerDataFixture;
using gametest::RecordingStore;

// Indexed by GameThemes, so the order must match the enum: FLORIDA is 0 and ARIZONA is 2.
const char* const kThemeWords[] = {"florida", "california", "arizona", "vermont"};

// Seeds and clears stars directly in the store, past PlayerData, so a car can hold stars without
// being selected.
class PlayerDataTest : public PlayerDataFixture {
public:
    // Stores 'total' stars for a car in a theme the way the game keys them: three a level from level 1.
    void putStars(int car, GameThemes theme, int total) {
        // A total of 44 fills levels 1 to 14 with 3 and puts 2 on level 15. A total of 90 ends
        // exactly at level 30; anything above spills into levels that the sums do not read. Zero
        // writes nothing.
        for (int level = 1; total > 0; ++level) {
            int stars = total < 3 ? total : 3;
            store()->setInteger(std::to_string(car) + kThemeWords[theme] + "stars" + std::to_string(level), stars);
            total -= stars;
        }
    }
    // Removes stars for levels 1 to 30 and leaves the unlock keys alone, which the threshold test
    // relies on. Stars above level 30 would stay.
    void clearStars() {
        for (int car = 0; car <= 10; ++car)
            for (int theme = 0; theme < 4; ++theme)
                for (int level = 1; level <= 30; ++level)
                    store()->removeKey(std::to_string(car) + kThemeWords[theme] + "stars" + std::to_string(level));
    }
};

TEST_F(PlayerDataTest, FreshInstall) {
    PlayerData* p = pd();
    EXPECT_EQ(p->getCoins(), 0);
    EXPECT_EQ(p->getNotes(), 0);
    // The one global property whose default is 1, so ads are on until a 0 is stored.
    EXPECT_EQ(p->getProperty(PD::ADS_ENABLED), 1);
    EXPECT_TRUE(p->isAdsEnabled());
    EXPECT_EQ(p->getProperty(PD::SELECTED_CAR), 0);
    EXPECT_EQ(p->getProperty(PD::LAUNCH_COUNT), 0);
    EXPECT_EQ(p->getCurrentLevel(), 1);
    // With nothing stored the theme is ARIZONA, not the enum's first value.
    EXPECT_EQ(p->getCurrentTheme(), ARIZONA);
    for (int theme = 0; theme < 4; ++theme) {
        EXPECT_FALSE(p->getThemeUnlocked(static_cast<GameThemes>(theme)));
        for (int level = 1; level <= 30; ++level)
            EXPECT_FALSE(p->getLevelUnlocked(static_cast<GameThemes>(theme), level));
        EXPECT_EQ(p->getThemeStars(static_cast<GameThemes>(theme)), 0);
    }
    for (int car = 0; car <= 10; ++car) {
        // Shop levels start at 1, unlike the global properties, which mostly start at 0.
        for (int item : {0, 1, 2, 3, 4, 5, 6, 8, 9})
            EXPECT_EQ(p->getShopProperty(static_cast<CarType>(car), static_cast<ShopItem>(item)), 1)
                << car << "/" << item;
        // CHARGER2 is number 0, the default selection, and the one car open from the start.
        EXPECT_EQ(p->isCarLocked(static_cast<CarType>(car)), car != CHARGER2) << car;
    }
    EXPECT_EQ(p->getTotalStarsAllCars(), 0);
    // Reading a fresh install writes nothing.
    EXPECT_FALSE(store()->hasKey("barracuda17"));
    EXPECT_TRUE(mReports.empty());
}

TEST_F(PlayerDataTest, FirstStartUpGivesTheWelcomeGiftOnce) {
    EXPECT_TRUE(pd()->countLaunch());
    EXPECT_EQ(pd()->getCoins(), 300);
    EXPECT_EQ(pd()->getNotes(), 10);
    EXPECT_EQ(pd()->getProperty(PD::LAUNCH_COUNT), 1);
    // The first launch also stores the starting theme and level. The fallback of -1 tells a
    // written value from a missing key.
    EXPECT_EQ(store()->getInteger("currentTheme", -1), ARIZONA);
    EXPECT_EQ(store()->getInteger("arizonalevel", -1), 1);

    // Spending 50 of the 300 makes a repeated gift visible: the second launch must leave 250,
    // neither restoring 300 nor adding to it.
    pd()->modifyCoins(-50);
    EXPECT_FALSE(pd()->countLaunch());
    EXPECT_EQ(pd()->getCoins(), 250);
    EXPECT_EQ(pd()->getNotes(), 10);
    EXPECT_EQ(pd()->getProperty(PD::LAUNCH_COUNT), 2);
    EXPECT_EQ(store()->getInteger("PD14", -1), 2);
}

TEST_F(PlayerDataTest, GlobalPropertiesLoadFromTheirKeysAtCreation) {
    // The seeds go in before the first pd() call, because creation is the moment these keys are
    // read.
    store()->setInteger("PD0", 55);
    store()->setInteger("PD3", 7);  // no meaning, still kept
    store()->setInteger("PD8", 0);
    store()->setInteger("PD19", 4);
    EXPECT_EQ(pd()->getCoins(), 55);
    EXPECT_EQ(pd()->getProperty(static_cast<PD::IntPropertiesEnum>(3)), 7);
    EXPECT_FALSE(pd()->isAdsEnabled());
    EXPECT_TRUE(pd()->getBoolProperty(PD::SHOP_VISITED));  // any value but 0 is true
    // Cached: a change behind its back is not seen until the next creation.
    store()->setInteger("PD0", 99);
    EXPECT_EQ(pd()->getCoins(), 55);
    // Drops the cached values, so the next pd() call loads PD0 again and sees 99.
    PlayerData::destroyInstanceHAX();
    EXPECT_EQ(pd()->getCoins(), 99);

    IntProperties table;
    // The key is derived from the index alone, so moving a property in the enum would make it read
    // another property's saved value.
    for (int i = 0; i < PD::INT_PROPERTY_COUNT; ++i) {
        EXPECT_EQ(table.getKey(i), "PD" + std::to_string(i));
        EXPECT_EQ(table.getDefault(i), i == 8 ? 1 : 0);
    }
}

TEST_F(PlayerDataTest, PropertyOutsideTheTableIsReportedAndHarmless) {
    // The table ends at PD19, so 20 is the first index past it and -1 the first before it.
    EXPECT_EQ(pd()->getProperty(static_cast<PD::IntPropertiesEnum>(20)), 0);
    pd()->setProperty(static_cast<PD::IntPropertiesEnum>(-1), 5);
    // One report for the read and one for the write; the read answers 0 and the write leaves no
    // key behind.
    EXPECT_EQ(mReports.size(), 2u);
    EXPECT_FALSE(store()->hasKey("PD20"));
    EXPECT_FALSE(store()->hasKey("PD-1"));
}

TEST_F(PlayerDataTest, EveryWriteGoesToItsKeyAndIsFlushedAtOnce) {
    auto owned = std::make_unique<RecordingStore>();
    // The fixture takes ownership of the store below, so this raw pointer is for looking at the
    // events while that store stays in use.
    RecordingStore* rec = owned.get();
    useStore(std::move(owned));
    // Selects HOTROD, number 4, so the star case below must write 4arizonastars5, while the level
    // and theme unlock cases still write keys starting with 0.
    pd()->setProperty(PD::SELECTED_CAR, 4);
    // Drops the events from creating the player data and selecting the car, so the first case
    // compares against its own writes alone.
    rec->events().clear();

    // The events are compared as a whole and in order, so an extra write, a second flush or a
    // flush before the write fails the case. Setting the current level writes two keys under a
    // single flush.
    struct Case {
        const char* what;
        std::function<void(PlayerData*)> write;
        std::vector<std::string> events;
    } const cases[] = {
        {"coins", [](PlayerData* p) { p->modifyCoins(-20); }, {"int PD0=-20", "flush"}},
        {"notes", [](PlayerData* p) { p->modifyNotes(7); }, {"int PD15=7", "flush"}},
        {"bool property", [](PlayerData* p) { p->setBoolProperty(PD::SHOP_VISITED, true); }, {"int PD19=1", "flush"}},
        {"per-car property",
         [](PlayerData* p) { p->setProperty(TRUCK, PD::CAR_UNLOCKED, 1); },
         {"int truck17=1", "flush"}},
        {"car purchased",
         [](PlayerData* p) { p->setProperty(TRUCK, PD::CAR_PURCHASED, 1); },
         {"int truck12=1", "flush"}},
        {"shop level", [](PlayerData* p) { p->setShopProperty(HOTROD, SUSPENSION, 3); }, {"int hotrod2=3", "flush"}},
        {"level unlock",
         [](PlayerData* p) { p->setLevelUnlocked(ARIZONA, 5, true); },
         {"bool 0arizonaunlocked5=1", "flush"}},
        {"theme unlock",
         [](PlayerData* p) { p->setThemeUnlocked(ARIZONA, true); },
         {"bool 0arizonaunlocked=1", "flush"}},
        {"stars of the selected car",
         [](PlayerData* p) { p->setLevelStars(ARIZONA, 5, 3); },
         {"int 4arizonastars5=3", "flush"}},
        {"current level",
         [](PlayerData* p) { p->setCurrentLevel(ARIZONA, 12); },
         {"int currentTheme=2", "int arizonalevel=12", "flush"}},
        {"float", [](PlayerData* p) { p->setFloatProperty("somefloat", 0.5f); }, {"float somefloat=0.500000", "flush"}},
        {"unlock by stars", [](PlayerData* p) { p->isCarLocked(HOTROD); }, {"int hotrod17=1", "flush"}},
    };
    // Gives HOTROD's condition exactly its 45 stars for the last case. The star case sets level 5
    // to the 3 it already holds, so the sum is still 45 by then. These writes are recorded too,
    // hence the clearing that follows.
    putStars(HOTROD, ARIZONA, 45);
    rec->events().clear();
    for (const Case& c : cases) {
        c.write(pd());
        EXPECT_EQ(rec->events(), c.events) << c.what;
        rec->events().clear();
    }
    // Without the flag the write still lands, only unflushed.
    pd()->setShopProperty(TRUCK, NITRO, 4, false);
    // The complete list is the one write, which proves that no flush followed it.
    EXPECT_EQ(rec->events(), std::vector<std::string>{"int truck5=4"});
}

TEST_F(PlayerDataTest, CoinsHaveNoFloorButDoNotWrap) {
    // Spending from an empty balance goes below zero instead of being refused or stopped at 0.
    pd()->modifyCoins(-30);
    EXPECT_EQ(pd()->getCoins(), -30);
    pd()->setProperty(PD::COINS, INT_MAX - 5);
    // INT_MAX - 5 plus 100 would overflow an int, so the result stops at INT_MAX; the notes below
    // stop at INT_MIN in the same way.
    pd()->modifyCoins(100);
    EXPECT_EQ(pd()->getCoins(), INT_MAX);
    pd()->setProperty(PD::NOTES, INT_MIN + 1);
    pd()->modifyNotes(-10);
    EXPECT_EQ(pd()->getNotes(), INT_MIN);
}

TEST_F(PlayerDataTest, StarsBelongToTheSelectedCarButCountForAllCountedCars) {
    // These stars belong to car 4, HOTROD, while car 0 is selected. Questions about the selected
    // car therefore answer 0, and those about all cars or about HOTROD find 3 in Arizona and 3 + 2
    // = 5 overall.
    store()->setInteger("4arizonastars5", 3);
    store()->setInteger("4floridastars1", 2);
    PlayerData* p = pd();
    EXPECT_EQ(p->getLevelStars(ARIZONA, 5), 0);
    EXPECT_EQ(p->getThemeStars(ARIZONA), 0);
    EXPECT_EQ(p->getThemeStarsTotal(ARIZONA), 3);
    EXPECT_EQ(p->getTotalStarsAllCars(), 5);
    EXPECT_EQ(p->getThemeStarsCartype(HOTROD, ARIZONA), 3);
    EXPECT_EQ(p->getTotalStarsCartype(HOTROD), 5);

    // Changing the selection is enough to switch the stars being read; no new instance is needed.
    p->setProperty(PD::SELECTED_CAR, HOTROD);
    EXPECT_EQ(p->getLevelStars(ARIZONA, 5), 3);
    EXPECT_EQ(p->getThemeStars(ARIZONA), 3);
    p->setLevelStars(ARIZONA, 6, 1);
    EXPECT_EQ(store()->getInteger("4arizonastars6", -1), 1);
    // The new star must land under car 4 alone, not under the default car 0.
    EXPECT_FALSE(store()->hasKey("0arizonastars6"));
}

TEST_F(PlayerDataTest, StarsOfUncountedCarsNeverCount) {
    // Fills every level that the sums read: 90 stars per theme for each of the three cars. Even
    // that much must leave the shared totals at 0 and the star-locked cars shut.
    for (int car : {CAMARO, PONTIAC_GTO, CHARGER})
        for (GameThemes theme : {FLORIDA, CALIFORNIA, ARIZONA, VERMONT}) putStars(car, theme, 90);
    PlayerData* p = pd();
    // A question about one car still sees its stars; the exclusion applies to the totals over all
    // cars.
    EXPECT_EQ(p->getThemeStarsCartype(CHARGER, ARIZONA), 90);
    for (GameThemes theme : {FLORIDA, CALIFORNIA, ARIZONA, VERMONT}) EXPECT_EQ(p->getThemeStarsTotal(theme), 0);
    EXPECT_EQ(p->getTotalStarsAllCars(), 0);
    for (CarType car : {BARRACUDA, HOTROD, BLAZER, CAMARO2, WILLYS, CONTINENTAL}) EXPECT_TRUE(p->isCarLocked(car));
}

TEST_F(PlayerDataTest, StarSumsReadLevelsOneToThirtyOnly) {
    // Levels 0 and 31 lie just outside the range and levels 1 and 30 on its edges, so the sum must
    // be 1 + 2 = 3. Counting either outsider would give 6.
    store()->setInteger("0arizonastars31", 3);
    store()->setInteger("0arizonastars0", 3);
    store()->setInteger("0arizonastars30", 2);
    store()->setInteger("0arizonastars1", 1);
    EXPECT_EQ(pd()->getThemeStars(ARIZONA), 3);
    EXPECT_EQ(pd()->getThemeStarsTotal(ARIZONA), 3);
    EXPECT_EQ(pd()->getTotalStarsAllCars(), 3);
}

TEST_F(PlayerDataTest, PossibleStarsPerTheme) {
    EXPECT_EQ(pd()->getThemePossibleStars(CALIFORNIA), 75);
    // Theme 7 does not exist and gets the same 45 as the themes other than California.
    for (int theme : {0, 2, 3, 7}) EXPECT_EQ(pd()->getThemePossibleStars(static_cast<GameThemes>(theme)), 45);
}

TEST_F(PlayerDataTest, EachCarUnlocksAtItsExactThresholdAndStaysUnlocked) {
    struct Case {
        CarType car;
        // The car's word followed by the property number 17, so camaro217 is camaro2 plus 17.
        const char* key;
        // Where the stars go: one theme, or spread over counted cars and themes for the totals.
        std::function<void(PlayerDataTest*, int)> give;
        int threshold;
    } const cases[] = {
        {BARRACUDA, "barracuda17",
         [](PlayerDataTest* t, int n) {
             // An odd total splits unevenly: 35 becomes 17 and 18. Two cars in two themes show
             // that this condition adds across both.
             t->putStars(CHARGER2, ARIZONA, n / 2);
             t->putStars(TRUCK, VERMONT, n - n / 2);
         },
         35},
        {HOTROD, "hotrod17",
         [](PlayerDataTest* t, int n) {
             // The stars come from two cars but one theme, so the condition must add over cars
             // within Arizona: 30 + 15 reaches 45.
             t->putStars(CHARGER2, ARIZONA, 30);
             t->putStars(WILLYS, ARIZONA, n - 30);
         },
         45},
        {BLAZER, "blazer17",
         [](PlayerDataTest* t, int n) {
             // One car can have at most 90 counted stars in a theme, so a threshold of 135 needs a
             // second car for the other 45.
             t->putStars(CHARGER2, ARIZONA, 90);
             t->putStars(BLAZER, ARIZONA, n - 90);
         },
         135},
        {CAMARO2, "camaro217",
         [](PlayerDataTest* t, int n) {
             // Neither theme reaches 80 alone; 40 in Florida and 40 in California do so together.
             t->putStars(HOTROD, FLORIDA, 40);
             t->putStars(CONTINENTAL, CALIFORNIA, n - 40);
         },
         80},
        {WILLYS, "willys17",
         [](PlayerDataTest* t, int n) {
             // Florida stars of two cars, 20 + 25, meet the 45 for WILLYS.
             t->putStars(CHARGER2, FLORIDA, 20);
             t->putStars(CAMARO2, FLORIDA, n - 20);
         },
         45},
        {CONTINENTAL, "continental17", [](PlayerDataTest* t, int n) { t->putStars(BARRACUDA, CALIFORNIA, n); }, 43},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        clearStars();
        // One star short must come first: once the threshold is met the unlock is stored, and the
        // car would read as open whatever the stars say.
        c.give(this, c.threshold - 1);
        EXPECT_TRUE(pd()->isCarLocked(c.car));
        EXPECT_FALSE(store()->hasKey(c.key));

        clearStars();
        c.give(this, c.threshold);
        EXPECT_FALSE(pd()->isCarLocked(c.car));
        // Asking whether the car is locked is what stores the unlock, so this check has to follow
        // the question.
        EXPECT_EQ(store()->getInteger(c.key, 0), 1);

        clearStars();
        // With the stars removed and the instance recreated, the stored key is the only thing left
        // that can keep the car open.
        PlayerData::destroyInstanceHAX();
        EXPECT_FALSE(pd()->isCarLocked(c.car));
    }
}

TEST_F(PlayerDataTest, ThemeStarConditionsLookAtTheirOwnTheme) {
    // 120 stars run up to level 40, of which the sums read the first 30 levels, so 90 count.
    putStars(CHARGER2, VERMONT, 120);
    // One short of HOTROD's 45 in Arizona. WILLYS looks at Florida and CONTINENTAL at California,
    // and both themes are empty.
    putStars(CHARGER2, ARIZONA, 44);
    EXPECT_TRUE(pd()->isCarLocked(HOTROD));
    EXPECT_TRUE(pd()->isCarLocked(WILLYS));
    EXPECT_TRUE(pd()->isCarLocked(CONTINENTAL));
    // ... while the all-theme conditions see everything.
    EXPECT_FALSE(pd()->isCarLocked(BARRACUDA));
    // 90 + 44 = 134 counted stars are well past the 80 needed here and the 35 for BARRACUDA.
    EXPECT_FALSE(pd()->isCarLocked(CAMARO2));
}

TEST_F(PlayerDataTest, TruckAndTheOtherCarsIgnoreStars) {
    // Fills all four themes for a counted car, 360 stars in total, so a lock that remains cannot
    // be due to missing stars.
    for (GameThemes theme : {FLORIDA, CALIFORNIA, ARIZONA, VERMONT}) putStars(CHARGER2, theme, 90);
    PlayerData* p = pd();
    EXPECT_TRUE(p->isCarLocked(TRUCK));
    EXPECT_FALSE(store()->hasKey("truck17"));
    // The stored property is what opens the truck, with no star condition behind it.
    p->setProperty(TRUCK, PD::CAR_UNLOCKED, 1);
    EXPECT_FALSE(p->isCarLocked(TRUCK));

    // For these values even a stored unlock of 1 does not open the car, including numbers that
    // match no car.
    for (int car : {int(CAMARO), int(PONTIAC_GTO), int(CHARGER), int(NO_CAR), 99, -1}) {
        store()->setInteger(PlayerData::getCarString(static_cast<CarType>(car)) + "17", 1);
        EXPECT_TRUE(p->isCarLocked(static_cast<CarType>(car))) << car;
    }
    // The reverse case: a stored 0 cannot lock CHARGER2.
    store()->setInteger("charger217", 0);
    EXPECT_FALSE(p->isCarLocked(CHARGER2));
}

TEST_F(PlayerDataTest, CurrentLevelAlwaysReadsArizona) {
    pd()->setCurrentLevel(FLORIDA, 7);
    EXPECT_EQ(store()->getInteger("currentTheme", -1), 0);
    EXPECT_EQ(store()->getInteger("floridalevel", -1), 7);
    // The Florida write is stored, yet reading still answers ARIZONA, and level 1 because
    // arizonalevel has no value yet.
    EXPECT_EQ(pd()->getCurrentTheme(), ARIZONA);
    EXPECT_EQ(pd()->getCurrentLevel(), 1);
    pd()->setCurrentLevel(ARIZONA, 9);
    EXPECT_EQ(pd()->getCurrentLevel(), 9);
}

TEST_F(PlayerDataTest, ThemeWordsAndOutOfRangeThemes) {
    useEnglishTexts(
        {{"florida", "Sunny F"}, {"california", "Golden C"}, {"arizona", "Desert A"}, {"vermont", "Green V"}});
    const char* const visible[] = {"Sunny F", "Golden C", "Desert A", "Green V"};
    for (int theme = 0; theme < 4; ++theme) {
        EXPECT_EQ(PlayerData::getThemeString(static_cast<GameThemes>(theme)), kThemeWords[theme]);
        EXPECT_EQ(PlayerData::getThemeVisibleString(static_cast<GameThemes>(theme)), visible[theme]);
    }
    // Outside 0 to 3 the key word falls back to florida, while the visible text is empty.
    for (int theme : {4, -1, 1000}) {
        EXPECT_EQ(PlayerData::getThemeString(static_cast<GameThemes>(theme)), "florida");
        EXPECT_EQ(PlayerData::getThemeVisibleString(static_cast<GameThemes>(theme)), "");
    }
    // Because of that fallback, theme 9 shares Florida's key. Unlike a property index outside its
    // table, this produces no report.
    pd()->setLevelUnlocked(static_cast<GameThemes>(9), 2, true);
    EXPECT_TRUE(store()->getBool("0floridaunlocked2", false));
    EXPECT_TRUE(mReports.empty());
}

TEST_F(PlayerDataTest, UnlockTextsCarryTheirThresholds) {
    // Short texts that differ from one another, so each expected string proves both which text was
    // chosen and which number was put into it.
    useEnglishTexts({{"getstarstounlockcar", "Need %d stars"},
                     {"getstarsfromfloridatounlockcar", "Need %d F stars"},
                     {"getstarsfromcaliforniatounlockcar", "Need %d C stars"},
                     {"paynotestounlock", "Pay %d notes"}});
    struct Case {
        // Kept as int so that numbers outside the enum can stand in the same table; the cast
        // happens at the call.
        int car;
        const char* text;
    } const cases[] = {
        {BARRACUDA, "Need 35 stars"},
        {HOTROD, "Need 45 stars"},
        {BLAZER, "Need 135 stars"},
        {CAMARO2, "Need 80 stars"},
        {WILLYS, "Need 45 F stars"},
        {CONTINENTAL, "Need 43 C stars"},
        {TRUCK, "Pay 1000 notes"},
        {CHARGER2, ""},
        {CAMARO, ""},
        {PONTIAC_GTO, ""},
        {CHARGER, ""},
        {NO_CAR, ""},
        {99, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(pd()->getCarUnlockString(static_cast<CarType>(c.car)), c.text) << c.car;
    EXPECT_TRUE(mReports.empty());
}

TEST_F(PlayerDataTest, SelectedCarForARun) {
    // The number found in the store, the car the run gets, and what PD13 holds afterwards. CAMARO
    // is accepted although its stars never count, while 6 is replaced by CHARGER2 even though it
    // lies between accepted numbers.
    struct Case {
        int stored;
        CarType driven;
        int storedAfter;
    } const cases[] = {
        {0, CHARGER2, 0}, {5, BLAZER, 5},    {10, TRUCK, 10},   {2, CAMARO, 2},
        {6, CHARGER2, 0}, {99, CHARGER2, 0}, {-1, CHARGER2, 0}, {11, CHARGER2, 0},
    };
    for (const Case& c : cases) {
        store()->setInteger("PD13", c.stored);
        // PD13 is cached at creation, so without this the loop would keep testing the first stored
        // value.
        PlayerData::destroyInstanceHAX();
        // The property itself reads what is stored ...
        EXPECT_EQ(pd()->getProperty(PD::SELECTED_CAR), c.stored);
        // ... a run is built for a real car.
        EXPECT_EQ(pd()->getSelectedCarForRun(), c.driven) << c.stored;
        // A replaced selection is written back to the store as well as to the cache. The fallback
        // of -100 cannot be confused with the stored -1.
        EXPECT_EQ(store()->getInteger("PD13", -100), c.storedAfter) << c.stored;
        EXPECT_EQ(pd()->getProperty(PD::SELECTED_CAR), c.storedAfter) << c.stored;
    }
}

TEST_F(PlayerDataTest, BadStoredValuesReadByTheRules) {
    store()->setInteger("PD13", 99);
    store()->setInteger("hotrod2", -7);
    store()->setInteger("hotrod0", INT_MAX);
    // A value of the wrong type is not converted but reads as the default, so the text 12 gives
    // level 1.
    store()->setString("arizonalevel", "12");
    store()->setString("0arizonaunlocked", "true");
    store()->setInteger("0arizonaunlocked3", 1);  // an integer where a bool belongs
    store()->setString("PD0", "500");
    // The default for PD8 is 1, so unreadable text leaves ads on rather than off.
    store()->setString("PD8", "no");
    // The selected car is 99, so its stars are looked up under 99. Level 1 holds text and counts
    // as 0, level 2 holds 2, and the theme sum is 2.
    store()->setString("99arizonastars1", "3");
    store()->setInteger("99arizonastars2", 2);
    // Two maximal values for a counted car, so a plain int sum would overflow.
    store()->setInteger("0arizonastars1", INT_MAX);
    store()->setInteger("0arizonastars2", INT_MAX);

    PlayerData* p = pd();
    // Shop levels come back exactly as stored, with no clamping at either end.
    EXPECT_EQ(p->getShopProperty(HOTROD, SUSPENSION), -7);
    EXPECT_EQ(p->getShopProperty(HOTROD, ENGINE), INT_MAX);
    EXPECT_EQ(p->getCurrentLevel(), 1);
    EXPECT_FALSE(p->getThemeUnlocked(ARIZONA));
    EXPECT_FALSE(p->getLevelUnlocked(ARIZONA, 3));
    EXPECT_EQ(p->getCoins(), 0);
    EXPECT_TRUE(p->isAdsEnabled());
    // The selected car's stars are keyed by its number, whatever it is.
    EXPECT_EQ(p->getLevelStars(ARIZONA, 1), 0);
    EXPECT_EQ(p->getThemeStars(ARIZONA), 2);
    // Sums of damaged star values saturate instead of overflowing.
    EXPECT_EQ(p->getThemeStarsTotal(ARIZONA), INT_MAX);
    EXPECT_EQ(p->getTotalStarsAllCars(), INT_MAX);
    // The saturated total stays positive and passes the threshold of 35; a wrapped sum would be
    // negative and leave the car locked.
    EXPECT_FALSE(p->isCarLocked(BARRACUDA));
    EXPECT_TRUE(p->isCarLocked(static_cast<CarType>(99)));
    EXPECT_EQ(p->getCarUnlockString(static_cast<CarType>(99)), "");
    EXPECT_TRUE(mReports.empty());
}

TEST_F(PlayerDataTest, FloatPropertiesUnderTheCallersKey) {
    // With nothing stored the caller's fallback comes back.
    EXPECT_FLOAT_EQ(pd()->getFloatProperty("speedrecord", 2.5f), 2.5f);
    pd()->setFloatProperty("speedrecord", 41.25f);
    EXPECT_FLOAT_EQ(pd()->getFloatProperty("speedrecord", 2.5f), 41.25f);
    store()->setInteger("intkey", 3);
    // An integer under the key is not converted to a float, so the fallback of -1 is returned
    // instead of 3.
    EXPECT_FLOAT_EQ(pd()->getFloatProperty("intkey", -1.f), -1.f);
}

}  // namespace
