#include "SqliteKeyValueStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "Log.h"

namespace engine {
namespace {

// Stored in the type column; these numbers are part of the file format.
enum StoredType : int { kInteger = 1, kBool = 2, kFloat = 3, kString = 4 };

// Long enough to ride out a short checkpoint by another connection, short enough not to stall a
// frame for long when a second game instance holds the file.
constexpr int kBusyTimeoutMs = 250;

struct StatementReset {
    sqlite3_stmt* statement;
    ~StatementReset() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

bool bindText(sqlite3_stmt* statement, int index, const std::string& text) {
    if (text.size() > static_cast<size_t>(INT_MAX)) return false;
    return sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC) == SQLITE_OK;
}

bool fail(SqliteKeyValueStore::OpenFailure& failure, int code, const std::string& reason) {
    failure.code = code & 0xff;
    failure.reason = reason;
    return false;
}

// Runs a statement to its end; the first column of the first row goes to 'firstRow'.
int runAll(sqlite3* db, const char* sql, std::string* firstRow) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK) return rc;
    bool first = true;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        if (first && firstRow) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            *firstRow = text ? reinterpret_cast<const char*>(text) : "";
        }
        first = false;
    }
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string errorText(sqlite3* db, int rc) {
    std::string text = sqlite3_errstr(rc);
    // The connection's message only when it belongs to this failure.
    if (db && (sqlite3_extended_errcode(db) & 0xff) == (rc & 0xff)) {
        const char* message = sqlite3_errmsg(db);
        if (message && text != message) text += std::string(": ") + message;
    }
    return text;
}

bool pathExists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Failures that say nothing about the file itself: moving it aside would throw away a good store.
bool isTransient(int code) {
    switch (code) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_FULL:
        case SQLITE_INTERRUPT: return true;
        default: return false;
    }
}

// Moves the store and its side files to a free path + ".corrupt-<time>[-n]". The -wal goes too:
// left behind, it would be replayed into the fresh store.
bool moveAside(const std::string& path, std::string& aside, std::string& error) {
    const std::string base = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    aside = base;
    for (int n = 1; pathExists(aside) || pathExists(aside + "-wal"); ++n) {
        if (n > 1000) {
            error = "no free name next to it";
            return false;
        }
        aside = base + "-" + std::to_string(n);
    }
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        error = std::strerror(errno);
        return false;
    }
    for (const char* suffix : {"-wal", "-journal", "-shm"}) {
        const std::string side = path + suffix;
        if (pathExists(side) && std::rename(side.c_str(), (aside + suffix).c_str()) != 0) std::remove(side.c_str());
    }
    return true;
}

}  // namespace

std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::open(const std::string& path, OpenFailure& failure) {
    struct stat st;
    // A directory, FIFO or device is never a store; opening a FIFO could even block.
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        fail(failure, SQLITE_CANTOPEN, "not a regular file");
        return nullptr;
    }
    std::unique_ptr<SqliteKeyValueStore> store(new SqliteKeyValueStore());
    store->mPath = path;
    int rc = sqlite3_open_v2(path.c_str(), &store->mDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        fail(failure, rc, errorText(store->mDb, rc));
        return nullptr;
    }
    sqlite3_busy_timeout(store->mDb, kBusyTimeoutMs);

    // The first read is where a file that is not a database shows itself.
    std::string check;
    rc = runAll(store->mDb, "PRAGMA quick_check", &check);
    if (rc != SQLITE_OK) {
        fail(failure, rc, errorText(store->mDb, rc));
        return nullptr;
    }
    if (check != "ok") {
        fail(failure, SQLITE_CORRUPT, "integrity check failed: " + check.substr(0, 200));
        return nullptr;
    }

    // Check an existing table before anything changes the file, so a file that is not ours is
    // moved aside exactly as it was found.
    std::string existing;
    rc = runAll(store->mDb, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'kv'", &existing);
    if (rc != SQLITE_OK) {
        fail(failure, rc, errorText(store->mDb, rc));
        return nullptr;
    }
    if (!existing.empty() && !store->prepare(failure)) return nullptr;

    std::string mode;
    rc = runAll(store->mDb, "PRAGMA journal_mode=WAL", &mode);
    if (rc != SQLITE_OK) {
        fail(failure, rc, errorText(store->mDb, rc));
        return nullptr;
    }
    // Some file systems cannot share the WAL index; the rollback journal is just as safe, only slower.
    if (mode != "wal") ENGINE_LOG("KeyValueStore: %s stays in journal mode %s", path.c_str(), mode.c_str());

    // Durability: every write outside a transaction commits on its own, and synchronous=FULL syncs
    // the WAL at each commit, so a write is durable (process kill and power loss alike) when it
    // returns and flush() has nothing left to do. The game flushes after every player-data write
    // anyway, so batching writes until flush would buy nothing and lose writes nobody flushed. A
    // WAL commit is one append and one sync of the WAL; the database file is only synced at the
    // occasional automatic checkpoint.
    rc = runAll(store->mDb, "PRAGMA synchronous=FULL", nullptr);
    if (rc == SQLITE_OK)
        rc = runAll(store->mDb,
                    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
                    "WITHOUT ROWID",
                    nullptr);
    if (rc != SQLITE_OK) {
        fail(failure, rc, errorText(store->mDb, rc));
        return nullptr;
    }
    if (existing.empty() && !store->prepare(failure)) return nullptr;
    return store;
}

bool SqliteKeyValueStore::prepare(OpenFailure& failure) {
    struct {
        sqlite3_stmt** statement;
        const char* sql;
    } const statements[] = {
        {&mSelect, "SELECT type, value FROM kv WHERE key = ?1"},
        {&mUpsert, "INSERT OR REPLACE INTO kv(key, type, value) VALUES(?1, ?2, ?3)"},
        {&mDelete, "DELETE FROM kv WHERE key = ?1"},
        // IMMEDIATE takes the write lock up front, so a commit cannot fail for want of it.
        {&mBegin, "BEGIN IMMEDIATE"},
        {&mCommit, "COMMIT"},
        {&mRollback, "ROLLBACK"},
    };
    for (const auto& s : statements) {
        int rc = sqlite3_prepare_v2(mDb, s.sql, -1, s.statement, nullptr);
        if (rc != SQLITE_OK) {
            // An existing kv table with other columns: not a store of ours.
            return fail(failure, rc, "unexpected layout: " + errorText(mDb, rc));
        }
    }
    return true;
}

SqliteKeyValueStore::~SqliteKeyValueStore() {
    if (mDb && mInTransaction) rollbackIfOpen();
    for (sqlite3_stmt* statement : {mSelect, mUpsert, mDelete, mBegin, mCommit, mRollback})
        sqlite3_finalize(statement);
    sqlite3_close_v2(mDb);
}

void SqliteKeyValueStore::logFailure(const char* what, const std::string& key, int rc) {
    if (mFailureLogged) return;
    mFailureLogged = true;
    ENGINE_LOG_ERROR("KeyValueStore: %s \"%s\" in %s failed: %s", what, key.substr(0, 100).c_str(), mPath.c_str(),
                     errorText(mDb, rc).c_str());
}

bool SqliteKeyValueStore::findRow(const std::string& key, int& type) {
    if (!bindText(mSelect, 1, key)) return false;
    int rc = sqlite3_step(mSelect);
    if (rc == SQLITE_ROW) {
        type = sqlite3_column_int(mSelect, 0);
        return true;
    }
    if (rc != SQLITE_DONE) logFailure("reading", key, rc);
    return false;
}

int SqliteKeyValueStore::getInteger(const std::string& key, int defaultValue) {
    StatementReset reset{mSelect};
    int type = 0;
    if (!findRow(key, type) || type != kInteger || sqlite3_column_type(mSelect, 1) != SQLITE_INTEGER)
        return defaultValue;
    sqlite3_int64 value = sqlite3_column_int64(mSelect, 1);
    return value < INT_MIN || value > INT_MAX ? defaultValue : static_cast<int>(value);
}

bool SqliteKeyValueStore::getBool(const std::string& key, bool defaultValue) {
    StatementReset reset{mSelect};
    int type = 0;
    if (!findRow(key, type) || type != kBool || sqlite3_column_type(mSelect, 1) != SQLITE_INTEGER)
        return defaultValue;
    return sqlite3_column_int64(mSelect, 1) != 0;
}

float SqliteKeyValueStore::getFloat(const std::string& key, float defaultValue) {
    StatementReset reset{mSelect};
    int type = 0;
    if (!findRow(key, type) || type != kFloat) return defaultValue;
    switch (sqlite3_column_type(mSelect, 1)) {
        case SQLITE_FLOAT:
        case SQLITE_INTEGER: return static_cast<float>(sqlite3_column_double(mSelect, 1));
        case SQLITE_NULL: return std::nanf("");  // SQLite turns NaN into NULL; setFloat stores it so
        default: return defaultValue;
    }
}

std::string SqliteKeyValueStore::getString(const std::string& key, const std::string& defaultValue) {
    StatementReset reset{mSelect};
    int type = 0;
    if (!findRow(key, type) || type != kString || sqlite3_column_type(mSelect, 1) != SQLITE_TEXT)
        return defaultValue;
    const unsigned char* text = sqlite3_column_text(mSelect, 1);
    int size = sqlite3_column_bytes(mSelect, 1);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size)) : std::string();
}

bool SqliteKeyValueStore::hasKey(const std::string& key) {
    StatementReset reset{mSelect};
    int type = 0;
    return findRow(key, type);
}

bool SqliteKeyValueStore::canWrite() {
    if (!mInTransaction) return true;
    // SQLite rolls a transaction back by itself on some errors (disk full, I/O); writing on would
    // commit the rest one by one and break all-or-nothing.
    if (sqlite3_get_autocommit(mDb)) mTransactionFailed = true;
    return !mTransactionFailed;
}

void SqliteKeyValueStore::finishWrite(sqlite3_stmt* statement, const std::string& key, bool bound) {
    // A key or value too long to bind fails like any other write.
    int rc = bound ? sqlite3_step(statement) : SQLITE_TOOBIG;
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (rc == SQLITE_DONE) {
        mFailureLogged = false;
        return;
    }
    if (mInTransaction) mTransactionFailed = true;
    mWriteFailed = true;
    logFailure("writing", key, rc);
}

void SqliteKeyValueStore::setInteger(const std::string& key, int value) {
    if (!canWrite()) return;
    bool bound = bindText(mUpsert, 1, key);
    sqlite3_bind_int(mUpsert, 2, kInteger);
    sqlite3_bind_int64(mUpsert, 3, value);
    finishWrite(mUpsert, key, bound);
}

void SqliteKeyValueStore::setBool(const std::string& key, bool value) {
    if (!canWrite()) return;
    bool bound = bindText(mUpsert, 1, key);
    sqlite3_bind_int(mUpsert, 2, kBool);
    sqlite3_bind_int(mUpsert, 3, value ? 1 : 0);
    finishWrite(mUpsert, key, bound);
}

void SqliteKeyValueStore::setFloat(const std::string& key, float value) {
    if (!canWrite()) return;
    bool bound = bindText(mUpsert, 1, key);
    sqlite3_bind_int(mUpsert, 2, kFloat);
    if (std::isnan(value))
        sqlite3_bind_null(mUpsert, 3);
    else
        sqlite3_bind_double(mUpsert, 3, static_cast<double>(value));
    finishWrite(mUpsert, key, bound);
}

void SqliteKeyValueStore::setString(const std::string& key, const std::string& value) {
    if (!canWrite()) return;
    bool bound = bindText(mUpsert, 1, key);
    sqlite3_bind_int(mUpsert, 2, kString);
    bound = bindText(mUpsert, 3, value) && bound;
    finishWrite(mUpsert, key, bound);
}

void SqliteKeyValueStore::removeKey(const std::string& key) {
    if (!canWrite()) return;
    finishWrite(mDelete, key, bindText(mDelete, 1, key));
}

bool SqliteKeyValueStore::flush() {
    if (mInTransaction) return false;
    // Each write was committed and synced as it was made (see open()); only failures remain to tell.
    bool ok = !mWriteFailed;
    mWriteFailed = false;
    return ok;
}

bool SqliteKeyValueStore::runSimple(sqlite3_stmt* statement, const char* what) {
    int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    if (rc == SQLITE_DONE) return true;
    mFailureLogged = false;
    logFailure(what, "transaction", rc);
    return false;
}

void SqliteKeyValueStore::rollbackIfOpen() {
    if (!sqlite3_get_autocommit(mDb)) runSimple(mRollback, "rolling back");
}

bool SqliteKeyValueStore::beginTransaction() {
    if (mInTransaction) return false;
    if (!runSimple(mBegin, "beginning")) return false;
    mInTransaction = true;
    mTransactionFailed = false;
    return true;
}

bool SqliteKeyValueStore::commitTransaction() {
    if (!mInTransaction) return false;
    mInTransaction = false;
    if (mTransactionFailed || sqlite3_get_autocommit(mDb)) {
        rollbackIfOpen();
        return false;
    }
    if (runSimple(mCommit, "committing")) return true;
    // A commit that did not happen must not happen later either.
    rollbackIfOpen();
    return false;
}

void SqliteKeyValueStore::rollbackTransaction() {
    if (!mInTransaction) return;
    mInTransaction = false;
    rollbackIfOpen();
}

std::unique_ptr<KeyValueStore> openSqliteStore(const std::string& path) {
    SqliteKeyValueStore::OpenFailure failure;
    if (auto store = SqliteKeyValueStore::open(path, failure)) return store;

    if (!pathExists(path)) {
        ENGINE_LOG_ERROR("KeyValueStore: cannot create %s (%s); progress will not be kept", path.c_str(),
                         failure.reason.c_str());
        return createMemoryStore();
    }
    if (isTransient(failure.code)) {
        ENGINE_LOG_ERROR("KeyValueStore: cannot use %s now (%s); left it untouched, progress will not be kept",
                         path.c_str(), failure.reason.c_str());
        return createMemoryStore();
    }
    std::string aside;
    std::string moveError;
    if (!moveAside(path, aside, moveError)) {
        ENGINE_LOG_ERROR("KeyValueStore: %s is unusable (%s) and cannot be moved aside (%s); progress will not be kept",
                         path.c_str(), failure.reason.c_str(), moveError.c_str());
        return createMemoryStore();
    }
    SqliteKeyValueStore::OpenFailure freshFailure;
    if (auto fresh = SqliteKeyValueStore::open(path, freshFailure)) {
        ENGINE_LOG_ERROR("KeyValueStore: %s is unusable (%s); moved it to %s and started a fresh store",
                         path.c_str(), failure.reason.c_str(), aside.c_str());
        return fresh;
    }
    ENGINE_LOG_ERROR("KeyValueStore: %s is unusable (%s); moved it to %s, but a fresh store cannot be created (%s); "
                     "progress will not be kept",
                     path.c_str(), failure.reason.c_str(), aside.c_str(), freshFailure.reason.c_str());
    return createMemoryStore();
}

}  // namespace engine
