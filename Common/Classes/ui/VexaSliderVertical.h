#pragma once
// A free-scrolling list along one axis: dragged by the finger, flung by the last move and eased
// back at its ends. Y lists run from the top edge downwards, X lists from the left edge to the
// right. Its children are clipped along the scrolling axis.
#include <vector>

#include "Layer.h"
#include "Ref.h"
#include "Types.h"

class IVexaSliderListener;
class VexaButton;

namespace SLIDER_DIRECTION {
enum Direction {
    X = 0,  // items run to the right
    Y = 1,  // items run downwards
};
}  // namespace SLIDER_DIRECTION

class VexaSliderVertical : public engine::Layer {
public:
    static constexpr int DEBUG_BORDER_TAG = 989898934;
    static constexpr int DEBUG_BORDER_Z_ORDER = 10000;

    // Lower-left corner at (x, y). Autoreleased; null when initialisation fails.
    static VexaSliderVertical* create(float x, float y, float width, float height, float itemMargin,
                                      IVexaSliderListener* listener, int id, SLIDER_DIRECTION::Direction direction);
    ~VexaSliderVertical() override;

    // Appends an item, fitted to the width (Y) or the height (X).
    void addListNode(engine::Node* node);
    size_t getItemCount() const { return items.size(); }
    engine::Node* getListNode() const { return listNode; }
    float getTotalLength() const { return totalLength; }
    void addButtonReference(VexaButton* button);
    // Puts the list at an item at once; the flag has no effect.
    void moveToIndex(int index, bool flag);

    // The list's position along the axis and its bounds.
    float getCurrentSlidePos() const;
    void setCurrentSlidePos(float v);
    float getCurrentMinPos() const;
    float getCurrentMaxPos() const;
    // delta plus what brings the nearest item onto the centre.
    engine::Vec2 getDeltaToNearestCenterPos(const engine::Vec2& delta) const;
    engine::Vec2 getCenterPos() const;
    engine::Vec2 getPositionOfNodeSoItsInCenterPos() const;

    bool currentlyTouching() const { return touching; }
    VexaButton* currentlyTouchedButtonOrNull() const { return touchedButton; }
    void setEnabled(bool on) { enabled = on; }
    void setCallback(IVexaSliderListener* l) { listener = l; }
    void setAlignToTarget(bool on) { alignToTarget = on; }
    void setTapMoveMaxDistance(float d) { tapMoveMaxDistance = d; }
    void setTouchPaddings(float leftBottomX, float leftBottomY, float rightTopX, float rightTopY);
    void setDrawDebugBorderRectangle(bool on);

    // Engine operations
    void onEnter() override;
    void onExit() override;
    void visit(engine::RenderContext& ctx) override;
    bool touchBegan(engine::Touch* touch, engine::Event* event) override;
    void touchMoved(engine::Touch* touch, engine::Event* event) override;
    void touchEnded(engine::Touch* touch, engine::Event* event) override;
    void touchCancelled(engine::Touch* touch, engine::Event* event) override;

protected:
    VexaSliderVertical() = default;
    bool initSlider(float x, float y, float w, float h, float margin, IVexaSliderListener* l, int sliderId,
                    SLIDER_DIRECTION::Direction dir);
    bool acceptsTouchEvents() const;
    bool touchInArea(engine::Touch* touch) const;
    // Moves along the axis, kept inside the bounds.
    void moveList(float d);

    float width = 0.f;
    float height = 0.f;
    int id = -1;
    IVexaSliderListener* listener = nullptr;  // not owned
    bool enabled = true;
    bool touching = false;
    SLIDER_DIRECTION::Direction direction = SLIDER_DIRECTION::Y;
    engine::Node* listNode = nullptr;  // child of the slider
    std::vector<engine::RefPtr<engine::Node>> items;
    std::vector<VexaButton*> buttons;  // not owned
    VexaButton* touchedButton = nullptr;
    float totalLength = 0.f;
    float itemMargin = 0.f;
    float tapMoveMaxDistance = 0.f;
    float accumulatedMove = 0.f;
    float lastMove = 0.f;
    bool alignToTarget = false;
    engine::Vec2 touchPaddingLeftBottom;
    engine::Vec2 touchPaddingRightTop;
};
