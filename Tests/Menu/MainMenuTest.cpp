// The main menu itself: its picture, explosions and buttons, and the exit dialog of its back key.
#include "Director.h"
#include "ExitDialog.h"
#include "InfoScreen.h"
#include "MapMenu.h"
#include "MenuTestSupport.h"
#include "Settings.h"

using namespace menutest;
using rewardstest::findButton;

namespace {

// Checks the main menu's animations and music, and where its buttons and back key lead. Each test
// builds its own menu with showMenu() and moves time on with frames(), about 60 to the second, so
// an effect can be compared at its start and after its end. Dialogs open as the menu's child
// screen and leave the menu topmost, while Play puts the map in its place. The exit dialog's tests
// build on the same fixture and run one scenario once for each answer.
class MainMenuTest : public MenuFixture {
protected:
    // The explosion sprites the menu's loader still knows.
    static int explosionSprites(MainMenu* menu) {
        // Flashes and rays are counted together, so a complete burst adds 1 + 8 = 9.
        int n = 0;
        for (levels::LoadedSprite* s : menu->getLoader()->allSprites())
            if (s->getSheetSpriteName() == "exp_center" || s->getSheetSpriteName() == "exp_particle") ++n;
        return n;
    }
};

TEST_F(MainMenuTest, ItPlaysTheMenuMusicAndHidesTheGaragesCarShadow) {
    MainMenu* menu = showMenu();
    EXPECT_EQ(musicStarts(MainMenu::MENU_MUSIC), 1);
    ASSERT_NE(menu->getLoader(), nullptr);
    std::vector<levels::LoadedSprite*> shadows = menu->getLoader()->spritesWithTag(MainMenu::HIDDEN_GARAGE_TAG);
    // This has to stop the test when nothing carries the tag, because front() on an empty vector
    // is undefined.
    ASSERT_FALSE(shadows.empty());
    EXPECT_FALSE(shadows.front()->isVisible());
    // Only pictures: the garage is loaded without physics.
    for (levels::LoadedSprite* s : menu->getLoader()->allSprites()) EXPECT_EQ(s->getBody(), nullptr);
}

TEST_F(MainMenuTest, TheBackgroundCoversTheWindowWhileItZooms) {
    MainMenu* menu = showMenu();
    engine::Sprite* bg = menu->getBackground();
    ASSERT_NE(bg, nullptr);
    const engine::Size win = engine::Director::getInstance().getWinSize();
    // The zoom changes the picture's size all the time, so it is measured at ten moments a second
    // apart. Half a unit is allowed for rounding.
    for (int second = 0; second <= 9; ++second) {
        SCOPED_TRACE(second);
        EXPECT_GE(VUU::getWTotal(bg) + 0.5f, win.width);
        EXPECT_GE(VUU::getHTotal(bg) + 0.5f, win.height);
        frames(60);
    }
}

TEST_F(MainMenuTest, ThreeExplosionsBurstAtOnceAndLeaveNothingBehind) {
    MainMenu* menu = showMenu();
    // Three bursts of a flash and eight rays each.
    EXPECT_EQ(explosionSprites(menu), 27);
    // After 1.5 s the loader's own list must be empty of them too, so finished sprites are really
    // given up and not just hidden.
    frames(90);
    EXPECT_EQ(explosionSprites(menu), 0);
}

TEST_F(MainMenuTest, TheLogoDropsInAndTheTruckFliesOut) {
    MainMenu* menu = showMenu();
    ASSERT_NE(menu->getLogo(), nullptr);
    ASSERT_NE(menu->getTruckHolder(), nullptr);
    const float h = engine::Director::getInstance().getWinSize().height;
    // The lower edge of the logo starts at the top of the window, so nothing of it shows yet.
    EXPECT_GE(menu->getLogo()->boundingBox().origin.y, h - 1.f);
    EXPECT_TRUE(menu->getTruckHolder()->isVisible());
    // 5.5 s cover both the logo's drop and the truck's flight.
    frames(330);
    // The logo's lower edge comes to rest at 60% of the height, which is 432 in a window 720 high.
    EXPECT_NEAR(menu->getLogo()->boundingBox().origin.y, 0.6f * h, 1.f);
    EXPECT_FALSE(menu->getTruckHolder()->isVisible());
}

TEST_F(MainMenuTest, SettingsAndInfoOpenAsTheMenusDialogsAndTheBackKeyClosesOnlyThem) {
    MainMenu* menu = showMenu();
    struct Case {
        int id;
        // A dynamic_cast of null gives null, so the check also fails cleanly when no dialog has
        // opened.
        bool (*isTheDialog)(VexaScreenBase*);
    };
    for (const Case& c :
         {Case{MainMenu::SETTINGS_BUTTON_ID, [](VexaScreenBase* s) { return !!dynamic_cast<Settings*>(s); }},
          Case{MainMenu::INFO_BUTTON_ID, [](VexaScreenBase* s) { return !!dynamic_cast<InfoScreen*>(s); }}}) {
        SCOPED_TRACE(c.id);
        // Both rounds use the same menu, so the second also shows that it takes taps again once
        // the first dialog has closed.
        tapButton(findButton(menu, c.id));
        frames(1);
        EXPECT_TRUE(c.isTheDialog(menu->getChildScreen()));
        // The back key reaches only the dialog: no exit dialog opens over the menu.
        engine::Director::getInstance().handleBackKey();
        frames(30);
        EXPECT_EQ(menu->getChildScreen(), nullptr);
        EXPECT_EQ(scene->getTopmostVexaScreen(), menu);
    }
}

TEST_F(MainMenuTest, PlayLeadsToTheMap) {
    MainMenu* menu = showMenu();
    tapButton(findButton(menu, MainMenu::PLAY_BUTTON_ID));
    frames(2);
    EXPECT_NE(dynamic_cast<MapMenu*>(VexaScene::getInstance()->getTopmostVexaScreen()), nullptr);
}

// The name becomes the suffix of the test's name, so it must be unique and made of letters, digits
// or underscores.
struct ExitCase {
    const char* name;
    int buttonId;  // 0: the back key
    bool ends;
};

class ExitDialogTest : public MainMenuTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitDialogTest, TheBackKeyAsksAndOnlyYesEndsTheGame) {
    const ExitCase& c = GetParam();
    MainMenu* menu = showMenu();
    engine::Director& d = engine::Director::getInstance();
    d.handleBackKey();
    frames(1);
    auto* dialog = dynamic_cast<ExitDialog*>(menu->getChildScreen());
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(findButton(dialog, ExitDialog::YES_BUTTON_ID), nullptr);
    ASSERT_NE(findButton(dialog, ExitDialog::NO_BUTTON_ID), nullptr);

    // With the dialog open, a second back key goes to the dialog and counts as a No.
    if (c.buttonId == 0)
        d.handleBackKey();
    else
        tapButton(findButton(dialog, c.buttonId));
    frames(2);
    EXPECT_EQ(d.isEnding(), c.ends);
    // After a Yes the dialog stays up while the game ends; the other two answers close it.
    EXPECT_EQ(menu->getChildScreen() == nullptr, !c.ends);
    EXPECT_EQ(scene->getTopmostVexaScreen(), menu);
    if (!c.ends) {
        // Asked again with the next back key.
        d.handleBackKey();
        frames(1);
        EXPECT_NE(dynamic_cast<ExitDialog*>(menu->getChildScreen()), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, ExitDialogTest,
                         ::testing::Values(ExitCase{"Yes", ExitDialog::YES_BUTTON_ID, true},
                                           ExitCase{"No", ExitDialog::NO_BUTTON_ID, false},
                                           ExitCase{"BackKey", 0, false}),
                         [](const ::testing::TestParamInfo<ExitCase>& info) { return info.param.name; });

}  // namespace
