// A recorded controller session played through the desktop host's forwarder into the controller
// module, moving between and pressing buttons made by the layout factory.
#include "ControllerForwarder.h"
#include "Layout/LayoutTestSupport.h"
#include "moga/VexaMoga.h"

using namespace layouttest;

namespace {

// One SDL controller event of the recording, delivered before the given frame runs.
struct Recorded {
    int frame;
    enum Kind { Down, Up, Axis } kind;
    int control;  // SDL button or axis
    int16_t value;
};

class ForwardedNavigationTest : public LayoutFixture {
protected:
    void SetUp() override {
        LayoutFixture::SetUp();
        JniHelper::setMainThread();
        pads.setSink(&ControllerForwarder::deliverToGame);
        menu = addTopmost("menu");
        dialog = makeScreen("dialog");
        dialog->setMogaButtonsEnabled(true);
        menu->addChildScreen(dialog);
        keepDialog = dialog;  // it is read after the controller's back key has closed it
        for (int id = 1; id <= 3; ++id)
            VUU::addVexaButton(dialog->getContentLayer(), "icon.png", nullptr, dialog, id,
                               VexaLayout({0.2f * id, 0.5f}, LAYOUT_CENTER, {0.1f, 0.1f}, false), 1);
        journal.clear();
    }

    int selectedId() const {
        VexaButton* b = dialog->getCurrentMogaSelectedButton();
        return b ? b->getIdentifier() : -1;
    }

    // Plays the recording frame by frame; the selection after each frame where it changed.
    std::vector<int> play(const std::vector<Recorded>& events, int lastFrame) {
        std::vector<int> selections;
        int last = selectedId();
        size_t next = 0;
        for (int f = 0; f <= lastFrame; ++f) {
            for (; next < events.size() && events[next].frame == f; ++next) {
                const Recorded& r = events[next];
                SDL_Event e{};
                if (r.kind == Recorded::Axis) {
                    e.type = SDL_CONTROLLERAXISMOTION;
                    e.caxis.which = kPad;
                    e.caxis.axis = static_cast<Uint8>(r.control);
                    e.caxis.value = r.value;
                } else {
                    e.type = r.kind == Recorded::Down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
                    e.cbutton.which = kPad;
                    e.cbutton.button = static_cast<Uint8>(r.control);
                }
                EXPECT_TRUE(pads.handleEvent(e, false));
            }
            frames(1);
            if (selectedId() != last) {
                last = selectedId();
                selections.push_back(last);
            }
        }
        return selections;
    }

    static constexpr int kPad = 0;  // the first controller SDL opens
    uitest::TestMoga moga;
    ControllerForwarder pads{nullptr};
    uitest::JournalScreen* menu = nullptr;
    uitest::JournalScreen* dialog = nullptr;
    engine::RefPtr<uitest::JournalScreen> keepDialog;
};

}  // namespace

TEST_F(ForwardedNavigationTest, ARecordedSessionStepsPressesAndGoesBack) {
    // Registered before any controller spoke, so nothing is selected yet.
    ASSERT_EQ(dialog->getMogaButtons().size(), 3u);
    EXPECT_EQ(selectedId(), -1);
    const std::vector<Recorded> session = {
        {0, Recorded::Axis, SDL_CONTROLLER_AXIS_LEFTX, 3000},  // a resting stick: connected, no direction
        {25, Recorded::Down, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0},
        {27, Recorded::Up, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0},
        {30, Recorded::Down, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0},
        {32, Recorded::Up, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0},
        {35, Recorded::Axis, SDL_CONTROLLER_AXIS_LEFTX, 32767},
        {38, Recorded::Axis, SDL_CONTROLLER_AXIS_LEFTX, 0},
        {40, Recorded::Down, SDL_CONTROLLER_BUTTON_A, 0},
        {42, Recorded::Up, SDL_CONTROLLER_BUTTON_A, 0},
        {45, Recorded::Down, SDL_CONTROLLER_BUTTON_A, 0},  // inside the cooldown after a press
        {47, Recorded::Up, SDL_CONTROLLER_BUTTON_A, 0},
        {50, Recorded::Axis, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767},  // a pedal, not a press
        {55, Recorded::Axis, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0},
        {70, Recorded::Down, SDL_CONTROLLER_BUTTON_DPAD_UP, 0},
        {72, Recorded::Up, SDL_CONTROLLER_BUTTON_DPAD_UP, 0},
        {75, Recorded::Down, SDL_CONTROLLER_BUTTON_B, 0},
        {77, Recorded::Up, SDL_CONTROLLER_BUTTON_B, 0},
    };
    const std::vector<int> selections = play(session, 90);
    EXPECT_EQ(selections, (std::vector<int>{1, 2, 3, 2}));
    EXPECT_EQ(uitest::countOf(journal, "dialog:button 3"), 1);
    EXPECT_EQ(uitest::countOf(journal, "dialog:button 2"), 0);
    EXPECT_TRUE(uitest::contains(journal, "dialog:back"));
    EXPECT_TRUE(uitest::contains(journal, "menu:childClosed dialog alive"));
    EXPECT_FALSE(uitest::contains(journal, "menu:back"));
    EXPECT_EQ(moga.getLastKeyDeviceId(false), -1);
    EXPECT_EQ(moga.getAxisVEXAX(-1), 0.f);
}

TEST_F(ForwardedNavigationTest, NothingIsHeardWhileTheGameIsInTheBackground) {
    frames(20);
    SDL_Event down{};
    down.type = SDL_CONTROLLERBUTTONDOWN;
    down.cbutton.which = kPad;
    down.cbutton.button = SDL_CONTROLLER_BUTTON_DPAD_DOWN;
    EXPECT_TRUE(pads.handleEvent(down, true));
    frames(5);
    EXPECT_FALSE(VexaMoga::isMogaConnectedStatic());
    EXPECT_EQ(selectedId(), -1);

    // A button held when the game leaves is let go of, so it is not pressed on coming back.
    down.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    EXPECT_TRUE(pads.handleEvent(down, false));
    EXPECT_TRUE(moga.buttonA(false, -1));
    pads.releaseAll();
    EXPECT_FALSE(moga.buttonA(false, -1));
    SDL_Event other{};
    other.type = SDL_KEYDOWN;
    EXPECT_FALSE(pads.handleEvent(other, false));
}
