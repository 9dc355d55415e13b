#pragma once
// The SQLite backend: one table kv(key, type, value) in WAL mode. Use openSqliteStore(), which adds
// the move-aside and fallback rules; open() only reports why a file could not be used.
#include <memory>
#include <string>

#include "KeyValueStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteKeyValueStore final : public KeyValueStore {
public:
    struct OpenFailure {
        int code = 0;  // primary SQLite result code
        std::string reason;
    };
    // Null when the file cannot be used as a store; 'failure' then says why.
    static std::unique_ptr<SqliteKeyValueStore> open(const std::string& path, OpenFailure& failure);
    ~SqliteKeyValueStore() override;

    SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
    SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

    int getInteger(const std::string& key, int defaultValue) override;
    bool getBool(const std::string& key, bool defaultValue) override;
    float getFloat(const std::string& key, float defaultValue) override;
    std::string getString(const std::string& key, const std::string& defaultValue) override;
    bool hasKey(const std::string& key) override;

    void setInteger(const std::string& key, int value) override;
    void setBool(const std::string& key, bool value) override;
    void setFloat(const std::string& key, float value) override;
    void setString(const std::string& key, const std::string& value) override;
    void removeKey(const std::string& key) override;

    bool flush() override;

    bool beginTransaction() override;
    bool commitTransaction() override;
    void rollbackTransaction() override;

private:
    SqliteKeyValueStore() = default;
    bool prepare(OpenFailure& failure);
    // Positions mSelect on the key's row; the caller resets it (SelectGuard).
    bool findRow(const std::string& key, int& type);
    bool canWrite();
    void finishWrite(sqlite3_stmt* statement, const std::string& key, bool bound);
    bool runSimple(sqlite3_stmt* statement, const char* what);
    void logFailure(const char* what, const std::string& key, int rc);
    void rollbackIfOpen();

    std::string mPath;
    sqlite3* mDb = nullptr;
    sqlite3_stmt* mSelect = nullptr;
    sqlite3_stmt* mUpsert = nullptr;
    sqlite3_stmt* mDelete = nullptr;
    sqlite3_stmt* mBegin = nullptr;
    sqlite3_stmt* mCommit = nullptr;
    sqlite3_stmt* mRollback = nullptr;
    bool mInTransaction = false;
    bool mTransactionFailed = false;  // a write of the open transaction failed; commit must not land
    bool mWriteFailed = false;        // a write since the last flush failed
    bool mFailureLogged = false;      // one log line per run of failures, not one per call
};

}  // namespace engine
