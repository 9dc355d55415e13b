// Where the game-over buttons lead: the next level, the same level again, and after the last
// level the levels-done dialog with its own buttons.
#include "GameOverScreen.h"
#include "LevelsDoneDialog.h"
#include "MainMenu.h"
#include "RewardsTestSupport.h"
#include "ui/VexaScene.h"

using namespace rewardstest;

namespace {

// Follows the game-over buttons to the screen they lead to. Tests tap a button, run a frame so the
// scene can change, then use dynamic_cast on the topmost screen to see its type. Cases that need a
// real game level are skipped when its data is absent.
class LeavingTheRunTest : public RewardsFixture {
protected:
    GameOverScreen* openOver(VexaScreenBase* host, const RunSetup& setup, int level) {
        pd()->setCurrentLevel(ARIZONA, level, true);
        run = makeRun(setup);
        auto* screen = new GameOverScreen(run.get(), nullptr);
        host->addChildScreen(screen);
        return screen;
    }

    // The levels-done dialog as the scene has it after "next" on the last level.
    LevelsDoneDialog* openLevelsDone() {
        // Level 30 matters: on an earlier level the same button starts the next level instead.
        GameOverScreen* over = openOver(addHost(), {FINISHED, 10, 10}, 30);
        tapButton(findButton(over, GameOverScreen::NEXT_BUTTON_ID));
        frames(1);
        // Null if some other screen is on top, so callers assert on the result before using it.
        return dynamic_cast<LevelsDoneDialog*>(scene->getTopmostVexaScreen());
    }

    // Owned here because the screen receives a raw pointer; it has to stay alive while the screen
    // is open.
    std::unique_ptr<SingleRunStats> run;
};

TEST_F(LeavingTheRunTest, NextAfterTheLastLevelOpensTheLevelsDoneDialog) {
    LevelsDoneDialog* dialog = openLevelsDone();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(uitest::contains(journal, "hud:destroyed"));
    // The dialog is also the innermost screen, so nothing is open on top of it.
    EXPECT_EQ(scene->getChildmostScreen(), dialog);
    EXPECT_TRUE(pd()->getLevelUnlocked(ARIZONA, 31));
    // Level 31 is unlocked, yet the current level stays at 30 because there is no following level
    // to start.
    EXPECT_EQ(pd()->getCurrentLevel(), 30);
    // It darkens the game behind it.
    frames(30);
    ASSERT_NE(dialog->getDarkening(), nullptr);
    EXPECT_EQ(dialog->getDarkening()->getOpacity(), 150);
}

TEST_F(LeavingTheRunTest, TheLevelsDoneDialogAsksTheJavaSideForTheStorePageAndTheMail) {
    LevelsDoneDialog* dialog = openLevelsDone();
    ASSERT_NE(dialog, nullptr);
    // Drops what was reported while the dialog opened, so the exact comparisons below see only the
    // two taps. The list is not cleared between them, hence the first message appears again in the
    // second check.
    reports.clear();
    // No Java side runs in this program, so each request ends in the bridge's missing-method report.
    tapButton(findButton(dialog, LevelsDoneDialog::RATE_THE_GAME_BUTTON_ID));
    EXPECT_EQ(reports, std::vector<std::string>{"Could not find openURL method from java."});
    tapButton(findButton(dialog, LevelsDoneDialog::WRITE_TO_US_BUTTON_ID));
    EXPECT_EQ(reports, (std::vector<std::string>{"Could not find openURL method from java.",
                                                 "Could not find launchEmail method from java."}));
    frames(2);
    EXPECT_EQ(scene->getTopmostVexaScreen(), dialog);
}

TEST_F(LeavingTheRunTest, TheBackKeyKeepsTheDialogAndItsCloseButtonGoesToTheMainMenu) {
    LevelsDoneDialog* dialog = openLevelsDone();
    ASSERT_NE(dialog, nullptr);
    // The back key is tried first, on the same dialog, to show that only the close button leads
    // away.
    engine::Director::getInstance().handleBackKey();
    frames(1);
    EXPECT_EQ(scene->getTopmostVexaScreen(), dialog);
    tapButton(findButton(dialog, LevelsDoneDialog::CLOSE_BUTTON_ID));
    frames(1);
    EXPECT_NE(dynamic_cast<MainMenu*>(scene->getTopmostVexaScreen()), nullptr);
}

TEST_F(LeavingTheRunTest, RetryStartsTheSameLevelAgain) {
    if (!haveLevel(1)) GTEST_SKIP() << "level 1 is not generated";
    GameUI* ui = startGameUI(1);
    // The run is made up and laid over the live HUD, so the level need not be played to its end.
    GameOverScreen* over = openOver(ui, {TIRES_OUT, 3, 10, 0, 0, 0, 0.3f}, 1);
    tapButton(findButton(over, GameOverScreen::RETRY_BUTTON_ID));
    frames(1);
    auto* next = dynamic_cast<GameUI*>(scene->getTopmostVexaScreen());
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, ui);
    EXPECT_EQ(pd()->getCurrentLevel(), 1);
    // The new game starts bare: the game-over screen has not been carried over.
    EXPECT_EQ(next->getChildScreen(), nullptr);
}

TEST_F(LeavingTheRunTest, NextStartsTheFollowingLevel) {
    // Both are needed: the first to start from and the second for the button to load.
    if (!haveLevel(1) || !haveLevel(2)) GTEST_SKIP() << "levels 1 and 2 are not generated";
    GameUI* ui = startGameUI(1);
    GameOverScreen* over = openOver(ui, {FINISHED, 10, 10}, 1);
    tapButton(findButton(over, GameOverScreen::NEXT_BUTTON_ID));
    frames(1);
    auto* next = dynamic_cast<GameUI*>(scene->getTopmostVexaScreen());
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, ui);
    // The button moves the current level on from 1 to 2, whereas retry leaves it alone.
    EXPECT_EQ(pd()->getCurrentLevel(), 2);
}

TEST_F(LeavingTheRunTest, TheHudOpensTheGameOverScreenForItsRun) {
    if (!haveLevel(1)) GTEST_SKIP() << "level 1 is not generated";
    GameUI* ui = startGameUI(1);
    frames(2);
    // Ends the run through the game world, so here the HUD itself must create the screen instead
    // of openOver().
    ui->getWorld()->endGameWithReason(CAR_OUT);
    frames(150);  // the end caption, then the screen
    auto* over = dynamic_cast<GameOverScreen*>(ui->getChildScreen());
    ASSERT_NE(over, nullptr);
    EXPECT_FALSE(over->isFinishedRun());
    EXPECT_EQ(over->getReasonLabel()->getString(), Localization::getStr("carout"));
    // The driving controls must not remain visible behind the game-over screen.
    EXPECT_FALSE(ui->getGasButton()->isVisible());
}

// On a 4:3 window the panel is lower than on a wide one: the title keeps off its rim and the text
// off the truck.
TEST_F(LeavingTheRunTest, TheLevelsDoneDialogKeepsItsTextsInsideItsPanelOnATabletWindow) {
    // Comes before the dialog is created, so that it is laid out for this window size.
    useTabletWindow();
    auto* dialog = new LevelsDoneDialog();
    scene->replaceTopmostVexaScreen(dialog, true);
    frames(20);
    // The cache returns the same texture object for the same path, which lets the loop below
    // recognise sprites by comparing pointers.
    engine::Texture2D* panelPicture = engine::TextureCache::getInstance().addImage("ui/background.png");
    engine::Texture2D* truckPicture = engine::TextureCache::getInstance().addImage("mainmenu/MonsterTruck2.png");
    const engine::Node *panel = nullptr, *truck = nullptr, *title = nullptr, *text = nullptr;
    // The panel and truck are told apart by texture and the labels by their localized text. Only
    // direct children of the content layer are searched.
    for (engine::Node* child : dialog->getContentLayer()->getChildren()) {
        if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) {
            if (sprite->getTexture() == panelPicture) panel = sprite;
            if (sprite->getTexture() == truckPicture) truck = sprite;
        }
        if (auto* label = dynamic_cast<engine::LabelBMFont*>(child)) {
            if (label->getString() == Localization::getStr("congratulations")) title = label;
            if (label->getString() == Localization::getStr("levelsdone")) text = label;
        }
    }
    // Stops here if any of the four was not found, since their boxes are taken from these pointers
    // next.
    ASSERT_TRUE(panel && truck && title && text);
    const engine::Rect panelBox = worldBox(panel);
    // The rim takes about a twentieth of the panel's height.
    const engine::Rect titleBox = worldBox(title);
    // The margin scales with the panel: at a height of 400 the title has to stay 20 inside the
    // edges.
    EXPECT_TRUE(boxInside(titleBox, panelBox, panelBox.size.height * 0.05f))
        << "title " << titleBox.origin.x << "," << titleBox.origin.y << " " << titleBox.size.width << "x"
        << titleBox.size.height << " panel " << panelBox.origin.x << "," << panelBox.origin.y << " "
        << panelBox.size.width << "x" << panelBox.size.height;
    EXPECT_TRUE(boxInside(worldBox(text), panelBox, panelBox.size.height * 0.05f));
    EXPECT_FALSE(worldBox(text).intersects(worldBox(truck))) << "the text runs over the truck";
}

}  // namespace
