// The active set, the per-frame check, completion, skipping, the listener, pausing and a change
// of language.
#include "TaskTestSupport.h"

using namespace taskstest;

namespace {

const char* const kFreshActiveSet = "0=3=0;1=3=0;2=3=0;3=0;4=0;5=0;6=0;7=0;8=0;9=0;10=0;11=0;12=0;13=0;14=0";
const char* const kBadListSize =
    "ACTIVE TASK LIST SIZE SHOULD ALWAYS BE 3 WHEN UPDATING TASK MANAGER! (or 0 if all tasks completed.)";

class TaskManagerTest : public TaskFixture {
protected:
    // Achieves each active task of the current tier, one frame each.
    void achieveCurrentSet() {
        for (Task* t : std::vector<Task*>(manager()->getActiveTasks())) {
            if (t->getTaskState() != ACTIVE) continue;
            if (t->getRoundType() == MULTI_ROUND)
                t->setActiveTaskInternalStatus_DontSaveToDisk(t->getMaxValueNeeded());
            else
                startRun(100);
            manager()->updateTasks(1 / 60.f);
        }
    }
};

TEST_F(TaskManagerTest, NothingHappensUntilTheManagerIsAskedFor) {
    EXPECT_FALSE(TaskManager::isTaskManagerInitialized());
    TaskManager::staticPause();
    TaskManager::staticResume();
    EXPECT_FALSE(TaskManager::isTaskManagerInitialized());
    EXPECT_FALSE(store()->hasKey(TaskManager::STORE_KEY));
}

TEST_F(TaskManagerTest, AFreshInstallActivatesTheFirstThreeTasksAndSavesThem) {
    manager();
    EXPECT_TRUE(TaskManager::isTaskManagerInitialized());
    // Construction alone neither fills the set nor writes.
    EXPECT_FALSE(store()->hasKey(TaskManager::STORE_KEY));
    EXPECT_EQ(activeIds(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(storedTasks(), kFreshActiveSet);
    EXPECT_EQ(manager()->getCurrentMultiplier(), 1);
    EXPECT_FALSE(manager()->allTasksInWholeGameCompleted());
    EXPECT_TRUE(mReports.empty());
}

TEST_F(TaskManagerTest, TheFifthCoinOfARunCompletesTaskZeroAndTheSetWaits) {
    RecordingListener listener;
    manager()->setTaskListener(&listener);
    ASSERT_EQ(activeIds(), (std::vector<int>{0, 1, 2}));
    SingleRunStats* run = startRun(4);
    manager()->updateTasks(1 / 60.f);
    EXPECT_EQ(task(0)->getTaskState(), ACTIVE);

    run->modifyCoinsCollected(1);
    manager()->updateTasks(1 / 60.f);
    EXPECT_EQ(task(0)->getTaskState(), ACTIVE_WAITING_FOR_OTHERS_TASKS);
    EXPECT_EQ(storedTasks().rfind("0=2;1=3=0;2=3=0;3=0;", 0), 0u) << storedTasks();
    EXPECT_EQ(listener.events, (std::vector<std::string>{"completed 0"}));

    // Task 1 is still to do, so the set stays as it is.
    for (int frame = 0; frame < 5; ++frame) manager()->updateTasks(1 / 60.f);
    EXPECT_EQ(activeIds(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(listener.events.size(), 1u);
    EXPECT_TRUE(mReports.empty());
}

TEST_F(TaskManagerTest, CoinsCountOnlyWhileARunIsInProgress) {
    manager()->getActiveTasks();
    manager()->updateTasks(1 / 60.f);  // no run at all
    startRun(50)->setGameOverToTrue();
    manager()->updateTasks(1 / 60.f);
    EXPECT_EQ(task(0)->getTaskState(), ACTIVE);
    EXPECT_EQ(task(2)->getTaskState(), ACTIVE);
}

TEST_F(TaskManagerTest, AtMostOneTaskCompletesPerFrame) {
    manager()->getActiveTasks();
    startRun(15);  // enough for tasks 0 and 2
    manager()->updateTasks(1 / 60.f);
    EXPECT_EQ(task(0)->getTaskState(), ACTIVE_WAITING_FOR_OTHERS_TASKS);
    EXPECT_EQ(task(2)->getTaskState(), ACTIVE);
    manager()->updateTasks(1 / 60.f);
    EXPECT_EQ(task(2)->getTaskState(), ACTIVE_WAITING_FOR_OTHERS_TASKS);
}

TEST_F(TaskManagerTest, FinishingASetCompletesItAndOffersTheNextTier) {
    RecordingListener listener;
    manager()->setTaskListener(&listener);
    manager()->getActiveTasks();
    achieveCurrentSet();
    EXPECT_EQ(listener.events,
              (std::vector<std::string>{"completed 0", "completed 1", "completed 2", "all completed"}));
    const std::vector<int> after = states();
    EXPECT_EQ((std::vector<int>(after.begin(), after.begin() + 3)),
              (std::vector<int>{COMPLETED, COMPLETED, COMPLETED}));
    EXPECT_EQ(activeIds(), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(manager()->getCurrentMultiplier(), 2);
    EXPECT_EQ(storedTasks(), "0=1;1=1;2=1;3=3=0;4=3=0;5=3=0;6=0;7=0;8=0;9=0;10=0;11=0;12=0;13=0;14=0");
    EXPECT_TRUE(mReports.empty());
}

TEST_F(TaskManagerTest, AfterTheLastTierNothingIsLeftToOffer) {
    manager()->getActiveTasks();
    for (int tier = 1; tier <= 5; ++tier) achieveCurrentSet();
    EXPECT_TRUE(manager()->getActiveTasks().empty());
    EXPECT_TRUE(manager()->allTasksInWholeGameCompleted());
    EXPECT_EQ(manager()->getCurrentMultiplier(), 6);
    EXPECT_EQ(storedTasks(), storedWithCompleted(15));
    manager()->updateTasks(1 / 60.f);  // an empty set is a valid set
    EXPECT_TRUE(mReports.empty());
}

TEST_F(TaskManagerTest, SkippingIsSilentButStillAdvancesTheSet) {
    RecordingListener listener;
    manager()->setTaskListener(&listener);
    manager()->getActiveTasks();
    manager()->skipTask(task(1));
    EXPECT_EQ(task(1)->getTaskState(), ACTIVE_WAITING_FOR_OTHERS_TASKS);
    EXPECT_TRUE(listener.events.empty());
    manager()->skipTask(task(0));
    manager()->skipTask(task(2));
    EXPECT_EQ(listener.events, (std::vector<std::string>{"all completed"}));
    EXPECT_EQ(activeIds(), (std::vector<int>{3, 4, 5}));
    EXPECT_TRUE(mReports.empty());
}

TEST_F(TaskManagerTest, SkippingATaskThatIsNotActiveIsReportedAndIgnored) {
    manager()->getActiveTasks();
    for (Task* t : {task(7), static_cast<Task*>(nullptr)}) manager()->skipTask(t);
    manager()->skipTask(task(0));
    manager()->skipTask(task(0));  // now waiting for the others
    EXPECT_EQ(reportCount("TRYING TO SKIP TASK IN INVALID STATE!"), 3);
    EXPECT_EQ(task(7)->getTaskState(), NOT_COMPLETED);
    EXPECT_EQ(task(0)->getTaskState(), ACTIVE_WAITING_FOR_OTHERS_TASKS);
}

TEST_F(TaskManagerTest, ASetCannotBeCompletedWhileATaskIsStillActive) {
    manager()->getActiveTasks();
    manager()->completeActiveTasksAndPopulateNewActiveTasksIfNeeded();
    EXPECT_EQ(reportCount("tried to collectRewardAndPopulateNewActiveTasks, but not all tasks have been completed!"),
              1);
    EXPECT_EQ(activeIds(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(task(0)->getTaskState(), ACTIVE);
}

TEST_F(TaskManagerTest, AnActiveTaskThatIsNotStartedIsReported) {
    manager()->getActiveTasks();
    task(1)->setTaskState_DontSaveToDisk(NOT_COMPLETED);
    EXPECT_FALSE(manager()->hasCompletedAllActiveTasks());  // tasks 0 and 2 are still active
    EXPECT_EQ(reportCount("TASK STATE MUST NOT BE NOT_COMPLETED, IF THE TASK IS ACTIVE!"), 1);
}

TEST_F(TaskManagerTest, AShortActiveSetIsReportedEachFrameButStillChecked) {
    // Only tasks 0 and 1 are left; there is nothing to fill the third place with.
    std::vector<std::string> entries(15, "1");
    entries[0] = "3=0";
    entries[1] = "3=0";
    storeTasks(storedForm(entries));
    ASSERT_EQ(activeIds(), (std::vector<int>{0, 1}));
    startRun(5);
    manager()->updateTasks(1 / 60.f);
    EXPECT_EQ(reportCount(kBadListSize), 1);
    EXPECT_EQ(task(0)->getTaskState(), ACTIVE_WAITING_FOR_OTHERS_TASKS);
}

TEST_F(TaskManagerTest, PausingSavesWhatIsInMemory) {
    manager()->getActiveTasks();
    task(1)->setActiveTaskInternalStatus_DontSaveToDisk(1);
    EXPECT_EQ(storedTasks(), kFreshActiveSet);
    TaskManager::staticPause();
    EXPECT_EQ(storedTasks().rfind("0=3=0;1=3=1;2=3=0;", 0), 0u) << storedTasks();
}

TEST_F(TaskManagerTest, PausingAManagerThatOfferedNothingYetSavesTheLoadedStates) {
    storeTasks(storedWithCompleted(3));
    manager();
    store()->removeKey(TaskManager::STORE_KEY);
    TaskManager::staticPause();
    EXPECT_EQ(storedTasks(), storedWithCompleted(3));
}

TEST_F(TaskManagerTest, ALanguageChangeRebuildsTheTextsAndKeepsTheStates) {
    manager()->getActiveTasks();
    startRun(5);
    manager()->updateTasks(1 / 60.f);
    EXPECT_EQ(task(0)->getTitle(), "Collect 5 coins");

    Localization::setLanguage(LanguageIds::GERMAN);
    manager()->languageChanged();
    EXPECT_EQ(task(0)->getTitle(), "Sammle 5 Münzen");
    EXPECT_EQ(task(0)->getDescription(), "Sammle 5 Münzen in einer einzigen Fahrt.");
    EXPECT_EQ(task(14)->getTitle(), "Sammle 100 Münzen");
    EXPECT_EQ(task(0)->getTaskState(), ACTIVE_WAITING_FOR_OTHERS_TASKS);
    EXPECT_EQ(activeIds(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(manager()->getCurrentMultiplier(), 1);
    EXPECT_TRUE(mReports.empty());
}

TEST_F(TaskManagerTest, ALanguageChangeKeepsProgressThatWasNotSavedYet) {
    manager()->getActiveTasks();
    task(1)->setActiveTaskInternalStatus_DontSaveToDisk(1);
    manager()->languageChanged();
    EXPECT_EQ(task(1)->getActiveTaskInternalStatus(), 1);
    manager()->updateTasks(1 / 60.f);
    EXPECT_EQ(task(1)->getTaskState(), ACTIVE_WAITING_FOR_OTHERS_TASKS);
}

TEST_F(TaskManagerTest, TheCatalogueCannotBeFilledTwiceOrIntoNothing) {
    TaskManager::initTasks(nullptr);
    EXPECT_EQ(reportCount("TASKS IS NULL"), 1);
    std::vector<Task*> tasks;
    TaskManager::initTasks(&tasks);
    ASSERT_EQ(tasks.size(), 15u);
    TaskManager::initTasks(&tasks);
    EXPECT_EQ(reportCount("TASKS ALREADY INITIALIZED"), 1);
    EXPECT_EQ(tasks.size(), 15u);
    for (Task* t : tasks) delete t;
}

}  // namespace
