/*
 * Runs the mission cycle on a catalogue of tasks and a smaller active list that points into it.
 * Construction builds the catalogue and reads the stored states; getActiveTasks() then fills the
 * active list from the lowest tiers. updateTasks() polls the active tasks, and an achieved one
 * with a tier waits in the list until the others are done too, when the whole set becomes
 * COMPLETED and a new one is picked. States change in memory first and reach the store through
 * saveCurrentTaskStatusToDisk(), which writes them all as one string.
 */
#include "tasks/TaskManager.h"

#include <algorithm>
#include <climits>

#include "Helpers.h"
#include "KeyValueStore.h"
#include "Log.h"
#include "tasks/ITaskListener.h"
#include "tasks/Task.h"

const char* const TaskManager::STORE_KEY = "abvv1";

struct TaskManagerVariables {
    ITaskListener* listener = nullptr;
    // The catalogue in id order; owns the tasks.
    std::vector<Task*> allTasks;
    // Normally three entries, none once nothing is left to offer.
    std::vector<Task*> activeTasks;
    int completedCount = 0;
    bool loadResult = false;
};

TaskManager* TaskManager::mInstance = nullptr;

namespace {

constexpr size_t kActiveSetSize = 3;
// Start value for the search for the lowest tier; a task with a tier above it would never be
// offered.
constexpr int kNoTierYet = 10000;

bool contains(const std::vector<Task*>& list, const Task* task) {
    return std::find(list.begin(), list.end(), task) != list.end();
}

// Progress of a stored active task: a plain non-negative decimal within int range, anything
// else (signs, other characters, overflow) counts as no progress.
int parseProgress(const std::string& text) {
    if (text.empty()) return 0;
    // Wider than int, so one more digit can be added before the range check: "2147483648" is
    // caught and gives 0.
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
        if (value > INT_MAX) return 0;
    }
    return static_cast<int>(value);
}

bool parseState(const std::string& text, TaskState& state) {
    if (text == "1") {
        state = COMPLETED;
    } else if (text == "2") {
        state = ACTIVE_WAITING_FOR_OTHERS_TASKS;
    } else if (text == "3") {
        state = ACTIVE;
    } else if (text == "0") {
        state = NOT_COMPLETED;
    } else {
        return false;
    }
    return true;
}

}  // namespace

TaskManager::TaskManager() : mVariables(new TaskManagerVariables()) {
    if (mInstance) ENGINE_REPORT("TaskManager: a second instance replaces the singleton");
    mInstance = this;
    initTasks(&mVariables->allTasks);
    loadAndTrimActiveTasks();
    // The active set is filled by the first getActiveTasks().
}

TaskManager::~TaskManager() {
    if (mInstance == this) mInstance = nullptr;
    deleteAllTasks();
    delete mVariables;
}

TaskManager* TaskManager::getInstance() {
    if (!mInstance) new TaskManager();  // registers itself; lives until the process ends
    return mInstance;
}

bool TaskManager::isTaskManagerInitialized() {
    return mInstance != nullptr;
}

// The destructor stores nothing, so progress made since the last save is lost with the manager.
void TaskManager::destroyInstanceHAX() {
    delete mInstance;  // the destructor clears mInstance
}

void TaskManager::staticPause() {
    if (mInstance) mInstance->pause();
}

void TaskManager::staticResume() {
    if (mInstance) mInstance->resume();
}

// updateTasks() stores nothing until a task completes, so this save is what keeps partial
// progress.
void TaskManager::pause() {
    saveCurrentTaskStatusToDisk();
}

void TaskManager::deleteAllTasks() {
    for (Task* task : mVariables->allTasks) delete task;
    mVariables->allTasks.clear();
    mVariables->activeTasks.clear();
}

void TaskManager::languageChanged() {
    // What is in memory is the truth; store it first so the reload keeps every state.
    saveCurrentTaskStatusToDisk();
    // Task pointers handed out earlier are invalid from here on; the listener stays registered.
    deleteAllTasks();
    initTasks(&mVariables->allTasks);
    loadAndTrimActiveTasks();
}

void TaskManager::loadAndTrimActiveTasks() {
    mVariables->loadResult = loadTasksFromDisk();
    if (mVariables->loadResult) saveCurrentTaskStatusToDisk();

    std::vector<Task*>& active = mVariables->activeTasks;
    // Among tiers from 0 up, the highest goes first, and the earliest in the list among equals:
    // with tiers 1, 2, 2, 3 the maximum climbs from 1 to 3 and the last task is taken out.
    while (active.size() > kActiveSetSize) {
        size_t candidate = 0;
        int runningMaximum = 0;
        for (size_t i = 0; i < active.size(); ++i) {
            const int difficulty = active[i]->getTaskdifficulty();
            if (difficulty == -1 || difficulty > runningMaximum) {
                candidate = i;
                runningMaximum = difficulty;
            }
        }
        Task* removed = active[candidate];
        active.erase(active.begin() + static_cast<std::ptrdiff_t>(candidate));
        // Left ACTIVE it would never be checked nor offered again; back to the pool of its tier.
        if (removed->getTaskState() == ACTIVE) removed->setTaskState_DontSaveToDisk(NOT_COMPLETED);
    }
    calculateAmountOfCompletedTasks();
}

bool TaskManager::loadTasksFromDisk() {
    const std::string stored = engine::KeyValueStore::shared()->getString(STORE_KEY, "");
    const std::vector<std::string> entries = Helpers::split(stored, ';');
    std::vector<Task*>& all = mVariables->allTasks;
    // Entries are matched to tasks by position. An id that differs is only reported and the state
    // still applies, so reordering the catalogue would hand states to other tasks. Tasks beyond
    // the last entry keep their initial state.
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i >= all.size()) {
            ENGINE_REPORT("error in tasks, too many tasks in disk.");
            break;
        }
        Task* task = all[i];
        const std::vector<std::string> pieces = Helpers::split(entries[i], '=');

        TaskState state = NOT_COMPLETED;
        if (pieces.size() < 2 || !parseState(pieces[1], state)) {
            ENGINE_REPORT("INVALID STATE OF TASK WHEN LOADING TASK!");
            state = NOT_COMPLETED;
        }
        if (pieces.empty() || pieces[0] != task->getIDstr()) ENGINE_REPORT("INVALID ID IN LOADING TASK!");

        // Goes before the progress, so the activation hook runs first and a stored count has the
        // last word.
        task->setTaskState_DontSaveToDisk(state);
        if (state == ACTIVE_WAITING_FOR_OTHERS_TASKS || state == ACTIVE) mVariables->activeTasks.push_back(task);
        if (state == ACTIVE && pieces.size() >= 3)
            task->setActiveTaskInternalStatus_DontSaveToDisk(parseProgress(pieces[2]));
    }
    return false;
}

// With task 0 completed, task 1 active at progress 5 and task 2 untouched, the text is
// "0=1;1=3=5;2=0". Only ACTIVE carries a third piece. Ids must equal the positions, as loading
// relies on the order.
void TaskManager::saveCurrentTaskStatusToDisk() {
    std::string text;
    const std::vector<Task*>& all = mVariables->allTasks;
    for (size_t i = 0; i < all.size(); ++i) {
        const Task* task = all[i];
        if (task->getID() < 0 || static_cast<size_t>(task->getID()) != i) ENGINE_REPORT("INVALID ID IN TASK!");
        if (i > 0) text += ';';
        text += task->getIDstr();
        text += '=';
        const int state = task->getTaskState();
        if (state < NOT_COMPLETED || state > ACTIVE) {
            ENGINE_REPORT("ERRONEOUS STATE IN TASK!");
            text += '0';
        } else if (state == ACTIVE) {
            text += "3=" + std::to_string(task->getActiveTaskInternalStatus());
        } else {
            text += static_cast<char>('0' + state);
        }
    }
    engine::KeyValueStore* store = engine::KeyValueStore::shared();
    store->setString(STORE_KEY, text);
    store->flush();
}

const std::vector<Task*>& TaskManager::getActiveTasks() {
    populateActiveTasksIfNeeded(false);
    return mVariables->activeTasks;
}

const std::vector<Task*>& TaskManager::getAllTasks() const {
    return mVariables->allTasks;
}

// Each pass picks the first task, in catalogue order, of the lowest tier still open: with tiers 0,
// 0, 1, 1 and nothing active, the set becomes both 0s and the first 1. Difficulty -1 is never
// picked. The set stays short when the candidates run out.
void TaskManager::populateActiveTasksIfNeeded(bool save) {
    std::vector<Task*>& active = mVariables->activeTasks;
    bool appended = false;
    while (active.size() < kActiveSetSize) {
        std::vector<Task*> candidates;
        int lowest = kNoTierYet;
        for (Task* task : mVariables->allTasks) {
            const TaskState state = task->getTaskState();
            // A waiting task outside the active list can come from trimming; it is taken back as
            // it is and counts as achieved in the new set.
            if (state != NOT_COMPLETED && state != ACTIVE_WAITING_FOR_OTHERS_TASKS) continue;
            if (contains(active, task)) continue;
            const int difficulty = task->getTaskdifficulty();
            if (difficulty == -1 || difficulty > lowest) continue;
            if (difficulty < lowest) {
                candidates.clear();
                lowest = difficulty;
            }
            candidates.push_back(task);
        }
        if (candidates.empty()) break;
        Task* chosen = candidates.front();
        if (chosen->getTaskState() == NOT_COMPLETED) chosen->setTaskState_DontSaveToDisk(ACTIVE);
        active.push_back(chosen);
        appended = true;
    }
    if (appended || save) saveCurrentTaskStatusToDisk();
}

// Reads the list as it stands without filling it, so while it is empty nothing is checked until
// getActiveTasks() has run.
void TaskManager::updateTasks(float dt) {
    const std::vector<Task*>& active = mVariables->activeTasks;
    if (active.size() != kActiveSetSize && !active.empty())
        ENGINE_REPORT(
            "ACTIVE TASK LIST SIZE SHOULD ALWAYS BE 3 WHEN UPDATING TASK MANAGER! (or 0 if all tasks completed.)");
    for (size_t i = 0; i < active.size(); ++i) {
        Task* task = active[i];
        if (task->getTaskState() == ACTIVE_WAITING_FOR_OTHERS_TASKS) continue;
        if (!task->update(dt)) continue;
        if (task->getTaskState() != ACTIVE) ENGINE_REPORT("Trying to complete a task that is not active! ERROR.");
        setTaskStateToCompleted(task, false);
        return;  // one completion per frame; the list may have changed
    }
}

// A task with a tier only moves to the waiting state: with stored states 2, 3, 2, achieving the
// middle one makes all three 2 and finishes the set. The silent flag holds back taskCompleted but
// not allActiveTasksCompleted, which comes after the new set is in place and stored.
void TaskManager::setTaskStateToCompleted(Task* task, bool silent) {
    if (!task) return;
    task->setTaskState_DontSaveToDisk(task->getTaskdifficulty() == -1 ? COMPLETED : ACTIVE_WAITING_FOR_OTHERS_TASKS);
    if (!silent && mVariables->listener) mVariables->listener->taskCompleted(task);
    saveCurrentTaskStatusToDisk();
    if (hasCompletedAllActiveTasks()) {
        completeActiveTasksAndPopulateNewActiveTasksIfNeeded();
        if (mVariables->listener) mVariables->listener->allActiveTasksCompleted();
    }
}

// A skipped task counts as achieved and stays in the list, so it can finish the set, but no
// replacement appears before that.
void TaskManager::skipTask(Task* task) {
    if (!task || task->getTaskState() != ACTIVE) {
        ENGINE_REPORT("TRYING TO SKIP TASK IN INVALID STATE!");
        return;
    }
    setTaskStateToCompleted(task, true);
    populateActiveTasksIfNeeded(false);
}

bool TaskManager::hasCompletedAllActiveTasks() {
    bool allDone = true;
    for (const Task* task : mVariables->activeTasks) {
        if (task->getTaskState() == NOT_COMPLETED)
            ENGINE_REPORT("TASK STATE MUST NOT BE NOT_COMPLETED, IF THE TASK IS ACTIVE!");
        if (task->getTaskState() == ACTIVE) allDone = false;
    }
    return allDone;
}

void TaskManager::completeActiveTasksAndPopulateNewActiveTasksIfNeeded() {
    std::vector<Task*>& active = mVariables->activeTasks;
    // The whole list is checked before anything changes, so a refusal leaves the set untouched.
    for (const Task* task : active) {
        if (task->getTaskState() == ACTIVE) {
            ENGINE_REPORT("tried to collectRewardAndPopulateNewActiveTasks, but not all tasks have been completed!");
            return;
        }
    }
    for (Task* task : active) {
        if (task->getTaskState() != ACTIVE_WAITING_FOR_OTHERS_TASKS)
            ENGINE_REPORT("all tasks should be in state ACTIVE_WAITING_FOR_OTHERS_TASKS after they are done.");
        task->setTaskState_DontSaveToDisk(COMPLETED);
        ++mVariables->completedCount;
    }
    active.clear();
    // Passing true forces the save even when no task is left to append; otherwise the COMPLETED
    // states would not reach the store.
    populateActiveTasksIfNeeded(true);
}

void TaskManager::calculateAmountOfCompletedTasks() {
    mVariables->completedCount =
        static_cast<int>(std::count_if(mVariables->allTasks.begin(), mVariables->allTasks.end(),
                                       [](const Task* task) { return task->getTaskState() == COMPLETED; }));
}

// Whole division: 0 to 2 completed tasks give 1, 3 to 5 give 2.
int TaskManager::getCurrentMultiplier() const {
    return mVariables->completedCount / 3 + 1;
}

// Tasks still waiting in the active set do not count as completed, and those of difficulty -1 are
// ignored; an empty catalogue gives true.
bool TaskManager::allTasksInWholeGameCompleted() const {
    return std::all_of(mVariables->allTasks.begin(), mVariables->allTasks.end(), [](const Task* task) {
        return task->getTaskdifficulty() == -1 || task->getTaskState() == COMPLETED;
    });
}

ITaskListener* TaskManager::getTaskListener() const {
    return mVariables->listener;
}

// The listener is not owned; it must be replaced or set to null before it is destroyed.
void TaskManager::setTaskListener(ITaskListener* listener) {
    mVariables->listener = listener;
}
