#pragma once
// One mission. The game derives its task kinds from this and says when a kind is achieved; the
// manager owns the state changes and the storage.
#include <cstdint>
#include <string>

enum TaskState : int32_t {
    NOT_COMPLETED = 0,
    COMPLETED = 1,
    // Achieved, but kept in the active set until the other active tasks are achieved too.
    ACTIVE_WAITING_FOR_OTHERS_TASKS = 2,
    ACTIVE = 3,
};

enum TaskTypeSingleOrMultiRound : int32_t {
    // Judged within one run.
    SINGLE_ROUND = 0,
    // A count kept over several runs.
    MULTI_ROUND = 1,
};

class Task {
public:
    Task(int target, const std::string& textKey, TaskTypeSingleOrMultiRound roundType);
    // The manager deletes the kinds through this type.
    virtual ~Task() = default;

    // Runs when the task enters ACTIVE; nothing by default.
    virtual void taskActivated_OVERRIDE_THIS() {}
    // Texts in the current language, progress 0, NOT_COMPLETED. Returns the task.
    virtual Task* init(int id, int difficulty);
    // 1 for a single-round task, otherwise the target.
    virtual int getMaxValueNeeded();
    virtual int getCurrentValueAchieved();
    // True once the task is achieved.
    virtual bool update(float dt) = 0;
    virtual void reloadTextsFromLocalization();

    // "(current/max)" for a task that counts to 2 or more; "" and false otherwise.
    bool tryGetMultiTaskState(std::string& text);

    void setTaskState_DontSaveToDisk(TaskState state);
    void setActiveTaskInternalStatus_DontSaveToDisk(int status);

    TaskState getTaskState() const { return mTaskState; }
    int getID() const { return mId; }
    const std::string& getIDstr() const { return mIdStr; }
    int getTaskdifficulty() const { return mTaskDifficulty; }
    int getActiveTaskInternalStatus() const { return mActiveTaskInternalStatus; }
    const std::string& getTaskID_forAnalytics() const { return mAnalyticsId; }
    const std::string& getTitle() const { return mTitle; }
    const std::string& getDescription() const { return mDescription; }
    const std::string& getTextKey() const { return mTextKey; }
    TaskTypeSingleOrMultiRound getRoundType() const { return mRoundType; }

protected:
    std::string mTitle;
    std::string mDescription;
    std::string mTextKey;
    std::string mAnalyticsId;
    TaskState mTaskState = NOT_COMPLETED;
    TaskTypeSingleOrMultiRound mRoundType;
    int32_t mId = 0;
    std::string mIdStr;
    // -1 keeps a task out of the tier progression.
    int32_t mTaskDifficulty = 0;
    int32_t mActiveTaskInternalStatus = 0;
    int32_t mMaxValueNeeded;
};
