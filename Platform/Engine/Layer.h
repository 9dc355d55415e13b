#pragma once
// A full-window node that can take touches (as sets or one at a time), the back key and
// accelerometer samples. Its position is its lower-left corner and it scales about its centre.
#include "Node.h"
#include "Touch.h"

namespace engine {

enum class TouchMode { AllAtOnce, OneByOne };

class Layer : public Node, public StandardTouchDelegate, public TargetedTouchDelegate, public KeypadDelegate,
              public AccelerometerDelegate {
public:
    static Layer* create();
    bool init() override;

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return mTouchEnabled; }
    void setTouchMode(TouchMode mode);
    TouchMode getTouchMode() const { return mTouchMode; }
    void setTouchPriority(int priority);
    int getTouchPriority() const { return mTouchPriority; }
    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return mKeypadEnabled; }
    void setAccelerometerEnabled(bool enabled);
    bool isAccelerometerEnabled() const { return mAccelerometerEnabled; }

    // One-at-a-time mode: claim the touch by returning true.
    bool touchBegan(Touch* touch, Event* event) override { (void)touch; (void)event; return false; }

    void onEnter() override;
    void onExit() override;

public:
    Layer();

protected:
    void registerTouch();
    void unregisterTouch();

    bool mTouchEnabled = false;
    bool mTouchRegistered = false;
    TouchMode mTouchMode = TouchMode::AllAtOnce;
    int mTouchPriority = 0;
    bool mKeypadEnabled = false;
    bool mAccelerometerEnabled = false;
};

// A layer filled with one colour (used for dimming backdrops).
class LayerColor : public RGBANode {
public:
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    void draw(RenderContext& ctx, const AffineTransform& nodeToWorld) override;

public:
    LayerColor() = default;
};

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

public:
    Scene();
};

}  // namespace engine
