/*
 * Routes touch, key and accelerometer input to registered delegates whose handlers may add or
 * remove delegates while they run. A touch set first goes touch by touch through the targeted
 * list, and what no swallowing claimer took then goes as one set through the standard list.
 * Removal during a pass only nulls the list entry, so the indexes of the running loop stay valid,
 * and the nulls are swept out afterwards. The touch and keypad dispatchers also queue additions
 * until the pass ends, while the accelerometer one appends them at once.
 */
#include "Touch.h"

#include <algorithm>

namespace engine {

void TouchDispatcher::addStandardDelegate(StandardTouchDelegate* d, int priority) {
    Standard s{d, priority, mArrival++};
    // Queued during a dispatch, since a push and sort here would shift the entries the running
    // loop indexes. The newcomer therefore hears nothing of the current event.
    if (mDispatching) {
        mPendingStandard.push_back(s);
        return;
    }
    mStandard.push_back(s);
    // The sort is stable, so equal priorities keep their list order: adding a 0 to priorities 0,
    // 5, 5 puts it second, behind the older 0 and before both 5s.
    std::stable_sort(mStandard.begin(), mStandard.end(),
                     [](const Standard& a, const Standard& b) { return a.priority < b.priority; });
}

void TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* d, int priority, bool swallowsTouches) {
    // The entry starts with no claimed touches, so a delegate added in mid-gesture gets no move or
    // end for a touch that began before it.
    Targeted t{d, priority, mArrival++, swallowsTouches, {}};
    if (mDispatching) {
        mPendingTargeted.push_back(t);
        return;
    }
    mTargeted.push_back(t);
    std::stable_sort(mTargeted.begin(), mTargeted.end(),
                     [](const Targeted& a, const Targeted& b) { return a.priority < b.priority; });
}

void TouchDispatcher::removeStandardDelegate(StandardTouchDelegate* d) {
    // An addition still waiting in the queue is dropped too, otherwise it would come back when the
    // queue is applied.
    mPendingStandard.erase(std::remove_if(mPendingStandard.begin(), mPendingStandard.end(),
                                          [&](const Standard& s) { return s.d == d; }),
                           mPendingStandard.end());
    for (auto& s : mStandard)
        if (s.d == d) s.d = nullptr;
    if (!mDispatching) applyPending();
}

void TouchDispatcher::removeTargetedDelegate(TargetedTouchDelegate* d) {
    mPendingTargeted.erase(std::remove_if(mPendingTargeted.begin(), mPendingTargeted.end(),
                                          [&](const Targeted& t) { return t.d == d; }),
                           mPendingTargeted.end());
    // The claims are kept in the entry, so they go with it and no other delegate inherits the
    // touch.
    for (auto& t : mTargeted)
        if (t.d == d) t.d = nullptr;
    if (!mDispatching) applyPending();
}

void TouchDispatcher::removeAllDelegates() {
    for (auto& s : mStandard) s.d = nullptr;
    for (auto& t : mTargeted) t.d = nullptr;
    mPendingStandard.clear();
    mPendingTargeted.clear();
    if (!mDispatching) applyPending();
}

// Sweeps out nulled entries, then merges the queued ones and restores priority order. Must run
// only when no dispatch loop is active, because it moves the entries of both lists.
void TouchDispatcher::applyPending() {
    mStandard.erase(std::remove_if(mStandard.begin(), mStandard.end(), [](const Standard& s) { return !s.d; }),
                    mStandard.end());
    mTargeted.erase(std::remove_if(mTargeted.begin(), mTargeted.end(), [](const Targeted& t) { return !t.d; }),
                    mTargeted.end());
    auto ps = std::move(mPendingStandard);
    // A moved-from vector is only guaranteed to be valid, not empty, so it is cleared explicitly.
    mPendingStandard.clear();
    auto pt = std::move(mPendingTargeted);
    mPendingTargeted.clear();
    for (auto& s : ps) mStandard.push_back(s);
    for (auto& t : pt) mTargeted.push_back(std::move(t));
    std::stable_sort(mStandard.begin(), mStandard.end(),
                     [](const Standard& a, const Standard& b) { return a.priority < b.priority; });
    std::stable_sort(mTargeted.begin(), mTargeted.end(),
                     [](const Targeted& a, const Targeted& b) { return a.priority < b.priority; });
}

void TouchDispatcher::touchesBegan(const TouchSet& touches) { dispatch(touches, TouchPhase::Began); }
void TouchDispatcher::touchesMoved(const TouchSet& touches) { dispatch(touches, TouchPhase::Moved); }
void TouchDispatcher::touchesEnded(const TouchSet& touches) { dispatch(touches, TouchPhase::Ended); }
void TouchDispatcher::touchesCancelled(const TouchSet& touches) { dispatch(touches, TouchPhase::Cancelled); }

void TouchDispatcher::dispatch(const TouchSet& touches, TouchPhase phase) {
    if (!mEnabled || touches.empty()) return;
    // A handler may trigger another dispatch. Only the outermost call finds the flag unset, and
    // only it resets the flag and tidies the lists, so a nested call cannot move entries under the
    // loop that caused it.
    bool outer = !mDispatching;
    mDispatching = true;
    // A separate copy, as swallowed touches are erased from it while the loop walks the original
    // set. With touches A and B and a swallowing claimer for A, the standard delegates get a set
    // holding just B.
    TouchSet remaining = touches;

    for (Touch* touch : touches) {
        for (size_t i = 0; i < mTargeted.size(); ++i) {
            if (!mTargeted[i].d) continue;
            bool claimed = false;
            if (phase == TouchPhase::Began) {
                if (mTargeted[i].d->touchBegan(touch, nullptr)) {
                    // The delegate may have removed itself inside touchBegan.
                    if (mTargeted[i].d) mTargeted[i].claimed.push_back(touch);
                    claimed = true;
                }
            } else {
                // This reference stays valid through the callback below, because additions are
                // queued and entries are not erased during a dispatch.
                auto& c = mTargeted[i].claimed;
                auto it = std::find(c.begin(), c.end(), touch);
                if (it != c.end()) {
                    claimed = true;
                    // An end or cancel gives the claim up before the callback runs, so a nested
                    // dispatch from that callback no longer finds the touch claimed here.
                    if (phase != TouchPhase::Moved) c.erase(it);
                    TargetedTouchDelegate* d = mTargeted[i].d;
                    if (phase == TouchPhase::Moved)
                        d->touchMoved(touch, nullptr);
                    else if (phase == TouchPhase::Ended)
                        d->touchEnded(touch, nullptr);
                    else
                        d->touchCancelled(touch, nullptr);
                }
            }
            // Swallowing hides the touch from later targeted delegates and from the standard ones.
            // A claimer that does not swallow lets it travel on, so several delegates can claim
            // the same touch.
            if (claimed && mTargeted[i].swallows) {
                remaining.erase(std::remove(remaining.begin(), remaining.end(), touch), remaining.end());
                break;
            }
        }
    }

    if (!remaining.empty()) {
        for (size_t i = 0; i < mStandard.size(); ++i) {
            // Read afresh for each entry, so a delegate removed by an earlier handler in this pass
            // is skipped.
            StandardTouchDelegate* d = mStandard[i].d;
            if (!d) continue;
            switch (phase) {
                case TouchPhase::Began: d->touchesBegan(remaining, nullptr); break;
                case TouchPhase::Moved: d->touchesMoved(remaining, nullptr); break;
                case TouchPhase::Ended: d->touchesEnded(remaining, nullptr); break;
                case TouchPhase::Cancelled: d->touchesCancelled(remaining, nullptr); break;
            }
        }
    }
    if (outer) {
        mDispatching = false;
        applyPending();
    }
}

void KeypadDispatcher::addDelegate(KeypadDelegate* d) {
    if (mDispatching) {
        mPendingAdd.push_back(d);
        return;
    }
    // A delegate already in the list is not added twice. Queued additions pass through this same
    // check when they are replayed after the key event.
    if (std::find(mDelegates.begin(), mDelegates.end(), d) == mDelegates.end()) mDelegates.push_back(d);
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* d) {
    mPendingAdd.erase(std::remove(mPendingAdd.begin(), mPendingAdd.end(), d), mPendingAdd.end());
    if (mDispatching) {
        // The slot is nulled to keep the loop's indexes steady. If the delegate is added again
        // during the same key event, it is queued and ends up at the back of the list.
        std::replace(mDelegates.begin(), mDelegates.end(), d, static_cast<KeypadDelegate*>(nullptr));
        return;
    }
    mDelegates.erase(std::remove(mDelegates.begin(), mDelegates.end(), d), mDelegates.end());
}

void KeypadDispatcher::dispatchBack() {
    mDispatching = true;
    for (size_t i = 0; i < mDelegates.size(); ++i)
        if (mDelegates[i]) mDelegates[i]->keyBackClicked();
    // Cleared before the queue is replayed, since addDelegate would otherwise just queue each
    // delegate again.
    mDispatching = false;
    mDelegates.erase(std::remove(mDelegates.begin(), mDelegates.end(), nullptr), mDelegates.end());
    auto add = std::move(mPendingAdd);
    mPendingAdd.clear();
    for (auto* d : add) addDelegate(d);
}

// Follows the same steps as dispatchBack: call, sweep out nulls, then replay the additions.
void KeypadDispatcher::dispatchMenu() {
    mDispatching = true;
    for (size_t i = 0; i < mDelegates.size(); ++i)
        if (mDelegates[i]) mDelegates[i]->keyMenuClicked();
    mDispatching = false;
    mDelegates.erase(std::remove(mDelegates.begin(), mDelegates.end(), nullptr), mDelegates.end());
    auto add = std::move(mPendingAdd);
    mPendingAdd.clear();
    for (auto* d : add) addDelegate(d);
}

void AccelerometerDispatcher::addDelegate(AccelerometerDelegate* d) {
    if (std::find(mDelegates.begin(), mDelegates.end(), d) == mDelegates.end()) mDelegates.push_back(d);
}

void AccelerometerDispatcher::removeDelegate(AccelerometerDelegate* d) {
    // Nulls the slot whether or not a sample is being delivered; the slot is swept out at the end
    // of the next dispatch. Adding the delegate again before then appends a new entry.
    std::replace(mDelegates.begin(), mDelegates.end(), d, static_cast<AccelerometerDelegate*>(nullptr));
}

void AccelerometerDispatcher::dispatch(Acceleration sample) {
    // The size is read on each turn and entries are reached by index, so a delegate appended by a
    // handler is safe to reach and gets this same sample.
    for (size_t i = 0; i < mDelegates.size(); ++i)
        if (mDelegates[i]) mDelegates[i]->didAccelerate(&sample);
    mDelegates.erase(std::remove(mDelegates.begin(), mDelegates.end(), nullptr), mDelegates.end());
}

}  // namespace engine
