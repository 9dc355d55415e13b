/*
 * Holds one mission's state, progress and localized texts in memory. The constructor fixes the
 * target and text key; init() must follow to set id, difficulty and texts. The setters change
 * memory only, so the caller has to store the result.
 */
#include "tasks/Task.h"

#include <cstdio>

#include "localization/Localization.h"

Task::Task(int target, const std::string& textKey, TaskTypeSingleOrMultiRound roundType)
    : mTextKey(textKey),
      mAnalyticsId(textKey + "_" + std::to_string(target)),
      mRoundType(roundType),
      mMaxValueNeeded(target) {}

Task* Task::init(int id, int difficulty) {
    reloadTextsFromLocalization();
    mActiveTaskInternalStatus = 0;
    mTaskDifficulty = difficulty;
    mId = id;
    mTaskState = NOT_COMPLETED;
    char text[16];
    std::snprintf(text, sizeof text, "%d", id);
    mIdStr = text;
    return this;
}

int Task::getMaxValueNeeded() {
    return mRoundType == SINGLE_ROUND ? 1 : mMaxValueNeeded;
}

// An achieved task reports its full maximum, because a skipped one may have stopped short of it in
// its counter.
int Task::getCurrentValueAchieved() {
    switch (mTaskState) {
        case ACTIVE:
            return mActiveTaskInternalStatus;
        case COMPLETED:
        case ACTIVE_WAITING_FOR_OTHERS_TASKS:
            return getMaxValueNeeded();
        default:
            return 0;
    }
}

void Task::reloadTextsFromLocalization() {
    mDescription = Localization::getStrReplaceInt(mTextKey + "_desc", "%d", mMaxValueNeeded);
    mTitle = Localization::getStrReplaceInt(mTextKey, "%d", mMaxValueNeeded);
}

// A single-round task has maximum 1 and gets no text; an active one with target 5 and progress 2
// gives "(2/5)".
bool Task::tryGetMultiTaskState(std::string& text) {
    const int maximum = getMaxValueNeeded();
    if (maximum < 2) {
        text.clear();
        return false;
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "(%d/%d)", getCurrentValueAchieved(), maximum);
    text = buffer;
    return true;
}

void Task::setTaskState_DontSaveToDisk(TaskState state) {
    mTaskState = state;
    // The state is set first, so the hook already sees ACTIVE; setting ACTIVE again runs it again.
    if (state == ACTIVE) taskActivated_OVERRIDE_THIS();
}

void Task::setActiveTaskInternalStatus_DontSaveToDisk(int status) {
    mActiveTaskInternalStatus = status;
}
