/*
 * Compares the live run's coins with the target, so it is false again once that run is over.
 */
#include "tasks/CoinsCollected.h"

#include "SingleRunStats.h"
#include "tasks/TaskRun.h"

CoinsCollected::CoinsCollected(int target) : Task(target, "task_coinscollected", SINGLE_ROUND) {}

bool CoinsCollected::update(float dt) {
    (void)dt;
    const SingleRunStats* run = TaskRun::getRunInProgress();
    return run && run->getCoinsCollected() >= mMaxValueNeeded;
}
