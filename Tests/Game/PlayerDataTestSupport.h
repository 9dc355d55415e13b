/*
 * Puts the process-wide player data, language table, store and report listener into a known state
 * around each test. Tests derive from the fixture and reach the store through store() and the
 * player data through pd(). A test that wants other set-up calls useStore or useEnglishTexts
 * first, because neither call reloads objects the test already holds pointers to. RecordingStore
 * can be handed to useStore when the order of writes and flushes matters.
 */
#pragma once
// Shared set-up for the player-data tests: a fresh in-memory store (or one the test installs), no
// player data or language table loaded, and assertion reports captured.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Files.h"
#include "KeyValueStore.h"
#include "Log.h"
#include "Platform.h"
#include "PlayerData.h"
#include "localization/Localization.h"

namespace gametest {

// Forwards to an in-memory store and writes down every write and flush, in order.
class RecordingStore final : public engine::KeyValueStore {
public:
    RecordingStore() : mInner(engine::createMemoryStore()) {}

    int getInteger(const std::string& k, int d) override { return mInner->getInteger(k, d); }
    bool getBool(const std::string& k, bool d) override { return mInner->getBool(k, d); }
    float getFloat(const std::string& k, float d) override { return mInner->getFloat(k, d); }
    std::string getString(const std::string& k, const std::string& d) override { return mInner->getString(k, d); }
    bool hasKey(const std::string& k) override { return mInner->hasKey(k); }

    void setInteger(const std::string& k, int v) override {
        // The event is noted before the call is forwarded, so events() keeps call order. Setting
        // key "a" to 5 is recorded as "int a=5".
        mEvents.push_back("int " + k + "=" + std::to_string(v));
        mInner->setInteger(k, v);
    }
    void setBool(const std::string& k, bool v) override {
        mEvents.push_back("bool " + k + "=" + (v ? "1" : "0"));
        mInner->setBool(k, v);
    }
    void setFloat(const std::string& k, float v) override {
        // std::to_string prints six decimals, so 0.5 under key "a" is recorded as "float
        // a=0.500000". Expected strings have to be spelled that way.
        mEvents.push_back("float " + k + "=" + std::to_string(v));
        mInner->setFloat(k, v);
    }
    void setString(const std::string& k, const std::string& v) override {
        mEvents.push_back("string " + k + "=" + v);
        mInner->setString(k, v);
    }
    void removeKey(const std::string& k) override {
        mEvents.push_back("remove " + k);
        mInner->removeKey(k);
    }
    bool flush() override {
        // The entry shows that a flush was asked for, not that it succeeded; the result goes only
        // to the caller.
        mEvents.push_back("flush");
        return mInner->flush();
    }
    // Transaction calls are forwarded without an event, and a rollback leaves the events of the
    // undone writes in the list.
    bool beginTransaction() override { return mInner->beginTransaction(); }
    bool commitTransaction() override { return mInner->commitTransaction(); }
    void rollbackTransaction() override { mInner->rollbackTransaction(); }

    // The reference is mutable, so a test can clear the list after its set-up. It is valid only
    // while this store exists.
    std::vector<std::string>& events() { return mEvents; }

private:
    std::unique_ptr<engine::KeyValueStore> mInner;
    std::vector<std::string> mEvents;
};

class PlayerDataFixture : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerData::destroyInstanceHAX();
        Localization::destroyInstanceHAX();
        engine::KeyValueStore::setShared(engine::createMemoryStore());
        // The listener captures this fixture, so it must not outlive it. The previous one is kept
        // for TearDown to put back.
        mOldListener = engine::setReportListener(
            [this](const engine::AssertionReport& report) { mReports.push_back(report.message); });
    }

    void TearDown() override {
        // The singletons go while the store is still installed and the listener still set, so
        // reports raised by their destruction land in mReports.
        PlayerData::destroyInstanceHAX();
        Localization::destroyInstanceHAX();
        engine::setReportListener(std::move(mOldListener));
        engine::KeyValueStore::setShared(nullptr);
        // The path is empty unless useEnglishTexts ran. Without this check, tests that never
        // called it would overwrite the file settings with the empty saved values.
        if (!mAssetRoot.empty()) {
            engine::FileUtils& files = engine::FileUtils::getInstance();
            files.setAssetRoot(mOldRoot);
            files.setSearchPaths(mOldSearchPaths);
            engine::Platform::setDeviceLanguage("");
            // The overload with an error code does not throw on a failed removal, so a leftover
            // directory cannot fail the test.
            std::error_code ignored;
            std::filesystem::remove_all(mAssetRoot, ignored);
        }
    }

    engine::KeyValueStore* store() { return engine::KeyValueStore::shared(); }
    PlayerData* pd() { return PlayerData::getInstance(); }

    // Installs 'next' as the shared store and drops the player data that cached the old one.
    void useStore(std::unique_ptr<engine::KeyValueStore> next) {
        PlayerData::destroyInstanceHAX();
        engine::KeyValueStore::setShared(std::move(next));
    }

    // An English language file of our own with the given entries, so texts do not depend on the
    // shipped translations.
    void useEnglishTexts(const std::map<std::string, std::string>& entries) {
        // mkdtemp replaces the six X characters in place, so it needs a writable string, which
        // afterwards holds the real path.
        std::string pattern = (std::filesystem::temp_directory_path() / "gametexts-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        mAssetRoot = pattern;
        ASSERT_TRUE(engine::makeDirectories(mAssetRoot + "/languages"));
        std::ofstream out(mAssetRoot + "/languages/language-en.xml", std::ios::binary | std::ios::trunc);
        out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<strings>\n";
        // Texts are written as given, without XML escaping, so an ampersand or angle bracket has
        // to arrive already escaped.
        for (const auto& entry : entries)
            out << "<string name=\"" << entry.first << "\">" << entry.second << "</string>\n";
        out << "</strings>\n";
        out.close();
        engine::FileUtils& files = engine::FileUtils::getInstance();
        mOldRoot = files.getAssetRoot();
        mOldSearchPaths = files.getSearchPaths();
        files.setAssetRoot(mAssetRoot);
        files.setSearchPaths({});
        engine::Platform::setDeviceLanguage("en");
    }

    std::vector<std::string> mReports;

private:
    engine::ReportListener mOldListener;
    std::string mAssetRoot;
    std::string mOldRoot;
    std::vector<std::string> mOldSearchPaths;
};

}  // namespace gametest
