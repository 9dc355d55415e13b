/*
 * Bends the progress of an inner interval action. The ease is the action that gets started and
 * updated; it passes start and stop on to the inner action and hands it ease(t) in place of t, so
 * a subclass supplies only a curve and its own copying. The create() functions check the inner
 * action before construction and return autoreleased objects.
 */
#include "ActionEase.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Log.h"

namespace engine {
namespace {
template <class T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

// Must pass before an ease is constructed, since the ActionEase constructor reads the inner
// action's duration without a check.
bool innerPresent(ActionInterval* inner, const char* who) {
    if (!inner) ENGINE_REPORT(std::string(who) + ": null inner action");
    return inner != nullptr;
}

// Plays an ease backwards in time: the curve 1 − f(1 − t) of the forward ease f.
class EaseMirror : public ActionEase {
public:
    static EaseMirror* create(ActionInterval* inner, ActionEase* forward) {
        return autoreleased(new EaseMirror(inner, forward));
    }
    // The copy gets its own inner action but shares mForward, which is never started and only
    // asked for its curve.
    EaseMirror* clone() const override { return create(mInner->clone(), mForward.get()); }
    float ease(float t) const override { return 1.f - mForward->ease(1.f - t); }

private:
    EaseMirror(ActionInterval* inner, ActionEase* forward) : ActionEase(inner), mForward(forward) {}
    RefPtr<ActionEase> mForward;  // only its curve is used
};
}  // namespace

ActionEase::ActionEase(ActionInterval* inner) : ActionInterval(inner->getDuration()), mInner(inner) {}

// An EaseIn of rate 2 reversed gives 1 − 0.75² = 0.4375 at t = 0.25. Reversing a mirror wraps it
// in another mirror, which brings back the original curve.
ActionEase* ActionEase::reverse() const {
    ActionInterval* inner = mInner->reverse();
    if (!inner) return nullptr;
    return EaseMirror::create(inner, clone());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The inner action is driven only through update(), so it has to be given its target here.
    mInner->startWithTarget(target);
}

void ActionEase::stop() {
    mInner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    // Only the input is clamped. The eased value may pass 1, as the elastic curve does, and the
    // inner action must cope with that.
    mInner->update(ease(std::clamp(t, 0.f, 1.f)));
}

EaseIn* EaseIn::create(ActionInterval* inner, float rate) {
    return innerPresent(inner, "EaseIn::create") ? autoreleased(new EaseIn(inner, rate)) : nullptr;
}
EaseIn* EaseIn::clone() const {
    return create(mInner->clone(), mRate);
}
float EaseIn::ease(float t) const {
    // Slow start: at rate 2, t = 0.5 gives 0.25.
    return std::pow(t, mRate);
}

EaseOut* EaseOut::create(ActionInterval* inner, float rate) {
    return innerPresent(inner, "EaseOut::create") ? autoreleased(new EaseOut(inner, rate)) : nullptr;
}
EaseOut* EaseOut::clone() const {
    return create(mInner->clone(), mRate);
}
float EaseOut::ease(float t) const {
    // Fast start: at rate 2, t = 0.25 gives 0.5.
    return std::pow(t, 1.f / mRate);
}

EaseInOut* EaseInOut::create(ActionInterval* inner, float rate) {
    return innerPresent(inner, "EaseInOut::create") ? autoreleased(new EaseInOut(inner, rate)) : nullptr;
}
EaseInOut* EaseInOut::clone() const {
    return create(mInner->clone(), mRate);
}
float EaseInOut::ease(float t) const {
    // At rate 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875; both halves meet at 0.5.
    t *= 2.f;
    if (t < 1.f) return 0.5f * std::pow(t, mRate);
    return 1.f - 0.5f * std::pow(2.f - t, mRate);
}

EaseSineOut* EaseSineOut::create(ActionInterval* inner) {
    return innerPresent(inner, "EaseSineOut::create") ? autoreleased(new EaseSineOut(inner)) : nullptr;
}
EaseSineOut* EaseSineOut::clone() const {
    return create(mInner->clone());
}
float EaseSineOut::ease(float t) const {
    return std::sin(t * kPi * 0.5f);
}

EaseElasticOut* EaseElasticOut::create(ActionInterval* inner, float period) {
    if (!innerPresent(inner, "EaseElasticOut::create")) return nullptr;
    // Written as a negation so that NaN is caught as well as zero and negative values; ease()
    // divides by the period.
    if (!(period > 0.f)) {
        ENGINE_REPORT("EaseElasticOut::create: the period must be positive, using 0.3");
        period = 0.3f;
    }
    return autoreleased(new EaseElasticOut(inner, period));
}
EaseElasticOut* EaseElasticOut::clone() const {
    return create(mInner->clone(), mPeriod);
}
float EaseElasticOut::ease(float t) const {
    // The formula alone would miss the end slightly: with a period of 0.3 it gives about 1.0005 at
    // t = 1.
    if (t == 0.f || t == 1.f) return t;
    // The sine swings around 1 while the power shrinks it: with a period of 0.3, t = 0.15
    // overshoots to about 1.35.
    return std::pow(2.f, -10.f * t) * std::sin((t - mPeriod / 4.f) * 2.f * kPi / mPeriod) + 1.f;
}

EaseBounceOut* EaseBounceOut::create(ActionInterval* inner) {
    return innerPresent(inner, "EaseBounceOut::create") ? autoreleased(new EaseBounceOut(inner)) : nullptr;
}
EaseBounceOut* EaseBounceOut::clone() const {
    return create(mInner->clone());
}
// Each later arc shifts t to its own lowest point and adds that height, so neighbouring arcs meet
// at 1. For example, t = 1.5/2.75 is the bottom of the second arc, at 0.75.
float EaseBounceOut::ease(float t) const {
    if (t < 1.f / 2.75f) return 7.5625f * t * t;
    if (t < 2.f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

}  // namespace engine
