#pragma once
// A free-scrolling list along one axis: dragged by the finger, flung by the last move and eased
// back at its ends. Y lists run from the top edge downwards, X lists from the left edge to the
// right. Its children are clipped along the scrolling axis.
#include <vector>

#include "Ref.h"
#include "Types.h"
#include "VexaSliderBase.h"

class IVexaSliderListener;

namespace SLIDER_DIRECTION {
enum Direction {
    X = 0,  // items run to the right
    Y = 1,  // items run downwards
};
}  // namespace SLIDER_DIRECTION

class VexaSliderVertical : public VexaSliderBase {
public:
    // Lower-left corner at (x, y). Autoreleased; null when initialisation fails.
    static VexaSliderVertical* create(float x, float y, float width, float height, float itemMargin,
                                      IVexaSliderListener* listener, int id, SLIDER_DIRECTION::Direction direction);
    ~VexaSliderVertical() override;

    // Appends an item, fitted to the width (Y) or the height (X).
    void addListNode(engine::Node* node);
    size_t getItemCount() const { return items.size(); }
    float getTotalLength() const { return totalLength; }
    // Puts the list at an item at once; the flag has no effect.
    void moveToIndex(int index, bool flag);

    // The list's position along the axis and its bounds.
    float getCurrentSlidePos() const;
    void setCurrentSlidePos(float v);
    float getCurrentMinPos() const;
    float getCurrentMaxPos() const;
    // delta plus what brings the nearest item onto the centre.
    engine::Vec2 getDeltaToNearestCenterPos(const engine::Vec2& delta) const;
    engine::Vec2 getPositionOfNodeSoItsInCenterPos() const;

    // Engine operations
    void visit(engine::RenderContext& ctx) override;
    bool touchBegan(engine::Touch* touch, engine::Event* event) override;
    void touchMoved(engine::Touch* touch, engine::Event* event) override;
    void touchEnded(engine::Touch* touch, engine::Event* event) override;
    void touchCancelled(engine::Touch* touch, engine::Event* event) override;

protected:
    VexaSliderVertical() : VexaSliderBase("VexaSliderVertical", false) {}
    bool initSlider(float x, float y, float w, float h, float margin, IVexaSliderListener* l, int sliderId,
                    SLIDER_DIRECTION::Direction dir);
    // Moves along the axis, kept inside the bounds.
    void moveList(float d);

    SLIDER_DIRECTION::Direction direction = SLIDER_DIRECTION::Y;
    std::vector<engine::RefPtr<engine::Node>> items;
    float totalLength = 0.f;
};
