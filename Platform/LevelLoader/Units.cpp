/*
 * Derives the ratio of points to design units from the window height alone, using 1 where a height
 * or ratio is not positive.
 */
#include "Units.h"

#include "Director.h"

namespace levels {

engine::Vec2 deviceRatioForWindow(const engine::Size& window) {
    float r = window.height > 0.f ? window.height / kDesignHeight : 1.f;
    return {r, r};
}

engine::Vec2 currentDeviceRatio() {
    return deviceRatioForWindow(engine::Director::getInstance().getWinSize());
}

Units::Units(float ratio) : mRatio(ratio > 0.f ? ratio : 1.f) {}

}  // namespace levels
