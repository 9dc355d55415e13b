/*
 * A horizontal carousel that comes to rest with one item on its centre line. Items keep fixed
 * places inside the list node and sliding moves that node, so each item has one list x at which it
 * is centred, given by getScrollPositionOfNode. A touch clears currentCenterNode, drags the list
 * and on release picks a target item from the throw or tap, then settles on it. moveToIndex does
 * the same from code and for the automatic slide. When the 3D effect is on, update re-poses the
 * items whenever the list has moved.
 */
#include "VexaSliderNew.h"

#include <algorithm>
#include <cmath>

#include "ActionEase.h"
#include "IVexaSliderListener.h"
#include "Log.h"
#include "Sprite.h"
#include "VU.h"
#include "VUU.h"
#include "VexaButton.h"

namespace {

// Bounds how far a throw can reach: the target is sought at most 1000 units from the current list
// position.
constexpr float kMaxNearestOffset = 1000.f;
constexpr float kMakeVisibleSeconds = 0.2f;

float signOf(float v) {
    return v > 0.f ? 1.f : (v < 0.f ? -1.f : 0.f);
}

// Drops the fraction first, so -3.9 becomes 3 and anything under one unit counts as no distance.
float truncatedDistance(float v) {
    return std::fabs(std::trunc(v));
}

}  // namespace

VexaSliderNew* VexaSliderNew::create(float x, float y, float w, float h, float margin, IVexaSliderListener* l,
                                     int sliderId, float padding) {
    auto* slider = new VexaSliderNew();
    if (!slider->initSlider(x, y, w, h, margin, l, sliderId, padding)) {
        delete slider;
        return nullptr;
    }
    // The caller gets an autoreleased slider and has to add it to a parent or retain it to keep
    // it.
    slider->autorelease();
    return slider;
}

bool VexaSliderNew::initSlider(float x, float y, float w, float h, float margin, IVexaSliderListener* l, int sliderId,
                               float padding) {
    if (!initBox(x, y, w, h, {0.5f, 0.5f}, margin, l, sliderId)) return false;
    edgePadding = padding;
    listNode->setAnchorPoint({0.5f, 0.5f});
    listNode->setContentSize({0.f, 0.f});
    listNode->setPosition(w / 2.f, h / 2.f);
    // The list x that would centre an item at position 0. With a box 400 wide it is 200, and an
    // item at position 20 is centred at list x 180.
    startPosition = listNode->getPosition();

    scheduleUpdate();
    return true;
}

VexaSliderNew::~VexaSliderNew() {
    // The SliderNode records belong to this class, while the nodes they describe are children of
    // the list node.
    for (SliderNode* item : items) delete item;
    items.clear();
}

// ---- items ----

void VexaSliderNew::addListNode(engine::Node* node, bool fitHeight) {
    if (!node) {
        ENGINE_REPORT("VexaSliderNew::addListNode: node is NULL, ignoring");
        return;
    }
    // A button's position already is the centre of its pictures.
    if (!dynamic_cast<VexaButton*>(node)) node->setAnchorPoint({0.5f, 0.5f});
    // A padding of 0.1 asks for 0.8 of the slider's height. This has to come before the width and
    // scale are read below, as both are recorded as fitted.
    if (fitHeight) VUU::scaleNode(this, node, 100.f, 1.f - 2.f * edgePadding);
    listNode->addChild(node);
    // nextItemX is the centre of the next item. With a margin of 20 and items 100 wide the centres
    // are 20, 140 and 260, which leaves 20 between neighbouring edges.
    nextItemX = std::max(nextItemX, itemMargin);
    node->setPosition(nextItemX, edgePadding * VU::getH(this));

    auto* item = new SliderNode();
    item->actualNode = node;
    item->position = {nextItemX, 0.f};
    // The 3D shrink is computed from this scale, not from the node's current one, which the effect
    // keeps changing.
    item->scale = {node->getScaleX(), node->getScaleY()};
    item->width = VU::getW(node);
    items.push_back(item);
    nextItemX += VU::getW(node) + itemMargin;

    if (items.size() == 1) {
        currentCenterNode = item;
        // A duration that is not positive makes moveToIndex jump, so the first item is centred
        // without an animation.
        moveToIndex(0, -1.f);
    }
    if (threeDEffect) update3dEffect();
}

void VexaSliderNew::removeIndex(int index) {
    if (index < 0 || index >= static_cast<int>(items.size())) {
        ENGINE_REPORT("Invalid index in VexaSliderNew::removeIndex, ignoring remove call");
        return;
    }
    SliderNode* item = items[static_cast<size_t>(index)];
    if (!item->actualNode) {
        ENGINE_REPORT("VexaSliderNew::removeIndex, nodeToRemove->actualNode == NULL, ignoring remove call");
        return;
    }
    // currentCenterNode must not point at a record about to be deleted. The previous item takes
    // over; when the first item goes, there is no centre item until the next move or touch end.
    if (item == currentCenterNode) {
        if (index > 0)
            moveToIndex(index - 1, -1.f);
        else
            currentCenterNode = nullptr;
    }

    // The width and both positions are copied out now, because the record and possibly its node
    // are gone before they are used.
    engine::Node* node = item->actualNode.get();
    float w = VU::getW(node);
    engine::Vec2 nodePos = node->getPosition();
    engine::Vec2 itemPos = item->position;

    // Done while the node is still whole: the button list holds plain pointers, which would dangle
    // once the node is destroyed.
    removeSliderButtons_Recursive(node);
    listNode->removeChild(node, true);
    items.erase(items.begin() + index);
    delete item;

    // The items after the gap move up one slot each.
    for (size_t i = static_cast<size_t>(index); i < items.size(); ++i) {
        // Each item takes the old place of the one before it, and its own old place is passed on.
        // With items at 20, 140 and 260, removing the first moves the others to 20 and 140.
        SliderNode* later = items[i];
        if (!later->actualNode) continue;
        engine::Vec2 ownNodePos = later->actualNode->getPosition();
        engine::Vec2 ownPos = later->position;
        later->actualNode->setPosition(nodePos);
        later->position = itemPos;
        nodePos = ownNodePos;
        itemPos = ownPos;
    }
    // Continuing that example, the next free centre goes from 380 to 260; it never falls below the
    // margin.
    nextItemX = std::max(itemMargin, nextItemX - (w + itemMargin));
    if (threeDEffect) update3dEffect();
}

void VexaSliderNew::removeSliderButtons_Recursive(engine::Node* node) {
    if (!node) {
        ENGINE_REPORT("Invalid node in removeSliderButtons_Recursive! node is NULL.");
        return;
    }
    if (auto* button = dynamic_cast<VexaButton*>(node)) {
        auto it = std::find(buttons.begin(), buttons.end(), button);
        if (it != buttons.end()) buttons.erase(it);
        if (touchedButton == button) touchedButton = nullptr;
        // The search ends at a button, so nothing nested inside one is looked at.
        return;
    }
    for (engine::Node* child : node->getChildren()) removeSliderButtons_Recursive(child);
}

// ---- buttons ----

void VexaSliderNew::removeButtonReference(VexaButton* button) {
    // The button is dereferenced only when it is found in the list, so a null or unknown pointer
    // changes nothing.
    auto it = std::find(buttons.begin(), buttons.end(), button);
    if (it != buttons.end()) {
        buttons.erase(it);
        button->setInsideSlider(false);
    }
    if (touchedButton == button) touchedButton = nullptr;
}

void VexaSliderNew::removeButtonFromSlider(VexaButton* button) {
    (void)button;
}

VexaButton* VexaSliderNew::getTouchedButtonOrNull(engine::Touch* touch, const SliderNode* item) {
    if (buttons.empty()) return nullptr;
    // With the 3D effect or alignment on, buttons react just in the given item, and none does when
    // there is no such item. Otherwise every button in the list is a candidate.
    const bool onlyThisItem = threeDEffect || alignToTarget;
    VexaButton* found = nullptr;
    // Iterates over a copy, so a button handler that adds or removes references cannot invalidate
    // the loop.
    const std::vector<VexaButton*> candidates = buttons;
    for (VexaButton* button : candidates) {
        if (onlyThisItem) {
            if (!item || !item->actualNode) continue;
            bool inItem = false;
            // Climbs from the button towards the list node; meeting the item's node on the way
            // proves that the button lives in that item.
            for (engine::Node* n = button; n && n != listNode; n = n->getParent())
                if (n == item->actualNode.get()) {
                    inItem = true;
                    break;
                }
            if (!inItem) continue;
        }
        if (!button->touchInside(touch)) continue;
        // Only the button the touch ends up holding keeps the held look; an overlapped one that
        // stayed enlarged would never be let go.
        if (found) found->setTouchCancelFromSlider();
        button->setTouchDownFromSlider();
        found = button;
    }
    return found;
}

// ---- moving ----

void VexaSliderNew::moveToIndex(int index, float duration) {
    if (items.empty()) return;
    // Out-of-range indices go to the nearest end: with five items, 99 becomes 4 and -1 becomes 0.
    index = std::clamp(index, 0, static_cast<int>(items.size()) - 1);
    SliderNode* item = items[static_cast<size_t>(index)];
    float target = getScrollPositionOfNode(item);
    // A move still running would fight the new one.
    listNode->stopAllActions();
    if (duration > 0.f)
        listNode->runAction(engine::MoveBy::create(duration, {target - listNode->getPositionX(), 0.f}));
    else
        listNode->setPositionX(target);
    // Set as soon as the move starts, so during an animated move the current index already names
    // the destination.
    currentCenterNode = item;
}

void VexaSliderNew::makeSureSliderItemIsVisible(engine::Node* node) {
    // A node outside this list gives -1 and is ignored, and an item that is already the centre one
    // is not moved again.
    int index = indexOfItemHolding(node);
    if (index < 0 || items[static_cast<size_t>(index)] == currentCenterNode) return;
    moveToIndex(index, kMakeVisibleSeconds);
}

int VexaSliderNew::indexOfItemHolding(const engine::Node* node) const {
    const engine::Node* n = node;
    while (n && n->getParent() != listNode) n = n->getParent();
    // The climb ended without meeting a direct child of the list node, which is also the result
    // for a null node.
    if (!n) return -1;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i]->actualNode.get() == n) return static_cast<int>(i);
    return -1;
}

int VexaSliderNew::indexOf(const SliderNode* item) const {
    auto it = std::find(items.begin(), items.end(), item);
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

int VexaSliderNew::getCurrentIndex() const {
    // 0 can mean the first item or no centre item at all, as during a drag.
    if (!currentCenterNode) return 0;
    return std::max(0, indexOf(currentCenterNode));
}

engine::Node* VexaSliderNew::getCurrentCenterNode() const {
    return currentCenterNode ? currentCenterNode->actualNode.get() : nullptr;
}

float VexaSliderNew::getCurrentSlidePos() const {
    return listNode->getPositionX();
}

void VexaSliderNew::setCurrentSlidePos(float x) {
    // Changes neither currentCenterNode nor a running move, which would go on shifting the list.
    listNode->setPositionX(x);
}

float VexaSliderNew::getCurrentMaxPos() const {
    return startPosition.x;
}

float VexaSliderNew::getCurrentMinPos() const {
    // Later items are reached by moving the list left, so the last item gives the smallest x. With
    // a start of 200 and items at 20, 140 and 260, the centred positions are 180, 60 and -60.
    if (items.empty()) return getCurrentMaxPos();
    return getScrollPositionOfNode(items.back());
}

float VexaSliderNew::getScrollPositionOfNode(const SliderNode* item) const {
    return item ? startPosition.x - item->position.x : startPosition.x;
}

float VexaSliderNew::getDistanceFromCenter(const SliderNode* item) const {
    return truncatedDistance(getScrollPositionOfNode(item) - listNode->getPositionX());
}

bool VexaSliderNew::isCurrentNodeActive(float limit) const {
    // The limit is exclusive and the distance is cut to whole units, so a limit of 1 means less
    // than one unit away, and a limit of 0 is never met.
    return currentCenterNode && limit > getDistanceFromCenter(currentCenterNode);
}

engine::Vec2 VexaSliderNew::getPositionOfNodeSoItsInCenterPos() const {
    return getCenterPos();
}

int VexaSliderNew::getNearestNodeIndex(float offset, bool sameDirection) const {
    offset = std::clamp(offset, -kMaxNearestOffset, kMaxNearestOffset);
    const float x = listNode->getPositionX();
    const float target = x + offset;
    // The first pass may be held to items on the side the offset points to; if that side is empty,
    // as at either end, the second pass takes any item. With list x 60, centred positions 180, 60
    // and -60 and offset -30, the first pass picks -60, although 60 is closer to the target of 30.
    for (bool onOffsetSide : {sameDirection, false}) {
        int best = -1;
        float bestDistance = 0.f;
        for (size_t i = 0; i < items.size(); ++i) {
            float scroll = getScrollPositionOfNode(items[i]);
            // An item centred exactly at the current x has sign 0 and is skipped, so a throw
            // leaves the item it started on.
            if (onOffsetSide && signOf(scroll - x) != signOf(offset)) continue;
            float distance = truncatedDistance(scroll - target);
            // The strict comparison gives a tie to the lower index.
            if (best < 0 || distance < bestDistance) {
                best = static_cast<int>(i);
                bestDistance = distance;
            }
        }
        if (best >= 0) return best;
        if (!onOffsetSide) break;
    }
    ENGINE_REPORT("FAILED IN FINDING NEARESTNODE");
    return 0;
}

SliderNode* VexaSliderNew::getNearestNode(float offset, bool sameDirection) const {
    // Tested here because getNearestNodeIndex returns 0 for an empty list, which would not be a
    // valid index.
    if (items.empty()) return nullptr;
    return items[static_cast<size_t>(getNearestNodeIndex(offset, sameDirection))];
}

void VexaSliderNew::settleOn(SliderNode* target, bool elastic) {
    if (!target) return;
    settleBy({getScrollPositionOfNode(target) - listNode->getPositionX(), 0.f}, elastic);
}

// ---- settings ----

void VexaSliderNew::setAutomaticSlideEnabled(float delay, float duration) {
    // A delay of 0 or less turns the automatic slide off, because update tests for a positive one.
    autoSlideDelay = delay;
    autoSlideCountdown = delay;
    autoSlideDuration = duration;
}

void VexaSliderNew::set3Deffect(bool on, float angle, float divisor) {
    threeDEffect = on;
    threeDAngle = angle;
    threeDDivisor = divisor;
    update3dEffect();
}

void VexaSliderNew::setDrawDebugBorderRectangle(bool on) {
    VexaSliderBase::setDrawDebugBorderRectangle(on);
    if (!on) return;
    if (engine::Sprite* dot = engine::Sprite::create("common/testdot.png")) {
        dot->setColor({255, 255, 0});
        // Shares the border's tag, so the base's removal loop clears the dot together with the
        // border.
        addChild(dot, DEBUG_BORDER_Z_ORDER, DEBUG_BORDER_TAG);
        VUU::scaleNode(this, dot, 0.03f, 0.03f);
        dot->setPosition(listNode->getPosition());
    }
}

void VexaSliderNew::printLogInfo() const {
    ENGINE_LOG("VexaSLIDER NEW, scale: (%f,%f), cs: (%f,%f), totSize( %f,%f )", getScaleX(), getScaleY(),
               getContentSize().width, getContentSize().height, VUU::getWTotal(this), VUU::getHTotal(this));
    ENGINE_LOG("\t\tslider MAINNODE: scale: (%f,%f), cs: (%f,%f), totSize( %f,%f )", listNode->getScaleX(),
               listNode->getScaleY(), listNode->getContentSize().width, listNode->getContentSize().height,
               VUU::getWTotal(listNode), VUU::getHTotal(listNode));
    for (engine::Node* child : listNode->getChildren()) {
        if (auto* button = dynamic_cast<VexaButton*>(child)) {
            button->printLogInfo();
            continue;
        }
        ENGINE_LOG("\t\tslider N: scale: (%f,%f), cs: (%f,%f), totSize( %f,%f ), pos (%f,%f)", child->getScaleX(),
                   child->getScaleY(), child->getContentSize().width, child->getContentSize().height,
                   VUU::getWTotal(child), VUU::getHTotal(child), child->getPositionX(), child->getPositionY());
    }
}

// ---- per frame ----

void VexaSliderNew::update(float dt) {
    if (items.empty()) return;
    if (threeDEffect) {
        float x = listNode->getPositionX();
        // At rest the pose is left alone; it is recomputed on the first frame and after a move of
        // at least 0.0001 since the previous frame.
        if (!lookSeen || std::fabs(x - lookSeenX) >= 0.0001f) update3dEffect();
        lookSeenX = x;
        lookSeen = true;
    }
    // A held finger owns the list: stepping under it would fight the drag.
    if (autoSlideDelay > 0.f && !touching) {
        autoSlideCountdown -= dt;
        if (autoSlideCountdown <= 0.f) {
            autoSlideCountdown = autoSlideDelay;
            // Counts from the item nearest to the list's actual position, not from
            // currentCenterNode, which is null after a touch began. After the last item it starts
            // over at 0.
            int next = getNearestNodeIndex(0.f, false) + 1;
            if (next >= static_cast<int>(items.size())) next = 0;
            moveToIndex(next, autoSlideDuration);
        }
    }
}

void VexaSliderNew::update3dEffect() {
    if (items.empty()) return;
    const float cur = listNode->getPositionX();
    const float visibleRange = 1.5f * VUU::getWTotal(this);
    int zOrder = 100;
    // Larger than any offset that gets past the range check in normal use, so the first visible
    // item counts as coming closer to the centre.
    float previousOffset = 100000.f;
    for (SliderNode* item : items) {
        engine::Node* node = item->actualNode.get();
        if (!node) continue;
        // The angle is read once per item, when its turns are created; existing turns keep the
        // angle they were made with.
        if (!item->leftTurn) {
            // Started once and only ever given a progress; the shrink is set before the turn, as
            // the turn multiplies whatever scale X it finds.
            item->leftTurn = engine::CardTurn::create(1.f, 0.f, -threeDAngle);
            item->rightTurn = engine::CardTurn::create(1.f, 0.f, threeDAngle);
            item->leftShrink =
                engine::EaseSineOut::create(engine::ScaleTo::create(1.f, item->scale.x * 0.3f, item->scale.y));
            item->rightShrink =
                engine::EaseSineOut::create(engine::ScaleTo::create(1.f, item->scale.x * 0.3f, item->scale.y));
            for (engine::ActionInterval* a :
                 {item->leftTurn.get(), item->rightTurn.get(), item->leftShrink.get(), item->rightShrink.get()})
                a->startWithTarget(node);
        }
        // The item's offset from the centre line, negative on the left. With the list at 60, an
        // item centred at -60 has an offset of 120.
        const float b = cur - getScrollPositionOfNode(item);
        if (std::fabs(b) > visibleRange) {
            node->setVisible(false);
            continue;
        }
        node->setVisible(true);

        const float half = item->width / 2.f;
        if (std::fabs(b) > half) {
            // Measured from half the item's width, so pull and lift start at 0 and the item does
            // not jump when it crosses that edge. A 100 wide item at offset 120 gives e = 70; a
            // divisor of 2 pulls it 35 towards the centre, and it rises by 1.4.
            float e = std::fabs(b) - half;
            float pull = threeDDivisor != 0.f ? e / threeDDivisor : 0.f;
            node->setPosition(item->position.x - signOf(b) * pull,
                              item->position.y + std::clamp(0.02f * e, 0.f, 0.3f * height));
        } else {
            node->setPosition(item->position);
        }

        // Rises while items approach the centre and falls after it: offsets -240, -120, 0, 120,
        // 240 get 101, 102, 103, 102, 101, which puts the centre item in front.
        zOrder += std::fabs(b) < std::fabs(previousOffset) ? 1 : -1;
        if (node->getZOrder() != zOrder) node->setZOrder(zOrder);

        // Full turn and shrink are reached at two thirds of the slider's width. For a width of
        // 300, an offset of 120 gives 0.6 and 200 gives 1.
        const float p = width != 0.f ? std::clamp(1.5f * b / width, -1.f, 1.f) : 0.f;
        if (b < 0.f) {
            item->leftShrink->setProgress(-p);
            item->leftTurn->setProgress(-p);
        } else {
            item->rightShrink->setProgress(p);
            item->rightTurn->setProgress(p);
        }
        previousOffset = b;
    }
}

// ---- drawing ----

void VexaSliderNew::visit(engine::RenderContext& ctx) {
    // Clips at the left and right edges, so items the 3D effect lifts above the box are still
    // drawn.
    visitClipped(ctx, false);
}

// ---- touches ----

void VexaSliderNew::moveList(float delta) {
    float d = delta * moveRatio;
    listNode->setPositionX(listNode->getPositionX() + d);
    // The sum is signed: 30 to the right and 30 back count as no movement, and such a touch can
    // still end as a tap.
    accumulatedMove += d;
    lastMove = d;
}

bool VexaSliderNew::touchBegan(engine::Touch* touch, engine::Event* event) {
    (void)event;
    if (!beginDrag(touch)) return false;
    autoSlideCountdown = autoSlideDelay;
    // Remembered before it is cleared, since the button search below may be limited to the item
    // that was centred.
    SliderNode* centred = currentCenterNode;
    currentCenterNode = nullptr;
    // Stops a settling or automatic move, so the finger catches the list where it is.
    listNode->stopAllActions();
    touching = true;
    touchedButton = getTouchedButtonOrNull(touch, centred);
    return true;
}

void VexaSliderNew::touchMoved(engine::Touch* touch, engine::Event* event) {
    (void)event;
    if (!acceptsTouchEvents() || !touching) return;
    autoSlideCountdown = autoSlideDelay;
    if (!dragStaysInArea(touch)) return;
    // Both points are converted to the slider's own space, so the list follows the finger even
    // when the slider is scaled.
    float delta = convertToNodeSpace(touch->getLocation()).x - convertToNodeSpace(touch->getPreviousLocation()).x;
    moveList(delta);
    dropButtonUnlessTap(touch, truncatedDistance(accumulatedMove) > tapMoveMaxDistance);
}

void VexaSliderNew::touchEnded(engine::Touch* touch, engine::Event* event) {
    (void)event;
    if (!acceptsTouchEvents()) return;
    // A press may close the screen that holds this slider.
    engine::RefPtr<VexaSliderNew> keepAlive(this);
    const TouchEnd end = endDrag(touch);
    if (end.inArea) autoSlideCountdown = autoSlideDelay;
    const bool handledByButton = end.onButton;
    // Checked after endDrag, because a button's press may have removed the items.
    if (items.empty()) return;

    // A touch a button took throws nothing: the tremble of a press must not turn the page.
    float m = handledByButton ? 0.f : lastMove * moveSpeedAfterTouchEnded * moveRatio;
    bool tap = false;
    if (truncatedDistance(accumulatedMove) < tapMoveMaxDistance && !handledByButton) {
        tap = true;
        // A tap acts as a throw that grows with its distance from the middle. In a slider 400
        // wide, a tap at x 340 is 140 from the middle and 140 / 7 gives 20, taken negative so that
        // the list moves left to later items. A tap in the exact middle gives 0.
        float o = convertToNodeSpace(touch->getLocation()).x;
        float r = VU::getW(this) / 2.f;
        float v = r > 0.f ? truncatedDistance(o - r) / (r * 0.035f) : 0.f;
        m = (o < r ? 1.f : -1.f) * moveSpeedAfterTouchEnded * v;
    }
    // Any noticeable throw or tap is held to its own direction, so even a weak one moves on to the
    // next item if there is one.
    SliderNode* target = getNearestNode(m, std::fabs(m) > 0.0001f);
    const float x = listNode->getPositionX();
    bool outOfBounds = x + m < getCurrentMinPos() || x + m > getCurrentMaxPos();
    // The elastic settle is kept for taps that aim past an end; drags ease out.
    settleOn(target, tap && outOfBounds);
    // Set before the listener is told, so getCurrentIndex already returns the new item inside the
    // callback.
    currentCenterNode = target;
    if (listener) listener->VexaSliderSlided(this);
}

void VexaSliderNew::touchCancelled(engine::Touch* touch, engine::Event* event) {
    (void)touch;
    (void)event;
    // The touch is gone without an end: let go of the held button and come to rest on an item
    // rather than stay between two with a button that looks pressed.
    releaseTouch();
    // A centre item that is still set means no drag took the list off it, so there is nothing to
    // settle.
    if (items.empty() || currentCenterNode) return;
    SliderNode* target = getNearestNode(0.f, false);
    // The listener is not told about this settle, unlike after a touch that ended.
    settleOn(target, false);
    currentCenterNode = target;
}
