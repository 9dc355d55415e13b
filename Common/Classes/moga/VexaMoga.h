#pragma once
// The game's view of hardware game controllers. Two sources are merged: the dedicated controller
// object of the Java side ("com/bda/controller/Controller", fetched through the common Java
// class), and key and stick events the Java side forwards from any controller, kept per device.
// Screens ask it whether a controller is connected, where the d-pad and sticks point and whether
// a button was pressed. Main thread only: the natives deliver their events there.
#include <map>
#include <string>

#include "BaseClassAndroid.h"
#include "ControllerState.h"

class VexaMoga : public BaseClassAndroid {
public:
    // Creates the singleton on first use (and clears the keys of device -1 then).
    static VexaMoga* getInstance();
    static bool hasInstance();
    // The singleton's pause()/resume() when it exists.
    static void staticPause();
    static void staticResume();

    ~VexaMoga() override;
    // Going to the background lets go of the controller object and the class; coming back
    // binds again and fetches the object anew.
    void pause() override;
    void resume() override;

    // Looks up the controller object's methods (when the class is bound) and fetches the object.
    void loadJNIMethods();
    void unloadJNIMethods();

    // The controller object is there.
    bool isRealMogaEnabledInAndroid() const;
    bool isMogaEnabled() const;
    // The singleton exists and some device has sent a key down or a stick value.
    static bool hasDeviceID();
    int getState(int which, int device);
    bool isConnected();
    static bool isMogaConnectedStatic();
    // 0, or the controller object's state 1 or 2.
    int isConnectedEnum();
    // "MOGA_Y_" while a controller is connected, else "MOGA_N_".
    static std::string getMogaConnectedStringForAnalytics();

    // The controller object's axis; 0 without it or for a device other than -1.
    float getAxisValue(int axis, int device);
    float getAxisX() { return getAxisValue(ControllerState::AXIS_X, -1); }
    float getAxisY() { return getAxisValue(ControllerState::AXIS_Y, -1); }
    float getAxisZ() { return getAxisValue(ControllerState::AXIS_Z, -1); }
    float getAxisRZ() { return getAxisValue(ControllerState::AXIS_RZ, -1); }
    // The forwarded stick of a device's record; 0 when it has none.
    float getAxisVEXAX(int device);
    float getAxisVEXAY(int device);

    // ControllerState::KEY_DOWN (0) or KEY_UP (1). A forwarded press can be consumed; a key the
    // controller object holds reads down on every query of device -1.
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
    // One controller query through the Java call given; the fallback without a controller, the
    // method or a JVM, or when the call throws.
    template <class T, class Call>
    static T callController(jmethodID method, int arg, T fallback, Call call);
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

    // The controller object's answer to one of its int-taking methods, or fallback without it.
    static int callControllerInt(jmethodID method, int arg, int fallback);
    static float callControllerFloat(jmethodID method, int arg, float fallback);
    // Lets go of the controller object, if there is one.
    static void releaseController();
    static void forgetMethods();

    static VexaMoga* mThis;
    // A global reference to the controller object, or null.
    static jobject mController;
    static jmethodID mGetAxisValue;
    static jmethodID mGetInfo;
    static jmethodID mGetKeyCode;
    static jmethodID mGetState;

    int lastKeyDeviceId = -1;
    int deviceId = -1;
    ControllerState* anyController = nullptr;
    std::map<int, ControllerState*> devices;
};
