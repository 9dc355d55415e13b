#pragma once
// Moves a node along a polyline at a constant speed, from its first point. An open path ends at
// its last point; a closed one runs back to its first point and round again until stopped. As
// with the engine's interval actions, the first step after the start counts as time zero.
#include <vector>

#include "Action.h"
#include "Types.h"

namespace levels {

class PathMovement : public engine::Action {
public:
    // Points and speed in the node's parent space (points, points per second). Null with fewer
    // than two points.
    static PathMovement* create(const std::vector<engine::Vec2>& points, bool closed, float speed);
    PathMovement* clone() const override;
    void startWithTarget(engine::Node* target) override;
    bool isDone() const override { return mDone; }
    void step(float dt) override;

    float travelled() const { return mTravelled; }
    float length() const { return mLength; }
    // The point at a distance along the path (wrapped for closed paths, clamped for open ones).
    engine::Vec2 pointAt(float distance) const;

protected:
    PathMovement(const std::vector<engine::Vec2>& points, bool closed, float speed);

    std::vector<engine::Vec2> mPoints;  // closed paths repeat their first point at the end
    std::vector<float> mStarts;         // distance to each point
    bool mClosed;
    float mSpeed;
    float mLength = 0.f;
    float mTravelled = 0.f;
    bool mDone = false;
    bool mFirstStep = true;
};

}  // namespace levels
