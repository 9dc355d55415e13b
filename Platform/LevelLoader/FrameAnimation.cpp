/*
 * Shows a list of frames on a sprite by turning the action's progress into a frame index. The base
 * class gets a duration of frame count times delay, and update sets a frame only when the index
 * differs from the one last shown.
 */
#include "FrameAnimation.h"

#include <algorithm>
#include <cmath>

#include "Sprite.h"

namespace levels {

FrameAnimation::FrameAnimation(const std::vector<engine::RefPtr<engine::SpriteFrame>>& frames, float delay)
    : engine::ActionInterval(static_cast<float>(frames.size()) * std::max(delay, 0.f)),
      mFrames(frames),
      mDelay(std::max(delay, 0.f)) {}

FrameAnimation* FrameAnimation::create(const std::vector<engine::RefPtr<engine::SpriteFrame>>& frames, float delay) {
    if (frames.empty()) return nullptr;
    auto* a = new FrameAnimation(frames, delay);
    a->autorelease();
    return a;
}

FrameAnimation* FrameAnimation::clone() const {
    return create(mFrames, mDelay);
}

void FrameAnimation::startWithTarget(engine::Node* target) {
    engine::ActionInterval::startWithTarget(target);
    // Makes the next update set its frame even if the previous run ended on the same index.
    mShown = -1;
}

void FrameAnimation::update(float t) {
    auto* sprite = dynamic_cast<engine::Sprite*>(mTarget);
    if (!sprite || mFrames.empty()) return;
    int n = static_cast<int>(mFrames.size());
    // With 4 frames, t = 0.5 gives index 2; t = 1 gives 4, which is clamped to the last frame, 3.
    int index = std::clamp(static_cast<int>(std::floor(t * static_cast<float>(n))), 0, n - 1);
    if (index == mShown) return;
    mShown = index;
    sprite->setDisplayFrame(mFrames[static_cast<size_t>(index)].get());
}

}  // namespace levels
