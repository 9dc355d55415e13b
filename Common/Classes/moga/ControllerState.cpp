/*
 * Keeps the latest key and stick events of one device so that the game can poll them. The setters
 * write the state and the button queries read it through getKeyCode, where a consuming read clears
 * the press. The platform's own stick axes are not stored but asked of the VexaMoga singleton.
 */
#include "ControllerState.h"

#include <cmath>

#include "VexaMoga.h"

ControllerState::ControllerState(int deviceId) : deviceId(deviceId) {
    for (int& k : keys) k = KEY_UP;
}

int ControllerState::getKeyCode(int keyCode, bool consume) {
    if (keyCode < 0 || keyCode >= KEY_COUNT) return KEY_UP;
    if (keys[keyCode] != KEY_DOWN) return KEY_UP;
    if (consume) keys[keyCode] = KEY_UP;
    return KEY_DOWN;
}

float ControllerState::getAxisValue(int axis) {
    // hasInstance is asked first because getInstance would create the singleton for a mere query.
    if (deviceId != -1 || !VexaMoga::hasInstance()) return 0.f;
    return VexaMoga::getInstance()->getAxisValue(axis, -1);
}

void ControllerState::setKeyDownFromAndroid(int keyCode) {
    if (keyCode >= 0 && keyCode < KEY_COUNT) keys[keyCode] = KEY_DOWN;
}

void ControllerState::setKeyUpFromAndroid(int keyCode) {
    if (keyCode >= 0 && keyCode < KEY_COUNT) keys[keyCode] = KEY_UP;
}

void ControllerState::setJoystickValueAndroidStatic(float x, float y) {
    joystickX = x;
    joystickY = y;
}

void ControllerState::clearAndroidKeys() {
    for (int& k : keys) k = KEY_UP;
    joystickX = 0.f;
    joystickY = 0.f;
}

engine::Vec2 ControllerState::getCurrentJoystickDirection() {
    bool left = buttonPadLeft(false), right = buttonPadRight(false);
    bool up = buttonPadUp(false), down = buttonPadDown(false);
    if (left || right || up || down) {
        // Left wins over right and down over up when both are held; left with up gives (-1, 1).
        float x = left ? -1.f : (right ? 1.f : 0.f);
        float y = down ? -1.f : (up ? 1.f : 0.f);
        return {x, y};
    }
    // The y axes are negated so that up is positive, as with the d-pad above.
    const engine::Vec2 sticks[2] = {{getAxisX(), -getAxisY()}, {getAxisZ(), -getAxisRZ()}};
    for (const engine::Vec2& p : sticks)
        if (std::fabs(p.x) > 0.5f || std::fabs(p.y) > 0.5f) return p;
    return {joystickX, -joystickY};
}
