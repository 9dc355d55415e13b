// The map and its level grid on a running scene: the flags a first visit stores, the padlocks,
// stars and pulses of the grid, the page it opens on, and where the grid's buttons lead.
#include "GameOverScreen.h"
#include "MainMenu.h"
#include "MapTestSupport.h"

using namespace maptest;
using namespace rewardstest;

namespace {

// Opens the map on an in-memory store, works the level grid with taps, swipes and back keys, and
// checks the player data, the node tree and the screen shown. Progress is stored through pd()
// before the map opens, since the grid's first page, padlocks and pulses follow from it. The grid
// is the map's child and an unlock offer the grid's child, so childmost() tells which dialog is in
// front. The helpers reach the grid through the shared map pointer, which has to be set first and
// must not be followed once that map has gone.
class LevelGridTest : public MapFixture {};

TEST_F(LevelGridTest, AFirstVisitStoresTheStartingFlagsAndOpensArizonasGridByItself) {
    map = openMap();
    PlayerData* p = pd();
    EXPECT_TRUE(p->getThemeUnlocked(FLORIDA));
    EXPECT_TRUE(p->getThemeUnlocked(ARIZONA));
    EXPECT_FALSE(p->getThemeUnlocked(CALIFORNIA));
    EXPECT_FALSE(p->getThemeUnlocked(VERMONT));
    for (GameThemes t : {FLORIDA, CALIFORNIA, ARIZONA, VERMONT}) {
        // Level 1 is open even in the two themes that are still locked themselves.
        EXPECT_TRUE(p->getLevelUnlocked(t, 1)) << t;
        EXPECT_FALSE(p->getLevelUnlocked(t, 2)) << t;
    }
    // Florida's level 1 is written as the current level, which is read from Arizona's key.
    EXPECT_EQ(engine::KeyValueStore::shared()->getInteger("floridalevel", 0), 1);
    EXPECT_EQ(p->getCurrentLevel(), 1);

    EXPECT_FALSE(map->getLoadingLabel()->isVisible());
    ASSERT_NE(map->getLocationStarsLabel(), nullptr);
    EXPECT_EQ(map->getLocationStarsLabel()->getString(), "0/45");

    LevelSelectDialog* g = grid();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->getTheme(), ARIZONA);
    EXPECT_EQ(childmost(), g);
    // Thirty levels at 15 to a page make two pages.
    ASSERT_EQ(g->getPageCount(), 2u);
    EXPECT_EQ(g->getSlider()->getItemCount(), 2u);
    EXPECT_EQ(g->getSlider()->getCurrentIndex(), 0);
    for (int level = 1; level <= 30; ++level) {
        VexaButton* b = g->getLevelButton(level);
        ASSERT_NE(b, nullptr) << level;
        // The map reads theme and level back from this id: 40030 is Arizona's level 30.
        EXPECT_EQ(b->getIdentifier(), 40000 + level);
        EXPECT_TRUE(b->isInsideSlider()) << level;
        EXPECT_EQ(b->getLabelFromBGnode()->getString(), std::to_string(level));
        EXPECT_EQ(countTagged(b->getBgNode(), LevelSelectDialog::STAR_SHADOW_TAG), 3) << level;
        EXPECT_EQ(countTagged(b->getBgNode(), LevelSelectDialog::STAR_TAG), 0) << level;
        // Level 1 counts here too: its flag is already set, but its padlock is still on screen one
        // frame after opening. This has to be checked before the frames below run.
        EXPECT_NE(padlockOf(g, level), nullptr) << level;
    }

    // Level 1's padlock spins away after half a second; the others swing about their shackles.
    engine::Node* lock2 = padlockOf(g, 2);
    const float startTurn = lock2->getRotation();
    EXPECT_LE(startTurn, -5.f);
    EXPECT_GE(startTurn, -10.f);
    float most = startTurn;
    // 90 frames are about 1.5 s, long enough for level 1's padlock to go. The assertion stops at
    // the first frame in which the swing passes 10 degrees to either side; the extra 0.01 is for
    // float rounding.
    for (int i = 0; i < 90; ++i) {
        frames(1);
        most = std::max(most, lock2->getRotation());
        ASSERT_LE(std::fabs(lock2->getRotation()), 10.01f);
    }
    // The swing starts at -5 to -10 degrees, so a peak above 4 shows that it crosses over to the
    // other side.
    EXPECT_GT(most, 4.f);
    EXPECT_EQ(padlockOf(g, 1), nullptr);
    for (int level = 2; level <= 30; ++level) EXPECT_NE(padlockOf(g, level), nullptr) << level;
    // Nothing after the current level is open, so nothing pulses.
    EXPECT_EQ(countTagged(g->getLevelButton(2)->getBgNode(), MapMenu::RAY_TAG), 0);

    // The dimmer has come up over the map, and the map no longer takes input.
    EXPECT_EQ(g->getDimmer()->getOpacity(), 200);
    EXPECT_TRUE(map->ignoreEvents());
}

TEST_F(LevelGridTest, TheLevelOpenedByTheLastRunLosesItsPadlockPulsesAndBursts) {
    pd()->setLevelUnlocked(ARIZONA, 1, true, true);
    pd()->setLevelStars(ARIZONA, 1, 2, true);
    pd()->setLevelUnlocked(ARIZONA, 2, true, true);
    // The pulsing level is the one after the current level, if it is open. With 1 stored here that
    // is level 2.
    pd()->setCurrentLevel(ARIZONA, 1, true);
    LevelSelectDialog* g = openGrid();
    ASSERT_NE(g, nullptr);

    // Level 1 has its two stars and never had a padlock.
    VexaButton* one = g->getLevelButton(1);
    EXPECT_EQ(countTagged(one->getBgNode(), LevelSelectDialog::STAR_TAG), 2);
    EXPECT_EQ(padlockOf(g, 1), nullptr);

    VexaButton* two = g->getLevelButton(2);
    // Only 21 frames have run since the map was made, about a third of a second, so the padlock is
    // still in place and the 12 rays are still there.
    ASSERT_NE(padlockOf(g, 2), nullptr);
    EXPECT_EQ(countTagged(two->getBgNode(), MapMenu::RAY_TAG), 12);
    const float base = one->getScaleX();  // the same layout, and level 1 does not pulse
    // largestScale() also runs the 60 frames it measures, so the two checks after it see the grid
    // a second later. The peak may lie between 1.18 and 1.22 times the resting scale.
    EXPECT_NEAR(largestScale(two, 60), 1.2f * base, 0.02f * base);
    EXPECT_EQ(padlockOf(g, 2), nullptr);
    EXPECT_EQ(countTagged(two->getBgNode(), MapMenu::RAY_TAG), 0);  // the burst is over

    // Level 3 stays shut and still.
    VexaButton* three = g->getLevelButton(3);
    EXPECT_NE(padlockOf(g, 3), nullptr);
    EXPECT_FLOAT_EQ(largestScale(three, 30), three->getScaleX());
}

TEST_F(LevelGridTest, AGridOfALaterLevelOpensOnTheSecondPage) {
    struct Case {
        int current;
        bool nextUnlocked;
        int page;
        bool pulses;
    };
    // Pages count from 0, so level 17 opens page 1, while 15, the last level of the first page,
    // stays on page 0 even though the pulsing level 16 is on the next one.
    for (const Case c : {Case{17, true, 1, true}, Case{17, false, 1, false}, Case{15, true, 0, true}}) {
        SCOPED_TRACE("current " + std::to_string(c.current));
        for (int level = 1; level <= c.current; ++level) {
            pd()->setLevelUnlocked(ARIZONA, level, true, true);
            pd()->setLevelStars(ARIZONA, level, 3, true);
        }
        // The store carries over between the cases, so the second has to write level 18 back to
        // locked. In the third, levels 16 and 17 are still open from before, which shows that the
        // page follows the current level and not the highest open one.
        pd()->setLevelUnlocked(ARIZONA, c.current + 1, c.nextUnlocked, true);
        pd()->setCurrentLevel(ARIZONA, c.current, true);
        LevelSelectDialog* g = openGrid();
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->getSlider()->getCurrentIndex(), c.page);
        EXPECT_EQ(g->getSlider()->getCurrentCenterNode(), g->getPage(static_cast<size_t>(c.page)));
        VexaButton* next = g->getLevelButton(c.current + 1);
        const float base = g->getLevelButton(1)->getScaleX();
        // A pulse peaks at 1.2 times the resting scale, so 1.1 separates a pulsing button from a
        // still one.
        EXPECT_EQ(largestScale(next, 30) > 1.1f * base, c.pulses);
        // Leave for a fresh map.
        map->closeScreen();
        scene->forgetTopmostVexaScreen(map);
        frames(2);
        // grid() returns null for a null map, so clearing the pointer keeps the helpers away from
        // the closed one.
        map = nullptr;
    }
}

TEST_F(LevelGridTest, AnOpenLevelGoesOnToTheShop) {
    pd()->setCurrentLevel(ARIZONA, 1, true);
    // Level 2 stays locked: an open level can be played whatever the state of the one before it.
    pd()->setLevelUnlocked(ARIZONA, 3, true, true);
    openGrid();
    pressLevel(3);
    frames(2);
    EXPECT_NE(shopShown(), nullptr);
    EXPECT_EQ(pd()->getCurrentLevel(), 3);
}

TEST_F(LevelGridTest, TheFirstLockedLevelOffersAnUnlockAndALaterOneOnlyBecomesCurrent) {
    // Levels 1 to 4 are open, so 5 is the first locked level and gets the offer. Level 6 has a
    // locked level before it, so pressing it only stores it as current.
    for (int level = 1; level <= 4; ++level) pd()->setLevelUnlocked(ARIZONA, level, true, true);
    openGrid();
    pressLevel(5);
    auto* offer = dynamic_cast<LevelLockedDialog*>(childmost());
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->getParentScreen(), grid());
    EXPECT_EQ(offer->getLevel(), 5);
    EXPECT_EQ(offer->getTheme(), ARIZONA);
    EXPECT_EQ(pd()->getCurrentLevel(), 5);
    EXPECT_EQ(shopShown(), nullptr);

    // While the offer is up the grid takes no touches.
    pressLevel(1);
    // Level 1 is open, so a press that got through would have made it the current level.
    EXPECT_EQ(pd()->getCurrentLevel(), 5);

    tapButton(rewardstest::findButton(offer, LevelLockedDialog::NO_BUTTON_ID));
    frames(2);
    EXPECT_EQ(childmost(), grid());

    pressLevel(6);
    EXPECT_EQ(childmost(), grid());
    EXPECT_EQ(pd()->getCurrentLevel(), 6);
    EXPECT_FALSE(pd()->getLevelUnlocked(ARIZONA, 6));
}

TEST_F(LevelGridTest, YesUnlocksForFiveNotesOrLeadsToTheCoinExchange) {
    struct Case {
        int notes;
        bool unlocks;
    };
    // The cases lie around the price of 5: 4 notes are too few and stay untouched, 5 are just
    // enough and leave 0, and 12 leave 7.
    for (const Case c : {Case{4, false}, Case{5, true}, Case{12, true}}) {
        SCOPED_TRACE("notes " + std::to_string(c.notes));
        engine::KeyValueStore::setShared(engine::createMemoryStore());
        // The player data object is dropped together with the old store, so no notes or flags of
        // the previous case linger in it.
        PlayerData::destroyInstanceHAX();
        logLines.clear();
        pd()->modifyNotes(c.notes, true);
        pd()->setLevelUnlocked(ARIZONA, 4, true, true);
        // Starting from 2 makes both outcomes visible: the current level moves to 5 on an unlock
        // and stays at 2 otherwise.
        pd()->setCurrentLevel(ARIZONA, 2, true);

        auto* host = addHost();
        auto* offer = new LevelLockedDialog(5, ARIZONA);
        host->addChildScreen(offer);
        frames(2);
        tapButton(rewardstest::findButton(offer, LevelLockedDialog::YES_BUTTON_ID));
        frames(1);

        EXPECT_EQ(pd()->getNotes(), c.unlocks ? c.notes - 5 : c.notes);
        EXPECT_EQ(pd()->getLevelUnlocked(ARIZONA, 5), c.unlocks);
        EXPECT_EQ(pd()->getCurrentLevel(), c.unlocks ? 5 : 2);
        frames(2);
        EXPECT_EQ(shopShown() != nullptr, c.unlocks);
        EXPECT_EQ(dynamic_cast<GetMoreCoins*>(childmost()) != nullptr, !c.unlocks);

        // The topmost screen is now either the shop or the host that still carries the coin
        // exchange, so whichever it is gets closed before the next case.
        VexaScreenBase* top = scene->getTopmostVexaScreen();
        top->closeScreen();
        scene->forgetTopmostVexaScreen(top);
        frames(2);
    }
}

TEST_F(LevelGridTest, TheBackKeyClosesTheOfferAndThenLeavesForTheMainMenu) {
    // With level 1 open, level 2 is the first locked one, so pressing it brings up the offer that
    // the first back key has to close.
    pd()->setLevelUnlocked(ARIZONA, 1, true, true);
    openGrid();
    pressLevel(2);
    ASSERT_NE(dynamic_cast<LevelLockedDialog*>(childmost()), nullptr);
    engine::Director::getInstance().handleBackKey();
    frames(2);
    EXPECT_EQ(childmost(), grid());
    engine::Director::getInstance().handleBackKey();
    frames(2);
    EXPECT_NE(dynamic_cast<MainMenu*>(scene->getTopmostVexaScreen()), nullptr);
}

TEST_F(LevelGridTest, SwipingTurnsThePagesAndOnlyTheCentredPageCanBePressed) {
    // Level 16 is unlocked so that only its page can keep the tap from opening the shop.
    pd()->setLevelUnlocked(ARIZONA, 16, true, true);
    LevelSelectDialog* g = openGrid();
    ASSERT_NE(g, nullptr);
    VexaSliderNew* slider = g->getSlider();
    const engine::Vec2 mid = centreOf(slider);

    // Level 16's button peeks in from the right but belongs to a page that is not centred.
    tapButton(g->getLevelButton(16));
    frames(40);
    EXPECT_EQ(shopShown(), nullptr);

    // Drags one finger sideways from the slider's centre in ten equal steps, then waits 40 frames
    // for the page to settle. A positive dx brings back the previous page. The touch calls count y
    // from the opposite edge to centreOf(), hence h - mid.y.
    auto swipe = [&](float dx) {
        engine::Director& d = engine::Director::getInstance();
        const float h = d.getWinSize().height;
        d.handleTouchBegin(1, mid.x, h - mid.y);
        for (int i = 1; i <= 10; ++i) d.handleTouchMove(1, mid.x + dx * i / 10.f, h - mid.y);
        d.handleTouchEnd(1, mid.x + dx, h - mid.y);
        frames(40);
    };
    // The tap above stepped to page 2 (it was on the right half); come back first.
    swipe(400.f);
    EXPECT_EQ(slider->getCurrentIndex(), 0);
    swipe(-400.f);
    EXPECT_EQ(slider->getCurrentIndex(), 1);
    // The index alone could change while the pages are still moving, so the strip must also rest
    // where its nearest page is centred.
    EXPECT_NEAR(slider->getCurrentSlidePos(), slider->getScrollPositionOfNode(slider->getNearestNode(0.f, false)), 1.f);
    pressLevel(16);
    frames(2);
    EXPECT_NE(shopShown(), nullptr);
    EXPECT_EQ(pd()->getCurrentLevel(), 16);
}

TEST_F(LevelGridTest, TheCloseButtonAndTheMapsOwnWayOutLeadToTheMainMenu) {
    openGrid();
    tapButton(rewardstest::findButton(grid(), LevelSelectDialog::CLOSE_BUTTON_ID));
    frames(2);
    EXPECT_NE(dynamic_cast<MainMenu*>(scene->getTopmostVexaScreen()), nullptr);

    // The map's "main" button and back key do the same once no grid is open.
    for (bool back : {false, true}) {
        scene->getTopmostVexaScreen()->closeScreen();
        scene->forgetTopmostVexaScreen(scene->getTopmostVexaScreen());
        map = openMap();
        // The grid opens by itself with the map and would take the input first, so it is closed
        // and given 30 frames to disappear.
        grid()->closeScreen();
        frames(30);
        ASSERT_EQ(map->getChildScreen(), nullptr);
        if (back)
            engine::Director::getInstance().handleBackKey();
        else
            tapButton(rewardstest::findButton(map, MapMenu::MAIN_BUTTON_ID));
        frames(2);
        EXPECT_NE(dynamic_cast<MainMenu*>(scene->getTopmostVexaScreen()), nullptr) << back;
    }
}

TEST_F(LevelGridTest, TheGameOverMenuButtonOpensTheMap) {
    pd()->setCurrentLevel(ARIZONA, 1, true);
    auto run = rewardstest::makeRun({TIRES_OUT, 3, 10, 0, 0, 0, 0.3f});
    auto* over = new GameOverScreen(run.get(), nullptr);
    addHost()->addChildScreen(over);
    frames(2);
    tapButton(rewardstest::findButton(over, GameOverScreen::MENU_BUTTON_ID));
    frames(2);
    auto* shown = dynamic_cast<MapMenu*>(scene->getTopmostVexaScreen());
    ASSERT_NE(shown, nullptr);
    // The map opens its grid by itself on this way in as well.
    EXPECT_NE(dynamic_cast<LevelSelectDialog*>(shown->getChildScreen()), nullptr);
    EXPECT_TRUE(uitest::contains(journal, "hud:destroyed"));
}

// On a wide and on a 4:3 window: every level button lies on its page, the grid centred on it,
// and the map's way out keeps its word on its button.
TEST_F(LevelGridTest, TheGridSitsCentredOnItsPageAndTheMenuWordOnItsButton) {
    for (bool tablet : {false, true}) {
        SCOPED_TRACE(tablet ? "1024x768" : "1280x720");
        // The window changes before the map is built, so that the layout is worked out for the new
        // size.
        if (tablet) useTabletWindow();
        LevelSelectDialog* g = openGrid();
        ASSERT_NE(g, nullptr);
        for (size_t p = 0; p < g->getPageCount(); ++p) {
            const engine::Rect page = worldBox(g->getPage(p));
            // Both edges start at the opposite side of the page, so the first button's box
            // replaces them.
            float left = page.origin.x + page.size.width, right = page.origin.x;
            // Page 0 holds levels 1 to 15 and page 1 levels 16 to 30.
            for (int level = 1 + 15 * static_cast<int>(p); level <= 15 * static_cast<int>(p + 1); ++level) {
                VexaButton* b = g->getLevelButton(level);
                ASSERT_NE(b, nullptr);
                const engine::Rect box = worldBox(b->getBgNode());
                EXPECT_TRUE(boxInside(box, page)) << "level " << level << " sticks out of its page";
                left = std::min(left, box.origin.x);
                right = std::max(right, box.origin.x + box.size.width);
            }
            // Compares the free space left and right of the buttons. On a page 1000 wide, margins
            // of 40 and 45 pass, 40 and 55 do not.
            EXPECT_NEAR(left - page.origin.x, page.origin.x + page.size.width - right, page.size.width * 0.01f)
                << "page " << p + 1 << " is off-centre";
        }
        VexaButton* menu = findButton(map, MapMenu::MAIN_BUTTON_ID);
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(menu->getLabelFromBGnode(), nullptr);
        EXPECT_TRUE(boxInside(worldBox(menu->getLabelFromBGnode()), worldBox(menu->getBgNode())));
        map->closeScreen();
        frames(2);
        map = nullptr;
    }
}

}  // namespace
