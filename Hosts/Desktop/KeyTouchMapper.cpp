/*
 * Turns key presses and other holders into touch begin and end calls on a sink. A touch keeps a
 * set of holder ids: the first to join begins it and the last to leave ends it, so Right and D
 * held together make one gas touch. Keys pass through the set of keys already down before they
 * join as holders, while hold() and release() go straight to the holder sets. Back and screenshot
 * keys call the sink once per press and hold nothing.
 */
#include "KeyTouchMapper.h"

#include <cctype>

namespace {

struct KeyName {
    HostKey key;
    const char* name;
};

constexpr KeyName kKeyNames[] = {
    {HostKey::Right, "right"},   {HostKey::Left, "left"},           {HostKey::D, "d"},
    {HostKey::A, "a"},           {HostKey::Space, "space"},         {HostKey::N, "n"},
    {HostKey::Escape, "escape"}, {HostKey::Backspace, "backspace"}, {HostKey::F12, "f12"},
};

// The touch a key holds, if it holds one.
bool heldTouchOfKey(HostKey key, HeldTouch& out) {
    switch (key) {
        case HostKey::Right:
        case HostKey::D:
            out = HeldTouch::Gas;
            return true;
        case HostKey::Left:
        case HostKey::A:
            out = HeldTouch::Brake;
            return true;
        case HostKey::Space:
        case HostKey::N:
            out = HeldTouch::Nitro;
            return true;
        default:
            return false;
    }
}

}  // namespace

bool hostKeyFromName(const std::string& name, HostKey& out) {
    std::string lower;
    lower.reserve(name.size());
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const KeyName& k : kKeyNames) {
        if (lower == k.name) {
            out = k.key;
            return true;
        }
    }
    // An unknown name leaves out as it was.
    return false;
}

const char* hostKeyName(HostKey key) {
    for (const KeyName& k : kKeyNames)
        if (k.key == key) return k.name;
    return "?";
}

void KeyTouchMapper::keyDown(HostKey key) {
    if (!mKeysDown.insert(key).second) return;  // auto-repeat
    HeldTouch touch;
    if (heldTouchOfKey(key, touch)) {
        press(touch, static_cast<int>(key));
    } else if (key == HostKey::Escape || key == HostKey::Backspace) {
        mSink.backKey();
    } else if (key == HostKey::F12) {
        mSink.screenshotKey();
    }
}

void KeyTouchMapper::keyUp(HostKey key) {
    // A key-up with no recorded key-down, such as one that arrives after releaseAll(), is dropped
    // here.
    if (mKeysDown.erase(key) == 0) return;
    HeldTouch touch;
    if (heldTouchOfKey(key, touch)) unpress(touch, static_cast<int>(key));
}

void KeyTouchMapper::hold(HeldTouch touch, int holder) {
    press(touch, holder);
}

void KeyTouchMapper::release(HeldTouch touch, int holder) {
    unpress(touch, holder);
}

void KeyTouchMapper::releaseAll() {
    // With the keys forgotten, the next down event of a key still held counts as a new press.
    mKeysDown.clear();
    for (int i = 0; i < 3; ++i) {
        if (mHolders[i].empty()) continue;
        mHolders[i].clear();
        mSink.touchEnd(kFirstHeldTouchId + i, mBeganAt[i]);
    }
}

engine::Vec2 KeyTouchMapper::touchPoint(HeldTouch touch) const {
    switch (touch) {
        case HeldTouch::Gas:
            return {mWindow.width * 0.75f, mWindow.height * 0.5f};
        case HeldTouch::Brake:
            return {mWindow.width * 0.25f, mWindow.height * 0.5f};
        case HeldTouch::Nitro:
            break;
    }
    // mNitro.y counts from the bottom and window points from the top, hence the flip: in a 1280 x
    // 720 window (0.92, 0.355) becomes about (1177.6, 464.4).
    return {mWindow.width * mNitro.x, mWindow.height * (1.f - mNitro.y)};
}

void KeyTouchMapper::press(HeldTouch touch, int holder) {
    std::set<int>& holders = mHolders[index(touch)];
    bool first = holders.empty();
    // The insert must run before first is tested, so that a second holder is recorded even though
    // the touch has already begun.
    if (!holders.insert(holder).second || !first) return;
    // Kept so that the end is sent at the same point even if the window or the nitro point changes
    // meanwhile.
    mBeganAt[index(touch)] = touchPoint(touch);
    mSink.touchBegin(touchId(touch), mBeganAt[index(touch)]);
}

void KeyTouchMapper::unpress(HeldTouch touch, int holder) {
    std::set<int>& holders = mHolders[index(touch)];
    if (holders.erase(holder) == 0 || !holders.empty()) return;
    mSink.touchEnd(touchId(touch), mBeganAt[index(touch)]);
}
