#pragma once
// Per-frame updates and timed callbacks, grouped by target so a node's schedules pause, resume
// and vanish with it. Changes made from inside a callback take effect safely.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Node;

class Scheduler {
public:
    using Callback = std::function<void(float)>;

    // target->update(dt) every frame; lower priorities run first, equal ones in arrival order.
    void scheduleUpdate(Node* target, int priority, bool paused);
    void unscheduleUpdate(Node* target);
    bool isUpdateScheduled(Node* target) const;
    // interval 0 = every frame; repeat −1 = forever, otherwise the number of extra calls after the first.
    void schedule(Callback cb, Node* target, float interval, int repeat, float delay, bool paused,
                  const std::string& key);
    void unschedule(const std::string& key, Node* target);
    bool isScheduled(const std::string& key, const Node* target) const;
    void unscheduleAllForTarget(Node* target);
    void unscheduleAll();
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(Node* target) const;

    // Multiplies dt for everything the scheduler calls.
    void setTimeScale(float s) { mTimeScale = s; }
    float getTimeScale() const { return mTimeScale; }

    void update(float dt);

private:
    struct UpdateEntry {
        Node* target;
        int priority;
        unsigned long long arrival;
        bool paused;
        bool dead;
    };
    struct Timer {
        Callback callback;
        Node* target;
        std::string key;
        float interval;
        float delay;
        int repeat;  // −1 forever
        float elapsed;
        int timesExecuted;
        bool useDelay;
        bool paused;
        bool dead;
    };
    std::vector<UpdateEntry> mUpdates;
    std::vector<Timer> mTimers;
    std::vector<UpdateEntry> mPendingUpdates;
    std::vector<Timer> mPendingTimers;
    unsigned long long mArrival = 0;
    bool mUpdating = false;
    float mTimeScale = 1.f;
};

}  // namespace engine
