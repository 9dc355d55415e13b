// The game started by the desktop host on a store it cannot use: the file is moved aside with one
// clear message, the game starts fresh and plays, and the next start finds a healthy store.
#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "FaultsSupport.h"
#include "SqliteKeyValueStore.h"

namespace {

namespace fs = std::filesystem;

// The status is the raw wait status from pclose, not the exit code: 0 means a normal exit with
// code 0, while exit code 1 shows up as 256. It stays -1 when the host could not be started.
struct HostResult {
    int status = -1;
    std::string output;
};

HostResult runHost(const std::string& dataDir) {
    // The folder goes to the shell in single quotes, so its path must not contain one. Standard
    // error is merged into standard output so that a message is found whichever stream carries it.
    const std::string command = std::string(RALLOX2_BINARY_DIR "/rallox2") +
                                " --headless --no-render --no-java --mute --frames 240 --data-dir '" + dataDir +
                                "' 2>&1";
    HostResult r;
    // The deleter closes the pipe if appending the output throws; it does not run on a null
    // pointer.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe.get())) > 0) r.output.append(buf.data(), n);
    // Closing by hand is the only way to get the status. The release before it keeps the deleter
    // from closing the same pipe twice.
    r.status = pclose(pipe.release());
    return r;
}

size_t occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    // The search resumes one character after each match starts, so overlapping matches count: "aa"
    // occurs twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// One way to spoil the store. The maker is a plain function pointer, so the lambdas in the table
// cannot capture anything and get the path as their argument.
struct BadStore {
    const char* what;
    void (*make)(const std::string& path);
};

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class StoreRecoveryTest : public ::testing::TestWithParam<BadStore> {
protected:
    void SetUp() override { mDataDir = faultstest::makeTempDir("store"); }
    void TearDown() override {
        // With an error code remove_all does not throw, so a failed cleanup cannot fail the test.
        std::error_code ignored;
        fs::remove_all(mDataDir, ignored);
    }
    std::string mDataDir;
};

TEST_P(StoreRecoveryTest, IsMovedAsideAndTheGameStartsFresh) {
    // The name is appended without a separator, so the folder's path has to end in a slash.
    const std::string store = mDataDir + "store.sqlite3";
    GetParam().make(store);

    const HostResult first = runHost(mDataDir);
    EXPECT_EQ(first.status, 0) << first.output;
    EXPECT_EQ(occurrences(first.output, "moved it to " + store + ".corrupt-"), 1u) << first.output;
    EXPECT_EQ(occurrences(first.output, "started a fresh store"), 1u) << first.output;

    // What was there is kept beside the fresh store.
    int aside = 0;
    for (const auto& entry : fs::directory_iterator(mDataDir))
        if (entry.path().filename().string().rfind("store.sqlite3.corrupt-", 0) == 0) ++aside;
    EXPECT_EQ(aside, 1);

    // The fresh store opens cleanly and holds a first launch's progress: the welcome coins.
    engine::SqliteKeyValueStore::OpenFailure failure;
    {
        // The inner scope closes this connection before the second host run opens the same file.
        // The default of -1 tells a missing key from a stored 300.
        auto fresh = engine::SqliteKeyValueStore::open(store, failure);
        ASSERT_NE(fresh, nullptr) << failure.reason;
        EXPECT_EQ(fresh->getInteger("PD0", -1), 300);
    }
    const HostResult second = runHost(mDataDir);
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(occurrences(second.output, "unusable"), 0u) << second.output;
}

INSTANTIATE_TEST_SUITE_P(
    BadStores, StoreRecoveryTest,
    ::testing::Values(
        BadStore{"Garbage", [](const std::string& p) { writeBytes(p, std::string(5000, '\x5a') + "not a database"); }},
        BadStore{"TruncatedDatabase",
                 [](const std::string& p) {
                     // The explicit length keeps the zero byte that ends SQLite's 16-byte
                     // signature. With the 84 zeros it fills the 100-byte database header, so the
                     // file looks like a database until the header fields and the pages are read.
                     writeBytes(p, std::string("SQLite format 3\0", 16) + std::string(84, '\0') + std::string(3000, 'x'));
                 }},
        BadStore{"ADirectory", [](const std::string& p) { fs::create_directory(p); }},
        BadStore{"AnotherProgramsDatabase",
                 [](const std::string& p) {
                     // This is a valid SQLite file that already has a kv table, with columns a and
                     // b. Where the command-line tool is missing or fails, a single byte takes its
                     // place, so the case still starts from an unusable file.
                     const std::string sql = "sqlite3 '" + p + "' 'CREATE TABLE kv(a, b);' 2>/dev/null";
                     if (std::system(sql.c_str()) != 0) writeBytes(p, "x");
                 }}),
    [](const ::testing::TestParamInfo<BadStore>& info) { return std::string(info.param.what); });

}  // namespace
