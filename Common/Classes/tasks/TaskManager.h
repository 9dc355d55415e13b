#pragma once
// The mission engine: keeps every task's state and checks the active ones once per frame.
// Nothing creates it until a screen that shows the tasks asks for it.

class TaskManager {
public:
    // Creates the manager on the first call.
    static TaskManager* getInstance();
    static bool isTaskManagerInitialized();
    // Going to the background saves the task status; coming back needs nothing.
    static void staticPause();
    static void staticResume();

    virtual ~TaskManager();
    virtual void pause() {}
    virtual void resume() {}
    // Checks the active tasks against the run in progress.
    virtual void updateTasks(float dt) { (void)dt; }

protected:
    // The instance constructed becomes the singleton.
    TaskManager();

private:
    static TaskManager* mInstance;
};
