// A game controller playing the real game through the desktop host's own input path: SDL's
// virtual pad, the host's forwarder, its held pedal touches and the controller module. The
// triggers drive a run of level 1, and the pad steers and presses the pause menu once the menu
// turns controller navigation on (no screen of the game does by itself).
#include "ControllerTestSupport.h"
#include "DesktopHost.h"
#include "JniHelper.h"
#include "PauseMenu.h"
#include "Run/RunTestSupport.h"
#include "VexaButton.h"

namespace {

class PadPlaysTheGameTest : public runtest::RunFixture {
protected:
    void SetUp() override {
        std::string error;
        if (!pad.start(error)) GTEST_SKIP() << error;
        ASSERT_TRUE(pad.attach(error)) << error;
        JniHelper::setMainThread();
        RunFixture::SetUp();
        moga = std::make_unique<controllertest::TestMoga>();
        pump();
    }
    void TearDown() override {
        RunFixture::TearDown();
        moga.reset();
    }

    // SDL's queue into the host's forwarder as its event loop does, then a frame.
    void pump() {
        pad.pump(host.controllers());
        frames(1);
    }
    void pull(SDL_GameControllerAxis trigger, bool pulled) {
        ASSERT_TRUE(pad.setAxis(trigger, pulled ? 32767 : -32768)) << SDL_GetError();
        pump();
    }
    // A press and release of a pad button, with time for the screen to see each.
    void tap(SDL_GameControllerButton button) {
        ASSERT_TRUE(pad.setButton(button, true)) << SDL_GetError();
        pump();
        frames(2);
        ASSERT_TRUE(pad.setButton(button, false)) << SDL_GetError();
        pump();
        frames(30);
    }
    static float carX(GameUI* ui) { return ui->getWorld()->getCar()->getPosition().x; }

    controllertest::VirtualPad pad;
    DesktopHost host;  // not opened: its window is not needed, its input path is
    std::unique_ptr<controllertest::TestMoga> moga;
};

}  // namespace

TEST_F(PadPlaysTheGameTest, TheRightTriggerDrivesTheCarForwardAndTheLeftOneBrakes) {
    GameUI* ui = openRun(1);
    GameWorld* world = ui->getWorld();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(world->getCar(), nullptr);
    // The car drops onto the track and comes to rest; this far it gets without any pedal.
    frames(120);
    const float restX = carX(ui);
    frames(120);
    const float idle = carX(ui) - restX;

    pull(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, true);
    EXPECT_TRUE(world->isGasPressed());
    EXPECT_FALSE(world->isBrakePressed());
    const float gasX = carX(ui);
    frames(120);
    EXPECT_TRUE(world->isGasPressed()) << "held for as long as the trigger is";
    const float driven = carX(ui) - gasX;
    // Points per metre at 720 lines: 32 design units times 2.25.
    const float metre = 32.f * 2.25f;
    EXPECT_GT(driven, idle + 2.f * metre) << "idle " << idle << ", with gas " << driven;

    pull(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, false);
    EXPECT_FALSE(world->isGasPressed());
    pull(SDL_CONTROLLER_AXIS_TRIGGERLEFT, true);
    EXPECT_TRUE(world->isBrakePressed());
    EXPECT_FALSE(world->isGasPressed());
    pull(SDL_CONTROLLER_AXIS_TRIGGERLEFT, false);
    EXPECT_FALSE(world->isBrakePressed());
    EXPECT_FALSE(world->isGameOver());
}

TEST_F(PadPlaysTheGameTest, ThePadStepsThroughThePauseMenuAndItsAButtonResumesTheRun) {
    GameUI* ui = openRun(1);
    GameWorld* world = ui->getWorld();
    frames(30);
    engine::Director::getInstance().handleBackKey();
    auto* menu = dynamic_cast<PauseMenu*>(ui->getChildScreen());
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(world->isPaused());
    menu->setMogaButtonsEnabled(true);
    frames(30);

    // Down steps through the buttons in the order the menu made them: the two switches, then play.
    std::vector<int> selected;
    for (int i = 0; i < 3; ++i) {
        tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        VexaButton* b = menu->getCurrentMogaSelectedButton();
        selected.push_back(b ? b->getIdentifier() : 0);
    }
    EXPECT_EQ(selected, (std::vector<int>{PauseMenu::MUSIC_TOGGLE_ID, PauseMenu::SOUND_TOGGLE_ID,
                                          PauseMenu::PLAY_BUTTON_ID}));
    EXPECT_TRUE(world->isPaused()) << "stepping presses nothing";
    EXPECT_EQ(ui->getChildScreen(), menu);

    tap(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(ui->getChildScreen(), nullptr) << "play closed the menu";
    EXPECT_FALSE(world->isPaused());
    // And the run goes on under the triggers.
    pull(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, true);
    EXPECT_TRUE(world->isGasPressed());
    pull(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, false);
}
