#pragma once
// Turns keys (and controller pedals) into the touches a phone player would make, so the game needs
// no keyboard code of its own. Both hosts use it: the desktop with SDL keys, the headless host with
// the key names of an input script.
#include <set>
#include <string>

#include "Types.h"

// The keys the game answers to on a desktop.
enum class HostKey { Right, Left, D, A, Space, N, Escape, Backspace, F12 };

// Script names: right, left, d, a, space, n, escape, backspace, f12 (any letter case).
bool hostKeyFromName(const std::string& name, HostKey& out);
const char* hostKeyName(HostKey key);

// The touches a key can hold down.
enum class HeldTouch { Gas, Brake, Nitro };

// Where the mapper's touches and commands go. Points are window coordinates in points: origin
// top-left, the size given to the mapper.
class KeyTouchSink {
public:
    virtual ~KeyTouchSink() = default;
    virtual void touchBegin(int id, const engine::Vec2& windowPoint) = 0;
    virtual void touchEnd(int id, const engine::Vec2& windowPoint) = 0;
    virtual void backKey() = 0;
    virtual void screenshotKey() = 0;
};

class KeyTouchMapper {
public:
    // Touch ids of the held touches; mouse, fingers and script touches stay below this.
    static constexpr int kFirstHeldTouchId = 1000;
    // Default nitro point, as fractions of the window from its bottom-left corner: the middle of
    // the HUD's nitro button (right edge at 0.97, bottom at 0.27, 0.17 of the height tall).
    static constexpr float kDefaultNitroX = 0.92f;
    static constexpr float kDefaultNitroY = 0.355f;

    explicit KeyTouchMapper(KeyTouchSink& sink) : mSink(sink) {}

    // The window in points; held touches end where they began even if this changes meanwhile.
    void setWindowSize(const engine::Size& points) { mWindow = points; }
    // The point the nitro key touches, as fractions of the window from the bottom-left corner
    // (the game's own orientation), so the game can move it to where it draws its button.
    void setNitroButtonPoint(const engine::Vec2& fractions) { mNitro = fractions; }
    engine::Vec2 getNitroButtonPoint() const { return mNitro; }

    // Key presses; a repeated down of a key already down is ignored.
    void keyDown(HostKey key);
    void keyUp(HostKey key);

    // Other holders of the same touches (a controller's triggers and shoulder buttons). Each
    // holder is an id of its own; the touch lasts while any holder holds it.
    void hold(HeldTouch touch, int holder);
    void release(HeldTouch touch, int holder);
    // Ends every held touch, e.g. when the window loses focus and no key-up will come.
    void releaseAll();

    bool isHeld(HeldTouch touch) const { return !mHolders[index(touch)].empty(); }
    // Where the touch lands, in window coordinates (origin top-left).
    engine::Vec2 touchPoint(HeldTouch touch) const;
    static int touchId(HeldTouch touch) { return kFirstHeldTouchId + index(touch); }
    // Holder ids below this are keys; controllers use ids from here on.
    static constexpr int kFirstOtherHolder = 100;

private:
    static int index(HeldTouch t) { return static_cast<int>(t); }
    void press(HeldTouch touch, int holder);
    void unpress(HeldTouch touch, int holder);

    KeyTouchSink& mSink;
    engine::Size mWindow{1280, 720};
    engine::Vec2 mNitro{kDefaultNitroX, kDefaultNitroY};
    std::set<int> mHolders[3];
    engine::Vec2 mBeganAt[3];
    std::set<HostKey> mKeysDown;
};
