// Progress must survive the process: each write is read back from the SQLite file by a connection
// of our own, and by a fresh player data on a reopened store.
#include <sqlite3.h>

#include <optional>
#include <string>

#include "PlayerDataTestSupport.h"

namespace {

using gametest::PlayerDataFixture;

// The store's type column: 1 integer, 2 bool, 3 float.
struct Row {
    int type;
    // SQLite converts integer and bool rows to double on reading, exactly for values this small,
    // so one field can be compared for all three types.
    double value;
};

// Gives the test a temporary directory of its own holding one store file. The player data writes
// that file through the fixture's store, while readRow opens the same path separately.
class PlayerDataStoreTest : public PlayerDataFixture {
protected:
    void SetUp() override {
        PlayerDataFixture::SetUp();
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, and
        // pattern holds the real directory name afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "gamestore-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        mDir = pattern;
        mPath = mDir + "/store.sqlite3";
        useStore(engine::openSqliteStore(mPath));
    }
    // Runs even when the assertion in SetUp failed. The base teardown comes before the directory
    // is deleted.
    void TearDown() override {
        PlayerDataFixture::TearDown();
        // With an error code argument a failed removal is dropped instead of throwing out of the
        // teardown.
        std::error_code ignored;
        std::filesystem::remove_all(mDir, ignored);
    }

    // Reads one row straight from the file with a separate read-only connection.
    std::optional<Row> readRow(const std::string& key) {
        sqlite3* db = nullptr;
        std::optional<Row> row;
        // Read-only mode never creates a missing file, so a store that wrote nothing to disk
        // yields an empty result instead of a new database.
        if (sqlite3_open_v2(mPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT type, value FROM kv WHERE key = ?1", -1, &statement, nullptr) ==
                SQLITE_OK) {
                sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
                if (sqlite3_step(statement) == SQLITE_ROW)
                    row = Row{sqlite3_column_int(statement, 0), sqlite3_column_double(statement, 1)};
            }
            // The statement must be finalized before the connection is closed, or sqlite3_close
            // refuses with a busy result. Both calls accept null, which covers a failed open or
            // prepare.
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
        return row;
    }

    std::string mDir;
    std::string mPath;
};

TEST_F(PlayerDataStoreTest, FlushedWritesAreInTheFileUnderTheirKeys) {
    PlayerData* p = pd();
    // Has to come before the stars are set: their key starts with the number of the selected car,
    // which gives 4arizonastars5 below. The unlock keys start with 0 even with this car selected.
    p->setProperty(PD::SELECTED_CAR, HOTROD, true);
    p->modifyCoins(250, true);
    p->modifyNotes(-3, true);
    p->setBoolProperty(PD::SHOP_VISITED, true, true);
    p->setProperty(TRUCK, PD::CAR_UNLOCKED, 1, true);
    p->setShopProperty(HOTROD, SUSPENSION, 4, true);
    p->setLevelUnlocked(ARIZONA, 5, true, true);
    p->setThemeUnlocked(CALIFORNIA, true, true);
    p->setLevelStars(ARIZONA, 5, 3, true);
    // Writes two rows, currentTheme as 0 and floridalevel as 7.
    p->setCurrentLevel(FLORIDA, 7, true);
    p->setFloatProperty("nitroleft", 0.25f, true);

    struct Case {
        const char* key;
        int type;
        double value;
    } const cases[] = {
        {"PD13", 1, 4},
        {"PD0", 1, 250},
        {"PD15", 1, -3},
        {"PD19", 1, 1},
        {"truck17", 1, 1},
        {"hotrod2", 1, 4},
        {"0arizonaunlocked5", 2, 1},
        {"0californiaunlocked", 2, 1},
        {"4arizonastars5", 1, 3},
        {"currentTheme", 1, 0},
        {"floridalevel", 1, 7},
        {"nitroleft", 3, 0.25},
    };
    for (const Case& c : cases) {
        std::optional<Row> row = readRow(c.key);
        // An assertion, not an expectation, because the next lines dereference the row.
        ASSERT_TRUE(row.has_value()) << c.key;
        EXPECT_EQ(row->type, c.type) << c.key;
        EXPECT_DOUBLE_EQ(row->value, c.value) << c.key;
    }
    // PD1 was not written above, so a missing row is right here; the loop has already shown that
    // readRow finds rows that exist.
    EXPECT_FALSE(readRow("PD1").has_value());
}

TEST_F(PlayerDataStoreTest, ProgressSurvivesAReopen) {
    pd()->countLaunch();
    // Twelve levels at 3 stars make 36, one more than the 35 that BARRACUDA needs.
    for (int level = 1; level <= 12; ++level) pd()->setLevelStars(ARIZONA, level, 3, true);
    EXPECT_FALSE(pd()->isCarLocked(BARRACUDA));  // 36 stars: unlocks and stores it
    ASSERT_TRUE(readRow("barracuda17").has_value());

    useStore(engine::openSqliteStore(mPath));
    PlayerData* p = pd();
    EXPECT_EQ(p->getCoins(), 300);
    EXPECT_EQ(p->getNotes(), 10);
    EXPECT_EQ(p->getProperty(PD::LAUNCH_COUNT), 1);
    EXPECT_EQ(p->getThemeStars(ARIZONA), 36);
    // The stored count of 1 makes this the second launch, so the gift of 300 coins and 10 notes is
    // not added again.
    EXPECT_FALSE(p->countLaunch());
    EXPECT_EQ(p->getCoins(), 300);
    // The unlock holds even when the stars are gone.
    store()->removeKey("0arizonastars1");
    for (int level = 1; level <= 12; ++level) store()->removeKey("0arizonastars" + std::to_string(level));
    EXPECT_FALSE(p->isCarLocked(BARRACUDA));
}

}  // namespace
