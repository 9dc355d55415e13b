// Behaviour both backends share: typed values, keys that look like SQL, transactions.
#include <functional>
#include <memory>

#include "StoreTestSupport.h"

using engine::KeyValueStore;
using namespace storetest;

namespace {

// One way to build a store, used as the test parameter so that each StoreTest body runs once per
// backend.
struct Backend {
    // Ends up in the generated test name, so it may hold only letters, digits and underscores and
    // must be unique.
    const char* name;
    bool persistent;
    // May be called twice on one directory within a test; a persistent backend must then find what
    // the first store left there.
    std::function<std::unique_ptr<KeyValueStore>(const std::string& dir)> make;
};

std::string backendName(const testing::TestParamInfo<Backend>& info) { return info.param.name; }
void PrintTo(const Backend& backend, std::ostream* os) { *os << backend.name; }

class StoreTest : public testing::TestWithParam<Backend> {
protected:
    // A fatal failure here makes googletest skip the test body, so the tests can use store()
    // without a null check.
    void SetUp() override {
        ASSERT_FALSE(mDir.path().empty());
        mStore = GetParam().make(mDir.path());
        ASSERT_NE(mStore, nullptr);
    }
    KeyValueStore& store() { return *mStore; }
    // Runs the checks on the open store and, for a persistent backend, again after reopening it.
    void checkNowAndAfterReopen(const std::function<void(KeyValueStore&)>& check) {
        {
            // The inner block ends this trace before the second pass, so a failure there is
            // labelled "reopened store" alone.
            SCOPED_TRACE("open store");
            check(*mStore);
        }
        if (!GetParam().persistent) return;
        // The old store has to close first. Assigning straight from make() would open the second
        // store while the first still held the file.
        mStore.reset();
        mStore = GetParam().make(mDir.path());
        SCOPED_TRACE("reopened store");
        check(*mStore);
    }

    // Declared before mStore, so it is destroyed after it: the store closes its file before the
    // directory is deleted.
    TempDir mDir;
    std::unique_ptr<KeyValueStore> mStore;
};

TEST_P(StoreTest, TypedValuesReadBackOnlyThroughTheirOwnType) {
    writeAll(store());
    EXPECT_TRUE(store().flush());
    checkNowAndAfterReopen([](KeyValueStore& s) { expectAllReadBack(s); });
}

TEST_P(StoreTest, MissingKeyGivesEveryDefault) {
    EXPECT_FALSE(store().hasKey("absent"));
    EXPECT_EQ(store().getInteger("absent", 42), 42);
    // Both defaults are tried because a getter with a fixed answer would pass one of the two
    // checks.
    EXPECT_TRUE(store().getBool("absent", true));
    EXPECT_FALSE(store().getBool("absent", false));
    EXPECT_EQ(store().getFloat("absent", 2.5f), 2.5f);
    EXPECT_EQ(store().getString("absent", "fallback"), "fallback");
}

TEST_P(StoreTest, LastWriteDecidesTheTypeAndRemoveForgetsTheKey) {
    store().setInteger("k", 5);
    store().setString("k", "five");
    store().setInteger("gone", 1);
    store().removeKey("gone");
    // Removing an unknown key must not count as a failed write, so the flush below still has to
    // return true.
    store().removeKey("never-written");
    EXPECT_TRUE(store().flush());
    checkNowAndAfterReopen([](KeyValueStore& s) {
        // The default comes back, not the overwritten 5: the string write replaced the integer
        // instead of sitting beside it.
        EXPECT_EQ(s.getInteger("k", -1), -1);
        EXPECT_EQ(s.getString("k", ""), "five");
        EXPECT_FALSE(s.hasKey("gone"));
        EXPECT_EQ(s.getInteger("gone", -1), -1);
    });
}

TEST_P(StoreTest, KeysWithQuotesAndSqlStayPlainKeys) {
    // Quotes, statement fragments, a parameter marker, wildcards and the table's own name; each
    // must act as an ordinary, distinct key.
    const std::vector<std::string> keys = {
        "it's",
        "\"double\"",
        "a'; DROP TABLE kv; --",
        "'; DELETE FROM kv; --",
        "x' OR '1'='1",
        "?1",
        "%_*",
        "kv",
        "",
        "semi;colon",
    };
    store().setString("plain", "untouched");
    // Values follow the index, "it's" getting 100 and "semi;colon" 109, so two keys that collapsed
    // into one row would show a wrong number.
    for (size_t i = 0; i < keys.size(); ++i) store().setInteger(keys[i], static_cast<int>(i) + 100);
    // Only the entry with this exact text, value 103, may go; the rest and "plain" are checked
    // below.
    store().removeKey("'; DELETE FROM kv; --");
    EXPECT_TRUE(store().flush());
    checkNowAndAfterReopen([&keys](KeyValueStore& s) {
        EXPECT_EQ(s.getString("plain", ""), "untouched");
        for (size_t i = 0; i < keys.size(); ++i) {
            SCOPED_TRACE(keys[i]);
            if (keys[i] == "'; DELETE FROM kv; --")
                EXPECT_FALSE(s.hasKey(keys[i]));
            else
                EXPECT_EQ(s.getInteger(keys[i], -1), static_cast<int>(i) + 100);
        }
        // Would match every row if the key were pasted into the statement.
        EXPECT_FALSE(s.hasKey("y' OR '1'='1"));
        // A key cut off at its quote would have stored "it's" under this name.
        EXPECT_FALSE(s.hasKey("it"));
    });
}

TEST_P(StoreTest, CommitLandsEveryWriteOfTheTransaction) {
    store().setInteger("a", 1);
    store().setString("b", "keep");
    ASSERT_TRUE(store().beginTransaction());
    // An overwrite, a new key and a removal, so that each kind of write is covered.
    store().setInteger("a", 2);
    store().setBool("c", true);
    store().removeKey("b");
    EXPECT_TRUE(store().commitTransaction());
    EXPECT_TRUE(store().flush());
    checkNowAndAfterReopen([](KeyValueStore& s) {
        EXPECT_EQ(s.getInteger("a", 0), 2);
        EXPECT_TRUE(s.getBool("c", false));
        EXPECT_FALSE(s.hasKey("b"));
    });
}

TEST_P(StoreTest, RollbackUndoesEveryWriteOfTheTransaction) {
    store().setInteger("a", 1);
    store().setString("b", "keep");
    ASSERT_TRUE(store().beginTransaction());
    store().setInteger("a", 2);
    store().setBool("c", true);
    store().removeKey("b");
    // The transaction sees its own writes, and flushing must not land them early.
    EXPECT_EQ(store().getInteger("a", 0), 2);
    EXPECT_FALSE(store().hasKey("b"));
    // Flush reports false while a transaction is open and true again once the rollback has ended
    // it.
    EXPECT_FALSE(store().flush());
    store().rollbackTransaction();
    EXPECT_TRUE(store().flush());
    checkNowAndAfterReopen([](KeyValueStore& s) {
        EXPECT_EQ(s.getInteger("a", 0), 1);
        EXPECT_EQ(s.getString("b", ""), "keep");
        EXPECT_FALSE(s.hasKey("c"));
    });
}

TEST_P(StoreTest, TransactionsDoNotNestAndUnmatchedCallsChangeNothing) {
    EXPECT_FALSE(store().commitTransaction());
    store().rollbackTransaction();
    store().setInteger("a", 1);
    ASSERT_TRUE(store().beginTransaction());
    // The refused call must leave the first transaction open: the write of 2 still lands with a
    // single commit.
    EXPECT_FALSE(store().beginTransaction());
    store().setInteger("a", 2);
    EXPECT_TRUE(store().commitTransaction());
    EXPECT_FALSE(store().commitTransaction());
    // With nothing open this must not undo the commit before it, so "a" stays 2.
    store().rollbackTransaction();
    EXPECT_EQ(store().getInteger("a", 0), 2);
    // A finished transaction leaves the store ready for the next one.
    ASSERT_TRUE(store().beginTransaction());
    store().setInteger("a", 3);
    store().rollbackTransaction();
    EXPECT_EQ(store().getInteger("a", 0), 2);
}

// The memory factory ignores the directory. The SQLite one uses a fixed file name, which is what
// lets a second make() reopen the same data.
INSTANTIATE_TEST_SUITE_P(
    Backends, StoreTest,
    testing::Values(Backend{"Memory", false, [](const std::string&) { return engine::createMemoryStore(); }},
                    Backend{"Sqlite", true,
                            [](const std::string& dir) { return engine::openSqliteStore(dir + "/store.sqlite3"); }}),
    backendName);

TEST(SharedStore, FallsBackToOneMemoryStoreAndLogsOnce) {
    // Drops a store left by an earlier test. The capture starts afterwards, so it counts only what
    // shared() logs.
    KeyValueStore::setShared(nullptr);
    LogCapture log;
    KeyValueStore* first = KeyValueStore::shared();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(KeyValueStore::shared(), first);
    EXPECT_EQ(log.count(), 1u);
    first->setInteger("x", 1);
    EXPECT_EQ(KeyValueStore::shared()->getInteger("x", 0), 1);
    KeyValueStore::setShared(nullptr);
}

TEST(SharedStore, ReturnsTheInstalledStore) {
    auto installed = engine::createMemoryStore();
    // Taken before the move, which leaves the unique_ptr empty.
    KeyValueStore* raw = installed.get();
    LogCapture log;
    KeyValueStore::setShared(std::move(installed));
    EXPECT_EQ(KeyValueStore::shared(), raw);
    // No line at all shows that the memory fallback was not taken.
    EXPECT_EQ(log.count(), 0u);
    KeyValueStore::setShared(nullptr);
}

}  // namespace
