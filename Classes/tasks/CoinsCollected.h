#pragma once
// Collect a number of coins within one run.
#include "tasks/Task.h"

class CoinsCollected : public Task {
public:
    explicit CoinsCollected(int target);
    // True while a run is in progress and its coins reach the target.
    bool update(float dt) override;
};
