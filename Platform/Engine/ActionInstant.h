#pragma once
// Actions that happen at one moment: show, hide, calls and removing the target from its parent.
// Every create() hands back an autoreleased object.
#include <functional>

#include "Action.h"

namespace engine {

class ActionInstant : public FiniteTimeAction {
public:
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    bool isDone() const override { return mDone; }
    void step(float dt) override;
    // Performs the action once per start, whatever the progress: a sequence that reaches the same
    // moment on two frames, or jumps over it, still performs it exactly once.
    void update(float t) final;

protected:
    ActionInstant() = default;
    virtual void perform() = 0;
    bool mDone = false;
};

class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override;
    ActionInstant* reverse() const override;

protected:
    Show() = default;
    void perform() override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override;
    ActionInstant* reverse() const override;

protected:
    Hide() = default;
    void perform() override;
};

// Calls a function. Its reverse is the same call: an instant looks the same either way in time.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);
    CallFunc* clone() const override;
    CallFunc* reverse() const override { return clone(); }

protected:
    explicit CallFunc(std::function<void()> fn) : mFunction(std::move(fn)) {}
    void perform() override;
    std::function<void()> mFunction;
};

// Calls a function with the target.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> fn);
    CallFuncN* clone() const override;
    CallFuncN* reverse() const override { return clone(); }

protected:
    explicit CallFuncN(std::function<void(Node*)> fn) : mFunction(std::move(fn)) {}
    void perform() override;
    std::function<void(Node*)> mFunction;
};

// Removes the target from its parent with cleanup, which also stops the target's actions.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create();
    RemoveSelf* clone() const override;

protected:
    RemoveSelf() = default;
    void perform() override;
};

}  // namespace engine
