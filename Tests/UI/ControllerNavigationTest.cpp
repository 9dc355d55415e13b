// Moving between buttons and pressing them with a game controller.
#include "ScreenTestSupport.h"
#include "ui/VexaButton.h"

using namespace uitest;

namespace {

// Records which direction the screen read each frame and when it stepped.
class NavScreen : public JournalScreen {
public:
    using JournalScreen::JournalScreen;
    // The base screen calls this on each frame in which it listens to the controller, even with no
    // direction held, so the size of read also counts listening frames. Returning false leaves the
    // movement to the screen's normal handling.
    bool handleMogaMovementManuallyIfNeeded(UIDirection d, UIDirectionType t) override {
        read.emplace_back(d, t);
        return false;
    }
    // Notes the frame number before the real step, so tests can measure the gap between steps in
    // frames.
    void mogaGotoNextButton() override {
        steps.push_back(engine::Director::getInstance().getTotalFrames());
        VexaScreenBase::mogaGotoNextButton();
    }
    std::vector<std::pair<UIDirection, UIDirectionType>> read;
    std::vector<unsigned long long> steps;
};

class ControllerNavigationTest : public ScreenFixture {
protected:
    NavScreen* addNavScreen(const std::string& name) {
        auto* s = new NavScreen(name, &journal);
        s->setMogaButtonsEnabled(true);
        scene->addTopmostVexaScreen(s, true);
        return s;
    }

    // The id also sets the place: id 1 is centred at x = 350, id 2 at x = 500, all at y = 300. The
    // order of calls matters: the button needs its z-order and index before it is registered,
    // because registering settles the final index and may move it past ones already taken.
    static VexaButton* addButton(VexaScreenBase* screen, int id, int index = VexaButton::MOGA_INDEX_FOLLOWS_ZORDER,
                                 int z = 1) {
        engine::Node* picture = engine::Node::create();
        picture->setContentSize({100, 50});
        VexaButton* b = VexaButton::create(picture, nullptr, 200.f + 150.f * id, 300.f, screen, id);
        screen->addContentChild(b, z);
        b->setMogaIndex(index);
        screen->addButtonForMoga(b);
        return b;
    }

    // A stick value from a real device is what makes a controller count as connected.
    static void connect() { VexaMoga::setJoystickValueAndroidStatic(0.f, 0.f, 0); }

    TestMoga moga;
};

struct ReadCase {
    const char* name;
    std::vector<int> heldKeys;
    // Here a positive y means down, while getMogaDirectionFromJoystick, tested directly below,
    // takes a positive y as up.
    engine::Vec2 stick;  // as forwarded, y down
    UIDirection direction;
    UIDirectionType type;
};
}  // namespace

// The values 7 and -1 are no enumerators; they stand for any unexpected direction and must not
// turn into a step.
TEST(UIDirectionTest, InverseSwapsPreviousAndNextAndMapsAnythingElseToNone) {
    const std::pair<int, UIDirection> cases[] = {
        {UIDIRECTION_NONE, UIDIRECTION_NONE},
        {UIDIRECTION_PREVIOUS, UIDIRECTION_NEXT},
        {UIDIRECTION_NEXT, UIDIRECTION_PREVIOUS},
        {7, UIDIRECTION_NONE},
        {-1, UIDIRECTION_NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VexaScreenBase::getInverseDir(static_cast<UIDirection>(c.first)), c.second) << c.first;
}

TEST_F(ControllerNavigationTest, StickPointsMapToTheScreensDirections) {
    struct Case {
        UIDirection up, left;
        engine::Vec2 point;
        UIDirection direction;
        UIDirectionType type;
    };
    // The up and left settings name the direction those two sides give, and the opposite sides
    // give the inverse. With up = PREVIOUS, the point (0, 1) gives PREVIOUS and (0.3, -1) gives
    // NEXT. The axis is horizontal only when x is larger than y in size, so (0.8, 0.8) falls to
    // vertical.
    const Case cases[] = {
        {UIDIRECTION_PREVIOUS, UIDIRECTION_PREVIOUS, {-1, 0}, UIDIRECTION_PREVIOUS, UIDIRECTIONTYPE_HORIZONTAL},
        {UIDIRECTION_PREVIOUS, UIDIRECTION_PREVIOUS, {1, 0.2f}, UIDIRECTION_NEXT, UIDIRECTIONTYPE_HORIZONTAL},
        {UIDIRECTION_PREVIOUS, UIDIRECTION_PREVIOUS, {0, 1}, UIDIRECTION_PREVIOUS, UIDIRECTIONTYPE_VERTICAL},
        {UIDIRECTION_PREVIOUS, UIDIRECTION_PREVIOUS, {0.3f, -1}, UIDIRECTION_NEXT, UIDIRECTIONTYPE_VERTICAL},
        // A diagonal counts as vertical.
        {UIDIRECTION_PREVIOUS, UIDIRECTION_PREVIOUS, {0.8f, 0.8f}, UIDIRECTION_PREVIOUS, UIDIRECTIONTYPE_VERTICAL},
        {UIDIRECTION_NEXT, UIDIRECTION_NEXT, {-1, 0}, UIDIRECTION_NEXT, UIDIRECTIONTYPE_HORIZONTAL},
        {UIDIRECTION_NEXT, UIDIRECTION_NEXT, {0, -1}, UIDIRECTION_PREVIOUS, UIDIRECTIONTYPE_VERTICAL},
    };
    JournalScreen* screen = addTopmost("screen");
    for (const Case& c : cases) {
        screen->setMogaUpDirection(c.up);
        screen->setMogaLeftDirection(c.left);
        UIDirectionType type = UIDIRECTIONTYPE_NONE;
        EXPECT_EQ(screen->getMogaDirectionFromJoystick(c.point, type), c.direction) << c.point.x << "," << c.point.y;
        EXPECT_EQ(type, c.type) << c.point.x << "," << c.point.y;
    }
}

// The threshold applies to each axis, not to the length of the stick vector: (0.7, -0.7) is about
// 0.99 long and still reads as nothing, while (0.2, -0.75) is only about 0.78 long and reads as
// up.
TEST_F(ControllerNavigationTest, TheDpadComesFirstThenTheFirstStickPastTheThreshold) {
    const ReadCase cases[] = {
        {"pad up", {ControllerState::KEY_PAD_UP}, {}, UIDIRECTION_PREVIOUS, UIDIRECTIONTYPE_VERTICAL},
        {"pad left", {ControllerState::KEY_PAD_LEFT}, {}, UIDIRECTION_PREVIOUS, UIDIRECTIONTYPE_HORIZONTAL},
        {"pad down", {ControllerState::KEY_PAD_DOWN}, {}, UIDIRECTION_NEXT, UIDIRECTIONTYPE_VERTICAL},
        {"pad right", {ControllerState::KEY_PAD_RIGHT}, {}, UIDIRECTION_NEXT, UIDIRECTIONTYPE_HORIZONTAL},
        {"up beats right",
         {ControllerState::KEY_PAD_RIGHT, ControllerState::KEY_PAD_UP},
         {},
         UIDIRECTION_PREVIOUS,
         UIDIRECTIONTYPE_VERTICAL},
        {"pad beats stick",
         {ControllerState::KEY_PAD_LEFT},
         {0.9f, 0},
         UIDIRECTION_PREVIOUS,
         UIDIRECTIONTYPE_HORIZONTAL},
        {"stick right", {}, {0.9f, 0}, UIDIRECTION_NEXT, UIDIRECTIONTYPE_HORIZONTAL},
        {"stick down", {}, {0, 0.9f}, UIDIRECTION_NEXT, UIDIRECTIONTYPE_VERTICAL},
        {"stick up", {}, {0.2f, -0.75f}, UIDIRECTION_PREVIOUS, UIDIRECTIONTYPE_VERTICAL},
        {"stick under threshold", {}, {0.7f, -0.7f}, UIDIRECTION_NONE, UIDIRECTIONTYPE_NONE},
        {"nothing held", {}, {}, UIDIRECTION_NONE, UIDIRECTIONTYPE_NONE},
    };
    NavScreen* screen = addNavScreen("nav");
    addButton(screen, 1);
    connect();
    frames(20);  // a new screen ignores the controller at first
    ASSERT_TRUE(screen->read.empty());
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Keys and stick keep their last values between frames, so both are set anew for each row.
        // A pad key left down from an earlier row would win over the stick in the rows that test
        // the stick alone.
        moga.clearAndroidKeys(-1);
        for (int k : c.heldKeys) VexaMoga::setKeyDownFromAndroid(k, 0);
        VexaMoga::setJoystickValueAndroidStatic(c.stick.x, c.stick.y, 0);
        frames(1);
        ASSERT_FALSE(screen->read.empty());
        EXPECT_EQ(screen->read.back().first, c.direction);
        EXPECT_EQ(screen->read.back().second, c.type);
    }
}

TEST_F(ControllerNavigationTest, AHeldDirectionStepsAtOnceAndThenEveryFourTenthsAfterTheInputDelay) {
    NavScreen* screen = addNavScreen("nav");
    for (int i = 1; i <= 3; ++i) addButton(screen, i, i);
    connect();
    VexaMoga::setKeyDownFromAndroid(ControllerState::KEY_PAD_DOWN, 0);
    // The new screen ignores the controller for twenty frames even though the key is already down.
    // The step comes in the twenty-first, whose frame number is 20 because the count starts at 0.
    frames(20);
    EXPECT_TRUE(screen->steps.empty());
    frames(1);
    ASSERT_EQ(screen->steps.size(), 1u);
    EXPECT_EQ(screen->steps[0], 20u);
    frames(60);
    // With gaps of 25 or 26 frames, the steps after frame 20 fall at 45 or 46 and at 70 to 72. The
    // next would come at 95 or later, and the 60 frames run here end at frame 80, so the total is
    // exactly three.
    ASSERT_EQ(screen->steps.size(), 3u);
    for (size_t i = 1; i < screen->steps.size(); ++i) {
        unsigned long long gap = screen->steps[i] - screen->steps[i - 1];
        // 0.4 s of 1/60 s frames runs out on the 24th frame after a step, give or take rounding.
        EXPECT_GE(gap, 25u);
        EXPECT_LE(gap, 26u);
    }
    // Letting go and pushing again steps at once.
    VexaMoga::setKeyUpFromAndroid(ControllerState::KEY_PAD_DOWN, 0);
    // The screen has to see one frame with the key up, or the release and the new push would look
    // like one long hold. The new push lands on frame 82, well before a repeat could be due at 95,
    // so the extra step can only come from the push.
    frames(1);
    size_t before = screen->steps.size();
    VexaMoga::setKeyDownFromAndroid(ControllerState::KEY_PAD_DOWN, 0);
    frames(1);
    EXPECT_EQ(screen->steps.size(), before + 1);
}

TEST_F(ControllerNavigationTest, WithoutAConnectedControllerNothingMoves) {
    NavScreen* screen = addNavScreen("nav");
    addButton(screen, 1, 1);
    addButton(screen, 2, 2);
    // Keys of no particular device do not make a controller connected.
    VexaMoga::setKeyDownFromAndroid(ControllerState::KEY_PAD_DOWN, -1);
    frames(30);
    EXPECT_FALSE(VexaMoga::isMogaConnectedStatic());
    EXPECT_TRUE(screen->read.empty());
    EXPECT_EQ(screen->getCurrentMogaSelectedButton(), nullptr);
    connect();
    // One frame is enough because the 30 frames above have already used up the input delay, and
    // the key is still down. The buttons were registered with no controller connected, so nothing
    // was selected yet, and the first step lands on button 1, not on button 2.
    frames(1);
    EXPECT_EQ(screen->steps.size(), 1u);
    ASSERT_NE(screen->getCurrentMogaSelectedButton(), nullptr);
    EXPECT_EQ(screen->getCurrentMogaSelectedButton()->getIdentifier(), 1);
}

TEST_F(ControllerNavigationTest, NavigationWrapsAndSkipsButtonsThatCannotBeReached) {
    JournalScreen* screen = addTopmost("screen");
    screen->setMogaButtonsEnabled(true);
    connect();
    // Registered out of index order on purpose.
    VexaButton* b3 = addButton(screen, 3, 3);
    VexaButton* b7 = addButton(screen, 7, 7);
    VexaButton* b5 = addButton(screen, 5, 5);
    struct Case {
        VexaButton* from;
        bool next;
        VexaButton* expected;
    };
    // Order follows the index, not registration: 3, 5, 7 and back to 3. The starting button is set
    // again for each row, so a row does not depend on the one before.
    const Case cases[] = {{b3, true, b5}, {b5, true, b7}, {b7, true, b3}, {b3, false, b7}, {b7, false, b5}};
    for (const Case& c : cases) {
        screen->setActiveMogaButton(c.from, false);
        ASSERT_EQ(screen->getCurrentMogaSelectedButton(), c.from);
        c.next ? screen->mogaGotoNextButton() : screen->mogaGotoPrevButton();
        EXPECT_EQ(screen->getCurrentMogaSelectedButton(), c.expected)
            << "from " << c.from->getIdentifier() << (c.next ? " next" : " previous");
    }

    // A hidden button and one that cannot be pressed are both passed over: next from 3 goes to 7
    // while 5 is hidden, and previous from 7 goes to 3 while 5 is not pressable.
    screen->setActiveMogaButton(b3, false);
    b5->setVisible(false);
    screen->mogaGotoNextButton();
    EXPECT_EQ(screen->getCurrentMogaSelectedButton(), b7);
    b5->setVisible(true);
    b5->setMogaPressableEnabled(false);
    screen->mogaGotoPrevButton();
    EXPECT_EQ(screen->getCurrentMogaSelectedButton(), b3);
    screen->getContentLayer()->setVisible(false);  // nothing is visible through its parents now
    // Both other buttons are now out of reach, 5 for two reasons, and the search has to end
    // without a candidate. It then keeps the current selection instead of clearing it or looping
    // on.
    screen->mogaGotoNextButton();
    EXPECT_EQ(screen->getCurrentMogaSelectedButton(), b3);
}

TEST_F(ControllerNavigationTest, RegisteringASecondButtonWithTheSameIndexMovesItToTheNextFreeIndex) {
    JournalScreen* screen = addTopmost("screen");
    VexaButton* a = addButton(screen, 1, 5);
    // The first to ask keeps its index. This one finds 5 taken and gets 6; the next finds 5 and 6
    // taken and gets 7.
    VexaButton* b = addButton(screen, 2, 5);
    VexaButton* c = addButton(screen, 3, 5);
    EXPECT_EQ(a->getMogaIndex(), 5);
    EXPECT_EQ(b->getMogaIndex(), 6);
    EXPECT_EQ(c->getMogaIndex(), 7);
    // An index left to follow the z-order is moved the same way.
    VexaButton* d = addButton(screen, 4, VexaButton::MOGA_INDEX_FOLLOWS_ZORDER, 6);
    // Its z-order of 6 is the index it asks for. 6 and 7 are taken by the second and third
    // buttons, so it ends at 8.
    EXPECT_EQ(d->getMogaIndex(), 8);
    EXPECT_EQ(screen->getMogaButtons().size(), 4u);
}

TEST_F(ControllerNavigationTest, AConfirmPressPressesTheSelectedButtonThenPressesWaitTwentyFrames) {
    NavScreen* screen = addNavScreen("nav");
    // The controller has to be connected before the button is registered for the button to be
    // selected at once; in the test without a controller, the same registration selects nothing.
    connect();
    VexaButton* b = addButton(screen, 11, 1);
    EXPECT_EQ(screen->getCurrentMogaSelectedButton(), b);  // the first registered button is selected
    frames(20);
    journal.clear();

    VexaMoga::setKeyDownFromAndroid(ControllerState::KEY_A, 0);
    frames(1);
    EXPECT_EQ(journal, (Journal{"nav:button 11"}));
    // The press and its release both happen within the one frame, so the button is not left held
    // down.
    EXPECT_FALSE(b->isPressed());

    // This key goes down during the wait that follows the first press. It is kept and not lost:
    // nothing happens for twenty frames, and the twenty-first presses the button a second time.
    VexaMoga::setKeyDownFromAndroid(ControllerState::KEY_X, 0);
    frames(20);
    EXPECT_EQ(countOf(journal, "nav:button 11"), 1);
    frames(1);
    EXPECT_EQ(countOf(journal, "nav:button 11"), 2);
    frames(5);
    EXPECT_EQ(countOf(journal, "nav:button 11"), 2);  // each press is consumed
}

TEST_F(ControllerNavigationTest, BackButtonsOfTheControllerActAsTheBackKey) {
    JournalScreen* menu = addTopmost("menu");
    NavScreen* dialog = new NavScreen("dialog", &journal);
    dialog->setMogaButtonsEnabled(true);
    // The dialog is a child of the menu, so both are open when the key arrives. Only the dialog
    // may take it: it closes, the menu is told, and the menu gets no back event of its own.
    menu->addChildScreen(dialog);
    connect();
    addButton(dialog, 1);
    frames(20);
    VexaMoga::setKeyDownFromAndroid(ControllerState::KEY_B, 0);
    frames(1);
    EXPECT_TRUE(contains(journal, "dialog:back"));
    EXPECT_TRUE(contains(journal, "menu:childClosed dialog alive"));
    EXPECT_FALSE(contains(journal, "menu:back"));
    // No key-up was sent, so reading the key as up shows that the back press was consumed.
    // Otherwise the menu could act on the same press once the dialog is gone.
    EXPECT_EQ(moga.getKeyCode(ControllerState::KEY_B, false, -1), ControllerState::KEY_UP);
}

TEST_F(ControllerNavigationTest, RemovingTheSelectedButtonSelectsThePreviousOne) {
    JournalScreen* screen = addTopmost("screen");
    screen->setMogaButtonsEnabled(true);
    connect();
    addButton(screen, 1, 1);
    addButton(screen, 2, 2);
    VexaButton* b3 = addButton(screen, 3, 3);
    screen->setActiveMogaButton(b3, false);
    // The selection must not be left pointing at a button that is gone. It falls back to the next
    // lower index, here 2, and that button is marked as selected too.
    b3->removeFromParent();  // cleanup unregisters it
    EXPECT_EQ(screen->getMogaButtons().size(), 2u);
    ASSERT_NE(screen->getCurrentMogaSelectedButton(), nullptr);
    EXPECT_EQ(screen->getCurrentMogaSelectedButton()->getIdentifier(), 2);
    EXPECT_TRUE(screen->getCurrentMogaSelectedButton()->isMogaSelected());

    screen->clearAllMogaButtons();
    EXPECT_TRUE(screen->getMogaButtons().empty());
    EXPECT_EQ(screen->getCurrentMogaSelectedButton(), nullptr);
    // The count in the log line is taken before the list is emptied, hence 2 and not 0.
    EXPECT_EQ(logLines.back(), "before clear: 2");
}

TEST_F(ControllerNavigationTest, ADialogHidesTheSelectionAndClosingItShowsItAgainAfterADelay) {
    NavScreen* menu = addNavScreen("menu");
    connect();
    VexaButton* b = addButton(menu, 1, 1);
    addButton(menu, 2, 2);
    frames(20);
    ASSERT_TRUE(b->isMogaSelected());
    JournalScreen* dialog = openDialog(menu, "dialog");
    EXPECT_FALSE(b->isMogaSelected());
    dialog->closeScreen();
    // The marker is back as soon as the dialog closes; only the listening is delayed.
    EXPECT_TRUE(b->isMogaSelected());

    // The screen waits twenty frames before it listens to the controller again.
    VexaMoga::setKeyDownFromAndroid(ControllerState::KEY_PAD_DOWN, 0);
    // Taken after the dialog has closed, so the growth of read below counts only frames in which
    // the menu listens again.
    size_t readBefore = menu->read.size();
    frames(20);
    EXPECT_EQ(menu->read.size(), readBefore);
    frames(1);
    EXPECT_EQ(menu->read.size(), readBefore + 1);
}

TEST_F(ControllerNavigationTest, TheSelectionMarkerRaisesTheButtonOnceAndRestoresItsZOrder) {
    JournalScreen* screen = addTopmost("screen");
    VexaButton* b = addButton(screen, 1, VexaButton::MOGA_INDEX_FOLLOWS_ZORDER, 3);
    auto markers = [&] {
        return std::count_if(b->getChildren().begin(), b->getChildren().end(),
                             [](engine::Node* n) { return n->getTag() == VexaButton::MOGA_MARKER_TAG; });
    };
    b->setMogaSelected_FOR_VEXASCREENBASE(true, VexaScreenBase::MOGA_SELECTED_Z_ORDER);
    // The second call must change nothing. If it added a marker there would be two, and if it
    // saved the z-order again it would save the raised 500, and deselecting could not bring back
    // 3.
    b->setMogaSelected_FOR_VEXASCREENBASE(true, VexaScreenBase::MOGA_SELECTED_Z_ORDER);
    EXPECT_EQ(markers(), 1);
    EXPECT_EQ(b->getZOrder(), 500);
    EXPECT_EQ(b->getMogaIndex(), 3);  // the index still follows the z-order it had
    EXPECT_TRUE(b->isMogaSelected());

    b->setMogaSelected_FOR_VEXASCREENBASE(false, VexaScreenBase::MOGA_SELECTED_Z_ORDER);
    EXPECT_EQ(markers(), 0);
    EXPECT_EQ(b->getZOrder(), 3);
    EXPECT_FALSE(b->isMogaSelected());

    // With automatic ordering off, selecting still adds the marker but leaves the z-order alone.
    b->setUseAutomaticSelectionZordering(false);
    b->setMogaSelected_FOR_VEXASCREENBASE(true, VexaScreenBase::MOGA_SELECTED_Z_ORDER);
    EXPECT_EQ(b->getZOrder(), 3);
    EXPECT_EQ(markers(), 1);
}

TEST_F(ControllerNavigationTest, TouchedButtonIsTheLastWhoseAreaHoldsTheTouch) {
    JournalScreen* screen = addTopmost("screen");
    VexaButton* a = addButton(screen, 1);  // centred at (350, 300), 100 x 50
    VexaButton* b = addButton(screen, 2);  // centred at (500, 300)
    engine::Touch onA(1, {360, 310});
    // The first button covers x 300 to 400 and the second 450 to 550, so x = 425 lies in the gap
    // and hits neither until the paddings widen them.
    engine::Touch between(2, {425, 300});
    EXPECT_EQ(screen->getTouchedMogaButtonOrNull(&onA), a);
    EXPECT_EQ(screen->getTouchedMogaButtonOrNull(&between), nullptr);
    b->setTouchPaddings(30, 0, 0, 0);  // reaches left to x = 420
    a->setTouchPaddings(0, 0, 30, 0);  // reaches right to x = 430
    // Both widened areas now hold x = 425. The screen goes through its buttons in the order they
    // were registered and the last match wins, so b is returned; the list below has the order
    // reversed and gives a.
    EXPECT_EQ(screen->getTouchedMogaButtonOrNull(&between), b);
    EXPECT_EQ(VexaScreenBase::getTouchedButtonOrNull(&between, {b, a}), a);
}
