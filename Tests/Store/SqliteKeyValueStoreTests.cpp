// The SQLite backend: durability across a killed process, and what happens to unusable files.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "StoreTestSupport.h"

using engine::KeyValueStore;
using namespace storetest;
namespace fs = std::filesystem;

namespace {

// Reads raw bytes, so contents can be compared exactly; a file that cannot be opened gives an
// empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs 'work' in a child process, waits for it to report through a pipe, then kills it with
// SIGKILL while it is still running. Returns the child's report: 'K' when work() succeeded.
char runInChildThenKill(const std::function<bool()>& work) {
    // The other reports are 'P' when the pipe or fork failed, 'F' when work() returned false and
    // 'X' when the child died early. Work has to open its own store, because a SQLite connection
    // must not be carried across a fork.
    int fds[2];
    if (pipe(fds) != 0) return 'P';
    pid_t pid = fork();
    if (pid < 0) return 'P';
    if (pid == 0) {
        close(fds[0]);
        char report = work() ? 'K' : 'F';
        // _exit skips the destructors and exit handlers inherited from the test program, which
        // belong to the parent.
        if (write(fds[1], &report, 1) != 1) _exit(3);
        // The child never returns from here, otherwise it would go on running the parent's tests.
        for (;;) pause();
    }
    // The parent must drop its copy of the write end. Otherwise a child that died silently would
    // leave the pipe open and the read below would block forever instead of returning 0.
    close(fds[1]);
    char report = 0;
    if (read(fds[0], &report, 1) != 1) report = 'X';  // the child died before reporting
    close(fds[0]);
    kill(pid, SIGKILL);
    int status = 0;
    // Reaps the child and proves how it ended: one that had already exited by itself fails the
    // next check even if it reported 'K'.
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    return report;
}

// Counts the files the store was moved aside to (the -wal and -shm companions not included).
std::vector<std::string> asideFiles(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        // rfind with position 0 is a starts-with test. Directory order is unspecified, so callers
        // check that there is exactly one entry before using the first.
        if (name.rfind("store.sqlite3.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos)
            out.push_back(entry.path().string());
    }
    return out;
}

// Runs SQL on the file with a connection of the test's own.
void runSql(const std::string& path, const char* sql) {
    // Opening creates the file when it is absent, which is how the foreign-layout case makes its
    // database. A failed ASSERT leaves only this helper, not the calling test.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Keeps the path fixed, so that each open() in a test returns to the same file. Stores are locals
// of the tests and are gone before the directory and the log capture are torn down.
class SqliteStoreTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(mDir.path().empty()); }
    std::unique_ptr<KeyValueStore> open() { return engine::openSqliteStore(mPath); }

    TempDir mDir;
    // Built from mDir, so it must stay declared after it.
    std::string mPath = mDir.path() + "/store.sqlite3";
    LogCapture mLog;
};

TEST_F(SqliteStoreTest, HealthyStoreOpensInWalModeWithoutErrors) {
    auto store = open();
    store->setInteger("a", 1);
    EXPECT_TRUE(store->flush());
    store.reset();
    store = open();
    EXPECT_EQ(store->getInteger("a", 0), 1);
    EXPECT_TRUE(mLog.errors().empty());
    EXPECT_TRUE(asideFiles(mDir.path()).empty());

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(mPath.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    // The text belongs to the statement and is valid only until it is finalized, so the comparison
    // comes first.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "wal");
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

TEST_F(SqliteStoreTest, FlushedAndCommittedWritesSurviveSigkill) {
    // The child gets its own copy of the log capture through fork, so errors logged there never
    // reach mLog; failures come back only through the report.
    const std::string path = mPath;
    char report = runInChildThenKill([&path] {
        auto store = engine::openSqliteStore(path);
        bool ok = true;
        for (int i = 0; i < 50; ++i) {
            store->setInteger("coins" + std::to_string(i), i * 3);
            // Flush stands on the left of && so that it still runs after an earlier failure; the
            // other order would skip it once ok is false.
            ok = store->flush() && ok;
        }
        for (const auto& c : typedCases()) {
            write(*store, c.key, c.value);
            ok = store->flush() && ok;
        }
        ok = store->beginTransaction() && ok;
        store->setInteger("bought", 1);
        store->setInteger("notes", 995);
        ok = store->commitTransaction() && ok;
        return ok;
    });
    ASSERT_EQ(report, 'K');

    auto store = open();
    // Values run from 0 for coins0 to 147 for coins49, so the default -1 can only mean a lost
    // write.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(store->getInteger("coins" + std::to_string(i), -1), i * 3) << i;
    expectAllReadBack(*store);
    EXPECT_EQ(store->getInteger("bought", 0), 1);
    EXPECT_EQ(store->getInteger("notes", 0), 995);
    EXPECT_TRUE(mLog.errors().empty());
}

TEST_F(SqliteStoreTest, KilledInsideATransactionLeavesNoneOfItsWrites) {
    const std::string path = mPath;
    char report = runInChildThenKill([&path] {
        auto store = engine::openSqliteStore(path);
        store->setInteger("before", 1);
        bool ok = store->flush();
        ok = store->beginTransaction() && ok;
        // Overwrites a value that was already flushed; the parent must find 1 again, not 2 and not
        // a missing key.
        store->setInteger("before", 2);
        // Enough data to spill out of the page cache into the WAL before any commit.
        const std::string filler(200, 'x');
        // 20000 values of 200 bytes make 4,000,000 bytes before keys and row overhead.
        for (int i = 0; i < 20000; ++i) store->setString("inside" + std::to_string(i), filler);
        // The result stays out of ok because flush is expected to return false inside a
        // transaction.
        store->flush();  // must not land the open transaction
        return ok;
    });
    ASSERT_EQ(report, 'K');

    auto store = open();
    EXPECT_EQ(store->getInteger("before", 0), 1);
    // The first and the last key are both checked, so neither an early spilled part nor the tail
    // may appear.
    EXPECT_FALSE(store->hasKey("inside0"));
    EXPECT_FALSE(store->hasKey("inside19999"));
    EXPECT_TRUE(mLog.errors().empty());
}

TEST_F(SqliteStoreTest, DestroyingTheStoreRollsBackAnOpenTransaction) {
    auto store = open();
    // Written before the transaction and never flushed explicitly, yet it has to survive: only the
    // later writes are undone.
    store->setInteger("a", 1);
    ASSERT_TRUE(store->beginTransaction());
    store->setInteger("a", 2);
    store->setInteger("b", 2);
    store.reset();
    store = open();
    EXPECT_EQ(store->getInteger("a", 0), 1);
    EXPECT_FALSE(store->hasKey("b"));
}

// A way to put something at the store's path that cannot be used as a store.
struct UnusableCase {
    const char* name;
    std::function<void(const std::string& path)> make;
    // False when the path holds something with no bytes of its own to compare, such as a
    // directory.
    bool regularFile;
};

std::string caseName(const testing::TestParamInfo<UnusableCase>& info) { return info.param.name; }
void PrintTo(const UnusableCase& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class UnusableStoreTest : public SqliteStoreTest, public testing::WithParamInterface<UnusableCase> {};

TEST_P(UnusableStoreTest, IsMovedAsideWithOneErrorLineAndAFreshStoreStarts) {
    GetParam().make(mPath);
    // Read before open(), which moves the file away from this path.
    const std::string before = GetParam().regularFile ? readFile(mPath) : std::string();

    auto store = open();
    ASSERT_NE(store, nullptr);
    auto errors = mLog.errors();
    // Fatal, because the lines below index the first element; the same holds for the aside list.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(mPath), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("moved"), std::string::npos) << errors[0];

    auto aside = asideFiles(mDir.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_NE(errors[0].find(aside[0]), std::string::npos) << errors[0];
    if (GetParam().regularFile) {
        EXPECT_TRUE(readFile(aside[0]) == before) << "the moved file was changed";
    }

    // The fresh store is a real file store, not the memory fallback.
    EXPECT_FALSE(store->hasKey("a"));
    store->setInteger("fresh", 1);
    EXPECT_TRUE(store->flush());
    store.reset();
    // A memory store would have left nothing at this path.
    EXPECT_TRUE(fs::is_regular_file(mPath));
    store = open();
    EXPECT_EQ(store->getInteger("fresh", 0), 1);
    // Still the one line from the first open: the fresh store must reopen without complaint.
    EXPECT_EQ(mLog.errors().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnusableStoreTest,
    testing::Values(
        UnusableCase{"GarbageBytes",
                     [](const std::string& path) {
                         // 23 bytes of text, then 8192 bytes of a repeating pattern that starts 7,
                         // 138, 13. As 131 is odd, each run of 256 steps yields every byte value
                         // once.
                         std::string bytes = "this is not a database\n";
                         for (int i = 0; i < 8192; ++i) bytes.push_back(static_cast<char>((i * 131 + 7) & 0xff));
                         writeFile(path, bytes);
                     },
                     true},
        UnusableCase{"Directory",
                     [](const std::string& path) {
                         // The file inside keeps the directory from being empty, so a plain rmdir
                         // could not clear the path.
                         fs::create_directory(path);
                         writeFile(path + "/inside", "x");
                     },
                     false},
        UnusableCase{"DamagedPage",
                     [](const std::string& path) {
                         {
                             // The inner block closes the store before the file is read, so SQLite
                             // can fold the WAL into the main file and the damage hits the real
                             // data.
                             auto store = engine::openSqliteStore(path);
                             for (int i = 0; i < 500; ++i) store->setString("a" + std::to_string(i), std::string(100, 'v'));
                         }
                         std::string bytes = readFile(path);
                         ASSERT_GT(bytes.size(), 8192u);
                         // With 4096-byte pages this is exactly the second page. The first, with
                         // the file header, stays intact, so the file still looks like a SQLite
                         // database and the damage shows only when its content is read.
                         for (size_t i = 4096; i < 8192; ++i) bytes[i] = static_cast<char>(0xA5);
                         writeFile(path, bytes);
                     },
                     true},
        UnusableCase{"ForeignLayout",
                     [](const std::string& path) { runSql(path, "CREATE TABLE kv(name, data); INSERT INTO kv VALUES(1, 2);"); },
                     true}),
    caseName);

TEST_F(SqliteStoreTest, WalOfAnUnusableStoreMovesWithItInsteadOfReplayingIntoTheFreshOne) {
    {
        auto store = open();
        store->setInteger("a", 1);
        // A copy of the WAL as a crash would leave it.
        fs::copy_file(mPath + "-wal", mDir.path() + "/saved-wal");
    }
    fs::remove(mPath);
    // A directory takes the place of the database, so the path is unusable while a WAL from the
    // old store lies beside it.
    fs::create_directory(mPath);
    fs::copy_file(mDir.path() + "/saved-wal", mPath + "-wal");

    auto store = open();
    EXPECT_FALSE(store->hasKey("a"));
    EXPECT_EQ(mLog.errors().size(), 1u);
    auto aside = asideFiles(mDir.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(fs::exists(aside[0] + "-wal"));
}

TEST_F(SqliteStoreTest, UncreatableFileFallsBackToMemoryAndSaysSo) {
    // The parent directory does not exist and SQLite does not create directories, so there is
    // nothing to open and nothing to move aside.
    const std::string path = mDir.path() + "/missing/store.sqlite3";
    auto store = engine::openSqliteStore(path);
    ASSERT_NE(store, nullptr);
    auto errors = mLog.errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(path), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("progress will not be kept"), std::string::npos) << errors[0];
    store->setInteger("a", 4);
    EXPECT_EQ(store->getInteger("a", 0), 4);
    // The fallback must not create the missing directory either.
    EXPECT_FALSE(fs::exists(mDir.path() + "/missing"));
}

TEST_F(SqliteStoreTest, StoreHeldByAnotherConnectionIsLeftUntouched) {
    {
        auto store = open();
        store->setInteger("a", 1);
    }
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(mPath.c_str(), &holder), SQLITE_OK);
    // Holds the lock with an uncommitted change, so the store is healthy but busy. Exclusive
    // locking mode keeps the lock even after a commit, until the connection closes.
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE kv SET value = 2;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);

    auto store = open();
    ASSERT_NE(store, nullptr);
    auto errors = mLog.errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("untouched"), std::string::npos) << errors[0];
    // Busy must not be mistaken for damaged: moving the file would take it from under the other
    // connection.
    EXPECT_TRUE(asideFiles(mDir.path()).empty());
    store.reset();

    ASSERT_EQ(sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    // Closing gives up the lock, so it has to come before the next open. That open then reads the
    // holder's committed 2, with no new error logged.
    sqlite3_close(holder);
    store = open();
    EXPECT_EQ(store->getInteger("a", 0), 2);
    EXPECT_EQ(mLog.errors().size(), 1u);
}

}  // namespace
