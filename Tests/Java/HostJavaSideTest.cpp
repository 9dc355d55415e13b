// The rallox2 binary with its embedded Java side, and without it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "BuildVersion.h"
#include "Support/ShellCommand.h"

namespace {

using RunResult = testsupport::CommandRun;  // the log is in out (2>&1)

#if defined(__SANITIZE_THREAD__)
// The sound server's client library is not built for ThreadSanitizer and trips it on its own.
const char* const kExtraArgs = " --mute";
#else
const char* const kExtraArgs = "";
#endif
#if defined(__SANITIZE_ADDRESS__)
// The leak checker's thread stop cannot cope with the JVM's threads at exit.
const char* const kEnvironment = "ASAN_OPTIONS=detect_leaks=0 ";
#else
const char* const kEnvironment = "";
#endif

// 'environment' is "NAME=value " pairs for the game's process.
RunResult runGame(const std::string& args, const std::string& environment = "") {
    return testsupport::runShellCommand("env " + std::string(kEnvironment) + environment +
                                        std::string(RALLOX2_BINARY_DIR) + "/rallox2 " + args + kExtraArgs + " 2>&1");
}

// A data directory for one run, removed afterwards.
struct TempDir {
    TempDir() {
        char tmpl[] = "/tmp/rallox2-java-host-XXXXXX";
        const char* d = mkdtemp(tmpl);
        path = d ? d : "";
    }
    ~TempDir() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(HostJavaSide, HeadlessRunStartsAndStopsTheJavaSide) {
    const TempDir data;
    const RunResult r = runGame("--headless --no-render --frames 60 --seed 3 --data-dir " + data.path);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(contains(r.out, "Java side on: ")) << r.out;
    EXPECT_TRUE(contains(r.out, "desktop Java side, version ")) << r.out;
    EXPECT_TRUE(contains(r.out, "Java side stopped")) << r.out;
    EXPECT_FALSE(contains(r.out, "natives registered on")) << r.out;  // every class took its natives
}

TEST(HostJavaSide, NoJavaRunsWithoutTheJavaSide) {
    const TempDir data;
    const RunResult r = runGame("--headless --no-render --frames 60 --seed 3 --no-java --data-dir " + data.path);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(contains(r.out, "Java side off (--no-java)")) << r.out;
    EXPECT_FALSE(contains(r.out, "Java side on")) << r.out;
}

TEST(HostJavaSide, AMissingJdkLeavesTheGameWithoutAJavaSide) {
    const TempDir data;
    const RunResult r = runGame("--headless --no-render --frames 60 --data-dir " + data.path,
                                "RALLOX2_JVM_LIBRARY=/nonexistent/libjvm.so ");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(contains(r.out, "Java side off: no libjvm.so")) << r.out;
    EXPECT_FALSE(contains(r.out, "Java side on")) << r.out;
}

// The second launch opens the main menu; a tap on its settings button opens the settings, whose
// version label carries what the desktop Java side answers for "version".
TEST(HostJavaSide, TheSettingsShowTheDesktopJavaSidesVersion) {
    const TempDir data;
    const RunResult first = runGame("--headless --no-render --frames 5 --seed 3 --data-dir " + data.path);
    ASSERT_EQ(first.exitCode, 0) << first.out;
    const std::string script = data.path + "/settings.script";
    std::ofstream(script) << "20 touch begin 1 0.06 0.92\n21 touch end 1 0.06 0.92\n";
    const RunResult second =
        runGame("--headless --no-render --frames 30 --seed 3 --script " + script + " --data-dir " + data.path);
    EXPECT_EQ(second.exitCode, 0) << second.out;
    EXPECT_TRUE(contains(second.out, "Settings: version label (v" + BuildVersion::getVersion() + ")"))
        << second.out;
}

}  // namespace
