/*
 * Turns SDL controller events into ControllerEvents for the sink and into gas and brake holds on
 * the pedal mapper. handleEvent() sorts events into button and axis handlers, which record
 * per-device state in mDevices and then emit. That state is what makes releases work: a key up is
 * sent only for a recorded press, so repeated or stray events fall away. letGo() replays the
 * recorded state as releases, both when a controller leaves and when releaseAll() runs.
 */
#include "ControllerForwarder.h"

#include <SDL_gamecontroller.h>

#include <algorithm>
#include <vector>

#include "JavaNativeExports.h"

namespace {
// Holder slots of one device in the pedal mapper.
constexpr int kShoulderSlot = 0;
// A slot of its own makes trigger and shoulder two different holders of the same pedal. holder()
// spaces devices four numbers apart, so device 2 gets offsets 8 and 9; a slot of 4 or more would
// run into the next device's numbers.
constexpr int kTriggerSlot = 1;
}  // namespace

// The L2 and R2 keys are missing here because SDL reports triggers as axes; trigger() produces
// those keys.
int ControllerForwarder::androidKeyCode(int sdlButton) {
    switch (sdlButton) {
        case SDL_CONTROLLER_BUTTON_A:
            return android::KEYCODE_BUTTON_A;
        case SDL_CONTROLLER_BUTTON_B:
            return android::KEYCODE_BUTTON_B;
        case SDL_CONTROLLER_BUTTON_X:
            return android::KEYCODE_BUTTON_X;
        case SDL_CONTROLLER_BUTTON_Y:
            return android::KEYCODE_BUTTON_Y;
        case SDL_CONTROLLER_BUTTON_BACK:
            return android::KEYCODE_BUTTON_SELECT;
        case SDL_CONTROLLER_BUTTON_GUIDE:
            return android::KEYCODE_BUTTON_MODE;
        case SDL_CONTROLLER_BUTTON_START:
            return android::KEYCODE_BUTTON_START;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return android::KEYCODE_BUTTON_THUMBL;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return android::KEYCODE_BUTTON_THUMBR;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return android::KEYCODE_BUTTON_L1;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return android::KEYCODE_BUTTON_R1;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return android::KEYCODE_DPAD_UP;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return android::KEYCODE_DPAD_DOWN;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return android::KEYCODE_DPAD_LEFT;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return android::KEYCODE_DPAD_RIGHT;
        default:
            return -1;
    }
}

int ControllerForwarder::androidAxis(int sdlAxis) {
    switch (sdlAxis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            return android::AXIS_X;
        case SDL_CONTROLLER_AXIS_LEFTY:
            return android::AXIS_Y;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            return android::AXIS_Z;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            return android::AXIS_RZ;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            return android::AXIS_LTRIGGER;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            return android::AXIS_RTRIGGER;
        default:
            return -1;
    }
}

// The negative side of int16_t reaches one step further than the positive: -32768 / 32767 is just
// below -1, so the clamp is needed even for sticks.
float ControllerForwarder::axisValue(int sdlAxis, int16_t raw) {
    float v = static_cast<float>(raw) / 32767.f;
    if (sdlAxis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || sdlAxis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
        return std::clamp(v, 0.f, 1.f);
    return std::clamp(v, -1.f, 1.f);
}

void ControllerForwarder::buttonDown(int deviceId, int sdlButton) {
    DeviceState& st = mDevices[deviceId];
    // The set insert doubles as the duplicate check: a second press without a release between them
    // emits nothing.
    if (!st.buttonsDown.insert(sdlButton).second) return;
    if (mPedals && sdlButton == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER)
        mPedals->hold(HeldTouch::Gas, holder(deviceId, kShoulderSlot));
    if (mPedals && sdlButton == SDL_CONTROLLER_BUTTON_LEFTSHOULDER)
        mPedals->hold(HeldTouch::Brake, holder(deviceId, kShoulderSlot));
    int code = androidKeyCode(sdlButton);
    // A button without an Android code stays recorded in buttonsDown but sends no event, on press
    // and release alike.
    if (code < 0) return;
    ControllerEvent e;
    e.kind = ControllerEvent::Kind::KeyDown;
    e.deviceId = deviceId;
    e.keyCode = code;
    emit(e);
}

void ControllerForwarder::buttonUp(int deviceId, int sdlButton) {
    auto it = mDevices.find(deviceId);
    // Releases without a recorded press stop here, such as one arriving after releaseAll() has
    // already let the button go.
    if (it == mDevices.end() || it->second.buttonsDown.erase(sdlButton) == 0) return;
    if (mPedals && sdlButton == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER)
        mPedals->release(HeldTouch::Gas, holder(deviceId, kShoulderSlot));
    if (mPedals && sdlButton == SDL_CONTROLLER_BUTTON_LEFTSHOULDER)
        mPedals->release(HeldTouch::Brake, holder(deviceId, kShoulderSlot));
    int code = androidKeyCode(sdlButton);
    if (code < 0) return;
    ControllerEvent e;
    e.kind = ControllerEvent::Kind::KeyUp;
    e.deviceId = deviceId;
    e.keyCode = code;
    emit(e);
}

// 'which' indexes triggerHeld and must be 0 (left, brake) or 1 (right, gas).
void ControllerForwarder::trigger(int deviceId, DeviceState& st, int which, float value) {
    bool& held = st.triggerHeld[which];
    // Two thresholds keep a wavering trigger from flickering: 0.6 presses, 0.4 afterwards still
    // holds, 0.29 releases. Exactly 0.5 does not press yet, and exactly 0.3 does not release.
    bool now = held ? value >= kTriggerRelease : value > kTriggerPress;
    if (now == held) return;
    // 'held' refers into the device's state, so this stores the change and the code below reads
    // the new value.
    held = now;
    HeldTouch pedal = which == 0 ? HeldTouch::Brake : HeldTouch::Gas;
    if (mPedals) {
        if (held)
            mPedals->hold(pedal, holder(deviceId, kTriggerSlot));
        else
            mPedals->release(pedal, holder(deviceId, kTriggerSlot));
    }
    // Android pads also report a pulled trigger as the L2/R2 key.
    ControllerEvent e;
    e.kind = held ? ControllerEvent::Kind::KeyDown : ControllerEvent::Kind::KeyUp;
    e.deviceId = deviceId;
    e.keyCode = which == 0 ? android::KEYCODE_BUTTON_L2 : android::KEYCODE_BUTTON_R2;
    emit(e);
}

void ControllerForwarder::axisMotion(int deviceId, int sdlAxis, int16_t raw) {
    int axis = androidAxis(sdlAxis);
    // Checked before mDevices is indexed, so an unknown axis creates no device entry.
    if (axis < 0) return;
    DeviceState& st = mDevices[deviceId];
    float v = axisValue(sdlAxis, raw);
    ControllerEvent e;
    e.kind = ControllerEvent::Kind::Axis;
    e.deviceId = deviceId;
    e.axis = axis;
    e.value = v;
    emit(e);
    // SDL reports one axis at a time while a Joystick event carries both, so the other one comes
    // from the stored state: x 0.5 followed by y -1 sends (0.5, -1).
    if (sdlAxis == SDL_CONTROLLER_AXIS_LEFTX || sdlAxis == SDL_CONTROLLER_AXIS_LEFTY) {
        (sdlAxis == SDL_CONTROLLER_AXIS_LEFTX ? st.leftX : st.leftY) = v;
        ControllerEvent j;
        j.kind = ControllerEvent::Kind::Joystick;
        j.deviceId = deviceId;
        j.x = st.leftX;
        j.y = st.leftY;
        emit(j);
    } else if (sdlAxis == SDL_CONTROLLER_AXIS_TRIGGERLEFT) {
        trigger(deviceId, st, 0, v);
    } else if (sdlAxis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
        trigger(deviceId, st, 1, v);
    }
}

void ControllerForwarder::letGo(int deviceId, DeviceState& st) {
    // Copied first because buttonUp() erases from buttonsDown, which would invalidate an iterator
    // running over the set itself.
    std::vector<int> down(st.buttonsDown.begin(), st.buttonsDown.end());
    for (int b : down) buttonUp(deviceId, b);
    // Zero travel is below the release threshold, so a held trigger is released; one that is not
    // held emits nothing.
    trigger(deviceId, st, 0, 0.f);
    trigger(deviceId, st, 1, 0.f);
    if (st.leftX != 0.f || st.leftY != 0.f) {
        st.leftX = st.leftY = 0.f;
        ControllerEvent j;
        j.kind = ControllerEvent::Kind::Joystick;
        j.deviceId = deviceId;
        // x and y keep their default of 0, which reports a centred stick.
        emit(j);
    }
}

void ControllerForwarder::deviceRemoved(int deviceId) {
    auto it = mDevices.find(deviceId);
    if (it == mDevices.end()) return;
    // Must come before the erase: buttonUp() looks the device up in mDevices and would find
    // nothing to release.
    letGo(deviceId, it->second);
    mDevices.erase(deviceId);
}

void ControllerForwarder::releaseAll() {
    for (auto& [id, st] : mDevices) letGo(id, st);
}

bool ControllerForwarder::handleEvent(const SDL_Event& e, bool inBackground) {
    switch (e.type) {
        case SDL_CONTROLLERBUTTONDOWN:
            // A press dropped in the background still counts as handled, and since it is never
            // recorded, its later release stays silent too.
            if (!inBackground) buttonDown(e.cbutton.which, e.cbutton.button);
            return true;
        case SDL_CONTROLLERBUTTONUP:
            buttonUp(e.cbutton.which, e.cbutton.button);
            return true;
        case SDL_CONTROLLERAXISMOTION:
            if (!inBackground) axisMotion(e.caxis.which, e.caxis.axis, e.caxis.value);
            return true;
        default:
            return false;
    }
}

void ControllerForwarder::deliverToGame(const ControllerEvent& e) {
    switch (e.kind) {
        case ControllerEvent::Kind::KeyDown:
            JavaNativeExports::gameControllerKeyDown(e.keyCode, e.deviceId);
            break;
        case ControllerEvent::Kind::KeyUp:
            JavaNativeExports::gameControllerKeyUp(e.keyCode, e.deviceId);
            break;
        case ControllerEvent::Kind::Joystick:
            JavaNativeExports::gameControllerJoystick(e.x, e.y, e.deviceId);
            break;
        case ControllerEvent::Kind::Axis:
            break;
    }
}
