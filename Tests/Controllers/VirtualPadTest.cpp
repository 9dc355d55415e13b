// SDL's virtual game controller through the desktop host's own forwarder: the triggers and
// shoulder buttons hold the gas and brake touches on the halves of the window, and the same
// events reach the controller module as the Java side would forward them.
#include <SDL.h>

#include <map>

#include "ControllerTestSupport.h"
#include "DesktopHost.h"
#include "Director.h"
#include "Layer.h"

using namespace controllertest;

namespace {

// Every touch that reaches the layer, and which are down now (in scene points).
class TouchRecordingLayer : public engine::Layer {
public:
    void touchesBegan(const engine::TouchSet& touches, engine::Event*) override {
        for (engine::Touch* t : touches) {
            down[t->getID()] = t->getLocation();
            ++begins;
        }
    }
    void touchesEnded(const engine::TouchSet& touches, engine::Event*) override {
        for (engine::Touch* t : touches) down.erase(t->getID());
    }
    std::map<int, engine::Vec2> down;
    int begins = 0;
};

constexpr float kWidth = 1280.f;
constexpr float kHeight = 720.f;

class VirtualPadTest : public CaptureFixture {
protected:
    void SetUp() override {
        CaptureFixture::SetUp();
        std::string error;
        if (!pad.start(error)) GTEST_SKIP() << error;
        ASSERT_TRUE(pad.attach(error)) << error;
        pump();

        engine::Director& d = engine::Director::getInstance();
        d.reset();
        d.setRenderer(nullptr);
        d.setWinSize({kWidth, kHeight});
        engine::Scene* scene = engine::Scene::create();
        layer = engine::createAutoreleased<TouchRecordingLayer>();
        layer->setTouchEnabled(true);
        scene->addChild(layer);
        d.runWithScene(scene);
        frames(1);
    }

    void TearDown() override {
        engine::Director::getInstance().reset();
        CaptureFixture::TearDown();
    }

    void setAxis(SDL_GameControllerAxis axis, Sint16 value) { ASSERT_TRUE(pad.setAxis(axis, value)) << SDL_GetError(); }
    void setButton(SDL_GameControllerButton button, bool down) {
        ASSERT_TRUE(pad.setButton(button, down)) << SDL_GetError();
    }

    // SDL's queue into the host's forwarder as its event loop does, then a frame.
    void pump() {
        pad.pump(host.controllers());
        if (engine::Director::getInstance().getRunningScene()) frames(1);
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance().drawFrame(1 / 60.f);
    }

    // The one touch down now, on the right half (gas) or the left half (brake).
    bool holdsOnly(HeldTouch pedal) const {
        if (layer->down.size() != 1) return false;
        const auto& [id, at] = *layer->down.begin();
        const bool right = at.x > kWidth / 2;
        return id == KeyTouchMapper::touchId(pedal) && right == (pedal == HeldTouch::Gas);
    }

    VirtualPad pad;
    TouchRecordingLayer* layer = nullptr;
    DesktopHost host;  // not opened: its window is not needed, its input path is
    TestMoga moga;
};

}  // namespace

TEST_F(VirtualPadTest, TriggersHoldTheGasAndBrakeTouchesWhileTheyArePulled) {
    EXPECT_TRUE(layer->down.empty());
    setAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    pump();
    EXPECT_TRUE(holdsOnly(HeldTouch::Gas));
    EXPECT_TRUE(moga.buttonR2(false, -1));
    EXPECT_TRUE(moga.isConnected());
    frames(30);
    EXPECT_TRUE(holdsOnly(HeldTouch::Gas)) << "held for as long as the trigger is";
    setAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    pump();
    EXPECT_TRUE(layer->down.empty());
    EXPECT_FALSE(moga.buttonR2(false, -1));

    setAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    pump();
    EXPECT_TRUE(holdsOnly(HeldTouch::Brake));
    EXPECT_TRUE(moga.buttonL2(false, -1));
    setAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
    pump();
    EXPECT_TRUE(layer->down.empty());
    EXPECT_EQ(layer->begins, 2);
}

TEST_F(VirtualPadTest, ShoulderButtonsHoldThePedalsTooAndShareThemWithTheTriggers) {
    setButton(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
    pump();
    EXPECT_TRUE(holdsOnly(HeldTouch::Brake));
    EXPECT_TRUE(moga.buttonL1(false, -1));
    setButton(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false);
    pump();
    EXPECT_TRUE(layer->down.empty());

    setButton(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    pump();
    setAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    pump();
    setButton(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
    pump();
    EXPECT_TRUE(holdsOnly(HeldTouch::Gas)) << "the trigger still holds it";
    EXPECT_FALSE(moga.buttonR1(false, -1));
    setAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    pump();
    EXPECT_TRUE(layer->down.empty());
    EXPECT_EQ(layer->begins, 2) << "one touch from the first hold to the last release";
}
