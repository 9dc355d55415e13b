/*
 * Runs node updates and timed callbacks once per call of update, which walks the update entries in
 * priority order and then the timers. Neither list may grow or shrink during that walk, so while
 * mUpdating is set, removals only mark entries dead and additions wait in the pending lists. The
 * end of update sweeps out the dead and merges the pending, so whatever a callback schedules first
 * runs in the next update. Targets are held as plain pointers, so a node has to be unscheduled
 * before it is destroyed.
 */
#include "Scheduler.h"

#include <algorithm>

#include "Node.h"

namespace engine {

// A target has at most one live update entry; a second call changes neither its priority nor its
// pause state. A dead entry does not count, which lets a target be unscheduled and scheduled again
// within one callback.
void Scheduler::scheduleUpdate(Node* target, int priority, bool paused) {
    auto matches = [&](const UpdateEntry& e) { return e.target == target && !e.dead; };
    if (std::any_of(mUpdates.begin(), mUpdates.end(), matches) ||
        std::any_of(mPendingUpdates.begin(), mPendingUpdates.end(), matches))
        return;
    UpdateEntry e{target, priority, mArrival++, paused || isTargetPaused(target), false};
    if (mUpdating)
        mPendingUpdates.push_back(e);
    else {
        mUpdates.push_back(e);
        std::stable_sort(mUpdates.begin(), mUpdates.end(),
                         [](const UpdateEntry& a, const UpdateEntry& b) { return a.priority < b.priority; });
    }
}

// Entries in mUpdates are only marked, even outside update, and go with a later sweep; until then
// the dead flag keeps the target pointer from being followed. Pending entries are not being
// walked, so they can be erased at once.
void Scheduler::unscheduleUpdate(Node* target) {
    for (auto& e : mUpdates)
        if (e.target == target) e.dead = true;
    mPendingUpdates.erase(std::remove_if(mPendingUpdates.begin(), mPendingUpdates.end(),
                                         [&](const UpdateEntry& e) { return e.target == target; }),
                          mPendingUpdates.end());
}

bool Scheduler::isUpdateScheduled(Node* target) const {
    for (auto& e : mUpdates)
        if (e.target == target && !e.dead) return true;
    for (auto& e : mPendingUpdates)
        if (e.target == target) return true;
    return false;
}

void Scheduler::schedule(Callback cb, Node* target, float interval, int repeat, float delay, bool paused,
                         const std::string& key) {
    // Rescheduling a key replaces its interval and callback, as callers expect.
    unschedule(key, target);
    Timer t{std::move(cb), target, key, std::max(0.f, interval), std::max(0.f, delay), repeat, 0.f, 0,
            delay > 0.f, paused || isTargetPaused(target), false};
    if (mUpdating)
        mPendingTimers.push_back(std::move(t));
    else
        mTimers.push_back(std::move(t));
}

void Scheduler::unschedule(const std::string& key, Node* target) {
    for (auto& t : mTimers)
        if (t.target == target && t.key == key) t.dead = true;
    mPendingTimers.erase(std::remove_if(mPendingTimers.begin(), mPendingTimers.end(),
                                        [&](const Timer& t) { return t.target == target && t.key == key; }),
                         mPendingTimers.end());
    // Erasing during update would shift the timers under its loop index and destroy the one whose
    // callback is running.
    if (!mUpdating)
        mTimers.erase(std::remove_if(mTimers.begin(), mTimers.end(), [](const Timer& t) { return t.dead; }),
                      mTimers.end());
}

bool Scheduler::isScheduled(const std::string& key, const Node* target) const {
    for (auto& t : mTimers)
        if (t.target == target && t.key == key && !t.dead) return true;
    for (auto& t : mPendingTimers)
        if (t.target == target && t.key == key) return true;
    return false;
}

void Scheduler::unscheduleAllForTarget(Node* target) {
    unscheduleUpdate(target);
    for (auto& t : mTimers)
        if (t.target == target) t.dead = true;
    mPendingTimers.erase(std::remove_if(mPendingTimers.begin(), mPendingTimers.end(),
                                        [&](const Timer& t) { return t.target == target; }),
                         mPendingTimers.end());
    if (!mUpdating) {
        mTimers.erase(std::remove_if(mTimers.begin(), mTimers.end(), [](const Timer& t) { return t.dead; }),
                      mTimers.end());
        mUpdates.erase(std::remove_if(mUpdates.begin(), mUpdates.end(), [](const UpdateEntry& e) { return e.dead; }),
                       mUpdates.end());
    }
}

void Scheduler::unscheduleAll() {
    for (auto& e : mUpdates) e.dead = true;
    for (auto& t : mTimers) t.dead = true;
    mPendingUpdates.clear();
    mPendingTimers.clear();
    if (!mUpdating) {
        mUpdates.clear();
        mTimers.clear();
    }
}

void Scheduler::pauseTarget(Node* target) {
    for (auto& e : mUpdates)
        if (e.target == target) e.paused = true;
    for (auto& e : mPendingUpdates)
        if (e.target == target) e.paused = true;
    for (auto& t : mTimers)
        if (t.target == target) t.paused = true;
    for (auto& t : mPendingTimers)
        if (t.target == target) t.paused = true;
}

void Scheduler::resumeTarget(Node* target) {
    for (auto& e : mUpdates)
        if (e.target == target) e.paused = false;
    for (auto& e : mPendingUpdates)
        if (e.target == target) e.paused = false;
    for (auto& t : mTimers)
        if (t.target == target) t.paused = false;
    for (auto& t : mPendingTimers)
        if (t.target == target) t.paused = false;
}

bool Scheduler::isTargetPaused(Node* target) const {
    for (auto& e : mUpdates)
        if (e.target == target && !e.dead) return e.paused;
    for (auto& t : mTimers)
        if (t.target == target && !t.dead) return t.paused;
    return false;
}

void Scheduler::update(float dt) {
    dt *= mTimeScale;
    mUpdating = true;
    // Per-frame updates. Entries may be marked dead by the calls; new ones wait in pending.
    for (size_t i = 0; i < mUpdates.size(); ++i) {
        UpdateEntry e = mUpdates[i];
        // Flags are read when the entry's turn comes, so a target that an earlier callback paused
        // or unscheduled is skipped within the same pass.
        if (e.dead || e.paused) continue;
        RefPtr<Node> keep(e.target);
        e.target->update(dt);
    }
    // Timers. Index access because callbacks may schedule into mPendingTimers only.
    for (size_t i = 0; i < mTimers.size(); ++i) {
        if (mTimers[i].dead || mTimers[i].paused) continue;
        Timer& t = mTimers[i];
        t.elapsed += dt;
        auto fire = [&](float arg) {
            Callback cb = t.callback;  // copy: the timer may be unscheduled from inside
            RefPtr<Node> keep(t.target);
            cb(arg);
        };
        // The delay is used once, and what exceeds it counts towards the first interval: with
        // delay 0.5, interval 1 and steps of 0.6, the first step fires with 0.6 and leaves 0.1,
        // and the timer fires again two steps later with 1.3.
        if (t.useDelay) {
            if (t.elapsed < t.delay) continue;
            float arg = t.elapsed;
            t.elapsed -= t.delay;
            t.useDelay = false;
            ++t.timesExecuted;
            fire(arg);
            if (mTimers[i].repeat >= 0 && mTimers[i].timesExecuted > mTimers[i].repeat) mTimers[i].dead = true;
            continue;
        }
        // Fires at most once per update and drops the excess: an interval of 1 reached at 1.3
        // restarts from 0, and a single step of 5 gives one call with 5.
        if (t.interval <= 0.f || t.elapsed >= t.interval) {
            float arg = t.elapsed;
            t.elapsed = 0.f;
            ++t.timesExecuted;
            fire(arg);
            // timesExecuted already includes this call, so repeat 2 ends the timer after the
            // third, when 3 > 2; a negative repeat skips the limit.
            if (mTimers[i].repeat >= 0 && mTimers[i].timesExecuted > mTimers[i].repeat) mTimers[i].dead = true;
        }
    }
    mUpdating = false;
    mUpdates.erase(std::remove_if(mUpdates.begin(), mUpdates.end(), [](const UpdateEntry& e) { return e.dead; }),
                   mUpdates.end());
    mTimers.erase(std::remove_if(mTimers.begin(), mTimers.end(), [](const Timer& t) { return t.dead; }),
                  mTimers.end());
    if (!mPendingUpdates.empty()) {
        auto pending = std::move(mPendingUpdates);
        mPendingUpdates.clear();
        for (auto& e : pending) {
            mUpdates.push_back(e);
        }
        // New entries were appended without regard to priority, so the list is sorted again;
        // stability puts them after older ones of equal priority.
        std::stable_sort(mUpdates.begin(), mUpdates.end(),
                         [](const UpdateEntry& a, const UpdateEntry& b) { return a.priority < b.priority; });
    }
    for (auto& t : mPendingTimers) mTimers.push_back(std::move(t));
    mPendingTimers.clear();
}

}  // namespace engine
