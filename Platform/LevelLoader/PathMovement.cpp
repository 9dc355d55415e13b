/*
 * Drives a node along a polyline by distance travelled. The constructor builds a table of the
 * distance to each point, step advances the distance, and pointAt turns it into a position by
 * searching that table. Starting again resets the progress, not the path.
 */
#include "PathMovement.h"

#include <algorithm>
#include <cmath>

#include "Node.h"

namespace levels {

PathMovement::PathMovement(const std::vector<engine::Vec2>& points, bool closed, float speed)
    : mPoints(points), mClosed(closed), mSpeed(std::max(speed, 0.f)) {
    // Makes the closing edge an ordinary segment. front() needs a point, which create guarantees.
    if (mClosed) mPoints.push_back(mPoints.front());
    mStarts.push_back(0.f);
    for (size_t i = 1; i < mPoints.size(); ++i) {
        mLength += mPoints[i].distance(mPoints[i - 1]);
        mStarts.push_back(mLength);
    }
}

PathMovement* PathMovement::create(const std::vector<engine::Vec2>& points, bool closed, float speed) {
    if (points.size() < 2) return nullptr;
    auto* a = new PathMovement(points, closed, speed);
    a->autorelease();
    return a;
}

PathMovement* PathMovement::clone() const {
    // Leaves out the repeated first point, because the constructor appends it again.
    std::vector<engine::Vec2> points(mPoints.begin(), mClosed ? mPoints.end() - 1 : mPoints.end());
    return create(points, mClosed, mSpeed);
}

void PathMovement::startWithTarget(engine::Node* target) {
    engine::Action::startWithTarget(target);
    mTravelled = 0.f;
    mDone = false;
    mFirstStep = true;
    if (mTarget) mTarget->setPosition(mPoints.front());
}

engine::Vec2 PathMovement::pointAt(float distance) const {
    if (mLength <= 0.f) return mPoints.front();
    if (mClosed) {
        distance = std::fmod(distance, mLength);
        if (distance < 0.f) distance += mLength;
    } else {
        distance = std::clamp(distance, 0.f, mLength);
    }
    // Finds the first point beyond the distance. With starts 0, 10, 30 and a distance of 15, i is
    // 2 and t is 5 / 20 = 0.25.
    size_t i = static_cast<size_t>(std::upper_bound(mStarts.begin(), mStarts.end(), distance) - mStarts.begin());
    if (i >= mPoints.size()) return mPoints.back();
    if (i == 0) return mPoints.front();
    float segment = mStarts[i] - mStarts[i - 1];
    float t = segment > 0.f ? (distance - mStarts[i - 1]) / segment : 1.f;
    return mPoints[i - 1] + (mPoints[i] - mPoints[i - 1]) * t;
}

void PathMovement::step(float dt) {
    if (mDone || !mTarget) return;
    if (!mFirstStep) mTravelled += mSpeed * std::max(dt, 0.f);
    mFirstStep = false;
    if (mClosed && mLength > 0.f) {
        // Wrapping keeps the distance below one lap. A closed path of no length takes the other
        // branch and ends.
        mTravelled = std::fmod(mTravelled, mLength);
    } else if (mTravelled >= mLength) {
        mTravelled = mLength;
        mDone = true;
    }
    mTarget->setPosition(pointAt(mTravelled));
}

}  // namespace levels
