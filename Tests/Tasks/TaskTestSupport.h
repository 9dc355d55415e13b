#pragma once
// Shared set-up of the task tests: no task manager, an empty in-memory store, the shipped language
// files in English, captured assertion reports, and a run the tests control in place of a world.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Files.h"
#include "KeyValueStore.h"
#include "Log.h"
#include "Platform.h"
#include "SingleRunStats.h"
#include "localization/Localization.h"
#include "tasks/ITaskListener.h"
#include "tasks/Task.h"
#include "tasks/TaskManager.h"
#include "tasks/TaskRun.h"

namespace taskstest {

// "0=<s0>;1=<s1>;..." for the given entry tails.
inline std::string storedForm(const std::vector<std::string>& states) {
    std::string text;
    for (size_t i = 0; i < states.size(); ++i) {
        if (i > 0) text += ';';
        text += std::to_string(i) + "=" + states[i];
    }
    return text;
}

// The stored form with the first 'completed' tasks done and every other one not yet offered.
inline std::string storedWithCompleted(int completed) {
    std::vector<std::string> states(15, "0");
    for (int i = 0; i < completed; ++i) states[i] = "1";
    return storedForm(states);
}

class RecordingListener : public ITaskListener {
public:
    void taskCompleted(Task* task) override { events.push_back("completed " + task->getIDstr()); }
    void allActiveTasksCompleted() override { events.push_back("all completed"); }
    std::vector<std::string> events;
};

class TaskFixture : public ::testing::Test {
protected:
    void SetUp() override {
        TaskManager::destroyInstanceHAX();
        Localization::destroyInstanceHAX();
        engine::KeyValueStore::setShared(engine::createMemoryStore());
        engine::FileUtils& files = engine::FileUtils::getInstance();
        mOldRoot = files.getAssetRoot();
        mOldSearchPaths = files.getSearchPaths();
        files.setAssetRoot(RALLOX2_SOURCE_DIR "/Resources");
        files.setSearchPaths({});
        engine::Platform::setDeviceLanguage("en");
        mOldListener = engine::setReportListener(
            [this](const engine::AssertionReport& report) { mReports.push_back(report.message); });
        mOldSink = engine::setLogSink([](engine::LogPriority, const std::string&) {});
        TaskRun::setStatsSourceHAX([this] { return mRun.get(); });
    }

    void TearDown() override {
        TaskManager::destroyInstanceHAX();
        TaskRun::setStatsSourceHAX(nullptr);
        Localization::destroyInstanceHAX();
        engine::setReportListener(std::move(mOldListener));
        engine::setLogSink(std::move(mOldSink));
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.setAssetRoot(mOldRoot);
        files.setSearchPaths(mOldSearchPaths);
        engine::Platform::setDeviceLanguage("");
        engine::KeyValueStore::setShared(nullptr);
    }

    engine::KeyValueStore* store() { return engine::KeyValueStore::shared(); }
    void storeTasks(const std::string& text) { store()->setString(TaskManager::STORE_KEY, text); }
    std::string storedTasks() { return store()->getString(TaskManager::STORE_KEY, "<none>"); }

    TaskManager* manager() { return TaskManager::getInstance(); }
    Task* task(int id) { return manager()->getAllTasks().at(static_cast<size_t>(id)); }

    std::vector<int> activeIds() {
        std::vector<int> ids;
        for (Task* t : manager()->getActiveTasks()) ids.push_back(t->getID());
        return ids;
    }

    std::vector<int> states() {
        std::vector<int> result;
        for (Task* t : manager()->getAllTasks()) result.push_back(t->getTaskState());
        return result;
    }

    // A run in progress with the given coins.
    SingleRunStats* startRun(int coins = 0) {
        mRun = std::make_unique<SingleRunStats>();
        mRun->modifyCoinsCollected(coins);
        return mRun.get();
    }

    long reportCount(const std::string& message) const { return std::count(mReports.begin(), mReports.end(), message); }

    std::unique_ptr<SingleRunStats> mRun;
    std::vector<std::string> mReports;

private:
    engine::ReportListener mOldListener;
    engine::LogSink mOldSink;
    std::string mOldRoot;
    std::vector<std::string> mOldSearchPaths;
};

}  // namespace taskstest
