#pragma once
// Game controller events, translated into what an Android game controller would send: key codes
// for buttons and axis values of -1..1 (triggers 0..1) for sticks. The sink is where the game's
// controller module listens (deliverToGame for the host); the triggers and shoulder buttons also
// hold the gas and brake touches as the keyboard does.
#include <SDL_events.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>

#include "KeyTouchMapper.h"

namespace android {
// Key codes.
constexpr int KEYCODE_DPAD_UP = 19;
constexpr int KEYCODE_DPAD_DOWN = 20;
constexpr int KEYCODE_DPAD_LEFT = 21;
constexpr int KEYCODE_DPAD_RIGHT = 22;
constexpr int KEYCODE_DPAD_CENTER = 23;  // remote-style d-pads only; no pad button sends it
constexpr int KEYCODE_BUTTON_A = 96;
constexpr int KEYCODE_BUTTON_B = 97;
constexpr int KEYCODE_BUTTON_X = 99;
constexpr int KEYCODE_BUTTON_Y = 100;
constexpr int KEYCODE_BUTTON_L1 = 102;
constexpr int KEYCODE_BUTTON_R1 = 103;
constexpr int KEYCODE_BUTTON_L2 = 104;
constexpr int KEYCODE_BUTTON_R2 = 105;
constexpr int KEYCODE_BUTTON_THUMBL = 106;
constexpr int KEYCODE_BUTTON_THUMBR = 107;
constexpr int KEYCODE_BUTTON_START = 108;
constexpr int KEYCODE_BUTTON_SELECT = 109;
constexpr int KEYCODE_BUTTON_MODE = 110;
// Motion axes.
constexpr int AXIS_X = 0;
constexpr int AXIS_Y = 1;
constexpr int AXIS_Z = 11;
constexpr int AXIS_RZ = 14;
constexpr int AXIS_LTRIGGER = 17;
constexpr int AXIS_RTRIGGER = 18;
}  // namespace android

struct ControllerEvent {
    enum class Kind {
        KeyDown,   // keyCode
        KeyUp,     // keyCode
        Axis,      // axis, value
        Joystick,  // x, y: the left stick, as the Java side forwards it
    };
    Kind kind = Kind::KeyDown;
    int deviceId = 0;
    int keyCode = 0;
    int axis = 0;
    float value = 0.f;
    float x = 0.f, y = 0.f;
};

using ControllerSink = std::function<void(const ControllerEvent&)>;

class ControllerForwarder {
public:
    // Trigger travel that presses a pedal, and the lower travel that lets it go again.
    static constexpr float kTriggerPress = 0.5f;
    static constexpr float kTriggerRelease = 0.3f;

    // 'pedals' may be null (no touches are held then).
    explicit ControllerForwarder(KeyTouchMapper* pedals) : mPedals(pedals) {}

    // Events go nowhere until a sink is set.
    void setSink(ControllerSink sink) { mSink = std::move(sink); }
    // The host's sink: keys and the left stick reach the game through the controller natives'
    // own entry points, on the main thread, as the Java side forwards them. Raw axes have no
    // native of their own there, so they stop here.
    static void deliverToGame(const ControllerEvent& e);

    // SDL's controller button and axis events; false for any other event. In the background only
    // releases pass: nothing may start that nobody sees.
    bool handleEvent(const SDL_Event& e, bool inBackground);

    // The Android key code of an SDL controller button, or -1 when it has none.
    static int androidKeyCode(int sdlButton);
    // The Android axis of an SDL controller axis, or -1.
    static int androidAxis(int sdlAxis);
    // SDL's raw axis value as Android reports it: sticks -1..1 (y down positive on both), triggers 0..1.
    static float axisValue(int sdlAxis, int16_t raw);

    void buttonDown(int deviceId, int sdlButton);
    void buttonUp(int deviceId, int sdlButton);
    void axisMotion(int deviceId, int sdlAxis, int16_t raw);
    // A controller went away: whatever it held is let go (key ups, pedals).
    void deviceRemoved(int deviceId);
    // The same for every controller, which stay known; for going to the background, where the
    // releases would never arrive.
    void releaseAll();

private:
    struct DeviceState {
        std::set<int> buttonsDown;  // SDL buttons
        float leftX = 0.f, leftY = 0.f;
        bool triggerHeld[2] = {false, false};  // left, right
    };
    void emit(const ControllerEvent& e) {
        if (mSink) mSink(e);
    }
    void trigger(int deviceId, DeviceState& st, int which, float value);
    void letGo(int deviceId, DeviceState& st);
    static int holder(int deviceId, int slot) { return KeyTouchMapper::kFirstOtherHolder + deviceId * 4 + slot; }

    KeyTouchMapper* mPedals;
    ControllerSink mSink;
    std::map<int, DeviceState> mDevices;
};
