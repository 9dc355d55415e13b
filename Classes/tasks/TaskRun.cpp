/*
 * Picks the run's statistics from an installed source or else the game world, and hides a finished
 * run.
 */
#include "tasks/TaskRun.h"

#include "GameWorld.h"
#include "SingleRunStats.h"

namespace {

// Built on first use, so it is ready however early it is called.
std::function<SingleRunStats*()>& statsSource() {
    static std::function<SingleRunStats*()> source;
    return source;
}

}  // namespace

SingleRunStats* TaskRun::getRunInProgress() {
    SingleRunStats* stats = nullptr;
    if (statsSource()) {
        // Null from an installed source means no run; the world is not asked.
        stats = statsSource()();
    } else if (GameWorld* world = GameWorld::getInstance()) {
        stats = world->getSingleRunStats();
    }
    return stats && !stats->isGameOver() ? stats : nullptr;
}

void TaskRun::setStatsSourceHAX(std::function<SingleRunStats*()> source) {
    statsSource() = std::move(source);
}
