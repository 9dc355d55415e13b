// Controller navigation over buttons made by the factory, which register themselves with their
// screen: wrapping, the repeat of a held direction, the input delays, free indices and cleanup.
#include "LayoutTestSupport.h"
#include "moga/ControllerState.h"
#include "moga/VexaMoga.h"

using namespace layouttest;

namespace {

class NavigationTest : public LayoutFixture {
protected:
    void SetUp() override {
        LayoutFixture::SetUp();
        menu = addTopmost("menu");
        menu->setMogaButtonsEnabled(true);
        VexaMoga::setJoystickValueAndroidStatic(0.f, 0.f, 0);  // a real device is connected
        journal.clear();
    }

    // Buttons side by side along the bottom of the screen, all at z-order z.
    VexaButton* addButton(int id, int z = 1) {
        return VUU::addVexaButton(
            menu->getContentLayer(), "icon.png", nullptr, menu, id,
            VexaLayout({0.1f * static_cast<float>(id), 0.2f}, LAYOUT_CENTER, {0.05f, 0.05f}, false), z);
    }

    int selectedId() const {
        VexaButton* b = menu->getCurrentMogaSelectedButton();
        return b ? b->getIdentifier() : -1;
    }

    // One push of a d-pad key: held for a frame, then let go for a frame.
    void push(int key) {
        VexaMoga::setKeyDownFromAndroid(key, 0);
        frames(1);
        VexaMoga::setKeyUpFromAndroid(key, 0);
        frames(1);
    }

    uitest::TestMoga moga;
    uitest::JournalScreen* menu = nullptr;
};

}  // namespace

TEST_F(NavigationTest, FactoryButtonsRegisterAndTheFirstIsSelected) {
    VexaButton* a = addButton(1);
    VexaButton* b = addButton(2);
    ASSERT_EQ(menu->getMogaButtons().size(), 2u);
    EXPECT_EQ(menu->getMogaButtons()[0], a);
    EXPECT_EQ(menu->getMogaButtons()[1], b);
    EXPECT_EQ(menu->getCurrentMogaSelectedButton(), a);
    EXPECT_TRUE(a->isMogaSelected());
    EXPECT_FALSE(b->isMogaSelected());
}

TEST_F(NavigationTest, NavigationWrapsAroundBothWays) {
    for (int id = 1; id <= 3; ++id) addButton(id);
    frames(20);  // the new screen's input delay
    std::vector<int> visited{selectedId()};
    for (int i = 0; i < 3; ++i) {
        push(ControllerState::KEY_PAD_DOWN);
        visited.push_back(selectedId());
    }
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 3, 1}));
    visited = {selectedId()};
    for (int i = 0; i < 3; ++i) {
        push(ControllerState::KEY_PAD_UP);
        visited.push_back(selectedId());
    }
    EXPECT_EQ(visited, (std::vector<int>{1, 3, 2, 1}));
    // Only the selected button shows its marker.
    for (VexaButton* b : menu->getMogaButtons()) EXPECT_EQ(b->isMogaSelected(), b->getIdentifier() == 1);
}

TEST_F(NavigationTest, AHeldDirectionStepsAtOnceAndThenEveryFourTenthsOfASecond) {
    for (int id = 1; id <= 3; ++id) addButton(id);
    VexaMoga::setKeyDownFromAndroid(ControllerState::KEY_PAD_RIGHT, 0);
    std::vector<int> stepFrames;
    int last = selectedId();
    for (int f = 1; f <= 100; ++f) {
        frames(1);
        if (selectedId() != last) {
            stepFrames.push_back(f);
            last = selectedId();
        }
    }
    // Nothing for the first 20 frames, a step at once after, then one per 0.4 s.
    ASSERT_GE(stepFrames.size(), 3u);
    EXPECT_EQ(stepFrames[0], 21);
    for (size_t i = 1; i < stepFrames.size(); ++i) {
        int gap = stepFrames[i] - stepFrames[i - 1];
        EXPECT_GE(gap, 24);
        EXPECT_LE(gap, 26);
    }
}

TEST_F(NavigationTest, PressesWaitTwentyFramesOnANewScreenAndAfterEachConfirm) {
    audiotest::RecordingAudioEngine* platform = useRecordingAudio();
    VUU::setDefaultButtonSound(SOUND_CLANK2);
    uitest::JournalScreen* dialog = makeScreen("dialog");
    dialog->setMogaButtonsEnabled(true);
    menu->addChildScreen(dialog);
    VexaButton* b = VUU::addVexaButton(dialog->getContentLayer(), "icon.png", nullptr, dialog, 9, LAYOUT_DEFAULT, 1);
    ASSERT_EQ(dialog->getCurrentMogaSelectedButton(), b);

    auto pressesOf9 = [&] { return uitest::countOf(journal, "dialog:button 9"); };
    VexaMoga::setKeyDownFromAndroid(ControllerState::KEY_A, 0);
    frames(20);
    EXPECT_EQ(pressesOf9(), 0);  // a new screen ignores the controller at first
    frames(1);
    EXPECT_EQ(pressesOf9(), 1);
    frames(2);
    EXPECT_EQ(platform->callsOf("playEffect").size(), 1u);  // the press clicks like a touch

    VexaMoga::setKeyDownFromAndroid(ControllerState::KEY_A, 0);
    frames(18);
    EXPECT_EQ(pressesOf9(), 1);  // still cooling down, twenty frames after the press
    frames(1);
    EXPECT_EQ(pressesOf9(), 2);
}

TEST_F(NavigationTest, AButtonRegisteredWithATakenIndexMovesToTheNextFreeOne) {
    VexaButton* a = addButton(1, 4);
    VexaButton* b = addButton(2, 4);
    VexaButton* c = addButton(3, 5);
    EXPECT_EQ(a->getMogaIndex(), 4);  // follows its z-order
    EXPECT_EQ(b->getMogaIndex(), 5);
    EXPECT_EQ(c->getMogaIndex(), 6);

    VexaButton* late = VexaButton::create("icon.png", nullptr, 100, 100, menu, 4);
    menu->addContentChild(late, 1);
    late->setMogaIndex(4);
    menu->addButtonForMoga(late);
    EXPECT_EQ(late->getMogaIndex(), 7);
    EXPECT_EQ(menu->getMogaButtons().size(), 4u);
}

TEST_F(NavigationTest, ACleanedUpButtonLeavesTheListUnlessItsScreenIsClosing) {
    addButton(1);
    VexaButton* b2 = addButton(2);
    VexaButton* b3 = addButton(3);
    menu->setActiveMogaButton(b3, false);
    b3->removeFromParent();
    ASSERT_EQ(menu->getMogaButtons().size(), 2u);
    EXPECT_EQ(selectedId(), 2);  // the previous one takes over the selection
    EXPECT_TRUE(b2->isMogaSelected());
    b2->removeFromParent();
    ASSERT_EQ(menu->getMogaButtons().size(), 1u);
    EXPECT_EQ(selectedId(), 1);

    uitest::JournalScreen* dialog = openDialog(menu, "dialog");
    addButton(5);
    VUU::addVexaButton(dialog->getContentLayer(), "icon.png", nullptr, dialog, 6, LAYOUT_DEFAULT, 1);
    VUU::addVexaButton(dialog->getContentLayer(), "icon.png", nullptr, dialog, 7, LAYOUT_DEFAULT, 1);
    engine::RefPtr<uitest::JournalScreen> keep(dialog);
    dialog->closeScreen();
    EXPECT_EQ(dialog->getMogaButtons().size(), 2u);  // a closing screen keeps its list
    EXPECT_EQ(menu->getMogaButtons().size(), 2u);
}
