#pragma once
// The horizontal carousel: items side by side in a moving list that always comes to rest with one
// item on the slider's centre line. It tells a drag from a tap, steps one item aside on a tap,
// presses the buttons that live in its items, can step by itself on a timer and can give its
// items a turning-card look. Its children are clipped to its width.
#include <vector>

#include "ActionInterval.h"
#include "Ref.h"
#include "Types.h"
#include "VexaSliderBase.h"
#include "VexaSliderInterface.h"

class IVexaSliderListener;
class VexaButton;

// One item of the carousel.
struct SliderNode {
    engine::RefPtr<engine::Node> actualNode;
    engine::Vec2 position;  // (x in the list node, 0): where the item was placed
    engine::Vec2 scale;     // the item's scale when it was added
    float width = 0.f;      // VU::getW of the item when it was added
    // The turning-card actions; made on first use, only ever have their progress set.
    engine::RefPtr<engine::ActionInterval> leftTurn;
    engine::RefPtr<engine::ActionInterval> rightTurn;
    engine::RefPtr<engine::ActionInterval> leftShrink;
    engine::RefPtr<engine::ActionInterval> rightShrink;
};

class VexaSliderNew : public VexaSliderBase, public VexaSliderInterface {
public:
    // Centred on (x, y). The first item's anchor goes at itemMargin; edgePadding is a fraction of
    // the height. Autoreleased; null when initialisation fails.
    static VexaSliderNew* create(float x, float y, float width, float height, float itemMargin,
                                 IVexaSliderListener* listener, int id, float edgePadding);
    ~VexaSliderNew() override;

    // Items
    // Appends an item; with fitHeight it is scaled to (1 - 2 * edgePadding) of the height.
    void addListNode(engine::Node* node, bool fitHeight);
    void removeIndex(int index);
    size_t getItemCount() const { return items.size(); }

    // Buttons the slider drives (added with addButtonReference)
    void removeButtonReference(VexaButton* button);
    void removeButtonFromSlider(VexaButton* button);

    // Moving
    // Clamped to the items; duration <= 0 moves at once.
    void moveToIndex(int index, float duration);
    void makeSureSliderItemIsVisible(engine::Node* node) override;
    int getCurrentIndex() const;
    engine::Node* getCurrentCenterNode() const;
    float getCurrentSlidePos() const;
    void setCurrentSlidePos(float x);
    float getCurrentMaxPos() const;
    float getCurrentMinPos() const;
    // The list node's x at which the item sits on the centre line.
    float getScrollPositionOfNode(const SliderNode* item) const;
    float getDistanceFromCenter(const SliderNode* item) const;
    bool isCurrentNodeActive(float limit) const;
    engine::Vec2 getPositionOfNodeSoItsInCenterPos() const;
    // The item nearest to the list's x + offset; with sameDirection only items on offset's side.
    int getNearestNodeIndex(float offset, bool sameDirection) const;
    SliderNode* getNearestNode(float offset, bool sameDirection) const;

    // Settings
    void setMoveRatio(float r) { moveRatio = r; }
    void setMoveSpeedAfterTouchEnded(float s) { moveSpeedAfterTouchEnded = s; }
    void setEdgePadding(float p) { edgePadding = p; }
    void setItemMargin(float m) { itemMargin = m; }
    // A step every delay seconds, each taking duration seconds; delay <= 0 is off.
    void setAutomaticSlideEnabled(float delay, float duration);
    void set3Deffect(bool on, float angle, float divisor);
    // The box's outline and a dot at the list's start.
    void setDrawDebugBorderRectangle(bool on) override;
    void printLogInfo() const;

    // Engine operations
    void update(float dt) override;
    void visit(engine::RenderContext& ctx) override;
    bool touchBegan(engine::Touch* touch, engine::Event* event) override;
    void touchMoved(engine::Touch* touch, engine::Event* event) override;
    void touchEnded(engine::Touch* touch, engine::Event* event) override;
    void touchCancelled(engine::Touch* touch, engine::Event* event) override;

protected:
    VexaSliderNew() : VexaSliderBase("VexaSliderNew", true) {}
    bool initSlider(float x, float y, float w, float h, float margin, IVexaSliderListener* l, int sliderId,
                    float padding);

    void moveList(float delta);
    VexaButton* getTouchedButtonOrNull(engine::Touch* touch, const SliderNode* item);
    // The item whose node holds node, walking up to the list node; -1 when none does.
    int indexOfItemHolding(const engine::Node* node) const;
    int indexOf(const SliderNode* item) const;
    // Settles the list on target over 0.5 s.
    void settleOn(SliderNode* target, bool elastic);
    void update3dEffect();
    void removeSliderButtons_Recursive(engine::Node* node);

    engine::Vec2 startPosition;
    std::vector<SliderNode*> items;  // owned
    SliderNode* currentCenterNode = nullptr;
    float nextItemX = 0.f;
    float edgePadding = 0.f;
    float moveRatio = 1.f;
    float moveSpeedAfterTouchEnded = 1.f;
    bool threeDEffect = false;
    float threeDAngle = 40.f;
    float threeDDivisor = 2.f;
    float autoSlideDelay = -1.f;
    float autoSlideCountdown = -1.f;
    float autoSlideDuration = 1.f;
    // The list's x at the last look update, so the look is redone only when the list moved.
    float lookSeenX = 0.f;
    bool lookSeen = false;
};
