#pragma once
// Base classes of actions and the manager that steps them once per frame.
// Concrete actions (move, scale, fade, sequences, eases, ...) live in Actions.h.
#include <unordered_map>
#include <vector>

#include "Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    ~Action() override;
    // Returns a fresh copy that can run on another node; null where copying is not supported.
    virtual Action* clone() const = 0;
    // Returns the reversed action; null where reversing is not supported.
    virtual Action* reverse() const { return nullptr; }
    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual bool isDone() const { return true; }
    // Advances by dt seconds of frame time.
    virtual void step(float dt) { (void)dt; }
    // Sets the progress, 0 to 1.
    virtual void update(float t) { (void)t; }

    Node* getTarget() const { return mTarget; }
    Node* getOriginalTarget() const { return mOriginalTarget; }
    int getTag() const { return mTag; }
    void setTag(int tag) { mTag = tag; }

protected:
    Action() = default;
    Node* mTarget = nullptr;
    Node* mOriginalTarget = nullptr;
    int mTag = -1;
};

// An action with a duration.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return mDuration; }
    void setDuration(float d) { mDuration = d; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override { return nullptr; }

protected:
    float mDuration = 0.f;
};

// Steps the actions of every node. Actions of a paused target wait.
class ActionManager {
public:
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, Node* target) const;
    size_t numberOfRunningActionsInTarget(Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    void removeAllActions();
    void update(float dt);

private:
    struct Entry {
        std::vector<Action*> actions;  // retained
        bool paused = false;
    };
    std::unordered_map<Node*, Entry> mTargets;
    std::vector<Node*> mTargetOrder;  // targets in the order they got their first action
    bool mUpdating = false;
};

}  // namespace engine
