#include "VexaMoga.h"

#include "Log.h"

VexaMoga* VexaMoga::mThis = nullptr;

VexaMoga::VexaMoga() {
    if (mThis) ENGINE_REPORT("VexaMoga: a second controller singleton replaces the first");
    anyController = new ControllerState(-1);
    lastKeyDeviceId = -1;
    deviceId = -1;
    mThis = this;
}

VexaMoga::~VexaMoga() {
    clearMultiDeviceAssignments();
    delete anyController;
    if (mThis == this) mThis = nullptr;
}

VexaMoga* VexaMoga::getInstance() {
    if (!mThis) {
        new VexaMoga();  // registers itself; lives until the process ends
        mThis->clearAndroidKeys(-1);
    }
    return mThis;
}

bool VexaMoga::hasInstance() {
    return mThis != nullptr;
}

void VexaMoga::staticPause() {
    if (mThis) mThis->pause();
}

void VexaMoga::staticResume() {
    if (mThis) mThis->resume();
}

void VexaMoga::pause() {}
void VexaMoga::resume() {}

bool VexaMoga::isRealMogaEnabledInAndroid() const {
    return false;
}

bool VexaMoga::isMogaEnabled() const {
    return isRealMogaEnabledInAndroid() || deviceId != -1;
}

bool VexaMoga::hasDeviceID() {
    return mThis && mThis->deviceId != -1;
}

int VexaMoga::getState(int which, int device) {
    (void)which;
    (void)device;
    return 0;  // only the controller object knows its state
}

bool VexaMoga::isConnected() {
    if (!isMogaEnabled()) return false;
    return getState(1, -1) == 1 || deviceId != -1;
}

bool VexaMoga::isMogaConnectedStatic() {
    return mThis && mThis->isConnected();
}

int VexaMoga::isConnectedEnum() {
    if (!isMogaEnabled()) return 0;
    int s = getState(1, -1);
    return (s == 1 || s == 2) ? s : 0;
}

float VexaMoga::getAxisValue(int axis, int device) {
    (void)axis;
    (void)device;
    return 0.f;  // only the controller object has analogue axes
}

float VexaMoga::getAxisVEXAX(int device) {
    ControllerState* c = getControllerOrNull(device);
    return c ? c->getAxisVEXAX() : 0.f;
}

float VexaMoga::getAxisVEXAY(int device) {
    ControllerState* c = getControllerOrNull(device);
    return c ? c->getAxisVEXAY() : 0.f;
}

int VexaMoga::getKeyCode(int keyCode, bool consume, int device) {
    ControllerState* c = getControllerOrNull(device);
    if (c && c->getKeyCode(keyCode, consume) == ControllerState::KEY_DOWN) return ControllerState::KEY_DOWN;
    // A device other than -1, and device -1 without the controller object, has nothing more to ask.
    return ControllerState::KEY_UP;
}

ControllerState* VexaMoga::getControllerOrNull(int device) {
    if (device == -1) return anyController;
    auto it = devices.find(device);
    return it == devices.end() ? nullptr : it->second;
}

void VexaMoga::enableMultiDevice(int device) {
    if (device == -1 || devices.count(device)) return;
    devices[device] = new ControllerState(device);
}

void VexaMoga::clearMultiDeviceAssignments() {
    for (auto& d : devices) delete d.second;
    devices.clear();
}

void VexaMoga::clearAndroidKeys(int device) {
    if (ControllerState* c = getControllerOrNull(device)) c->clearAndroidKeys();
}

int VexaMoga::getLastKeyDeviceId(bool consume) {
    int id = lastKeyDeviceId;
    if (consume) lastKeyDeviceId = -1;
    return id;
}

void VexaMoga::joystick(float x, float y, int device) {
    ControllerState* own = getControllerOrNull(device);
    if (own && own != anyController) own->setJoystickValueAndroidStatic(x, y);
    anyController->setJoystickValueAndroidStatic(x, y);
    deviceId = device;
}

void VexaMoga::keyDown(int keyCode, int device) {
    if (keyCode >= 0 && keyCode < ControllerState::KEY_COUNT) {
        ControllerState* c = getControllerOrNull(device);
        (c ? c : anyController)->setKeyDownFromAndroid(keyCode);
        if (deviceId == -1) deviceId = device;
    }
    lastKeyDeviceId = device;
}

void VexaMoga::keyUp(int keyCode, int device) {
    if (keyCode >= 0 && keyCode < ControllerState::KEY_COUNT) {
        ControllerState* c = getControllerOrNull(device);
        (c ? c : anyController)->setKeyUpFromAndroid(keyCode);
    }
    lastKeyDeviceId = -1;
}

void VexaMoga::setJoystickValueAndroidStatic(float x, float y, int device) {
    if (mThis) mThis->joystick(x, y, device);
}

void VexaMoga::setKeyDownFromAndroid(int keyCode, int device) {
    if (mThis) mThis->keyDown(keyCode, device);
}

void VexaMoga::setKeyUpFromAndroid(int keyCode, int device) {
    if (mThis) mThis->keyUp(keyCode, device);
}
