#pragma once
// What the carousel and the free-scrolling list share: the box a touch must land in, the list
// node that moves, the buttons living in the items and the bookkeeping of a drag (how far it went,
// its last move) that tells a tap from a throw. The sliders decide how the list moves.
#include <vector>

#include "Layer.h"
#include "Types.h"

class IVexaSliderListener;
class VexaButton;

class VexaSliderBase : public engine::Layer {
public:
    static constexpr int DEBUG_BORDER_TAG = 989898934;
    static constexpr int DEBUG_BORDER_Z_ORDER = 10000;

    engine::Node* getListNode() const { return listNode; }
    void addButtonReference(VexaButton* button);
    engine::Vec2 getCenterPos() const;

    bool currentlyTouching() const { return touching; }
    VexaButton* currentlyTouchedButtonOrNull() const { return touchedButton; }
    void setEnabled(bool on) { enabled = on; }
    void setCallback(IVexaSliderListener* l) { listener = l; }
    void setAlignToTarget(bool on) { alignToTarget = on; }
    void setTapMoveMaxDistance(float d) { tapMoveMaxDistance = d; }
    void setTouchPaddings(float leftBottomX, float leftBottomY, float rightTopX, float rightTopY);
    // The box's outline as a child picture; the sliders may mark more.
    virtual void setDrawDebugBorderRectangle(bool on);

    // Engine operations
    void onEnter() override;
    void onExit() override;

protected:
    // name goes into the reports of bad calls.
    VexaSliderBase(const char* name, bool alignToTargetByDefault);
    // Sets up the box of w x h at (x, y) by the given anchor and an empty list node in it; the
    // sliders place the list node.
    bool initBox(float x, float y, float w, float h, const engine::Vec2& anchor, float margin,
                 IVexaSliderListener* l, int sliderId);

    // The checks every touch event has to pass; the begin also wants every ancestor visible.
    bool acceptsTouchEvents() const;
    bool touchInArea(engine::Touch* touch) const;
    // The start of a drag: true when the touch is taken. The drag's bookkeeping starts anew even
    // for a touch outside the box.
    bool beginDrag(engine::Touch* touch);
    // A moving touch that left the box no longer drags the list, even if it comes back; false then.
    bool dragStaysInArea(engine::Touch* touch);
    // Lets the held button go once the finger is off it or the drag went beyond a tap.
    void dropButtonUnlessTap(engine::Touch* touch, bool movedBeyondTap);
    struct TouchEnd {
        bool inArea = false;    // a dragging touch ended in the box
        bool onButton = false;  // ... holding a button, which took it
    };
    // The end of a touch: a held button is pressed when the finger lifts on it, let go otherwise.
    TouchEnd endDrag(engine::Touch* touch);
    // Lets go of the held button and of the touch.
    void releaseTouch();
    // Moves the list by move over the settle time, elastic past an end, easing out otherwise; a
    // move still running would fight the new one.
    void settleBy(const engine::Vec2& move, bool elastic);
    // Draws the children clipped to the box along the scrolling axis.
    void visitClipped(engine::RenderContext& ctx, bool scrollsAlongY);

    const char* name;
    float width = 0.f;
    float height = 0.f;
    int id = -1;
    IVexaSliderListener* listener = nullptr;  // not owned
    bool enabled = true;
    bool touching = false;
    engine::Node* listNode = nullptr;  // child of the slider
    std::vector<VexaButton*> buttons;  // not owned
    VexaButton* touchedButton = nullptr;
    float itemMargin = 0.f;
    float tapMoveMaxDistance = 0.f;
    float accumulatedMove = 0.f;
    float lastMove = 0.f;
    bool alignToTarget = false;
    engine::Vec2 touchPaddingLeftBottom;
    engine::Vec2 touchPaddingRightTop;
};
