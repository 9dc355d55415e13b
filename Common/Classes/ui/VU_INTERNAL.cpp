#include "VU_INTERNAL.h"

#include <functional>
#include <map>

#include "ActionInstant.h"
#include "ActionInterval.h"
#include "Log.h"
#include "Ref.h"

namespace {

// What waits for one node: the action to run, and how many delayed calls for the node are still
// alive. Once the last call is gone (it ran, or the node's actions were stopped before it could),
// the entry goes too, so a node that is cleaned up early leaves nothing behind under its address.
struct Entry {
    engine::RefPtr<engine::Action> action;
    int calls = 0;
};

class WaitingAnims {
public:
    // Lives until the process ends: delayed calls may still die while statics are torn down.
    static WaitingAnims& getInstance() {
        static WaitingAnims* instance = new WaitingAnims();
        return *instance;
    }

    std::map<engine::Node*, Entry, std::less<>> entries;

    void callMade(engine::Node* node) { ++entries[node].calls; }

    void callGone(engine::Node* node) {
        auto it = entries.find(node);
        if (it == entries.end()) return;
        if (--it->second.calls > 0) return;
        // Drop the reference after the bookkeeping: releasing may call back in here.
        engine::RefPtr<engine::Action> dropped = std::move(it->second.action);
        entries.erase(it);
    }
};

// The call at the end of the delay. Counts itself as alive for its node from creation to
// destruction.
class RunAnimNowCall : public engine::ActionInstant {
public:
    static RunAnimNowCall* create(engine::Node* node) {
        auto* call = new RunAnimNowCall(node);
        call->autorelease();
        return call;
    }
    ~RunAnimNowCall() override { WaitingAnims::getInstance().callGone(mNode); }
    RunAnimNowCall* clone() const override { return create(mNode); }

protected:
    explicit RunAnimNowCall(engine::Node* node) : mNode(node) { WaitingAnims::getInstance().callMade(node); }
    void perform() override { VU_INTERNAL::runAnimNow(mNode); }

private:
    engine::Node* mNode;  // not retained: only used as the key, and the call dies with the node's actions
};

}  // namespace

namespace VU_INTERNAL {

void runAnimLater(engine::Node* node, engine::Action* action, float delay) {
    if (!node || !action) {
        ENGINE_REPORT("VU_INTERNAL::runAnimLater: node or action is null");
        return;
    }
    // The call is made first, so the entry exists before the action goes in.
    auto* call = RunAnimNowCall::create(node);
    Entry& entry = WaitingAnims::getInstance().entries[node];
    // The replaced action is released only at the end, after the entry is no longer touched.
    engine::RefPtr<engine::Action> replaced = std::move(entry.action);
    entry.action = action;
    node->runAction(engine::Sequence::create(engine::DelayTime::create(delay), call));
}

void runAnimNow(engine::Node* node) {
    auto& entries = WaitingAnims::getInstance().entries;
    auto it = entries.find(node);
    if (it == entries.end() || !it->second.action) {
        ENGINE_REPORT(" Could not find anim to run later.");
        return;
    }
    engine::RefPtr<engine::Action> action = std::move(it->second.action);
    // An entry without a delayed call left is gone; one with calls left stays only for counting.
    if (it->second.calls <= 0) entries.erase(it);
    node->runAction(action.get());
}

bool hasAnimWaiting(const engine::Node* node) {
    const auto& entries = WaitingAnims::getInstance().entries;
    auto it = entries.find(node);
    return it != entries.end() && it->second.action;
}

size_t getAmountOfAnimsWaiting() {
    size_t n = 0;
    for (const auto& [node, entry] : WaitingAnims::getInstance().entries)
        if (entry.action) ++n;
    return n;
}

}  // namespace VU_INTERNAL
