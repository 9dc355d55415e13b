#pragma once
// The game's view of hardware game controllers: key and stick events forwarded by the platform,
// merged per device. Screens ask it whether a controller is connected, where the d-pad and sticks
// point and whether a button was pressed.
//
// The dedicated controller object on the Java side is reached over the Java bridge; until that
// binding is made every answer is the one given without it, so only forwarded events count.
#include <map>

#include "ControllerState.h"

class VexaMoga {
public:
    // Creates the singleton on first use (and clears the keys of device -1 then).
    static VexaMoga* getInstance();
    static bool hasInstance();
    // The singleton's pause()/resume() when it exists.
    static void staticPause();
    static void staticResume();

    virtual ~VexaMoga();
    virtual void pause();
    virtual void resume();

    bool isRealMogaEnabledInAndroid() const;
    bool isMogaEnabled() const;
    // The singleton exists and some device has sent a key down or a stick value.
    static bool hasDeviceID();
    int getState(int which, int device);
    bool isConnected();
    static bool isMogaConnectedStatic();
    int isConnectedEnum();

    // The controller object's axis; 0 without it or for a device other than -1.
    float getAxisValue(int axis, int device);
    float getAxisX() { return getAxisValue(0, -1); }
    float getAxisY() { return getAxisValue(1, -1); }
    float getAxisZ() { return getAxisValue(11, -1); }
    float getAxisRZ() { return getAxisValue(14, -1); }
    // The forwarded stick of a device's record; 0 when it has none.
    float getAxisVEXAX(int device);
    float getAxisVEXAY(int device);

    // ControllerState::KEY_DOWN (0) or KEY_UP (1).
    int getKeyCode(int keyCode, bool consume, int device);
    bool buttonA(bool consume, int device) { return isDown(ControllerState::KEY_A, consume, device); }
    bool buttonB(bool consume, int device) { return isDown(ControllerState::KEY_B, consume, device); }
    bool buttonX(bool consume, int device) { return isDown(ControllerState::KEY_X, consume, device); }
    bool buttonY(bool consume, int device) { return isDown(ControllerState::KEY_Y, consume, device); }
    bool buttonL1(bool consume, int device) { return isDown(ControllerState::KEY_L1, consume, device); }
    bool buttonR1(bool consume, int device) { return isDown(ControllerState::KEY_R1, consume, device); }
    bool buttonL2(bool consume, int device) { return isDown(ControllerState::KEY_L2, consume, device); }
    bool buttonR2(bool consume, int device) { return isDown(ControllerState::KEY_R2, consume, device); }
    // The d-pad directions are held, not pressed, so they never consume.
    bool buttonPadUp(bool consume, int device) { return isHeld(ControllerState::KEY_PAD_UP, consume, device); }
    bool buttonPadDown(bool consume, int device) { return isHeld(ControllerState::KEY_PAD_DOWN, consume, device); }
    bool buttonPadLeft(bool consume, int device) { return isHeld(ControllerState::KEY_PAD_LEFT, consume, device); }
    bool buttonPadRight(bool consume, int device) { return isHeld(ControllerState::KEY_PAD_RIGHT, consume, device); }
    bool buttonPadCenter(bool consume, int device) { return isDown(ControllerState::KEY_PAD_CENTER, consume, device); }
    bool buttonPadPlayPause(bool consume, int device) {
        return isDown(ControllerState::KEY_PAD_PLAY_PAUSE, consume, device);
    }
    bool buttonStart(bool consume, int device) { return isDown(ControllerState::KEY_START, consume, device); }
    bool buttonSelect(bool consume, int device) { return isDown(ControllerState::KEY_SELECT, consume, device); }

    // The record of every device for -1, else the device's own record or null.
    ControllerState* getControllerOrNull(int device);
    void enableMultiDevice(int device);
    void clearMultiDeviceAssignments();
    void clearAndroidKeys(int device);
    int getLastKeyDeviceId(bool consume);

    // Events forwarded by the platform; dropped while the singleton does not exist.
    static void setJoystickValueAndroidStatic(float x, float y, int device);
    static void setKeyDownFromAndroid(int keyCode, int device);
    static void setKeyUpFromAndroid(int keyCode, int device);

protected:
    // The instance constructed becomes the singleton, so a platform subclass can take its place.
    VexaMoga();

private:
    bool isDown(int keyCode, bool consume, int device) {
        return getKeyCode(keyCode, consume, device) == ControllerState::KEY_DOWN;
    }
    bool isHeld(int keyCode, bool consume, int device) {
        (void)consume;
        return getKeyCode(keyCode, false, device) == ControllerState::KEY_DOWN;
    }
    void keyDown(int keyCode, int device);
    void keyUp(int keyCode, int device);
    void joystick(float x, float y, int device);

    static VexaMoga* mThis;

    int lastKeyDeviceId = -1;
    int deviceId = -1;
    ControllerState* anyController = nullptr;
    std::map<int, ControllerState*> devices;
};
