#pragma once
// The run the task kinds judge: the statistics of the game world's run while it is not over.
#include <functional>

class SingleRunStats;

class TaskRun {
public:
    // Null when no game world exists or its run is over.
    static SingleRunStats* getRunInProgress();
    // Takes the run's statistics from 'source' instead of the game world; an empty function goes
    // back to the world. Lets the task rules be checked without building a level.
    static void setStatsSourceHAX(std::function<SingleRunStats*()> source);
};
