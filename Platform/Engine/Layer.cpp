/*
 * Layers hold their place in the touch, keypad and accelerometer dispatchers between onEnter() and
 * onExit(), and LayerColor draws itself as one solid quad. A setter called on a layer that is not
 * running only records the wish; onEnter() turns the recorded flags into registrations and
 * onExit() takes them back. mTouchRegistered tracks the actual touch registration apart from
 * mTouchEnabled, so that a change of mode or priority knows whether it has to register again.
 */
#include "Layer.h"

#include "Director.h"
#include "Renderer.h"

namespace engine {

Layer::Layer() {
    // With this flag set the transform adds the anchor offset back to the position, so the centred
    // anchor acts only as the pivot for scaling and rotation.
    mIgnoreAnchorPointForPosition = true;
    mAnchorPoint = {0.5f, 0.5f};
}

Layer* Layer::create() { return createAutoreleased<Layer>(); }

bool Layer::init() {
    setContentSize(Director::getInstance().getWinSize());
    return true;
}

void Layer::registerTouch() {
    // A repeated call must not add the delegate twice.
    if (mTouchRegistered) return;
    auto& td = Director::getInstance().getTouchDispatcher();
    if (mTouchMode == TouchMode::AllAtOnce)
        td.addStandardDelegate(this, mTouchPriority);
    else
        td.addTargetedDelegate(this, mTouchPriority, true);
    mTouchRegistered = true;
}

void Layer::unregisterTouch() {
    if (!mTouchRegistered) return;
    auto& td = Director::getInstance().getTouchDispatcher();
    // Both lists are cleared because setTouchMode() stores the new mode before calling this, so
    // mTouchMode no longer tells which list holds the layer.
    td.removeStandardDelegate(this);
    td.removeTargetedDelegate(this);
    mTouchRegistered = false;
}

void Layer::setTouchEnabled(bool enabled) {
    if (mTouchEnabled == enabled) return;
    mTouchEnabled = enabled;
    if (!mRunning) return;
    if (enabled)
        registerTouch();
    else
        unregisterTouch();
}

void Layer::setTouchMode(TouchMode mode) {
    if (mTouchMode == mode) return;
    mTouchMode = mode;
    if (mTouchRegistered) {
        unregisterTouch();
        registerTouch();
    }
}

void Layer::setTouchPriority(int priority) {
    if (mTouchPriority == priority) return;
    mTouchPriority = priority;
    if (mTouchRegistered) {
        // The priority is handed over at registration, so a new one takes effect only by
        // registering again.
        unregisterTouch();
        registerTouch();
    }
}

void Layer::setKeypadEnabled(bool enabled) {
    if (mKeypadEnabled == enabled) return;
    mKeypadEnabled = enabled;
    if (!mRunning) return;
    if (enabled)
        Director::getInstance().getKeypadDispatcher().addDelegate(this);
    else
        Director::getInstance().getKeypadDispatcher().removeDelegate(this);
}

void Layer::setAccelerometerEnabled(bool enabled) {
    if (mAccelerometerEnabled == enabled) return;
    mAccelerometerEnabled = enabled;
    if (!mRunning) return;
    if (enabled)
        Director::getInstance().getAccelerometerDispatcher().addDelegate(this);
    else
        Director::getInstance().getAccelerometerDispatcher().removeDelegate(this);
}

void Layer::onEnter() {
    // Registration precedes Node::onEnter(), so this layer is added ahead of any child layers
    // entered from there.
    if (mTouchEnabled) registerTouch();
    if (mKeypadEnabled) Director::getInstance().getKeypadDispatcher().addDelegate(this);
    if (mAccelerometerEnabled) Director::getInstance().getAccelerometerDispatcher().addDelegate(this);
    Node::onEnter();
}

void Layer::onExit() {
    // This needs no check of mTouchEnabled, as it returns at once when nothing is registered.
    unregisterTouch();
    if (mKeypadEnabled) Director::getInstance().getKeypadDispatcher().removeDelegate(this);
    if (mAccelerometerEnabled) Director::getInstance().getAccelerometerDispatcher().removeDelegate(this);
    Node::onExit();
}

LayerColor* LayerColor::create(const Color4B& color) {
    Size s = Director::getInstance().getWinSize();
    return create(color, s.width, s.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    LayerColor* l = createAutoreleased<LayerColor>();
    if (!l) return nullptr;
    // init() leaves the size unset, so it is set here. The layer has no parent yet, so its
    // displayed colour and opacity equal the values passed in.
    l->setContentSize({width, height});
    l->setColor(Color3B(color.r, color.g, color.b));
    l->setOpacity(color.a);
    return l;
}

bool LayerColor::init() {
    mIgnoreAnchorPointForPosition = true;
    mAnchorPoint = {0.5f, 0.5f};
    return true;
}

void LayerColor::draw(RenderContext& ctx, const AffineTransform& nodeToWorld) {
    if (!ctx.renderer || mDisplayedOpacity == 0) return;
    // The products below are divided as integers and round down: red 200 at opacity 128 gives 200
    // * 128 / 255 = 100.
    Color4B c(mDisplayedColor.r, mDisplayedColor.g, mDisplayedColor.b, mDisplayedOpacity);
    // Premultiplied like every other colour the renderer blends.
    Color4B pc(static_cast<uint8_t>(c.r * c.a / 255), static_cast<uint8_t>(c.g * c.a / 255),
               static_cast<uint8_t>(c.b * c.a / 255), c.a);
    float w = mContentSize.width, h = mContentSize.height;
    Vertex q[4];
    // Corners go row by row, lower pair then upper pair, not around the edge.
    Vec2 p[4] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    for (int i = 0; i < 4; ++i) {
        Vec2 wp = nodeToWorld.apply(p[i]);
        q[i].x = wp.x;
        q[i].y = wp.y;
        q[i].color = pc;
    }
    ctx.renderer->submitQuad(0, 0, BlendFunc::premultiplied(), q);
}

Scene::Scene() {
    mIgnoreAnchorPointForPosition = true;
    mAnchorPoint = {0.5f, 0.5f};
}

Scene* Scene::create() { return createAutoreleased<Scene>(); }

bool Scene::init() {
    setContentSize(Director::getInstance().getWinSize());
    return true;
}

}  // namespace engine
