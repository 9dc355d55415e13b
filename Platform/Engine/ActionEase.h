#pragma once
// Eases: wrap an interval action and hand it a curved progress. Every create() hands back an
// autoreleased object, or null (with a report) when the inner action is null.
#include "ActionInterval.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
    ActionEase* clone() const override = 0;
    // Plays the reversed inner action on the mirrored curve 1 − ease(1 − t), so the target retraces
    // the eased path backwards in time. Null when the inner action has no reverse.
    ActionEase* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return mInner.get(); }
    // The eased progress for a linear progress t in 0..1.
    virtual float ease(float t) const = 0;

protected:
    explicit ActionEase(ActionInterval* inner);
    RefPtr<ActionInterval> mInner;
};

// t^rate
class EaseIn : public ActionEase {
public:
    static EaseIn* create(ActionInterval* inner, float rate);
    EaseIn* clone() const override;
    float ease(float t) const override;

protected:
    EaseIn(ActionInterval* inner, float rate) : ActionEase(inner), mRate(rate) {}
    float mRate;
};

// t^(1/rate)
class EaseOut : public ActionEase {
public:
    static EaseOut* create(ActionInterval* inner, float rate);
    EaseOut* clone() const override;
    float ease(float t) const override;

protected:
    EaseOut(ActionInterval* inner, float rate) : ActionEase(inner), mRate(rate) {}
    float mRate;
};

// With u = 2t: 0.5·u^rate below the middle, 1 − 0.5·(2 − u)^rate above it.
class EaseInOut : public ActionEase {
public:
    static EaseInOut* create(ActionInterval* inner, float rate);
    EaseInOut* clone() const override;
    float ease(float t) const override;

protected:
    EaseInOut(ActionInterval* inner, float rate) : ActionEase(inner), mRate(rate) {}
    float mRate;
};

// sin(t·π/2)
class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(ActionInterval* inner);
    EaseSineOut* clone() const override;
    float ease(float t) const override;

protected:
    explicit EaseSineOut(ActionInterval* inner) : ActionEase(inner) {}
};

// 2^(−10t)·sin((t − p/4)·2π/p) + 1, exactly 0 and 1 at the ends; p is the period.
class EaseElasticOut : public ActionEase {
public:
    static EaseElasticOut* create(ActionInterval* inner, float period = 0.3f);
    EaseElasticOut* clone() const override;
    float ease(float t) const override;
    float getPeriod() const { return mPeriod; }

protected:
    EaseElasticOut(ActionInterval* inner, float period) : ActionEase(inner), mPeriod(period) {}
    float mPeriod;
};

// Four parabolic bounces of 7.5625·t², settling at 1.
class EaseBounceOut : public ActionEase {
public:
    static EaseBounceOut* create(ActionInterval* inner);
    EaseBounceOut* clone() const override;
    float ease(float t) const override;

protected:
    explicit EaseBounceOut(ActionInterval* inner) : ActionEase(inner) {}
};

}  // namespace engine
