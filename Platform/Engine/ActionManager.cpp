#include <algorithm>

#include "Action.h"
#include "Log.h"
#include "Node.h"

namespace engine {
namespace {
void eraseFromOrder(std::vector<Node*>& order, Node* target) {
    auto it = std::find(order.begin(), order.end(), target);
    if (it != order.end()) order.erase(it);
}
}  // namespace

Action::~Action() = default;

void Action::startWithTarget(Node* target) {
    mTarget = target;
    mOriginalTarget = target;
}

void Action::stop() {
    mTarget = nullptr;
}

// While update() runs, removed actions leave a null slot behind and empty entries stay in the map,
// so the indices update() walks stay valid; update() compacts both when it is done. Outside update()
// removals erase at once. References are always dropped last, after the bookkeeping, because a
// dying action may take a node (and its actions) with it and call back in here.

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        ENGINE_REPORT("ActionManager::addAction: action or target is null");
        return;
    }
    auto it = mTargets.find(target);
    if (it == mTargets.end()) {
        it = mTargets.emplace(target, Entry{}).first;
        it->second.paused = paused;
        mTargetOrder.push_back(target);
    } else if (std::find(it->second.actions.begin(), it->second.actions.end(), action) != it->second.actions.end()) {
        ENGINE_REPORT("ActionManager::addAction: the action is already running on this target");
        return;
    }
    action->retain();
    it->second.actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    auto it = mTargets.find(action->getOriginalTarget());
    if (it == mTargets.end()) return;
    auto& actions = it->second.actions;
    auto pos = std::find(actions.begin(), actions.end(), action);
    if (pos == actions.end()) return;
    if (mUpdating) {
        *pos = nullptr;
    } else {
        actions.erase(pos);
        if (actions.empty()) {
            mTargets.erase(it);
            eraseFromOrder(mTargetOrder, action->getOriginalTarget());
        }
    }
    action->release();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto it = mTargets.find(target);
    if (it == mTargets.end()) return;
    std::vector<Action*> dropped;
    if (mUpdating) {
        for (Action*& a : it->second.actions) {
            if (a) dropped.push_back(a);
            a = nullptr;
        }
    } else {
        dropped.swap(it->second.actions);
        mTargets.erase(it);
        eraseFromOrder(mTargetOrder, target);
    }
    for (Action* a : dropped) a->release();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (Action* a = getActionByTag(tag, target)) removeAction(a);
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    auto it = mTargets.find(target);
    if (it == mTargets.end()) return nullptr;
    for (Action* a : it->second.actions)
        if (a && a->getTag() == tag) return a;
    return nullptr;
}

size_t ActionManager::numberOfRunningActionsInTarget(Node* target) const {
    auto it = mTargets.find(target);
    if (it == mTargets.end()) return 0;
    return static_cast<size_t>(
        std::count_if(it->second.actions.begin(), it->second.actions.end(), [](Action* a) { return a != nullptr; }));
}

void ActionManager::pauseTarget(Node* target) {
    auto it = mTargets.find(target);
    if (it != mTargets.end()) it->second.paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    auto it = mTargets.find(target);
    if (it != mTargets.end()) it->second.paused = false;
}

void ActionManager::removeAllActions() {
    std::vector<Action*> dropped;
    for (auto& [target, entry] : mTargets) {
        for (Action* a : entry.actions)
            if (a) dropped.push_back(a);
        if (mUpdating) std::fill(entry.actions.begin(), entry.actions.end(), nullptr);
    }
    if (!mUpdating) {
        mTargets.clear();
        mTargetOrder.clear();
    }
    for (Action* a : dropped) a->release();
}

void ActionManager::update(float dt) {
    if (mUpdating) {
        ENGINE_REPORT("ActionManager::update called from inside an action");
        return;
    }
    mUpdating = true;
    // Holding the targets keeps a node that an action removes from its parent alive until every
    // action of this frame has finished touching it.
    std::vector<RefPtr<Node>> targets(mTargetOrder.begin(), mTargetOrder.end());
    for (const RefPtr<Node>& target : targets) {
        auto it = mTargets.find(target.get());
        if (it == mTargets.end()) continue;
        Entry& entry = it->second;  // entries are not erased while updating, so this stays valid
        // Actions added during this frame make their first step in the next one.
        const size_t count = entry.actions.size();
        for (size_t i = 0; i < count && !entry.paused; ++i) {
            Action* action = entry.actions[i];
            if (!action) continue;
            RefPtr<Action> hold(action);
            action->step(dt);
            if (entry.actions[i] == action && action->isDone()) {
                entry.actions[i] = nullptr;
                action->stop();
                action->release();
            }
        }
    }
    mUpdating = false;

    std::vector<Node*> order;
    order.reserve(mTargetOrder.size());
    for (Node* target : mTargetOrder) {
        auto it = mTargets.find(target);
        if (it == mTargets.end()) continue;
        auto& actions = it->second.actions;
        actions.erase(std::remove(actions.begin(), actions.end(), nullptr), actions.end());
        if (actions.empty())
            mTargets.erase(it);
        else
            order.push_back(target);
    }
    mTargetOrder.swap(order);
    // Dropping the holds may destroy nodes, which calls back into removeAllActionsFromTarget.
    targets.clear();
}

}  // namespace engine
