// The chain of screens: input gating, opening and closing dialogs, replacing the topmost screen.
#include "ScreenTestSupport.h"
#include "ui/VexaButton.h"

using namespace uitest;

namespace {
using ScreenChainTest = ScreenFixture;
}

// Builds the chain menu, dialog, inner. Both the touch events and the permission to press buttons
// or sliders depend on being the last screen in it, so the two outer screens get neither.
TEST_F(ScreenChainTest, OnlyTheChildmostScreenHearsTouchesAndMayPressButtons) {
    JournalScreen* menu = addTopmost("menu");
    JournalScreen* dialog = openDialog(menu, "dialog");
    JournalScreen* inner = openDialog(dialog, "inner");
    journal.clear();

    tap(100, 100);
    EXPECT_EQ(journal, (Journal{"inner:touchBegan", "inner:touchEnded"}));
    EXPECT_FALSE(menu->vexaButtonPressable(1));
    EXPECT_FALSE(dialog->VexaSliderPressable(1));
    EXPECT_TRUE(inner->vexaButtonPressable(1));
    EXPECT_TRUE(inner->VexaSliderPressable(1));
    // The scene's search and the one started from the menu have to end at the same screen.
    EXPECT_EQ(scene->getChildmostScreen(), inner);
    EXPECT_EQ(menu->getLastChildInHierarchy(), inner);
}

TEST_F(ScreenChainTest, BackKeyWithADialogOpenClosesOnlyTheDialog) {
    JournalScreen* menu = addTopmost("menu");
    JournalScreen* dialog = openDialog(menu, "dialog");
    journal.clear();

    // The key goes to the last screen of the chain, which closes itself. The menu's child link is
    // cleared at once, in the same call.
    engine::Director::getInstance().handleBackKey();
    EXPECT_TRUE(contains(journal, "dialog:back"));
    EXPECT_TRUE(dialog->isClosing());
    EXPECT_FALSE(contains(journal, "menu:back"));
    EXPECT_EQ(menu->getChildScreen(), nullptr);

    // The screen under the dialog ignores input until its next frame update.
    engine::Director::getInstance().handleBackKey();
    tap(100, 100);
    EXPECT_FALSE(contains(journal, "menu:back"));
    EXPECT_FALSE(contains(journal, "menu:touchBegan"));
    EXPECT_TRUE(menu->isClosingThisOrChildScreen());

    // The menu's own frame update ends the pause, so the same tap now reaches it.
    frames(1);
    EXPECT_FALSE(menu->ignoreEvents());
    tap(100, 100);
    EXPECT_TRUE(contains(journal, "menu:touchBegan"));
}

TEST_F(ScreenChainTest, ClosingTwiceClosesOnce) {
    JournalScreen* menu = addTopmost("menu");
    JournalScreen* dialog = openDialog(menu, "dialog");
    // The second call finds the screen already closing and does nothing, so hooks, parent notices
    // and the log line each occur once. "alive" in the entry shows that the child still exists
    // when its parent is told.
    dialog->closeScreen();
    dialog->closeScreen();
    EXPECT_EQ(countOf(journal, "dialog:close"), 1);
    EXPECT_EQ(countOf(journal, "menu:childClosing"), 1);
    EXPECT_EQ(countOf(journal, "menu:childClosed dialog alive"), 1);
    EXPECT_EQ(std::count(logLines.begin(), logLines.end(), "Closing VexaScreen"), 1);
}

TEST_F(ScreenChainTest, ClosingAScreenClosesItsDialogsFirstAndTellsEachParentAboutItsOwnChild) {
    JournalScreen* menu = addTopmost("menu");
    JournalScreen* shop = openDialog(menu, "shop");
    JournalScreen* confirm = openDialog(shop, "confirm");
    journal.clear();

    shop->closeScreen();
    // The chain closes from the inside out. The shop is told about confirm and completes that
    // before its own close hook runs, and the menu hears only about the shop, its direct child.
    EXPECT_EQ(journal, (Journal{"confirm:close", "shop:childClosing", "shop:childClosed confirm alive", "shop:close",
                                "menu:childClosing", "menu:childClosed shop alive"}));
    EXPECT_FALSE(menu->isClosing());
    EXPECT_EQ(menu->getChildScreen(), nullptr);
    // Closing detaches a screen from its parent immediately, while the object itself stays valid
    // until the pool is emptied. Code that is still running inside a closing screen relies on
    // that.
    EXPECT_EQ(confirm->getParent(), nullptr);

    // Kept alive through the frame, then freed with the pool.
    frames(1);
    EXPECT_TRUE(contains(journal, "shop:destroyed"));
    EXPECT_TRUE(contains(journal, "confirm:destroyed"));
    EXPECT_FALSE(contains(journal, "menu:destroyed"));
}

TEST_F(ScreenChainTest, ReplacingTheTopmostScreenBuildsTheNewOneBeforeClosingTheOldChain) {
    JournalScreen* menu = addTopmost("menu");
    openDialog(menu, "dialog");
    JournalScreen* game = makeScreen("game");
    journal.clear();

    scene->replaceTopmostVexaScreen(game, true);
    // The new screen is initialised and in place before the old chain starts to close. The old
    // chain then goes innermost first, the dialog before the menu, and nothing is reported about a
    // topmost screen that already exists.
    EXPECT_EQ(journal, (Journal{"game:init", "game:addedAsTopmost", "dialog:close", "menu:childClosing",
                                "menu:childClosed dialog alive", "menu:close"}));
    EXPECT_EQ(scene->getTopmostVexaScreen(), game);
    EXPECT_EQ(game->getParent(), scene);
    EXPECT_EQ(menu->getParent(), nullptr);
    EXPECT_TRUE(reports.empty());
    frames(1);
    EXPECT_TRUE(contains(journal, "menu:destroyed"));
    EXPECT_EQ(scene->getChildmostScreen(), game);
}

TEST_F(ScreenChainTest, ANewDialogGoesToTheEndOfTheChain) {
    JournalScreen* menu = addTopmost("menu");
    JournalScreen* dialog = openDialog(menu, "dialog");
    // The menu already has a dialog, so the new one is hung under that dialog and not beside it.
    // Each screen has at most one child screen.
    JournalScreen* second = openDialog(menu, "second");
    EXPECT_EQ(dialog->getChildScreen(), second);
    EXPECT_EQ(second->getParentScreen(), dialog);
    // The link between screens and the parent in the node tree have to agree, because both are
    // used to find a screen's neighbours.
    EXPECT_EQ(second->getParent(), dialog);
    EXPECT_EQ(second->getZOrder(), VexaScreenBase::CHILD_SCREEN_Z_ORDER);
    EXPECT_EQ(second->getTag(), VexaScreenBase::CHILD_SCREEN_TAG);

    JournalScreen* third = makeScreen("third");
    // Starts at the scene and walks to the last screen, so the caller need not know which one that
    // is.
    scene->addChildScreen_toBottomOfScreenHierarchy(third, true);
    EXPECT_EQ(second->getChildScreen(), third);
    EXPECT_EQ(scene->getChildmostScreen(), third);
    EXPECT_TRUE(reports.empty());
}

// An empty chain has no bottom to attach to, so the screen becomes the topmost one. Its parent
// screen is null because the scene itself is not a screen.
TEST_F(ScreenChainTest, WithoutATopmostScreenTheBottomOfTheChainIsTheTopmost) {
    JournalScreen* first = makeScreen("first");
    scene->addChildScreen_toBottomOfScreenHierarchy(first, true);
    EXPECT_EQ(scene->getTopmostVexaScreen(), first);
    EXPECT_EQ(first->getParentScreen(), nullptr);
}

TEST_F(ScreenChainTest, ReplacingTheChildScreenClosesTheOldDialog) {
    JournalScreen* menu = addTopmost("menu");
    JournalScreen* oldDialog = openDialog(menu, "old");
    JournalScreen* newDialog = makeScreen("new");
    // Unlike addChildScreen, this does not append to the chain. The old dialog closes before the
    // new one is initialised, the reverse of the order used when the scene's topmost screen is
    // replaced.
    menu->replaceChildScreen(newDialog);
    EXPECT_TRUE(oldDialog->isClosing());
    EXPECT_EQ(menu->getChildScreen(), newDialog);
    EXPECT_LT(indexOf(journal, "old:close"), indexOf(journal, "new:init"));
}

TEST_F(ScreenChainTest, ClosingOnlyTheMiddleScreenHandsItsDialogToTheParent) {
    JournalScreen* menu = addTopmost("menu");
    JournalScreen* middle = openDialog(menu, "middle");
    JournalScreen* dialog = openDialog(middle, "dialog");
    journal.clear();

    // Takes only the middle screen out. Its dialog stays open and is linked to the menu in every
    // respect: child screen, parent screen, node parent and tag. Missing one of them would leave
    // the dialog visible but cut off from the chain.
    middle->closeScreenThisOnly_MoveChildScreensToParentScreen();
    EXPECT_TRUE(contains(journal, "menu:childClosed middle alive"));
    EXPECT_FALSE(dialog->isClosing());
    EXPECT_EQ(menu->getChildScreen(), dialog);
    EXPECT_EQ(dialog->getParentScreen(), menu);
    EXPECT_EQ(dialog->getParent(), menu);
    EXPECT_EQ(dialog->getTag(), VexaScreenBase::CHILD_SCREEN_TAG);

    // The moved dialog still takes input.
    journal.clear();
    tap(10, 10);
    EXPECT_EQ(journal, (Journal{"dialog:touchBegan", "dialog:touchEnded"}));
}

// The topmost screen has no parent screen to take the dialog. The request is reported once and
// then refused, leaving both screens as they were.
TEST_F(ScreenChainTest, ATopmostScreenCannotHandItsDialogToAParent) {
    JournalScreen* menu = addTopmost("menu");
    JournalScreen* dialog = openDialog(menu, "dialog");
    menu->closeScreenThisOnly_MoveChildScreensToParentScreen();
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_FALSE(menu->isClosing());
    EXPECT_EQ(menu->getChildScreen(), dialog);
}

TEST_F(ScreenChainTest, ACloseAnimationDelaysTheRemovalUntilItHasFinished) {
    JournalScreen* menu = addTopmost("menu");
    JournalScreen* dialog = openDialog(menu, "dialog");
    dialog->setOpenAndCloseAnimation_dropFromTopOfScreen(1.f, false);
    // 30 frames are half a second at 60 frames per second. The content layer then rests at 360,
    // the middle of the 720 high window.
    frames(30);  // the drop-in is over
    EXPECT_NEAR(dialog->getContentLayer()->getPositionY(), 360.f, 0.01f);
    journal.clear();

    dialog->closeScreen();
    // The parent learns at once that the child is closing. "childClosed" has to wait, because the
    // dialog stays in the tree until the animation ends.
    EXPECT_EQ(journal, (Journal{"dialog:close", "menu:childClosing"}));
    int updatesBefore = dialog->updates;
    // Three frames are 0.05 seconds, so the animation is still under way: the dialog is attached
    // and drawn but already deaf to input. The ten frames that follow are enough to finish it and
    // free the dialog.
    frames(3);
    EXPECT_EQ(dialog->getParent(), menu);
    EXPECT_EQ(dialog->updates, updatesBefore);  // the hook no longer runs while it animates out
    EXPECT_TRUE(dialog->ignoreEvents());
    frames(10);
    EXPECT_TRUE(contains(journal, "menu:childClosed dialog alive"));
    EXPECT_TRUE(contains(journal, "dialog:destroyed"));
}

TEST_F(ScreenChainTest, AButtonReportingTheCloseIdClosesTheScreen) {
    JournalScreen* menu = addTopmost("menu");
    JournalScreen* dialog = openDialog(menu, "dialog");
    // An ordinary id goes to the screen's own button hook. The reserved close id is caught before
    // the hook, so the journal must not show it even though the screen closes.
    dialog->vexaButtonPressed(7);
    EXPECT_TRUE(contains(journal, "dialog:button 7"));
    EXPECT_FALSE(dialog->isClosing());
    dialog->vexaButtonPressed(VexaScreenBase::CLOSE_SCREEN_BUTTON_ID);
    EXPECT_TRUE(dialog->isClosing());
    EXPECT_FALSE(contains(journal, "dialog:button -64242"));
}

TEST_F(ScreenChainTest, AddingAScreenAsAPlainChildIsReportedAndDoneAnyway) {
    const std::string message =
        "You are trying to add a VexaScreenBase* as a child to another VexaScreenBase, normally you should use "
        "->AddChildScreen( ) instead!";
    JournalScreen* menu = addTopmost("menu");
    using Add = void (*)(VexaScreenBase*, engine::Node*);
    // Lambdas without captures convert to plain function pointers, so the three overloads of
    // addChild can run through one loop. Each has to do the check, since a caller may use any of
    // them.
    const std::vector<Add> forms = {
        [](VexaScreenBase* s, engine::Node* n) { s->addChild(n); },
        [](VexaScreenBase* s, engine::Node* n) { s->addChild(n, 3); },
        [](VexaScreenBase* s, engine::Node* n) { s->addChild(n, 3, 99); },
    };
    for (size_t i = 0; i < forms.size(); ++i) {
        SCOPED_TRACE("form " + std::to_string(i));
        reports.clear();
        JournalScreen* stray = makeScreen("stray");
        // A plain addChild bypasses the screen calls the other tests use, so the test hands the
        // stray to the autorelease pool itself.
        stray->autorelease();
        forms[i](menu, stray);
        ASSERT_EQ(reports, std::vector<std::string>{message});
        EXPECT_EQ(stray->getParent(), menu);
        EXPECT_EQ(std::count(logLines.begin(), logLines.end(), message), 1);
        // Emptied on each round so that the count of exactly one holds for every form and does not
        // add up.
        logLines.clear();

        reports.clear();
        // A node that is not a screen is a normal child and must pass without a report.
        forms[i](menu, engine::Node::create());
        EXPECT_TRUE(reports.empty());
    }
}

TEST_F(ScreenChainTest, ASecondTopmostScreenIsReportedAndTakesThePlace) {
    addTopmost("menu");
    // The second screen is reported but not refused: it takes over as topmost, so a caller cannot
    // count on the first one staying.
    JournalScreen* other = addTopmost("other");
    EXPECT_EQ(reports,
              std::vector<std::string>{"trying to add topmost vexa screen, but mTopmostVexaScreen already exists!"});
    EXPECT_EQ(scene->getTopmostVexaScreen(), other);
}

TEST_F(ScreenChainTest, ATopmostScreenThatClosesItselfLeavesNoDanglingTopmost) {
    JournalScreen* menu = addTopmost("menu");
    menu->closeScreen();
    frames(1);
    EXPECT_TRUE(contains(journal, "menu:destroyed"));
    // The scene keeps its own pointer to the topmost screen, so it has to be cleared when that
    // screen closes without being replaced. Searching for the last screen then gives null as well.
    EXPECT_EQ(scene->getTopmostVexaScreen(), nullptr);
    EXPECT_EQ(scene->getChildmostScreen(), nullptr);
    VexaScene::enterBackground_InGameOnlyHax();  // must not touch the freed screen
}

TEST_F(ScreenChainTest, ContentLayerIsCentredAndFollowsWindowFractions) {
    JournalScreen* dialog = addTopmost("dialog");
    engine::Node* content = dialog->getContentLayer();
    EXPECT_EQ(content->getContentSize(), engine::Size(1280, 720));
    EXPECT_EQ(content->getPosition(), engine::Vec2(640, 360));
    EXPECT_EQ(dialog->getContentSize(), engine::Size(1280, 720));

    // Position and size are fractions of the 1280 by 720 window: 0.8 and 0.9 give 1024 by 648, and
    // 0.5 and 0.4 give the point (640, 288).
    dialog->setContentLayerPosAndSize({0.5f, 0.4f}, {0.8f, 0.9f});
    EXPECT_NEAR(content->getContentSize().width, 1024.f, 1e-3f);
    EXPECT_NEAR(content->getContentSize().height, 648.f, 1e-3f);
    EXPECT_EQ(content->getPosition(), engine::Vec2(640, 288));
    // The anchor is the centre, so the world box is centred on the position.
    engine::Vec2 lowerLeft = content->convertToWorldSpace({0, 0});
    EXPECT_NEAR(lowerLeft.x, 640.f - 512.f, 1e-3f);
    // 288 minus half of 648 is -36, so the layer reaches below the window. Nothing clamps it to
    // the visible area.
    EXPECT_NEAR(lowerLeft.y, 288.f - 324.f, 1e-3f);

    engine::Node* child = engine::Node::create();
    // The child lands in the content layer and not on the screen itself, so it moves and scales
    // with the open and close animations.
    EXPECT_EQ(dialog->addContentChild(child, 4, 12), child);
    EXPECT_EQ(child->getParent(), content);
    EXPECT_EQ(child->getZOrder(), 4);
    EXPECT_EQ(child->getTag(), 12);
}

TEST_F(ScreenChainTest, GrowFromNodeStartsAtTheNodeAndSettlesBack) {
    JournalScreen* menu = addTopmost("menu");
    engine::Node* origin = engine::Node::create();
    // 128 by 72 is a tenth of the 1280 by 720 content layer in both directions, which matches the
    // 0.1 start scale checked below.
    origin->setContentSize({128, 72});
    origin->setPosition(200, 100);
    menu->addContentChild(origin);
    JournalScreen* popup = makeScreen("popup");
    // The start position and scale are applied right here, before the popup joins the chain, so it
    // does not appear at full size first.
    popup->setOpenAndCloseAnimation_growFromNode(origin);
    engine::RefPtr<engine::Node> content(popup->getContentLayer());  // outlives the popup
    // The node's position is relative to its parent, so it goes through the parent's world
    // conversion before it is compared.
    engine::Vec2 start = origin->getParent()->convertToWorldSpace(origin->getPosition());
    EXPECT_EQ(content->getPosition(), start);
    EXPECT_NEAR(content->getScaleX(), 0.1f, 1e-5f);
    EXPECT_NEAR(content->getScaleY(), 0.1f, 1e-5f);

    menu->addChildScreen(popup);
    frames(20);
    EXPECT_NEAR(content->getScaleX(), 1.f, 1e-4f);
    EXPECT_NEAR(content->getPositionX(), 640.f, 1e-3f);
    EXPECT_NEAR(content->getPositionY(), 360.f, 1e-3f);

    popup->closeScreen();
    frames(20);
    EXPECT_TRUE(contains(journal, "menu:childClosed popup alive"));
    // Closing shrinks the layer to 0.01, smaller than the 0.1 it opened from. The popup has left
    // the chain by now, so the value is read through the reference held above.
    EXPECT_NEAR(content->getScaleX(), 0.01f, 1e-4f);
}
