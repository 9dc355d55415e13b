/*
 * Runs one-moment actions through a shared path: startWithTarget() arms the action, and the first
 * step() or update() after it calls perform(), which each subclass fills in. Further updates do
 * nothing until the next start.
 */
#include "ActionInstant.h"

#include "Node.h"

namespace engine {
namespace {
template <class T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}
}  // namespace

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    mDone = false;
}

void ActionInstant::step(float dt) {
    (void)dt;
    // The frame time does not matter, so an instant run on its own is done after its first step.
    update(1.f);
}

void ActionInstant::update(float t) {
    (void)t;
    // Because of this check perform() can use mTarget directly. Without a target the action stays
    // not done.
    if (mDone || !mTarget) return;
    // Marked first: what perform() calls may reach this action again.
    mDone = true;
    perform();
}

Show* Show::create() {
    return autoreleased(new Show());
}
Show* Show::clone() const {
    return create();
}
ActionInstant* Show::reverse() const {
    // Hides the target whether or not it was visible before Show ran.
    return Hide::create();
}
void Show::perform() {
    mTarget->setVisible(true);
}

Hide* Hide::create() {
    return autoreleased(new Hide());
}
Hide* Hide::clone() const {
    return create();
}
ActionInstant* Hide::reverse() const {
    return Show::create();
}
void Hide::perform() {
    mTarget->setVisible(false);
}

CallFunc* CallFunc::create(std::function<void()> fn) {
    return autoreleased(new CallFunc(std::move(fn)));
}
CallFunc* CallFunc::clone() const {
    // Copies the std::function, so state captured by value is separate in the clone.
    return create(mFunction);
}
void CallFunc::perform() {
    // An empty function is skipped, yet the action still counts as done.
    if (mFunction) mFunction();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    return autoreleased(new CallFuncN(std::move(fn)));
}
CallFuncN* CallFuncN::clone() const {
    return create(mFunction);
}
void CallFuncN::perform() {
    if (mFunction) mFunction(mTarget);
}

RemoveSelf* RemoveSelf::create() {
    return autoreleased(new RemoveSelf());
}
RemoveSelf* RemoveSelf::clone() const {
    return create();
}
void RemoveSelf::perform() {
    mTarget->removeFromParentAndCleanup(true);
}

}  // namespace engine
