// Theme unlocking when the map's dialogs close, and how the map reads the ids its level buttons
// report.
#include "MainMenu.h"
#include "MapTestSupport.h"

using namespace maptest;

namespace {

class ThemeUnlockTest : public MapFixture {
protected:
    // Three stars on each of the first levels of the theme until the sum is reached.
    void giveStars(GameThemes theme, int total) {
        for (int level = 1; total > 0; ++level, total -= 3) pd()->setLevelStars(theme, level, std::min(3, total), true);
    }
};

TEST_F(ThemeUnlockTest, ThirtyArizonaStarsUnlockVermontWhenTheGridNextCloses) {
    struct Case {
        int arizonaStars;
        bool vermont;
    };
    for (const Case c : {Case{30, true}, Case{29, false}}) {
        SCOPED_TRACE(std::to_string(c.arizonaStars) + " stars");
        engine::KeyValueStore::setShared(engine::createMemoryStore());
        PlayerData::destroyInstanceHAX();
        giveStars(ARIZONA, c.arizonaStars);
        giveStars(FLORIDA, 29);
        openGrid();
        ASSERT_NE(grid(), nullptr);
        EXPECT_EQ(map->getLocationStarsLabel()->getString(), std::to_string(c.arizonaStars) + "/45");
        // Opening the map alone decides nothing.
        EXPECT_FALSE(pd()->getThemeUnlocked(VERMONT));

        // The grid's close button replaces the map, and the grid goes with it.
        tapButton(rewardstest::findButton(grid(), LevelSelectDialog::CLOSE_BUTTON_ID));
        frames(30);
        ASSERT_NE(dynamic_cast<MainMenu*>(scene->getTopmostVexaScreen()), nullptr);
        EXPECT_EQ(pd()->getThemeUnlocked(VERMONT), c.vermont);
        EXPECT_FALSE(pd()->getThemeUnlocked(CALIFORNIA));  // Florida has 29
        EXPECT_TRUE(pd()->getThemeUnlocked(ARIZONA));

        scene->getTopmostVexaScreen()->closeScreen();
        scene->forgetTopmostVexaScreen(scene->getTopmostVexaScreen());
        frames(2);
        map = nullptr;
    }
}

TEST_F(ThemeUnlockTest, AGridClosedOnItsOwnAlsoCountsAndNothingIsDrawnForTheNewTheme) {
    giveStars(FLORIDA, 30);
    openGrid();
    const size_t locationChildren = map->getLocationButton()->getBgNode()->getChildrenCount();
    grid()->closeScreen();
    frames(30);
    EXPECT_EQ(map->getChildScreen(), nullptr);
    EXPECT_TRUE(pd()->getThemeUnlocked(CALIFORNIA));
    EXPECT_FALSE(pd()->getThemeUnlocked(VERMONT));
    // California has no location on this map: no rays, no padlock show.
    EXPECT_EQ(map->getLocationButton()->getBgNode()->getChildrenCount(), locationChildren);
    EXPECT_EQ(countTagged(map->getLocationButton()->getBgNode(), MapMenu::RAY_TAG), 0);

    // The unlock is checked against stored flags, so a later close changes nothing.
    map->createLevelSlider(ARIZONA);
    frames(20);
    grid()->closeScreen();
    frames(30);
    EXPECT_TRUE(pd()->getThemeUnlocked(CALIFORNIA));
}

TEST_F(ThemeUnlockTest, ArizonaUnlockedLateGetsItsShowOnTheMap) {
    map = openMap();
    // The map's start always unlocks Arizona; take that back to see the show it would get.
    pd()->setThemeUnlocked(ARIZONA, false, true);
    giveStars(CALIFORNIA, 29);
    map->showUnlockingOfState(ARIZONA);
    EXPECT_FALSE(pd()->getThemeUnlocked(ARIZONA));
    engine::Node* location = map->getLocationButton()->getBgNode();
    EXPECT_EQ(countTagged(location, MapMenu::RAY_TAG), 0);

    giveStars(CALIFORNIA, 30);
    map->showUnlockingOfState(ARIZONA);
    EXPECT_TRUE(pd()->getThemeUnlocked(ARIZONA));
    EXPECT_EQ(countTagged(location, MapMenu::RAY_TAG), 12);
    engine::Sprite* glow = map->getLocationGlow();
    EXPECT_TRUE(glow->isVisible());
    EXPECT_EQ(glow->getOpacity(), 0);
    frames(80);  // the last ray waits 0.94 s and lasts 0.3 s; the glow waits 1.5 s
    EXPECT_EQ(countTagged(location, MapMenu::RAY_TAG), 0);
    EXPECT_EQ(glow->getOpacity(), 0);
    frames(50);
    EXPECT_EQ(glow->getOpacity(), 255);
}

TEST(LevelButtonIdTest, IdsDecodeByRanges) {
    struct Case {
        int id;
        bool valid;
        GameThemes theme;
        int level;
    };
    const Case cases[] = {
        {40030, true, ARIZONA, 30}, {49999, true, ARIZONA, 9999},  {40001, true, ARIZONA, 1},
        {10001, true, FLORIDA, 1},  {20015, true, CALIFORNIA, 15}, {30007, true, VERMONT, 7},
        {40000, true, ARIZONA, 0},  {9999, false, FLORIDA, 0},     {50000, false, FLORIDA, 0},
        {-5, false, FLORIDA, 0},    {1, false, FLORIDA, 0},
    };
    for (const Case& c : cases) {
        GameThemes theme = FLORIDA;
        int level = -1;
        EXPECT_EQ(MapMenu::decodeLevelButtonId(c.id, theme, level), c.valid) << c.id;
        if (!c.valid) continue;
        EXPECT_EQ(theme, c.theme) << c.id;
        EXPECT_EQ(level, c.level) << c.id;
    }
    // A level button's id is its theme's base plus the level, and decodes back to both.
    for (GameThemes t : {FLORIDA, CALIFORNIA, ARIZONA, VERMONT}) {
        GameThemes theme = FLORIDA;
        int level = 0;
        ASSERT_TRUE(MapMenu::decodeLevelButtonId(getThemeButtonId(t) + 12, theme, level));
        EXPECT_EQ(theme, t);
        EXPECT_EQ(level, 12);
    }
}

TEST_F(ThemeUnlockTest, AnIdWithoutAButtonOnlyStoresItsLevel) {
    openGrid();
    map->vexaButtonPressed(49999);
    frames(1);
    EXPECT_EQ(pd()->getCurrentLevel(), 9999);
    EXPECT_EQ(childmost(), grid());
    EXPECT_EQ(shopShown(), nullptr);
    // Ids outside the level ranges change nothing.
    map->vexaButtonPressed(50001);
    EXPECT_EQ(pd()->getCurrentLevel(), 9999);
}

}  // namespace
