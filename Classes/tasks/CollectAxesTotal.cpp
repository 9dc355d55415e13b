/*
 * Judges the stored status alone, so the goal can be met with no run in progress.
 */
#include "tasks/CollectAxesTotal.h"

#include "tasks/TaskRun.h"

CollectAxesTotal::CollectAxesTotal(int target) : Task(target, "task_collectaxestotal", MULTI_ROUND) {}

bool CollectAxesTotal::update(float dt) {
    (void)dt;
    if (!TaskRun::getRunInProgress()) mRunCounter = 0;
    return mActiveTaskInternalStatus >= mMaxValueNeeded;
}
