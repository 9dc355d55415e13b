#include "TaskManager.h"

#include "Log.h"

TaskManager* TaskManager::mInstance = nullptr;

TaskManager::TaskManager() {
    if (mInstance) ENGINE_REPORT("TaskManager: a second instance replaces the singleton");
    mInstance = this;
}

TaskManager::~TaskManager() {
    if (mInstance == this) mInstance = nullptr;
}

TaskManager* TaskManager::getInstance() {
    if (!mInstance) new TaskManager();  // registers itself; lives until the process ends
    return mInstance;
}

bool TaskManager::isTaskManagerInitialized() {
    return mInstance != nullptr;
}

void TaskManager::staticPause() {
    if (mInstance) mInstance->pause();
}

void TaskManager::staticResume() {
    if (mInstance) mInstance->resume();
}
