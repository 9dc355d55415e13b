// One task on its own: the catalogue's entries, values and the progress text, activation, and the
// two kinds judged against the run.
#include "GameWorld.h"
#include "TaskTestSupport.h"
#include "tasks/CoinsCollected.h"
#include "tasks/CollectAxesTotal.h"

using namespace taskstest;

namespace {

using TaskTest = TaskFixture;

struct CatalogueRow {
    const char* textKey;
    int target;
    int difficulty;
};

TEST_F(TaskTest, TheCatalogueOffersFiveTiersOfThree) {
    const CatalogueRow rows[] = {
        {"task_coinscollected", 5, 1},   {"task_collectaxestotal", 1, 1}, {"task_coinscollected", 15, 1},
        {"task_collectaxestotal", 2, 2}, {"task_coinscollected", 20, 2},  {"task_coinscollected", 40, 2},
        {"task_collectaxestotal", 3, 3}, {"task_coinscollected", 50, 3},  {"task_coinscollected", 60, 3},
        {"task_collectaxestotal", 4, 4}, {"task_coinscollected", 70, 4},  {"task_coinscollected", 80, 4},
        {"task_collectaxestotal", 5, 5}, {"task_coinscollected", 90, 5},  {"task_coinscollected", 100, 5},
    };
    ASSERT_EQ(manager()->getAllTasks().size(), std::size(rows));
    for (int id = 0; id < static_cast<int>(std::size(rows)); ++id) {
        SCOPED_TRACE(id);
        Task* t = task(id);
        const CatalogueRow& row = rows[id];
        const bool coins = std::string(row.textKey) == "task_coinscollected";
        EXPECT_EQ(t->getID(), id);
        EXPECT_EQ(t->getIDstr(), std::to_string(id));
        EXPECT_EQ(t->getTextKey(), row.textKey);
        EXPECT_EQ(t->getTaskdifficulty(), row.difficulty);
        EXPECT_EQ(t->getTaskID_forAnalytics(), std::string(row.textKey) + "_" + std::to_string(row.target));
        EXPECT_EQ(t->getRoundType(), coins ? SINGLE_ROUND : MULTI_ROUND);
        EXPECT_EQ(t->getMaxValueNeeded(), coins ? 1 : row.target);
        EXPECT_EQ(t->getTaskState(), NOT_COMPLETED);
        EXPECT_EQ(coins, dynamic_cast<CoinsCollected*>(t) != nullptr);
        const std::string n = std::to_string(row.target);
        EXPECT_EQ(t->getTitle(), coins ? "Collect " + n + " coins" : "Collect " + n + " axes");
        EXPECT_EQ(t->getDescription(),
                  coins ? "Collect " + n + " coins in a single run." : "Collect " + n + " axes in total.");
    }
    EXPECT_TRUE(mReports.empty());
}

TEST_F(TaskTest, TheValueAchievedFollowsTheState) {
    CollectAxesTotal axes(3);
    axes.init(6, 3);
    axes.setActiveTaskInternalStatus_DontSaveToDisk(1);
    const std::pair<TaskState, int> cases[] = {
        {NOT_COMPLETED, 0}, {ACTIVE, 1}, {ACTIVE_WAITING_FOR_OTHERS_TASKS, 3}, {COMPLETED, 3}};
    for (const auto& c : cases) {
        axes.setTaskState_DontSaveToDisk(c.first);
        EXPECT_EQ(axes.getCurrentValueAchieved(), c.second) << c.first;
    }
    CoinsCollected coins(40);
    coins.init(5, 2);
    coins.setTaskState_DontSaveToDisk(COMPLETED);
    EXPECT_EQ(coins.getCurrentValueAchieved(), 1);
}

TEST_F(TaskTest, OnlyTasksThatCountToTwoOrMoreShowTheirProgress) {
    std::string text = "left over";
    CoinsCollected coins(15);
    coins.init(2, 1);
    EXPECT_FALSE(coins.tryGetMultiTaskState(text));
    EXPECT_EQ(text, "");

    CollectAxesTotal one(1);
    one.init(1, 1);
    EXPECT_FALSE(one.tryGetMultiTaskState(text));

    CollectAxesTotal three(3);
    three.init(6, 3);
    three.setTaskState_DontSaveToDisk(ACTIVE);
    three.setActiveTaskInternalStatus_DontSaveToDisk(1);
    EXPECT_TRUE(three.tryGetMultiTaskState(text));
    EXPECT_EQ(text, "(1/3)");
    three.setTaskState_DontSaveToDisk(ACTIVE_WAITING_FOR_OTHERS_TASKS);
    EXPECT_TRUE(three.tryGetMultiTaskState(text));
    EXPECT_EQ(text, "(3/3)");
}

TEST_F(TaskTest, TheProgressTextOfAStoredTaskComesThroughTheManager) {
    storeTasks(storedForm({"1", "1", "1", "1", "1", "1", "3=1"}));
    std::string text;
    EXPECT_TRUE(task(6)->tryGetMultiTaskState(text));
    EXPECT_EQ(text, "(1/3)");
}

class CountingTask : public Task {
public:
    CountingTask() : Task(2, "task_collectaxestotal", MULTI_ROUND) {}
    void taskActivated_OVERRIDE_THIS() override { ++activations; }
    bool update(float) override { return false; }
    int activations = 0;
};

TEST_F(TaskTest, BecomingActiveRunsTheActivationHook) {
    CountingTask t;
    EXPECT_EQ(t.init(4, 2), &t);
    for (TaskState state : {NOT_COMPLETED, ACTIVE_WAITING_FOR_OTHERS_TASKS, COMPLETED})
        t.setTaskState_DontSaveToDisk(state);
    EXPECT_EQ(t.activations, 0);
    t.setTaskState_DontSaveToDisk(ACTIVE);
    EXPECT_EQ(t.activations, 1);
}

TEST_F(TaskTest, InitStartsTheTaskOver) {
    CollectAxesTotal axes(2);
    axes.init(3, 2);
    axes.setTaskState_DontSaveToDisk(ACTIVE);
    axes.setActiveTaskInternalStatus_DontSaveToDisk(2);
    axes.init(9, -1);
    EXPECT_EQ(axes.getTaskState(), NOT_COMPLETED);
    EXPECT_EQ(axes.getActiveTaskInternalStatus(), 0);
    EXPECT_EQ(axes.getIDstr(), "9");
    EXPECT_EQ(axes.getTaskdifficulty(), -1);
}

TEST_F(TaskTest, CoinsAreJudgedAgainstTheRunInProgressOnly) {
    CoinsCollected coins(20);
    coins.init(4, 2);
    EXPECT_FALSE(coins.update(1 / 60.f));  // no run
    SingleRunStats* run = startRun(19);
    EXPECT_FALSE(coins.update(1 / 60.f));
    run->modifyCoinsCollected(1);
    EXPECT_TRUE(coins.update(1 / 60.f));
    run->modifyCoinsCollected(30);
    EXPECT_TRUE(coins.update(1 / 60.f));
    run->setGameOverToTrue();
    EXPECT_FALSE(coins.update(1 / 60.f));
}

TEST_F(TaskTest, AxesAreJudgedByTheirKeptProgress) {
    CollectAxesTotal axes(4);
    axes.init(9, 4);
    for (int progress : {0, 3}) {
        axes.setActiveTaskInternalStatus_DontSaveToDisk(progress);
        EXPECT_FALSE(axes.update(1 / 60.f)) << progress;
    }
    for (int progress : {4, 5}) {
        axes.setActiveTaskInternalStatus_DontSaveToDisk(progress);
        EXPECT_TRUE(axes.update(1 / 60.f)) << progress;
    }
    EXPECT_EQ(axes.getRunCounter(), 0);
}

TEST_F(TaskTest, WithoutAGameWorldThereIsNoRun) {
    TaskRun::setStatsSourceHAX(nullptr);
    ASSERT_EQ(GameWorld::getInstance(), nullptr);
    EXPECT_EQ(TaskRun::getRunInProgress(), nullptr);
    SingleRunStats* run = startRun(3);
    TaskRun::setStatsSourceHAX([run] { return run; });
    EXPECT_EQ(TaskRun::getRunInProgress(), run);
}

}  // namespace
