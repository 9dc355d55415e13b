#pragma once
// Key and stick state of one controller device, as forwarded by the platform's input events.
#include "BaseClassAndroid.h"
#include "Types.h"

// A service object like the Java-backed ones, though no Java class stands behind a record.
class ControllerState : public BaseClassAndroid {
public:
    // Platform key codes of the buttons the game asks about.
    enum KeyCode {
        KEY_PAD_UP = 19,
        KEY_PAD_DOWN = 20,
        KEY_PAD_LEFT = 21,
        KEY_PAD_RIGHT = 22,
        KEY_PAD_CENTER = 23,
        KEY_PAD_PLAY_PAUSE = 85,
        KEY_A = 96,
        KEY_B = 97,
        KEY_X = 99,
        KEY_Y = 100,
        KEY_L1 = 102,
        KEY_R1 = 103,
        KEY_L2 = 104,
        KEY_R2 = 105,
        KEY_START = 108,
        KEY_SELECT = 109,
    };
    // Platform motion axes of the sticks.
    enum Axis {
        AXIS_X = 0,
        AXIS_Y = 1,
        AXIS_Z = 11,
        AXIS_RZ = 14,
    };
    static constexpr int KEY_COUNT = 256;
    static constexpr int KEY_DOWN = 0;
    static constexpr int KEY_UP = 1;

    // -1 is the record that collects every device without a record of its own.
    explicit ControllerState(int deviceId);

    int getDeviceId() const { return deviceId; }

    // KEY_DOWN or KEY_UP; with consume a reported press is cleared so it is seen once.
    int getKeyCode(int keyCode, bool consume);
    bool buttonA(bool consume) { return getKeyCode(KEY_A, consume) == KEY_DOWN; }
    bool buttonB(bool consume) { return getKeyCode(KEY_B, consume) == KEY_DOWN; }
    bool buttonX(bool consume) { return getKeyCode(KEY_X, consume) == KEY_DOWN; }
    bool buttonY(bool consume) { return getKeyCode(KEY_Y, consume) == KEY_DOWN; }
    bool buttonL1(bool consume) { return getKeyCode(KEY_L1, consume) == KEY_DOWN; }
    bool buttonR1(bool consume) { return getKeyCode(KEY_R1, consume) == KEY_DOWN; }
    bool buttonL2(bool consume) { return getKeyCode(KEY_L2, consume) == KEY_DOWN; }
    bool buttonR2(bool consume) { return getKeyCode(KEY_R2, consume) == KEY_DOWN; }
    // The d-pad directions never consume: they are held, not pressed.
    bool buttonPadUp(bool consume) {
        (void)consume;
        return getKeyCode(KEY_PAD_UP, false) == KEY_DOWN;
    }
    bool buttonPadDown(bool consume) {
        (void)consume;
        return getKeyCode(KEY_PAD_DOWN, false) == KEY_DOWN;
    }
    bool buttonPadLeft(bool consume) {
        (void)consume;
        return getKeyCode(KEY_PAD_LEFT, false) == KEY_DOWN;
    }
    bool buttonPadRight(bool consume) {
        (void)consume;
        return getKeyCode(KEY_PAD_RIGHT, false) == KEY_DOWN;
    }
    bool buttonPadCenter(bool consume) { return getKeyCode(KEY_PAD_CENTER, consume) == KEY_DOWN; }
    bool buttonPadPlayPause(bool consume) { return getKeyCode(KEY_PAD_PLAY_PAUSE, consume) == KEY_DOWN; }
    bool buttonStart(bool consume) { return getKeyCode(KEY_START, consume) == KEY_DOWN; }
    bool buttonSelect(bool consume) { return getKeyCode(KEY_SELECT, consume) == KEY_DOWN; }

    // The controller object's axis for the record of every device, 0 for the others.
    float getAxisValue(int axis);
    float getAxisX() { return getAxisValue(AXIS_X); }
    float getAxisY() { return getAxisValue(AXIS_Y); }
    float getAxisZ() { return getAxisValue(AXIS_Z); }
    float getAxisRZ() { return getAxisValue(AXIS_RZ); }
    float getAxisVEXAX() const { return joystickX; }
    float getAxisVEXAY() const { return joystickY; }
    int getState() const { return state; }

    void setKeyDownFromAndroid(int keyCode);
    void setKeyUpFromAndroid(int keyCode);
    void setJoystickValueAndroidStatic(float x, float y);
    // All keys up and the stick centred.
    void clearAndroidKeys();
    // The d-pad when any direction is held, else the first stick past 0.5, else the forwarded stick.
    engine::Vec2 getCurrentJoystickDirection();

private:
    int deviceId;
    int state = 1;
    float joystickX = 0.f;
    float joystickY = 0.f;
    int keys[KEY_COUNT];
};
