// Keys and controller pedals turned into the game's own touches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControllerForwarder.h"
#include "DesktopHost.h"
#include "KeyTouchMapper.h"
#include "WindowFit.h"

namespace {

// One call on the sink. id stays -1 for back and screenshot, which belong to no touch.
struct Recorded {
    std::string what;  // "begin", "end", "back", "shot"
    int id = -1;
    engine::Vec2 at;
};

// Writes the four kinds of call into one list, so a test can check their order across kinds as
// well as their number.
class RecordingSink : public KeyTouchSink {
public:
    std::vector<Recorded> events;
    void touchBegin(int id, const engine::Vec2& p) override { events.push_back({"begin", id, p}); }
    void touchEnd(int id, const engine::Vec2& p) override { events.push_back({"end", id, p}); }
    void backKey() override { events.push_back({"back", -1, {}}); }
    void screenshotKey() override { events.push_back({"shot", -1, {}}); }
};

class KeyTouchMapperTest : public ::testing::Test {
protected:
    // In a window of 1280 by 720 the halves meet at x = 640 and their centres are at x = 320 and x
    // = 960, the numbers the tests below rely on.
    KeyTouchMapperTest() : mapper(sink) { mapper.setWindowSize({1280, 720}); }
    // Must stay declared before mapper: members are built in this order and mapper's constructor
    // is given the sink.
    RecordingSink sink;
    KeyTouchMapper mapper;
};

// A script's key name and a real key press have to arrive at the same HostKey, or a recorded
// script would drive the game differently from the keyboard. hostKeyName closes the circle by
// giving back the lower-case name.
TEST(HostKeyNames, ScriptNamesAndSdlKeysMeanTheSameKeys) {
    struct Case {
        const char* name;
        SDL_Keycode sdl;
        HostKey key;
    };
    const Case cases[] = {
        {"right", SDLK_RIGHT, HostKey::Right},
        {"left", SDLK_LEFT, HostKey::Left},
        {"d", SDLK_d, HostKey::D},
        {"a", SDLK_a, HostKey::A},
        {"space", SDLK_SPACE, HostKey::Space},
        {"n", SDLK_n, HostKey::N},
        {"escape", SDLK_ESCAPE, HostKey::Escape},
        {"backspace", SDLK_BACKSPACE, HostKey::Backspace},
        {"f12", SDLK_F12, HostKey::F12},
    };
    for (const Case& c : cases) {
        HostKey fromName{}, fromSdl{};
        ASSERT_TRUE(hostKeyFromName(c.name, fromName)) << c.name;
        ASSERT_TRUE(hostKeyFromSdl(c.sdl, fromSdl)) << c.name;
        EXPECT_EQ(fromName, c.key) << c.name;
        EXPECT_EQ(fromSdl, c.key) << c.name;
        EXPECT_STREQ(hostKeyName(c.key), c.name);
    }
    HostKey k;
    // Names are matched without regard to case.
    EXPECT_TRUE(hostKeyFromName("F12", k));
    EXPECT_EQ(k, HostKey::F12);
    // "rightt" and "f1" show that the whole name has to match: neither a longer word nor the start
    // of "f12" will do.
    for (const char* bad : {"", "up", "enter", "rightt", "f1"}) EXPECT_FALSE(hostKeyFromName(bad, k)) << bad;
    // Real SDL keys that the host has no use for are refused rather than mapped to something near.
    EXPECT_FALSE(hostKeyFromSdl(SDLK_UP, k));
    EXPECT_FALSE(hostKeyFromSdl(SDLK_w, k));
}

TEST_F(KeyTouchMapperTest, EachPedalKeyHoldsItsTouchInItsHalf) {
    struct Case {
        HostKey key;
        HeldTouch touch;
        float x, y;  // window coordinates, origin top-left
    };
    // The pedal points are the centres of the window's halves: 1280 * 3/4 = 960 for gas, 1280 / 4
    // = 320 for brake, both at 720 / 2 = 360. The nitro point is given from the bottom, so its y
    // is turned over: 0.92 * 1280 = 1177.6 and (1 - 0.355) * 720 = 464.4.
    const Case cases[] = {
        {HostKey::Right, HeldTouch::Gas, 960, 360},
        {HostKey::D, HeldTouch::Gas, 960, 360},
        {HostKey::Left, HeldTouch::Brake, 320, 360},
        {HostKey::A, HeldTouch::Brake, 320, 360},
        // Default nitro point (0.92, 0.355) from the bottom-left: the HUD's nitro button.
        {HostKey::Space, HeldTouch::Nitro, 0.92f * 1280, (1 - 0.355f) * 720},
        {HostKey::N, HeldTouch::Nitro, 0.92f * 1280, (1 - 0.355f) * 720},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hostKeyName(c.key));
        // Sink and mapper are shared by all the cases, so each case has to start with an empty
        // list and leave nothing held.
        sink.events.clear();
        mapper.keyDown(c.key);
        mapper.keyDown(c.key);  // auto-repeat
        EXPECT_TRUE(mapper.isHeld(c.touch));
        mapper.keyUp(c.key);
        EXPECT_FALSE(mapper.isHeld(c.touch));
        // Exactly one begin and one end: the repeated keyDown above must not add a second begin.
        // This is an ASSERT because the next lines index the list.
        ASSERT_EQ(sink.events.size(), 2u);
        EXPECT_EQ(sink.events[0].what, "begin");
        EXPECT_EQ(sink.events[1].what, "end");
        for (const Recorded& r : sink.events) {
            // The end must carry the id and the point of its begin, or the game could not pair the
            // two.
            EXPECT_EQ(r.id, KeyTouchMapper::touchId(c.touch));
            EXPECT_NEAR(r.at.x, c.x, 0.01f);
            EXPECT_NEAR(r.at.y, c.y, 0.01f);
        }
    }
    // The held touches sit above every id the mouse, fingers and scripts use.
    EXPECT_GE(KeyTouchMapper::touchId(HeldTouch::Gas), KeyTouchMapper::kFirstHeldTouchId);
    EXPECT_NE(KeyTouchMapper::touchId(HeldTouch::Gas), KeyTouchMapper::touchId(HeldTouch::Nitro));
}

// A touch is held by keys, not by presses of the pedal: it begins with the first holder and ends
// when the last one lets go. Here Right begins it, D joins silently, Right's release changes
// nothing and D's release ends it.
TEST_F(KeyTouchMapperTest, TwoKeysOnOnePedalMakeOneTouchUntilBothAreUp) {
    mapper.keyDown(HostKey::Right);
    mapper.keyDown(HostKey::D);
    mapper.keyUp(HostKey::Right);
    EXPECT_TRUE(mapper.isHeld(HeldTouch::Gas));
    ASSERT_EQ(sink.events.size(), 1u);
    mapper.keyUp(HostKey::D);
    ASSERT_EQ(sink.events.size(), 2u);
    EXPECT_EQ(sink.events[1].what, "end");
    mapper.keyUp(HostKey::D);  // an up without a down is nothing
    EXPECT_EQ(sink.events.size(), 2u);
}

// Gas and brake can be down together, so they need different ids; with one id the second begin
// would look like the same finger.
TEST_F(KeyTouchMapperTest, GasAndBrakeAreSeparateTouches) {
    mapper.keyDown(HostKey::Right);
    mapper.keyDown(HostKey::Left);
    ASSERT_EQ(sink.events.size(), 2u);
    EXPECT_NE(sink.events[0].id, sink.events[1].id);
    EXPECT_GT(sink.events[0].at.x, 640.f);
    EXPECT_LT(sink.events[1].at.x, 640.f);
}

// These keys act on the press and have no end. The second Escape is an auto-repeat and is
// swallowed, while Backspace is a key of its own and gives a second "back".
TEST_F(KeyTouchMapperTest, BackAndScreenshotKeysFireOncePerPress) {
    mapper.keyDown(HostKey::Escape);
    mapper.keyDown(HostKey::Escape);
    mapper.keyUp(HostKey::Escape);
    mapper.keyDown(HostKey::Backspace);
    mapper.keyDown(HostKey::F12);
    ASSERT_EQ(sink.events.size(), 3u);
    EXPECT_EQ(sink.events[0].what, "back");
    EXPECT_EQ(sink.events[1].what, "back");
    EXPECT_EQ(sink.events[2].what, "shot");
}

// The point is a fraction of the window from the bottom-left, while touches count from the
// top-left: {0.5, 0.25} becomes x = 0.5 * 1280 = 640 and y = (1 - 0.25) * 720 = 540.
TEST_F(KeyTouchMapperTest, TheNitroPointCanBeMovedAndEndsWhereItBegan) {
    mapper.setNitroButtonPoint({0.5f, 0.25f});
    mapper.keyDown(HostKey::Space);
    // Moved while the touch is held. The end must still come at 640, 540, so the mapper has to
    // remember where the touch began and not work the point out again, which would give 128, 648.
    mapper.setNitroButtonPoint({0.1f, 0.1f});
    mapper.keyUp(HostKey::Space);
    ASSERT_EQ(sink.events.size(), 2u);
    EXPECT_FLOAT_EQ(sink.events[0].at.x, 640.f);
    EXPECT_FLOAT_EQ(sink.events[0].at.y, 540.f);
    EXPECT_FLOAT_EQ(sink.events[1].at.x, 640.f);
    EXPECT_FLOAT_EQ(sink.events[1].at.y, 540.f);
}

TEST_F(KeyTouchMapperTest, ReleaseAllEndsEveryHeldTouchAndForgetsKeys) {
    mapper.keyDown(HostKey::Right);
    mapper.keyDown(HostKey::Space);
    // A holder that is not a key, so that releaseAll is seen to let go of those as well.
    mapper.hold(HeldTouch::Brake, KeyTouchMapper::kFirstOtherHolder);
    // Throws away the three begins, leaving just what releaseAll sends.
    sink.events.clear();
    mapper.releaseAll();
    EXPECT_EQ(sink.events.size(), 3u);
    for (const Recorded& r : sink.events) EXPECT_EQ(r.what, "end");
    // The key-ups that come late do nothing; a new press starts a new touch.
    sink.events.clear();
    mapper.keyUp(HostKey::Right);
    EXPECT_TRUE(sink.events.empty());
    mapper.keyDown(HostKey::Right);
    ASSERT_EQ(sink.events.size(), 1u);
    EXPECT_EQ(sink.events[0].what, "begin");
}

// Controller events as the Android side would forward them.
class ControllerForwarderTest : public KeyTouchMapperTest {
protected:
    // mapper belongs to the base class, so it is ready before pads takes its address. The sink is
    // set in the body, by which time forwarded has been built too.
    ControllerForwarderTest() : pads(&mapper) {
        pads.setSink([this](const ControllerEvent& e) { forwarded.push_back(e); });
    }
    ControllerForwarder pads;
    std::vector<ControllerEvent> forwarded;
};

TEST_F(ControllerForwarderTest, ButtonsBecomeAndroidKeyCodes) {
    // The right-hand numbers are Android's key codes. They have gaps (98 and 101 are not used
    // here) and the D-pad lies in another range, so the mapping has to be a table and not an
    // offset from SDL's number.
    const std::pair<int, int> cases[] = {
        {SDL_CONTROLLER_BUTTON_A, 96},
        {SDL_CONTROLLER_BUTTON_B, 97},
        {SDL_CONTROLLER_BUTTON_X, 99},
        {SDL_CONTROLLER_BUTTON_Y, 100},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 102},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 103},
        {SDL_CONTROLLER_BUTTON_START, 108},
        {SDL_CONTROLLER_BUTTON_BACK, 109},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, 19},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 20},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 21},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 22},
    };
    for (auto [button, code] : cases) {
        forwarded.clear();
        pads.buttonDown(7, button);
        // SDL's state is remembered per pad, so a down for a button already down is not forwarded.
        pads.buttonDown(7, button);  // repeated down
        pads.buttonUp(7, button);
        ASSERT_EQ(forwarded.size(), 2u) << button;
        EXPECT_EQ(forwarded[0].kind, ControllerEvent::Kind::KeyDown);
        EXPECT_EQ(forwarded[1].kind, ControllerEvent::Kind::KeyUp);
        EXPECT_EQ(forwarded[0].keyCode, code);
        EXPECT_EQ(forwarded[1].keyCode, code);
        EXPECT_EQ(forwarded[0].deviceId, 7);
    }
    // A button without an Android code in the mapping gives -1.
    EXPECT_EQ(ControllerForwarder::androidKeyCode(SDL_CONTROLLER_BUTTON_PADDLE1), -1);
}

TEST_F(ControllerForwarderTest, SticksAndTriggersBecomeAndroidAxes) {
    struct Case {
        int sdlAxis;
        int16_t raw;
        int axis;
        float value;
    };
    // The stick keeps its axis numbers 0 and 1, but the right stick goes to 11 and 14 and the
    // triggers to 17 and 18. Values are scaled to -1..1: 16384 / 32767 is about 0.50002 and -32768
    // / 32767 about -1.00003, which is why the comparison allows 0.001. The row with 0 shows that
    // a centred axis is forwarded too.
    const Case cases[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, 0, 1.f},
        {SDL_CONTROLLER_AXIS_LEFTX, -32768, 0, -1.f},
        {SDL_CONTROLLER_AXIS_LEFTY, 16384, 1, 0.5f},
        {SDL_CONTROLLER_AXIS_RIGHTX, -16384, 11, -0.5f},
        {SDL_CONTROLLER_AXIS_RIGHTY, 0, 14, 0.f},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, 17, 1.f},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 8192, 18, 0.25f},
    };
    for (const Case& c : cases) {
        forwarded.clear();
        pads.axisMotion(2, c.sdlAxis, c.raw);
        // More events may follow the axis value, such as the joystick pair or a trigger's key, so
        // just the first one is looked at.
        ASSERT_FALSE(forwarded.empty());
        EXPECT_EQ(forwarded[0].kind, ControllerEvent::Kind::Axis);
        EXPECT_EQ(forwarded[0].axis, c.axis);
        EXPECT_NEAR(forwarded[0].value, c.value, 0.001f);
    }
}

// A left stick motion gives two events, the single axis and then the joystick pair, so two motions
// make four. SDL reports one axis at a time, so the pair is built from remembered values: the last
// event joins the x = 0.5 of the first call with the y = -1 of the second.
TEST_F(ControllerForwarderTest, TheLeftStickIsForwardedAsOneJoystickValue) {
    pads.axisMotion(1, SDL_CONTROLLER_AXIS_LEFTX, 16384);
    pads.axisMotion(1, SDL_CONTROLLER_AXIS_LEFTY, -32767);
    ASSERT_EQ(forwarded.size(), 4u);
    EXPECT_EQ(forwarded[3].kind, ControllerEvent::Kind::Joystick);
    EXPECT_NEAR(forwarded[3].x, 0.5f, 0.001f);
    EXPECT_NEAR(forwarded[3].y, -1.f, 0.001f);
}

TEST_F(ControllerForwarderTest, ShouldersAndTriggersHoldTheGasAndBrakeTouches) {
    pads.buttonDown(1, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    EXPECT_TRUE(mapper.isHeld(HeldTouch::Gas));
    // The trigger becomes a second holder beside the shoulder button of the same pad, so releasing
    // the button does not end the gas.
    pads.axisMotion(1, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    pads.buttonUp(1, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    EXPECT_TRUE(mapper.isHeld(HeldTouch::Gas)) << "the trigger still holds it";
    // Between the release and press travel the trigger keeps what it had.
    pads.axisMotion(1, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 13000);
    EXPECT_TRUE(mapper.isHeld(HeldTouch::Gas));
    // Low enough to count as released. The limit for letting go lies between 3000 and 13000.
    pads.axisMotion(1, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 3000);
    EXPECT_FALSE(mapper.isHeld(HeldTouch::Gas));
    // The same 13000 that kept the pedal down a moment ago does not press it again, because the
    // press limit is higher. The gap keeps a trigger resting near one limit from switching the
    // pedal on and off.
    pads.axisMotion(1, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 13000);
    EXPECT_FALSE(mapper.isHeld(HeldTouch::Gas));

    // The left side does the same for the brake.
    pads.buttonDown(1, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    EXPECT_TRUE(mapper.isHeld(HeldTouch::Brake));
    pads.buttonUp(1, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    pads.axisMotion(1, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 30000);
    EXPECT_TRUE(mapper.isHeld(HeldTouch::Brake));

    // A pulled trigger also reads as the L2 key, as Android pads report it.
    bool sawL2 = false;
    // Looks through everything forwarded since the test began, since the key event stands among
    // the axis values. 104 is Android's L2.
    for (const ControllerEvent& e : forwarded)
        sawL2 = sawL2 || (e.kind == ControllerEvent::Kind::KeyDown && e.keyCode == 104);
    EXPECT_TRUE(sawL2);
}

// Holders are told apart by pad as well as by button. If both right shoulders counted as one
// holder, pad 1's release would end the gas that pad 2 still holds.
TEST_F(ControllerForwarderTest, TwoPadsAndTheKeyboardShareAPedal) {
    pads.buttonDown(1, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    pads.buttonDown(2, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    mapper.keyDown(HostKey::Right);
    pads.buttonUp(1, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    mapper.keyUp(HostKey::Right);
    EXPECT_TRUE(mapper.isHeld(HeldTouch::Gas));
    pads.buttonUp(2, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    EXPECT_FALSE(mapper.isHeld(HeldTouch::Gas));
    ASSERT_EQ(sink.events.size(), 2u) << "one touch from first hold to last release";
}

// SDL sends no button-ups for a pad that is pulled out, so the forwarder has to make them up from
// what it remembers. Otherwise the game would go on seeing a pressed button, a pulled trigger and
// a tilted stick.
TEST_F(ControllerForwarderTest, ARemovedPadLetsGoOfEverythingItHeld) {
    pads.buttonDown(3, SDL_CONTROLLER_BUTTON_A);
    pads.axisMotion(3, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    pads.axisMotion(3, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    // From here on the list holds just what the removal sends.
    forwarded.clear();
    pads.deviceRemoved(3);
    EXPECT_FALSE(mapper.isHeld(HeldTouch::Gas));
    // The flags gather over the whole list, so the test does not depend on the order of the
    // releases. 96 is the A button and 105 is R2.
    bool upA = false, upR2 = false, stickCentred = false;
    for (const ControllerEvent& e : forwarded) {
        upA = upA || (e.kind == ControllerEvent::Kind::KeyUp && e.keyCode == 96);
        upR2 = upR2 || (e.kind == ControllerEvent::Kind::KeyUp && e.keyCode == 105);
        stickCentred = stickCentred || (e.kind == ControllerEvent::Kind::Joystick && e.x == 0.f && e.y == 0.f);
    }
    EXPECT_TRUE(upA);
    EXPECT_TRUE(upR2);
    EXPECT_TRUE(stickCentred);
    forwarded.clear();
    // After the first removal nothing is remembered for this pad, so a second one has nothing to
    // let go of.
    pads.deviceRemoved(3);
    EXPECT_TRUE(forwarded.empty());
}

// The pedals go straight to the mapper and do not pass through the sink, so they work before
// setSink has been called.
TEST(ControllerForwarder, WithoutASinkEventsAreDroppedButPedalsStillWork) {
    RecordingSink sink;
    KeyTouchMapper mapper(sink);
    ControllerForwarder pads(&mapper);
    pads.buttonDown(0, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    EXPECT_TRUE(mapper.isHeld(HeldTouch::Gas));
    EXPECT_EQ(sink.events.size(), 1u);
}

}  // namespace

// The game's picture in a window of another size: as large as fits, centred, its shape kept;
// clicks go through the same fit back into game points.
TEST(WindowFit, ThePictureKeepsItsShapeAndClicksLandWhereItIsDrawn) {
    // picture is the expected place of the game in the window, in whole pixels: x, y, width,
    // height.
    struct Case {
        engine::Size game;
        int windowW, windowH;
        PixelRect picture;
    };
    // The tighter side fills the window and the other follows the shape. For 1000 by 800: 1000 *
    // 720 / 1280 = 562.5, rounded to 563, and (800 - 563) / 2 = 118.5, cut to 118. For 1200 by
    // 700: 700 * 1024 / 768 = 933.3, so 933, and (1200 - 933) / 2 = 133.5, cut to 133.
    const Case cases[] = {
        {{1280, 720}, 1280, 720, {0, 0, 1280, 720}},   // the game's own size
        {{1280, 720}, 1000, 800, {0, 118, 1000, 563}},  // taller: bars top and bottom
        {{1024, 768}, 1200, 700, {133, 0, 933, 700}},   // wider: bars left and right
        {{1280, 720}, 2560, 1440, {0, 0, 2560, 1440}},  // twice the size, no bars
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.windowW) + "x" + std::to_string(c.windowH));
        PixelRect p = fitPicture(c.game, c.windowW, c.windowH);
        EXPECT_EQ(p, c.picture) << p.x << "," << p.y << " " << p.width << "x" << p.height;
        // The picture's corners and centre are the game's corners and centre.
        engine::Vec2 topLeft = windowToGame(p, c.game, static_cast<float>(p.x), static_cast<float>(p.y));
        EXPECT_NEAR(topLeft.x, 0.f, 0.01f);
        EXPECT_NEAR(topLeft.y, 0.f, 0.01f);
        // Dividing by 2.f keeps the half pixel of odd sizes such as 563. The check also needs x
        // and y scaled separately: with 1280 / 1000 used for both, the centre would come out at y
        // = 281.5 * 1.28 = 360.32 instead of 360.
        engine::Vec2 centre = windowToGame(p, c.game, p.x + p.width / 2.f, p.y + p.height / 2.f);
        EXPECT_NEAR(centre.x, c.game.width / 2, 0.01f);
        EXPECT_NEAR(centre.y, c.game.height / 2, 0.01f);
        // A button's window pixel, clicked, is the button's point again.
        engine::Vec2 button(c.game.width * 0.5f, c.game.height * 0.93f);
        // There and back again: the two functions must stay exact inverses, so any change to one
        // belongs in the other.
        engine::Vec2 px = gameToWindow(p, c.game, button);
        engine::Vec2 back = windowToGame(p, c.game, px.x, px.y);
        EXPECT_NEAR(back.x, button.x, 0.01f);
        EXPECT_NEAR(back.y, button.y, 0.01f);
    }
    // A click on a bar lands on the picture's nearest edge (gas on the right, brake on the left).
    PixelRect wide = fitPicture({1024, 768}, 1200, 700);
    // This picture covers x from 133 to 1066. 1195 lies beyond it and is clamped to the full width
    // of 1024; 5 lies before it and is clamped to 0. Unclamped, the points would fall outside the
    // game.
    EXPECT_FLOAT_EQ(windowToGame(wide, {1024, 768}, 1195.f, 10.f).x, 1024.f);
    EXPECT_FLOAT_EQ(windowToGame(wide, {1024, 768}, 5.f, 10.f).x, 0.f);
}

TEST(WindowFit, TheFirstWindowFitsTheScreen) {
    struct Case {
        int usableW, usableH;
        int w, h;
    };
    // The smaller of the two limits decides. For 1366 by 728, 90 % of the height is 655.2 and the
    // width for it 655.2 * 16 / 9 = 1164.8, both cut to whole pixels. For 1280 by 1024, 90 % of
    // the width is 1152, and 1152 * 9 / 16 = 648. A size of 0 by 0 must not shrink the window to
    // nothing.
    const Case cases[] = {
        {1920, 1050, 1280, 720},  // room enough: the game's own size
        {0, 0, 1280, 720},        // the screen is not known
        {1366, 728, 1164, 655},   // a small laptop: 90 % of the height, the game's shape
        {1280, 1024, 1152, 648},  // narrower than the game: 90 % of the width
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        initialWindowSize({1280, 720}, c.usableW, c.usableH, w, h);
        EXPECT_EQ(w, c.w) << c.usableW << "x" << c.usableH;
        EXPECT_EQ(h, c.h) << c.usableW << "x" << c.usableH;
    }
}
