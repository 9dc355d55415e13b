#pragma once
// Collect a number of axes over any number of runs. Its progress is the stored active status;
// nothing in the game counts axes yet, so it only moves when that status comes back from storage.
#include <cstdint>

#include "tasks/Task.h"

class CollectAxesTotal : public Task {
public:
    explicit CollectAxesTotal(int target);
    // True once the progress reaches the target; outside a run it also resets the run counter.
    bool update(float dt) override;
    int getRunCounter() const { return mRunCounter; }

private:
    int32_t mRunCounter = 0;
};
