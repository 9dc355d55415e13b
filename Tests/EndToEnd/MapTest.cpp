// The way from the main menu to a run, and every way into the shop: the map and its level grid
// with its two pages, a locked level and its unlock for notes (kept for the next launch), the
// game-over screen's menu and garage buttons, the pause menu's garage and the failure
// suggestion bubble, which stops once the shop has been seen.
#include "Director.h"
#include "E2eSupport.h"
#include "GetMoreCoins.h"
#include "LevelLockedDialog.h"
#include "PauseMenu.h"
#include "VexaSliderNew.h"
#include "ui/VexaButton.h"

using namespace e2e;

namespace {

// A swipe of the grid's slider, and frames for it to come to rest on a page.
void swipeGrid(Game& game, float fromX, float toX) {
    game.swipe(fromX, toX, 0.5f);
    game.frames(60);
}

}  // namespace

TEST(Map, PlayOpensTheMapWithItsGridAndSwipesTurnThePages) {
    TempDir dir;
    seedProgress(dir.path(), 3);
    launchGame(dir.path(), [](Game& game) {
        ASSERT_NE(menuLaunch(game), nullptr);
        LevelSelectDialog* grid = openTheGrid(game);
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->getPageCount(), 2u);
        ASSERT_NE(grid->getSlider(), nullptr);
        EXPECT_EQ(grid->getSlider()->getCurrentIndex(), 0) << "level 3 is on the first page";
        // Level 1 is on the page shown, level 16 on the one beside it, past the shown page's
        // right edge (the page is 0.8 of the window wide, centred).
        EXPECT_NE(game.findButton(getThemeButtonId(ARIZONA) + 1), nullptr);
        const engine::Vec2 sixteen = game.buttonFraction(getThemeButtonId(ARIZONA) + 16);
        EXPECT_GT(sixteen.x, 0.9f) << "the second page is not off to the right";
        // A swipe to the left shows the second page, one back to the right the first again.
        swipeGrid(game, 0.8f, 0.2f);
        EXPECT_EQ(grid->getSlider()->getCurrentIndex(), 1);
        const engine::Vec2 shown = game.buttonFraction(getThemeButtonId(ARIZONA) + 16);
        EXPECT_GT(shown.x, 0.1f);
        EXPECT_LT(shown.x, 0.9f);
        EXPECT_LT(game.buttonFraction(getThemeButtonId(ARIZONA) + 1).x, 0.1f);
        swipeGrid(game, 0.8f, 0.2f);
        EXPECT_EQ(grid->getSlider()->getCurrentIndex(), 1) << "there is no third page";
        swipeGrid(game, 0.2f, 0.8f);
        EXPECT_EQ(grid->getSlider()->getCurrentIndex(), 0);
        // A level far beyond the open ones does nothing; the close button leads to the menu.
        ASSERT_TRUE(tapLevel(game, 9));
        game.frames(30);
        EXPECT_EQ(game.front(), grid) << game.describeFront();
        EXPECT_EQ(PlayerData::getInstance()->getCurrentLevel(), 9) << "the choice is stored all the same";
        ASSERT_TRUE(game.tapButton(LevelSelectDialog::CLOSE_BUTTON_ID));
        EXPECT_NE(game.waitForFront<MainMenu>("the main menu"), nullptr);
    });
}

TEST(Map, TheFirstLockedLevelOffersItsUnlockForNotesAndTheUnlockIsKept) {
    TempDir dir;
    seedProgress(dir.path(), 3);  // ten notes
    launchGame(dir.path(), [](Game& game) {
        ASSERT_NE(menuLaunch(game), nullptr);
        ASSERT_NE(openTheGrid(game), nullptr);
        ASSERT_TRUE(tapLevel(game, 4));
        LevelLockedDialog* locked = game.waitForFront<LevelLockedDialog>("the locked-level dialog");
        ASSERT_NE(locked, nullptr);
        EXPECT_EQ(locked->getLevel(), 4);
        game.frames(30);
        // No leaves everything as it was.
        ASSERT_TRUE(game.tapButton(LevelLockedDialog::NO_BUTTON_ID));
        ASSERT_NE(game.waitForFront<LevelSelectDialog>("the grid after no"), nullptr);
        EXPECT_EQ(PlayerData::getInstance()->getNotes(), 10);
        EXPECT_FALSE(PlayerData::getInstance()->getLevelUnlocked(ARIZONA, 4));
        game.frames(30);
        ASSERT_TRUE(tapLevel(game, 4));
        ASSERT_NE(game.waitForFront<LevelLockedDialog>("the locked-level dialog"), nullptr);
        game.frames(30);
        ASSERT_TRUE(game.tapButton(LevelLockedDialog::YES_BUTTON_ID));
        ASSERT_NE(game.waitForFront<Shop>("the shop after the unlock"), nullptr);
        EXPECT_EQ(PlayerData::getInstance()->getNotes(), 5);
    });
    launchGame(dir.path(), [](Game& game) {
        ASSERT_NE(menuLaunch(game), nullptr);
        PlayerData* pd = PlayerData::getInstance();
        EXPECT_TRUE(pd->getLevelUnlocked(ARIZONA, 4));
        EXPECT_EQ(pd->getNotes(), 5);
        EXPECT_EQ(pd->getCurrentLevel(), 4);
        // Level 4 now opens the shop at once; level 5 is the next one offered for notes.
        ASSERT_NE(openTheShop(game, 4), nullptr);
        ASSERT_TRUE(game.tapButton(Shop::LEVELS_BUTTON_ID));
        ASSERT_NE(game.waitForFront<LevelSelectDialog>("the grid from the shop"), nullptr);
        game.frames(40);
        // Without five notes, yes leads to the coin exchange over the dialog and unlocks nothing.
        pd->modifyNotes(-2, true);
        ASSERT_TRUE(tapLevel(game, 5));
        ASSERT_NE(game.waitForFront<LevelLockedDialog>("the locked-level dialog of level 5"), nullptr);
        game.frames(30);
        ASSERT_TRUE(game.tapButton(LevelLockedDialog::YES_BUTTON_ID));
        ASSERT_NE(game.waitForFront<GetMoreCoins>("the coin exchange"), nullptr);
        EXPECT_NE(dynamic_cast<LevelLockedDialog*>(game.front()->getParentScreen()), nullptr) << game.describeFront();
        EXPECT_FALSE(pd->getLevelUnlocked(ARIZONA, 5));
        EXPECT_EQ(pd->getNotes(), 3);
    });
    std::unique_ptr<engine::KeyValueStore> store = openStore(dir.path());
    EXPECT_TRUE(store->getBool("0arizonaunlocked4", false));
    EXPECT_FALSE(store->getBool("0arizonaunlocked5", false));
    EXPECT_EQ(store->getInteger("PD" + std::to_string(PD::NOTES), -1), 3);
}

TEST(Map, TheGameOverMenuButtonLeadsToTheMapAndItsGarageButtonToTheShop) {
    TempDir dir;
    seedProgress(dir.path(), 2);
    launchGame(dir.path(), [](Game& game) {
        ASSERT_NE(menuLaunch(game), nullptr);
        for (int id : {GameOverScreen::MENU_BUTTON_ID, GameOverScreen::GARAGE_BUTTON_ID}) {
            SCOPED_TRACE(id);
            game.scene()->replaceTopmostVexaScreen(new GameUI(), true);
            game.frames(2);
            ASSERT_TRUE(failRun(game));
            ASSERT_NE(waitForGameOver(game), nullptr);
            game.frames(30);
            ASSERT_TRUE(game.tapButton(id));
            if (id == GameOverScreen::MENU_BUTTON_ID) {
                EXPECT_NE(game.waitForFront<LevelSelectDialog>("the grid"), nullptr);
                EXPECT_NE(game.topmostIs<MapMenu>(), nullptr) << game.describeFront();
            } else {
                EXPECT_NE(game.waitForFront<Shop>("the shop"), nullptr);
                EXPECT_EQ(game.topmost(), game.front()) << "the run's screens went: " << game.describeFront();
            }
        }
    });
}

TEST(Map, ThePauseMenuGarageOpensTheShopAndItsPlayButtonStartsTheLevel) {
    TempDir dir;
    seedProgress(dir.path(), 2);
    launchGame(dir.path(), [](Game& game) {
        ASSERT_NE(menuLaunch(game), nullptr);
        ASSERT_NE(openTheShop(game, 2), nullptr);
        ASSERT_TRUE(game.tapButton(Shop::PLAY_BUTTON_ID));
        GameUI* run = game.waitForFront<GameUI>("the run from the shop");
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(run->getWorld()->getLoader()->getFileName(), "Rallox2_arizona_level_02.plhs");
        ASSERT_TRUE(game.tapButton(GameUI::PAUSE_BUTTON_ID));
        ASSERT_NE(game.waitForFront<PauseMenu>("the pause menu"), nullptr);
        ASSERT_TRUE(game.tapButton(PauseMenu::GARAGE_BUTTON_ID));
        EXPECT_NE(game.waitForFront<Shop>("the shop from the pause menu"), nullptr);
        EXPECT_EQ(game.topmost(), game.front()) << game.describeFront();
    });
}

// The bubble over the garage button after a failed run: a tap on it opens the shop, and it is
// not shown again once the shop has been seen, nor after it was shown five times.
TEST(Map, TheFailureSuggestionBubbleOpensTheShopAndStopsOnceTheShopWasSeenOrAfterFive) {
    TempDir dir;
    launchGame(dir.path(), [](Game& game) {
        ASSERT_NE(dynamic_cast<GameUI*>(passTheLogo(game)), nullptr);
        ASSERT_TRUE(failRun(game));
        GameOverScreen* over = waitForGameOver(game);
        ASSERT_NE(over, nullptr);
        game.frames(60);  // the bubble has grown in
        ASSERT_NE(over->getSuggestionBubble(), nullptr) << "a new player's first failure suggests the garage";
        ASSERT_TRUE(over->getSuggestionBubble()->isVisible());
        engine::Sprite* bubble = over->getSuggestionBubbleSprite();
        ASSERT_NE(bubble, nullptr);
        const engine::Size& cs = bubble->getContentSize();
        const engine::Vec2 centre = bubble->convertToWorldSpace({cs.width * 0.5f, cs.height * 0.6f});
        const engine::Size win = engine::Director::getInstance().getWinSize();
        game.tapAt(centre.x / win.width, 1.f - centre.y / win.height);
        ASSERT_NE(game.waitForFront<Shop>("the shop from the bubble"), nullptr);
        EXPECT_EQ(PlayerData::getInstance()->getProperty(PD::SHOP_VISITED), 1);
        ASSERT_TRUE(game.tapButton(Shop::PLAY_BUTTON_ID));
        ASSERT_NE(game.waitForFront<GameUI>("the run"), nullptr);
        ASSERT_TRUE(failRun(game));
        over = waitForGameOver(game);
        ASSERT_NE(over, nullptr);
        game.frames(60);
        EXPECT_EQ(over->getSuggestionBubble(), nullptr) << "the shop was seen";
        EXPECT_EQ(PlayerData::getInstance()->getProperty(PD::SUGGESTIONS_SHOWN), 1);
    });

    // A player who never went to the shop: shown the fifth time, not the sixth.
    TempDir other;
    {
        std::unique_ptr<engine::KeyValueStore> store = openStore(other.path());
        store->setInteger("PD" + std::to_string(PD::SUGGESTIONS_SHOWN), 4);
        ASSERT_TRUE(store->flush());
    }
    launchGame(other.path(), [](Game& game) {
        ASSERT_NE(dynamic_cast<GameUI*>(passTheLogo(game)), nullptr);
        for (bool shown : {true, false}) {
            ASSERT_TRUE(failRun(game));
            GameOverScreen* over = waitForGameOver(game);
            ASSERT_NE(over, nullptr);
            game.frames(60);
            EXPECT_EQ(over->getSuggestionBubble() != nullptr, shown);
            game.frames(30);
            ASSERT_TRUE(game.tapButton(GameOverScreen::RETRY_BUTTON_ID));
            ASSERT_NE(game.waitForFront<GameUI>("the retried run"), nullptr);
        }
        EXPECT_EQ(PlayerData::getInstance()->getProperty(PD::SUGGESTIONS_SHOWN), 5);
    });
}
