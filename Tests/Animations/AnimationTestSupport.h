#pragma once
// The animation tests run on the layout tests' scene and fixture pictures; this adds nodes on a
// screen and steps frames by seconds.
#include <algorithm>
#include <cmath>

#include "Layout/LayoutTestSupport.h"
#include "VU.h"
#include "VU_INTERNAL.h"

namespace animtest {

class AnimationFixture : public layouttest::LayoutFixture {
protected:
    void SetUp() override {
        LayoutFixture::SetUp();
        screen = addTopmost("screen");
    }

    // A running node on the screen, so its actions step.
    engine::Node* addRunningNode() {
        engine::Node* n = engine::Node::create();
        n->setContentSize({100, 50});
        screen->addContentChild(n, 1);
        return n;
    }

    // Frames of 1/60 s covering at least 'seconds' of action time.
    static void seconds(float s) { frames(static_cast<int>(std::ceil(s * 60.f)) + 2); }

    // Action clocks: an action started before startClock() has 0 s behind it after the call (its
    // first frame counts as time zero); advanceTo(s) then steps it to s seconds. Check between
    // the corners of a curve, where a frame more or less cannot flip the result.
    void startClock() {
        frames(1);
        mFramesSinceStart = 0;
    }
    void advanceTo(float s) {
        int target = static_cast<int>(std::lround(s * 60.f));
        frames(target - mFramesSinceStart);
        mFramesSinceStart = std::max(target, mFramesSinceStart);
    }

    long reportsOf(const std::string& message) const { return std::count(reports.begin(), reports.end(), message); }

    uitest::JournalScreen* screen = nullptr;

private:
    int mFramesSinceStart = 0;
};

}  // namespace animtest
