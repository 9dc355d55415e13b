#pragma once
// An action that shows a sprite's frames one after another, each for the same delay. The last
// frame stays shown when it ends; looping animations run it inside a RepeatForever.
#include <vector>

#include "ActionInterval.h"
#include "SpriteFrame.h"

namespace levels {

class FrameAnimation : public engine::ActionInterval {
public:
    // Null when there are no frames.
    static FrameAnimation* create(const std::vector<engine::RefPtr<engine::SpriteFrame>>& frames, float delay);
    FrameAnimation* clone() const override;
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;

    size_t frameCount() const { return mFrames.size(); }
    float delay() const { return mDelay; }

protected:
    FrameAnimation(const std::vector<engine::RefPtr<engine::SpriteFrame>>& frames, float delay);

    std::vector<engine::RefPtr<engine::SpriteFrame>> mFrames;
    float mDelay;
    int mShown = -1;
};

}  // namespace levels
