// The stored form: loading (including strings that are not ours), cutting an oversized active
// set, saving, and the multiplier that follows from the stored states.
#include "TaskTestSupport.h"

using namespace taskstest;

namespace {

const char* const kTooMany = "error in tasks, too many tasks in disk.";
const char* const kBadState = "INVALID STATE OF TASK WHEN LOADING TASK!";
const char* const kBadId = "INVALID ID IN LOADING TASK!";
// An id with a NUL after it, then an entry of bytes that are not text.
const char kOtherBytes[] = "0\0=3;\xff\xfe=\x01\x80";

using TaskStorageTest = TaskFixture;

struct TrimCase {
    const char* name;
    std::vector<std::string> entries;
    std::vector<int> activeAfter;
    std::vector<int> removed;
};

TEST_F(TaskStorageTest, AnOversizedActiveSetLosesItsHardestEntries) {
    const TrimCase cases[] = {
        {"four of tiers 1 and 2", {"3=0", "3=0", "3=0", "3=0"}, {0, 1, 2}, {3}},
        {"the first of the hardest goes", {"1", "3=0", "1", "3=0", "3=0", "3=0"}, {1, 4, 5}, {3}},
        {"one of tier 3, three of tier 4",
         {"1", "1", "1", "1", "1", "1", "1", "1", "3=0", "3=0", "3=0", "3=0"},
         {8, 10, 11},
         {9}},
        {"five, two of them removed", {"3=0", "3=0", "3=0", "0", "0", "0", "3=0", "3=0"}, {0, 1, 2}, {6, 7}},
    };
    for (const TrimCase& c : cases) {
        SCOPED_TRACE(c.name);
        TaskManager::destroyInstanceHAX();
        storeTasks(storedForm(c.entries));
        manager();
        EXPECT_EQ(activeIds(), c.activeAfter);
        // A removed task goes back to its tier instead of staying active unseen.
        for (int id : c.removed) EXPECT_EQ(task(id)->getTaskState(), NOT_COMPLETED) << id;
    }
    EXPECT_TRUE(mReports.empty());
}

TEST_F(TaskStorageTest, AnAchievedTaskCutFromTheSetComesBackLater) {
    storeTasks(storedForm({"3=0", "3=0", "3=0", "2"}));
    ASSERT_EQ(activeIds(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(task(3)->getTaskState(), ACTIVE_WAITING_FOR_OTHERS_TASKS);
    for (int id : {0, 1, 2}) manager()->skipTask(task(id));
    EXPECT_EQ(activeIds(), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(task(3)->getTaskState(), ACTIVE_WAITING_FOR_OTHERS_TASKS);
}

TEST_F(TaskStorageTest, SixteenEntriesLoadFifteenWithOneReport) {
    storeTasks(storedWithCompleted(15) + ";15=1");
    manager();
    EXPECT_EQ(mReports, (std::vector<std::string>{kTooMany}));
    EXPECT_EQ(states(), std::vector<int>(15, COMPLETED));
    EXPECT_TRUE(manager()->allTasksInWholeGameCompleted());
    EXPECT_TRUE(manager()->getActiveTasks().empty());
}

TEST_F(TaskStorageTest, TheMultiplierGrowsWithEveryThreeCompletedTasks) {
    const std::pair<int, int> cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 2}, {5, 2}, {6, 3}, {14, 5}, {15, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        TaskManager::destroyInstanceHAX();
        storeTasks(storedWithCompleted(c.first));
        EXPECT_EQ(manager()->getCurrentMultiplier(), c.second);
    }
}

TEST_F(TaskStorageTest, StoredProgressComesBackOnlyForActiveTasks) {
    storeTasks(storedForm({"1", "1", "1", "3=2", "3=9", "2=7", "0=4"}));
    EXPECT_EQ(activeIds(), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(task(3)->getActiveTaskInternalStatus(), 2);
    EXPECT_EQ(task(4)->getActiveTaskInternalStatus(), 9);
    EXPECT_EQ(task(5)->getActiveTaskInternalStatus(), 0);
    EXPECT_EQ(task(6)->getActiveTaskInternalStatus(), 0);
    EXPECT_TRUE(mReports.empty());
    // Task 3 counts axes to 2: what came back from storage achieves it.
    manager()->updateTasks(1 / 60.f);
    EXPECT_EQ(task(3)->getTaskState(), ACTIVE_WAITING_FOR_OTHERS_TASKS);
}

TEST_F(TaskStorageTest, SavingWritesEveryTaskInIdOrder) {
    storeTasks(storedForm({"1", "1", "1", "3=2", "2", "3=0"}));
    manager()->saveCurrentTaskStatusToDisk();
    EXPECT_EQ(storedTasks(), "0=1;1=1;2=1;3=3=2;4=2;5=3=0;6=0;7=0;8=0;9=0;10=0;11=0;12=0;13=0;14=0");
}

TEST_F(TaskStorageTest, SavingReportsBrokenTasksAndStillWritesThem) {
    manager();
    task(4)->setTaskState_DontSaveToDisk(static_cast<TaskState>(9));
    task(3)->init(7, 2);
    manager()->saveCurrentTaskStatusToDisk();
    EXPECT_EQ(reportCount("ERRONEOUS STATE IN TASK!"), 1);
    EXPECT_EQ(reportCount("INVALID ID IN TASK!"), 1);
    EXPECT_EQ(storedTasks(), "0=0;1=0;2=0;7=0;4=0;5=0;6=0;7=0;8=0;9=0;10=0;11=0;12=0;13=0;14=0");
}

struct GarbageCase {
    const char* name;
    std::string stored;
    std::vector<std::string> reports;
    // States of the first tasks after loading (the rest stay NOT_COMPLETED), and progress of task 0.
    std::vector<int> states;
    int progress0;
};

std::vector<std::string> repeated(const std::vector<std::string>& block, int times) {
    std::vector<std::string> out;
    for (int i = 0; i < times; ++i) out.insert(out.end(), block.begin(), block.end());
    return out;
}

TEST_F(TaskStorageTest, StoredGarbageLoadsWithReportsAndWithoutACrash) {
    const std::vector<std::string> badEntry = {kBadState, kBadId};
    std::vector<std::string> fifteenBad = repeated(badEntry, 15);
    fifteenBad.push_back(kTooMany);
    const GarbageCase cases[] = {
        {"empty", "", {}, {}, 0},
        {"separators only", ";;;", repeated(badEntry, 3), {}, 0},
        {"equals signs only", "===", {kBadState, kBadId}, {}, 0},
        {"entry without a state", "0;1=", {kBadState, kBadState}, {}, 0},
        {"huge progress", "0=3=99999999999999999999999", {}, {ACTIVE}, 0},
        {"progress just past the int range", "0=3=2147483648", {}, {ACTIVE}, 0},
        {"largest progress", "0=3=2147483647", {}, {ACTIVE}, 2147483647},
        {"huge id", "99999999999999999999=1", {kBadId}, {COMPLETED}, 0},
        {"huge state", "0=99999999999999999999", {kBadState}, {}, 0},
        {"negative ids", "-1=1;-0=2", {kBadId, kBadId}, {COMPLETED, ACTIVE_WAITING_FOR_OTHERS_TASKS}, 0},
        {"negative state", "0=-3", {kBadState}, {}, 0},
        {"negative progress", "0=3=-4", {}, {ACTIVE}, 0},
        {"non-digits", "a=b=c;x;1=3x", repeated(badEntry, 3), {}, 0},
        {"progress with trailing text", "0=3=12abc", {}, {ACTIVE}, 0},
        {"padded digits", " 0=3 =5", {kBadState, kBadId}, {}, 0},
        {"extra pieces", "0=3=4=5=6", {}, {ACTIVE}, 4},
        {"other bytes", std::string(kOtherBytes, sizeof kOtherBytes - 1), {kBadId, kBadState, kBadId}, {ACTIVE}, 0},
        {"very long separators", std::string(200000, ';'), fifteenBad, {}, 0},
        {"very long entry", "0=" + std::string(200000, '3'), {kBadState}, {}, 0},
        {"very long progress", "0=3=" + std::string(200000, '7'), {}, {ACTIVE}, 0},
    };
    for (const GarbageCase& c : cases) {
        SCOPED_TRACE(c.name);
        TaskManager::destroyInstanceHAX();
        mReports.clear();
        storeTasks(c.stored);
        manager();
        EXPECT_EQ(mReports, c.reports);
        std::vector<int> expected(15, NOT_COMPLETED);
        std::copy(c.states.begin(), c.states.end(), expected.begin());
        EXPECT_EQ(states(), expected);
        EXPECT_EQ(task(0)->getActiveTaskInternalStatus(), c.progress0);

        // The manager carries on: a full set, and what it saves is well formed again.
        mReports.clear();
        EXPECT_EQ(manager()->getActiveTasks().size(), 3u);
        manager()->saveCurrentTaskStatusToDisk();
        const std::string saved = storedTasks();
        TaskManager::destroyInstanceHAX();
        manager();
        EXPECT_TRUE(mReports.empty()) << saved;
        EXPECT_EQ(storedTasks(), saved);
    }
}

TEST_F(TaskStorageTest, AStoredValueOfAnotherTypeIsAFreshInstall) {
    store()->setInteger(TaskManager::STORE_KEY, 12);
    EXPECT_EQ(activeIds(), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(mReports.empty());
}

}  // namespace
