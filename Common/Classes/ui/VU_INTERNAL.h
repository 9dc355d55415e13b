#pragma once
// Internals of the VU animations: actions that wait for a delay before they run on a node. One
// action waits per node; a newer one replaces the one waiting.
#include <cstddef>

#include "Action.h"
#include "Node.h"

namespace VU_INTERNAL {

// Keeps 'action' for 'node' (replacing and releasing one already kept) and runs it on the node
// after 'delay' seconds of the node's action time.
void runAnimLater(engine::Node* node, engine::Action* action, float delay);
// Runs the action kept for 'node' and forgets it; reports when none is kept.
void runAnimNow(engine::Node* node);

// Whether an action is kept for 'node'.
bool hasAnimWaiting(const engine::Node* node);
// How many nodes have an action kept.
size_t getAmountOfAnimsWaiting();

}  // namespace VU_INTERNAL
