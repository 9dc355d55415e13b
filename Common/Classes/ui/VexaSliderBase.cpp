/*
 * Holds the part of a slider that does not depend on how the list moves: a box that takes touches,
 * a list node inside it and the button the finger holds. A drag runs from beginDrag through
 * dragStaysInArea and dropButtonUnlessTap to endDrag, and these steps share touching,
 * touchedButton and accumulatedMove. The subclass sets touching and touchedButton once beginDrag
 * accepts the touch. initBox has to succeed before the rest is used, as it creates the list node.
 */
#include "VexaSliderBase.h"

#include <string>

#include "ActionEase.h"
#include "Ref.h"
#include "IVexaSliderListener.h"
#include "Log.h"
#include "Renderer.h"
#include "Sprite.h"
#include "VUU.h"
#include "VexaButton.h"

namespace {

constexpr float kSettleSeconds = 0.5f;
constexpr float kSettleElasticPeriod = 0.5f;
constexpr float kSettleEaseRate = 2.f;
// How far beyond the box the clip reaches on the axis that does not scroll.
constexpr float kClipSlack = 5000.f;

}  // namespace

// Keeps the pointer, not a copy of the text, so the name must outlive the slider; a string literal
// does.
VexaSliderBase::VexaSliderBase(const char* sliderName, bool alignToTargetByDefault)
    : name(sliderName), alignToTarget(alignToTargetByDefault) {}

bool VexaSliderBase::initBox(float x, float y, float w, float h, const engine::Vec2& anchor, float margin,
                             IVexaSliderListener* l, int sliderId) {
    if (!engine::Layer::init()) return false;
    width = w;
    height = h;
    itemMargin = margin;
    listener = l;
    id = sliderId;
    // Default tap limit: a box 400 high lets the list move 40 units before a held button is let
    // go.
    tapMoveMaxDistance = 0.1f * h;

    // Unlike a full-window layer, a slider is placed by its anchor point.
    setIgnoreAnchorPointForPosition(false);
    setPosition(x, y);
    setContentSize({w, h});
    setAnchorPoint(anchor);

    listNode = engine::Node::create();
    addChild(listNode);
    return true;
}

void VexaSliderBase::addButtonReference(VexaButton* button) {
    if (!button) {
        ENGINE_REPORT(std::string(name) + "::addButtonReference: button is NULL, ignoring");
        return;
    }
    // The list does not keep the button alive, so its reference has to be taken out before the
    // button is destroyed.
    buttons.push_back(button);
    button->setInsideSlider(true);
}

engine::Vec2 VexaSliderBase::getCenterPos() const {
    return {width / 2.f, height / 2.f};
}

void VexaSliderBase::setTouchPaddings(float leftBottomX, float leftBottomY, float rightTopX, float rightTopY) {
    touchPaddingLeftBottom = {leftBottomX, leftBottomY};
    touchPaddingRightTop = {rightTopX, rightTopY};
}

void VexaSliderBase::setDrawDebugBorderRectangle(bool on) {
    while (getChildByTag(DEBUG_BORDER_TAG)) removeChildByTag(DEBUG_BORDER_TAG, true);
    if (!on) return;
    if (engine::Sprite* border = engine::Sprite::create("common/testrectangle.png")) {
        addChild(border, DEBUG_BORDER_Z_ORDER, DEBUG_BORDER_TAG);
        border->setAnchorPoint({0.f, 0.f});
        border->setPosition(0.f, 0.f);
        VUU::scaleNodeNoAspect(this, border, 1.f, 1.f);
    }
}

void VexaSliderBase::visitClipped(engine::RenderContext& ctx, bool scrollsAlongY) {
    // Without a renderer the children are still visited, just unclipped. The clip starts at the
    // box's corner in world space and is widened on the axis that does not scroll: a box 300 wide
    // scrolling along y gets a clip 10300 wide, 5000 to each side.
    if (!isVisible()) return;
    engine::Renderer* renderer = ctx.renderer;
    if (!renderer) {
        engine::Layer::visit(ctx);
        return;
    }
    engine::Vec2 origin = ctx.parentToWorld.concat(nodeToParentTransform()).apply({0.f, 0.f});
    if (scrollsAlongY)
        renderer->pushScissor(
            {origin.x - kClipSlack, origin.y, getContentSize().width + 2.f * kClipSlack, VUU::getHTotal(this)});
    else
        renderer->pushScissor(
            {origin.x, origin.y - kClipSlack, VUU::getWTotal(this), getContentSize().height + 2.f * kClipSlack});
    engine::Layer::visit(ctx);
    // Has to match the push above, or the clip would stay in force for whatever is drawn next.
    renderer->popScissor();
}

// The move is relative to where the list is now, so the caller has to measure it from the current
// position.
void VexaSliderBase::settleBy(const engine::Vec2& move, bool elastic) {
    listNode->stopAllActions();
    auto* moveBy = engine::MoveBy::create(kSettleSeconds, move);
    engine::ActionInterval* eased =
        elastic ? static_cast<engine::ActionInterval*>(engine::EaseElasticOut::create(moveBy, kSettleElasticPeriod))
                : engine::EaseOut::create(moveBy, kSettleEaseRate);
    listNode->runAction(eased);
}

// ---- touches ----

void VexaSliderBase::onEnter() {
    setTouchMode(engine::TouchMode::OneByOne);
    setTouchEnabled(true);
    engine::Layer::onEnter();
}

void VexaSliderBase::onExit() {
    engine::Layer::onExit();
}

// Looks at the slider and its direct parent; beginDrag walks the remaining ancestors. A slider
// without a listener needs no further permission.
bool VexaSliderBase::acceptsTouchEvents() const {
    if (!enabled || !getParent() || !isVisible() || !getParent()->isVisible()) return false;
    return !listener || listener->VexaSliderPressable(id);
}

bool VexaSliderBase::touchInArea(engine::Touch* touch) const {
    engine::Vec2 p = convertToNodeSpace(touch->getLocation());
    // Paddings grow the area outwards: a width of 300 with 10 on the left and 20 on the right
    // accepts x from -10 to 320.
    engine::Rect area(-touchPaddingLeftBottom.x, -touchPaddingLeftBottom.y,
                      width + touchPaddingLeftBottom.x + touchPaddingRightTop.x,
                      height + touchPaddingLeftBottom.y + touchPaddingRightTop.y);
    return area.containsPoint(p);
}

bool VexaSliderBase::beginDrag(engine::Touch* touch) {
    if (!acceptsTouchEvents()) return false;
    for (engine::Node* n = getParent(); n; n = n->getParent())
        if (!n->isVisible()) return false;
    accumulatedMove = 0.f;
    lastMove = 0.f;
    return touchInArea(touch);
}

bool VexaSliderBase::dragStaysInArea(engine::Touch* touch) {
    if (touchInArea(touch)) return true;
    // With touching cleared, endDrag later reports neither inArea nor onButton for this touch.
    touching = false;
    if (touchedButton) touchedButton->setTouchCancelFromSlider();
    touchedButton = nullptr;
    return false;
}

void VexaSliderBase::dropButtonUnlessTap(engine::Touch* touch, bool movedBeyondTap) {
    if (touchedButton && (!touchedButton->touchInside(touch) || movedBeyondTap)) {
        touchedButton->setTouchCancelFromSlider();
        touchedButton = nullptr;
    }
}

VexaSliderBase::TouchEnd VexaSliderBase::endDrag(engine::Touch* touch) {
    TouchEnd end;
    if (touching) {
        if (touchInArea(touch)) {
            end.inArea = true;
            if (touchedButton) {
                // The press can run code that drops the button, so a reference is held until the
                // call returns. Members of the slider are written afterwards, so the caller must
                // keep the slider alive too.
                engine::RefPtr<VexaButton> button(touchedButton);
                if (button->touchInside(touch))
                    button->setTouchUpFromSlider();
                else
                    button->setTouchCancelFromSlider();
                // Set for a cancelled button as well: a finger that lifted off the held button
                // still counts as handled by it.
                end.onButton = true;
            }
        } else if (touchedButton) {
            touchedButton->setTouchCancelFromSlider();
        }
    }
    touching = false;
    touchedButton = nullptr;
    return end;
}

void VexaSliderBase::releaseTouch() {
    if (touchedButton) touchedButton->setTouchCancelFromSlider();
    touchedButton = nullptr;
    touching = false;
}
