#pragma once
// Hears about task completions; the manager has none unless a screen registers one.
class Task;

class ITaskListener {
public:
    virtual ~ITaskListener() = default;
    // One task was achieved.
    virtual void taskCompleted(Task* task) = 0;
    // The active set was finished and replaced.
    virtual void allActiveTasksCompleted() = 0;
};
