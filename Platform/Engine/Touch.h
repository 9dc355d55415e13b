#pragma once
// Touches and their dispatch. Standard handlers get touch sets; targeted handlers get one touch at
// a time and claim it by returning true at its begin. A claimed touch goes only to its claimer and
// is taken out of the sets the standard handlers get.
#include <vector>

#include "Types.h"

namespace engine {

class Touch {
public:
    Touch(int id, const Vec2& glLocation) : mId(id), mLocation(glLocation), mPrevLocation(glLocation), mStartLocation(glLocation) {}
    int getID() const { return mId; }
    // In scene points, origin bottom-left.
    Vec2 getLocation() const { return mLocation; }
    Vec2 getPreviousLocation() const { return mPrevLocation; }
    Vec2 getStartLocation() const { return mStartLocation; }
    Vec2 getDelta() const { return mLocation - mPrevLocation; }
    void moveTo(const Vec2& glLocation) {
        mPrevLocation = mLocation;
        mLocation = glLocation;
    }

private:
    int mId;
    Vec2 mLocation;
    Vec2 mPrevLocation;
    Vec2 mStartLocation;
};

using TouchSet = std::vector<Touch*>;
// Reserved for future event data; handlers receive null today.
class Event {};

class StandardTouchDelegate {
public:
    virtual ~StandardTouchDelegate() = default;
    virtual void touchesBegan(const TouchSet& touches, Event* event) { (void)touches; (void)event; }
    virtual void touchesMoved(const TouchSet& touches, Event* event) { (void)touches; (void)event; }
    virtual void touchesEnded(const TouchSet& touches, Event* event) { (void)touches; (void)event; }
    virtual void touchesCancelled(const TouchSet& touches, Event* event) { (void)touches; (void)event; }
};

class TargetedTouchDelegate {
public:
    virtual ~TargetedTouchDelegate() = default;
    // Return true to claim the touch.
    virtual bool touchBegan(Touch* touch, Event* event) = 0;
    virtual void touchMoved(Touch* touch, Event* event) { (void)touch; (void)event; }
    virtual void touchEnded(Touch* touch, Event* event) { (void)touch; (void)event; }
    virtual void touchCancelled(Touch* touch, Event* event) { (void)touch; (void)event; }
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class TouchDispatcher {
public:
    // Lower priority numbers are asked first; equal priorities in registration order.
    void addStandardDelegate(StandardTouchDelegate* d, int priority);
    void addTargetedDelegate(TargetedTouchDelegate* d, int priority, bool swallowsTouches = true);
    void removeStandardDelegate(StandardTouchDelegate* d);
    void removeTargetedDelegate(TargetedTouchDelegate* d);
    void removeAllDelegates();
    bool isDispatchEnabled() const { return mEnabled; }
    void setDispatchEnabled(bool e) { mEnabled = e; }

    // Entry points for hosts: window coordinates are converted by the Director beforehand.
    void touchesBegan(const TouchSet& touches);
    void touchesMoved(const TouchSet& touches);
    void touchesEnded(const TouchSet& touches);
    void touchesCancelled(const TouchSet& touches);

private:
    struct Standard {
        StandardTouchDelegate* d;
        int priority;
        unsigned long long arrival;
    };
    struct Targeted {
        TargetedTouchDelegate* d;
        int priority;
        unsigned long long arrival;
        bool swallows;
        std::vector<Touch*> claimed;
    };
    void dispatch(const TouchSet& touches, TouchPhase phase);
    void applyPending();
    std::vector<Standard> mStandard;
    std::vector<Targeted> mTargeted;
    std::vector<Standard> mPendingStandard;
    std::vector<Targeted> mPendingTargeted;
    std::vector<void*> mPendingRemovals;
    unsigned long long mArrival = 0;
    bool mDispatching = false;
    bool mEnabled = true;
};

class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

class KeypadDispatcher {
public:
    void addDelegate(KeypadDelegate* d);
    void removeDelegate(KeypadDelegate* d);
    // Every registered delegate hears the key, in registration order.
    void dispatchBack();
    void dispatchMenu();

private:
    std::vector<KeypadDelegate*> mDelegates;
    bool mDispatching = false;
    std::vector<KeypadDelegate*> mPendingAdd;
    std::vector<KeypadDelegate*> mPendingRemove;
};

struct Acceleration {
    double x = 0, y = 0, z = 0;
    double timestamp = 0;
};

class AccelerometerDelegate {
public:
    virtual ~AccelerometerDelegate() = default;
    virtual void didAccelerate(Acceleration* sample) { (void)sample; }
};

class AccelerometerDispatcher {
public:
    void addDelegate(AccelerometerDelegate* d);
    void removeDelegate(AccelerometerDelegate* d);
    // Each delegate gets the same sample object, so one may adjust it for the next.
    void dispatch(Acceleration sample);

private:
    std::vector<AccelerometerDelegate*> mDelegates;
};

}  // namespace engine
