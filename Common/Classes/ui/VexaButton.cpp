#include "VexaButton.h"

#include <algorithm>

#include "ActionEase.h"
#include "ActionInterval.h"
#include "Director.h"
#include "Sprite.h"
#include "VexaScreenBase.h"

namespace {
constexpr int kMarkerZOrder = 10000;

float totalScaleX(const engine::Node* n) {
    float s = 1.f;
    for (; n; n = n->getParent()) s *= n->getScaleX();
    return s;
}

float totalScaleY(const engine::Node* n) {
    float s = 1.f;
    for (; n; n = n->getParent()) s *= n->getScaleY();
    return s;
}

float onScreenWidth(const engine::Node* n) {
    return n->getContentSize().width * totalScaleX(n);
}
float onScreenHeight(const engine::Node* n) {
    return n->getContentSize().height * totalScaleY(n);
}

// An arrow of the controller marker: fitted into (fw, fh) of the marker with its aspect ratio
// kept, with anchor 'anchor' of the arrow on 'pos' of the marker.
engine::Sprite* addMarkerArrow(engine::Node* marker, const char* file, const engine::Vec2& pos,
                               const engine::Vec2& anchor, float fw, float fh) {
    engine::Sprite* arrow = engine::Sprite::create(file);
    if (!arrow) return nullptr;
    marker->addChild(arrow, 1);
    const engine::Size& cs = arrow->getContentSize();
    float sx = totalScaleX(marker), sy = totalScaleY(marker);
    if (cs.width > 0.f && cs.height > 0.f && sx > 0.f && sy > 0.f) {
        float boxW = fw * onScreenWidth(marker), boxH = fh * onScreenHeight(marker);
        float kx = boxW / cs.width / sx, ky = boxH / cs.height / sy, r = sx / sy;
        if (ky > kx * r)
            arrow->setScale(kx, kx * r);
        else
            arrow->setScale(ky / r, ky);
    }
    arrow->setAnchorPoint({0.5f, 0.5f});
    const engine::Size& ps = marker->getContentSize();
    arrow->setPosition(pos.x * ps.width + (0.5f - anchor.x) * cs.width * arrow->getScaleX(),
                       pos.y * ps.height + (0.5f - anchor.y) * cs.height * arrow->getScaleY());
    return arrow;
}

// Moves forever by (dx, 0) and back, each way in 0.6 s eased in and out.
void bob(engine::Node* arrow, float dx) {
    auto* there = engine::EaseInOut::create(engine::MoveBy::create(0.6f, {dx, 0.f}), 2.f);
    auto* back = engine::EaseInOut::create(engine::MoveBy::create(0.6f, {-dx, 0.f}), 2.f);
    arrow->runAction(engine::RepeatForever::create(engine::Sequence::create(there, back)));
}
}  // namespace

VexaButton* VexaButton::create(engine::Node* normalNode, engine::Node* pressedNode, float x, float y,
                               IVexaButtonListener* listener, int id) {
    return create(normalNode, pressedNode, x, y, PressCallback(), listener, id);
}

VexaButton* VexaButton::create(engine::Node* normalNode, engine::Node* pressedNode, float x, float y,
                               PressCallback pressCallback, IVexaButtonListener* listener, int id) {
    auto* b = new VexaButton();
    if (!b->initImpl(normalNode, pressedNode, x, y)) {
        delete b;
        return nullptr;
    }
    b->autorelease();
    b->pressCallback = std::move(pressCallback);
    b->listener = listener;
    b->identifier = id;
    return b;
}

VexaButton::~VexaButton() = default;

bool VexaButton::initImpl(engine::Node* normal, engine::Node* pressedPicture, float x, float y) {
    if (!engine::Layer::init()) return false;
    setPosition(x, y);
    setAnchorPoint({0.f, 0.f});
    setNormalNode(normal);
    setPressedNode(pressedPicture);
    scheduleUpdate();
    setContentSize(bgNode ? bgNode->getContentSize() : engine::Size());
    updateSelected(false);
    return true;
}

void VexaButton::setNormalNode(engine::Node* node) {
    if (bgNode) removeChild(bgNode, true);
    bgNode = node;
    if (!node) return;
    addChild(node, 0);
    node->setPosition(0.f, 0.f);
    node->setAnchorPoint({0.5f, 0.5f});
    setContentSize(node->getContentSize());
}

void VexaButton::setPressedNode(engine::Node* node) {
    if (selectedNode) removeChild(selectedNode, true);
    selectedNode = node;
    if (!node) return;
    addChild(node, 0);
    node->setPosition(0.f, 0.f);
    node->setAnchorPoint({0.5f, 0.5f});
}

void VexaButton::setToggleState(bool state) {
    toggleState = state;
    updateSelected(state);
}

void VexaButton::setTouchPaddings(float left, float top, float right, float bottom) {
    touchPaddingLeft = left;
    touchPaddingTop = top;
    touchPaddingRight = right;
    touchPaddingBottom = bottom;
}

void VexaButton::updateSelected(bool held) {
    if (!enabled) return;
    float s = held ? selectedScale : 1.f;
    if (selectedNode) {
        if (bgNode) bgNode->setVisible(!held);
        selectedNode->setVisible(held);
        if (!toggleButton) selectedNode->setScale(s * baseScaleX, s * baseScaleY);
    } else if (bgNode) {
        bgNode->setVisible(true);
        bgNode->setScale(s * baseScaleX, s * baseScaleY);
    }
}

void VexaButton::press() {
    if (!enabled) return;
    // The press may close the screen that holds this button.
    engine::RefPtr<VexaButton> keepAlive(this);
    if (pressCallback)
        pressCallback(this);
    else if (listener)
        listener->vexaButtonPressed(identifier);
}

bool VexaButton::isPressableFromMoga() {
    return mogaPressableEnabled && enabled && (!listener || listener->vexaButtonPressableFromMoga(identifier));
}

int VexaButton::getMogaIndex() const {
    if (mogaIndex == MOGA_INDEX_FOLLOWS_ZORDER) return mogaSelected ? savedZOrder : getZOrder();
    return mogaIndex;
}

void VexaButton::setMogaSelected_FOR_VEXASCREENBASE(bool selected, int zOrder) {
    if (!selected) {
        if (useAutomaticSelectionZordering && savedZOrder != -1) setZOrder(savedZOrder);
        removeChildByTag(MOGA_MARKER_TAG, true);
        mogaSelected = false;
        return;
    }
    if (mogaSelected) return;

    savedZOrder = getZOrder();
    if (useAutomaticSelectionZordering) setZOrder(zOrder);

    const engine::Size& cs = getContentSize();
    engine::Node* marker = engine::Node::create();
    marker->setContentSize(cs);
    addChild(marker, kMarkerZOrder, MOGA_MARKER_TAG);
    marker->setAnchorPoint({0.5f, 0.5f});
    marker->setPosition(cs.width * mogaPosition.x, cs.height * mogaPosition.y);

    engine::Sprite* left = nullptr;
    engine::Sprite* right = nullptr;
    if (mogaArrowType != 3)
        left = addMarkerArrow(marker, "common/mogaleft3.png", {0.f, 0.5f}, {0.4f, 0.5f}, 0.2f, 0.6f);
    if (mogaArrowType != 2)
        right = addMarkerArrow(marker, "common/mogaright3.png", {1.f, 0.5f}, {0.6f, 0.5f}, 0.2f, 0.6f);

    engine::Size win = engine::Director::getInstance().getWinSize();
    float k = 10.f;
    if (left && onScreenHeight(left) > 0.f)
        k = win.height * 0.1f / onScreenHeight(left);
    else if (right && onScreenHeight(right) > 0.f)
        k = win.height * 0.1f / onScreenHeight(right);
    if (mogaArrowType == 0 && left && onScreenWidth(this) < win.width * 0.1f) {
        // A narrow button has room for one arrow only.
        marker->removeChild(left, true);
        left = nullptr;
    }
    for (engine::Sprite* a : {left, right})
        if (a) a->setScale(a->getScaleX() * k, a->getScaleY() * k);

    marker->setScale(mogaScale.width, mogaScale.height);

    float sx = totalScaleX(this);
    float dx = sx > 0.f ? win.width * 0.015f / sx : 0.f;
    dx = std::min(dx, 0.07f * cs.width);
    if (left) bob(left, dx);
    if (right) bob(right, -dx);
    mogaSelected = true;
}

void VexaButton::setTouchDownFromMoga() {
    if (toggleButton) return;
    pressed = true;
    updateSelected(true);
}

void VexaButton::setTouchUpFromMoga() {
    if (toggleButton)
        toggleState = !toggleState;
    else
        pressed = false;
    updateSelected(toggleButton ? toggleState : false);
    press();
}

bool VexaButton::isVisibleRecursive() const {
    for (const engine::Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

VexaScreenBase* VexaButton::getVexaScreenBaseFromParentsOrNull() const {
    for (engine::Node* n = getParent(); n; n = n->getParent())
        if (auto* s = dynamic_cast<VexaScreenBase*>(n)) return s;
    return nullptr;
}

bool VexaButton::touchInside(engine::Touch* touch) const {
    if (!touch) return false;
    engine::Vec2 p = convertToNodeSpace(touch->getLocation());
    const engine::Size& cs = getContentSize();
    engine::Rect area(-cs.width * 0.5f - touchPaddingLeft, -cs.height * 0.5f - touchPaddingBottom,
                      cs.width + touchPaddingLeft + touchPaddingRight,
                      cs.height + touchPaddingTop + touchPaddingBottom);
    return area.containsPoint(p);
}

void VexaButton::cleanup() {
    VexaScreenBase* screen = getVexaScreenBaseFromParentsOrNull();
    if (screen && !screen->isClosing()) screen->removeButtonFromMoga(this);
    mogaIndex = MOGA_INDEX_CLEANED_UP;
    engine::Layer::cleanup();
}
