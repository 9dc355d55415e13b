#pragma once
// The mission engine: keeps every task's state, offers three tasks at a time by difficulty tier,
// checks the active ones once per frame and keeps the states in one stored string.
// Nothing creates it until a screen that shows the tasks asks for it.
#include <string>
#include <vector>

class ITaskListener;
class Task;
struct TaskManagerVariables;

class TaskManager {
public:
    // Store key of the task states.
    static const char* const STORE_KEY;

    // Creates the manager on the first call.
    static TaskManager* getInstance();
    static bool isTaskManagerInitialized();
    // Deletes the manager so the next getInstance() loads afresh; for tests and a store switch.
    static void destroyInstanceHAX();
    // Going to the background saves the task status; coming back needs nothing.
    static void staticPause();
    static void staticResume();

    // The game's catalogue, in id order, into an empty list.
    static void initTasks(std::vector<Task*>* tasks);

    virtual ~TaskManager();
    virtual void pause();
    virtual void resume() {}
    // Rebuilds the tasks so their texts come in the current language; states come from the store.
    virtual void languageChanged();

    // Fills the active set first when it is short.
    const std::vector<Task*>& getActiveTasks();
    const std::vector<Task*>& getAllTasks() const;
    // Checks the active tasks against the run in progress; at most one completes per call.
    virtual void updateTasks(float dt);
    void setTaskStateToCompleted(Task* task, bool silent);
    void skipTask(Task* task);
    bool hasCompletedAllActiveTasks();
    void completeActiveTasksAndPopulateNewActiveTasksIfNeeded();
    void calculateAmountOfCompletedTasks();
    int getCurrentMultiplier() const;
    bool allTasksInWholeGameCompleted() const;
    void saveCurrentTaskStatusToDisk();

    ITaskListener* getTaskListener() const;
    void setTaskListener(ITaskListener* listener);

protected:
    // The instance constructed becomes the singleton.
    TaskManager();

private:
    // Reads the stored states into the tasks and the active list; false, as nothing needs saving.
    bool loadTasksFromDisk();
    // Loading, then the active set cut back to three.
    void loadAndTrimActiveTasks();
    void populateActiveTasksIfNeeded(bool save);
    void deleteAllTasks();

    static TaskManager* mInstance;

    TaskManagerVariables* mVariables;
};
