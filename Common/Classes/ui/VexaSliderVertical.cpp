/*
 * Scrolls a strip of items along one axis by moving a single list node that holds them all. Adding
 * an item places it after the previous ones and grows totalLength, from which the scroll bounds
 * are worked out. A touch runs through began, moved and ended: the drag shifts the list within its
 * bounds and records the last step, and the release turns that step into a throw, cuts it at the
 * bounds and hands it to settleBy. Positions are the list node's own coordinate, so a Y list
 * starts at the slider's height and scrolls towards larger values.
 */
#include "VexaSliderVertical.h"

#include <algorithm>
#include <cmath>

#include "Log.h"
#include "VU.h"
#include "VexaButton.h"

namespace {

// Multiplies the last drag step into the throw distance: a final step of 4 units throws the list
// 140 units.
constexpr float kThrowFactor = 35.f;

}  // namespace

VexaSliderVertical* VexaSliderVertical::create(float x, float y, float w, float h, float margin, IVexaSliderListener* l,
                                               int sliderId, SLIDER_DIRECTION::Direction dir) {
    auto* slider = new VexaSliderVertical();
    if (!slider->initSlider(x, y, w, h, margin, l, sliderId, dir)) {
        // Not yet autoreleased at this point, so the failed object has to be deleted by hand.
        delete slider;
        return nullptr;
    }
    slider->autorelease();
    return slider;
}

bool VexaSliderVertical::initSlider(float x, float y, float w, float h, float margin, IVexaSliderListener* l,
                                    int sliderId, SLIDER_DIRECTION::Direction dir) {
    // Has to succeed first, because the lines below already use listNode.
    if (!initBox(x, y, w, h, {0.f, 0.f}, margin, l, sliderId)) return false;
    direction = dir;
    if (dir == SLIDER_DIRECTION::X)
        listNode->setPosition(0.f, h / 2.f);
    else if (dir == SLIDER_DIRECTION::Y)
        listNode->setPosition(w / 2.f, h);
    return true;
}

VexaSliderVertical::~VexaSliderVertical() = default;

void VexaSliderVertical::addListNode(engine::Node* node) {
    // Tested before the item is stored, so the loops and index lookups over items never meet a
    // null.
    if (!node) {
        ENGINE_REPORT("VexaSliderVertical::addListNode: node is NULL, ignoring");
        return;
    }
    items.emplace_back(node);
    if (direction == SLIDER_DIRECTION::Y) {
        // Scaling comes before any measuring, since the position and totalLength both use the
        // scaled size. The very large second limit leaves the scrolling axis practically free, so
        // the width decides the scale.
        VU::scaleNodeMaxSize(node, width, height * 1000.f);
        listNode->addChild(node);
        // Half the margin goes on either side of an item, giving a full margin between neighbours.
        // With margin 10, items 100 and 60 high land at -55 and -145, and totalLength goes from 0
        // to 110 to 180. It is increased only after placing, as it marks where the new item
        // starts.
        node->setPosition(0.f, -totalLength - VU::getH(node) / 2.f - itemMargin / 2.f);
        totalLength += VU::getH(node) + itemMargin;
    } else if (direction == SLIDER_DIRECTION::X) {
        VU::scaleNodeMaxSize(node, width * 1000.f, height);
        listNode->addChild(node);
        node->setPosition(totalLength + VU::getW(node) / 2.f + itemMargin / 2.f, 0.f);
        totalLength += VU::getW(node) + itemMargin;
    } else {
        ENGINE_REPORT("TODO IMPLEMENT OTHER DIRECTIONS TO VEXASLIDER");
    }
}

void VexaSliderVertical::moveToIndex(int index, bool flag) {
    (void)flag;
    // Also protects the clamp below, whose upper limit would be -1 for an empty list.
    if (items.empty()) return;
    index = std::clamp(index, 0, static_cast<int>(items.size()) - 1);
    engine::Node* item = items[static_cast<size_t>(index)].get();
    if (direction == SLIDER_DIRECTION::X) {
        // Brings the item's left edge to x = 0: an item 80 wide at 140 puts the list at -100.
        listNode->setPositionX(VU::getW(item) / 2.f - item->getPositionX());
    } else if (direction == SLIDER_DIRECTION::Y) {
        // Either centres the item or puts its top edge at the slider's top. For a slider 400 high
        // and an item 60 high at -145, the list goes to 345 when aligned to the target and to 515
        // otherwise.
        listNode->setPositionY(alignToTarget ? height / 2.f - item->getPositionY()
                                             : height - item->getPositionY() - VU::getH(item) / 2.f);
    }
}

// ---- position and bounds ----

float VexaSliderVertical::getCurrentSlidePos() const {
    if (direction == SLIDER_DIRECTION::X) return listNode->getPositionX();
    if (direction == SLIDER_DIRECTION::Y) return listNode->getPositionY();
    ENGINE_REPORT("TODO SUPPORT FOR OTHER SLIDER DIRECTIONS!");
    return 0.f;
}

void VexaSliderVertical::setCurrentSlidePos(float v) {
    if (direction == SLIDER_DIRECTION::X)
        listNode->setPositionX(v);
    else if (direction == SLIDER_DIRECTION::Y)
        listNode->setPositionY(v);
    else
        ENGINE_REPORT("TODO SUPPORT FOR OTHER SLIDER DIRECTIONS!");
}

float VexaSliderVertical::getCurrentMinPos() const {
    // At this position the end of the content meets the right edge: width 300 and length 1000 give
    // -700.
    if (direction == SLIDER_DIRECTION::X) return width - totalLength;
    // Unaligned, the list's start sits at the top edge here, and at the upper bound its end
    // reaches the bottom edge. Height 400 and length 1000 give a range of 400 to 1000.
    if (direction == SLIDER_DIRECTION::Y) return alignToTarget ? height / 2.f : height;
    ENGINE_REPORT("TODO SUPPORT FOR OTHER SLIDER DIRECTIONS!");
    return 0.f;
}

float VexaSliderVertical::getCurrentMaxPos() const {
    if (direction == SLIDER_DIRECTION::X) return 0.f;
    if (direction == SLIDER_DIRECTION::Y) return alignToTarget ? height / 2.f + totalLength : totalLength;
    ENGINE_REPORT("TODO SUPPORT FOR OTHER SLIDER DIRECTIONS!");
    return 0.f;
}

void VexaSliderVertical::moveList(float d) {
    float pos = getCurrentSlidePos() + d;
    pos = std::max(pos, getCurrentMinPos());
    // Content shorter than the slider: the upper bound wins.
    pos = std::min(pos, getCurrentMaxPos());
    setCurrentSlidePos(pos);
    // Both values keep the requested step rather than the clamped one, so pulling against an end
    // still counts as movement.
    accumulatedMove += d;
    lastMove = d;
}

engine::Vec2 VexaSliderVertical::getDeltaToNearestCenterPos(const engine::Vec2& delta) const {
    const engine::Vec2 centre = getCenterPos();
    const engine::Vec2 list = listNode->getPosition() + delta;
    int best = -1;
    float bestLength = 100000.f;
    engine::Vec2 bestD;
    for (size_t i = 0; i < items.size(); ++i) {
        engine::Node* item = items[i].get();
        engine::Vec2 p(item->getPositionX(), height - item->getPositionY() - 1.75f * VU::getH(item));
        engine::Vec2 d = centre - (list - p);
        float length = std::sqrt(d.x * d.x + d.y * d.y);
        // Strictly less, so of two equally near items the earlier one is kept.
        if (length < bestLength) {
            best = static_cast<int>(i);
            bestLength = length;
            bestD = d;
        }
    }
    if (best >= 0) ENGINE_LOG("NEAREST INDEX: %d, dist: %f, point: %f", best, bestLength, bestD.y);
    return delta + bestD;
}

engine::Vec2 VexaSliderVertical::getPositionOfNodeSoItsInCenterPos() const {
    if (direction != SLIDER_DIRECTION::X && direction != SLIDER_DIRECTION::Y) ENGINE_REPORT("UNKNOWN DIRECTION");
    return getCenterPos();
}

// ---- drawing ----

// ---- drawing ----

void VexaSliderVertical::visit(engine::RenderContext& ctx) {
    visitClipped(ctx, direction == SLIDER_DIRECTION::Y);
}

// ---- touches ----

bool VexaSliderVertical::touchBegan(engine::Touch* touch, engine::Event* event) {
    (void)event;
    if (!beginDrag(touch)) return false;
    touching = true;
    // Cleared first, so a touch that hits no button does not keep one from an earlier touch.
    touchedButton = nullptr;
    for (VexaButton* button : buttons)
        if (button->touchInside(touch)) {
            button->setTouchDownFromSlider();
            touchedButton = button;
            // Only one button is pressed per touch; where buttons overlap, the first in the list
            // gets it.
            break;
        }
    return true;
}

void VexaSliderVertical::touchMoved(engine::Touch* touch, engine::Event* event) {
    (void)event;
    if (!acceptsTouchEvents() || !touching) return;
    if (!dragStaysInArea(touch)) return;
    // Both points are converted before subtracting, so the step is in the slider's own units even
    // when it is scaled.
    engine::Vec2 delta = convertToNodeSpace(touch->getLocation()) - convertToNodeSpace(touch->getPreviousLocation());
    if (direction == SLIDER_DIRECTION::X)
        moveList(delta.x);
    else if (direction == SLIDER_DIRECTION::Y)
        moveList(delta.y);
    // accumulatedMove is a signed sum, hence the test on both sides of the limit.
    dropButtonUnlessTap(touch, accumulatedMove < -tapMoveMaxDistance || accumulatedMove > tapMoveMaxDistance);
}

void VexaSliderVertical::touchEnded(engine::Touch* touch, engine::Event* event) {
    (void)event;
    if (!acceptsTouchEvents()) return;
    // A press may close the screen that holds this slider.
    engine::RefPtr<VexaSliderVertical> keepAlive(this);
    endDrag(touch);

    const float pos = getCurrentSlidePos();
    const float t = lastMove * kThrowFactor;
    const float target = pos + t;
    float delta = t;
    bool outOfBounds = false;
    const float lower = getCurrentMinPos();
    const float upper = direction == SLIDER_DIRECTION::Y ? totalLength : getCurrentMaxPos();
    if (target < lower) {
        // Shortens the throw to end exactly on the bound. With an X list at -650, a lower bound of
        // -700 and a last step of -4, the target is -790, so delta becomes -50 instead of -140.
        delta = lower - pos;
        outOfBounds = true;
    }
    // Content shorter than the slider: the upper bound wins, as it does for a drag, so a throw
    // either way leaves the list against its starting edge.
    if (target > upper || pos + delta > upper) {
        delta = upper - pos;
        outOfBounds = true;
    }
    engine::Vec2 move;
    if (direction == SLIDER_DIRECTION::X)
        move = {delta, 0.f};
    else if (direction == SLIDER_DIRECTION::Y)
        move = {0.f, delta};
    else
        ENGINE_REPORT("SLIDER_DIRECTION OTHER THAN X OR Y NOT SUPPORTED!");
    if (alignToTarget) move = getDeltaToNearestCenterPos(move);

    settleBy(move, outOfBounds);
}

void VexaSliderVertical::touchCancelled(engine::Touch* touch, engine::Event* event) {
    (void)touch;
    (void)event;
    // The touch is gone without an end: let go of the held button. The list is already inside
    // its bounds, as every move keeps it there.
    releaseTouch();
}
