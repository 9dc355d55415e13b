// The rallox2 binary with --autoplay, headless: one level ending on its game-over screen, a script
// that moves on from that screen, and the attract mode handing the game to a player. Everything is
// read back from stdout and the log, whose lines carry the frame they were written in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Support/ShellCommand.h"

namespace {

using GameRun = testsupport::CommandRun;

std::string tempDir() {
    return testsupport::makeTempDir("rallox2-autoplay");
}

// The game headless in a fresh data directory, with the script (if any) beside it. Nothing from
// outside goes into the command line.
GameRun runGame(const std::string& args, const std::string& script = "") {
    const std::string dir = tempDir();
    if (dir.empty()) return {};
    std::string cmd = std::string(RALLOX2_BINARY_DIR) + "/rallox2 " + args +
                      " --headless --no-render --mute --no-java --seed 1 --data-dir " + dir;
    if (!script.empty()) {
        std::ofstream(dir + "/script.txt") << script;
        cmd += " --script " + dir + "/script.txt";
    }
    return testsupport::runShellCommand(cmd, dir + "/log.txt");
}

std::vector<std::string> linesWith(const std::string& text, const std::string& part) {
    std::vector<std::string> found;
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l))
        if (l.find(part) != std::string::npos) found.push_back(l);
    return found;
}

// The frame of the first log line containing 'part', or -1.
long frameOf(const std::string& log, const std::string& part) {
    const std::vector<std::string> lines = linesWith(log, part);
    if (lines.empty()) return -1;
    std::smatch m;
    static const std::regex frame(R"(^\w/rallox2 \[(\d+)\]: )");
    return std::regex_search(lines.front(), m, frame) ? std::stol(m[1]) : -1;
}

// The frame a screenshot was due in, from the line a run without drawing logs for it; or -1.
long screenshotFrame(const std::string& log, const std::string& file) {
    std::smatch m;
    const std::regex due("screenshot of frame (\\d+) \\(" + file + "\\) not written");
    return std::regex_search(log, m, due) ? std::stol(m[1]) : -1;
}

std::string tail(const std::string& text, size_t lines = 30) {
    size_t pos = text.size();
    for (size_t i = 0; i <= lines && pos != std::string::npos && pos > 0; ++i) pos = text.rfind('\n', pos - 1);
    return pos == std::string::npos ? text : text.substr(pos + 1);
}

bool isResultLine(const std::string& line) {
    static const std::regex result(R"(^result: level=\d+ reason=[A-Z_]+ time=\d+\.\d\d coins=\d+/\d+$)");
    return std::regex_match(line, result);
}

constexpr long kSettleFrames = 180;        // three seconds of the game-over screen
constexpr long kAttractShowFrames = 300;   // five seconds between attract levels
const char* const kSettled = "autoplay: the game-over screen has settled; the game ends";
const char* const kResultLogged = "autoplay: result: level=1 ";

}  // namespace

TEST(AutoplayOfOneLevel, EndsOnTheGameOverScreenOnceItsShowHasSettled) {
    const GameRun r = runGame("--autoplay 1");
    ASSERT_EQ(r.exitCode, 0) << tail(r.log);
    const std::vector<std::string> results = linesWith(r.out, "result:");
    ASSERT_EQ(results.size(), 1u) << r.out;
    EXPECT_TRUE(isResultLine(results[0])) << results[0];
    EXPECT_EQ(results[0].rfind("result: level=1 ", 0), 0u) << results[0];

    const long shown = frameOf(r.log, kResultLogged);
    const long settled = frameOf(r.log, kSettled);
    ASSERT_GT(shown, 0) << tail(r.log);
    ASSERT_GT(settled, 0) << tail(r.log);
    // The game-over screen was up for its whole show, and the game ended right after.
    EXPECT_GE(settled - shown, kSettleFrames);
    EXPECT_LE(settled - shown, kSettleFrames + 2);
    EXPECT_EQ(frameOf(r.log, "headless run ended"), settled) << tail(r.log);
    EXPECT_EQ(linesWith(r.log, "GameUI: a run of level 2").size(), 0u);
}

TEST(AutoplayOfOneLevel, AScriptWaitsForTheResultAndKeepsTheScreenUpForItsLaterInputs) {
    // Screenshots without drawing only log the frame they were due in, which is all this needs.
    const GameRun r = runGame("--autoplay 1 --frames 20000",
                              "1 wait result: level=1\n"
                              "31 screenshot early.png\n"
                              "400 screenshot late.png\n");
    ASSERT_EQ(r.exitCode, 0) << tail(r.log);
    const long shown = frameOf(r.log, kResultLogged);
    const long early = screenshotFrame(r.log, "early.png");
    const long late = screenshotFrame(r.log, "late.png");
    ASSERT_GT(shown, 0) << tail(r.log);
    // The script's clock stood still while it waited, then went on from the frame it let go.
    EXPECT_EQ(early, shown + 30) << tail(r.log);
    EXPECT_EQ(late, shown + 399) << tail(r.log);
    // The screen had settled long before, but the game waited for the script's last input.
    EXPECT_EQ(frameOf(r.log, kSettled), late + 1) << tail(r.log);
}

TEST(AutoplayOfOneLevel, PressingNextOnTheGameOverScreenStartsLevelTwoAndTheGameGoesOn) {
    // "next" is the panel's bottom-right button: the panel spans 0.125..0.875 of the width and
    // 0.05..0.9 of the height from the bottom, the button a quarter of its width and 0.15 of its
    // height, 0.03 in from its corner.
    const GameRun r = runGame("--autoplay 1 --frames 20000",
                              "1 wait result: level=1 reason=FINISHED\n"
                              "60 touch begin 0 0.76 0.85\n"
                              "62 touch end 0 0.76 0.85\n"
                              "62 wait GameUI: a run of level 2 begins\n"
                              "120 quit\n");
    ASSERT_EQ(r.exitCode, 0) << tail(r.log);
    ASSERT_EQ(linesWith(r.out, "result: level=1 reason=FINISHED").size(), 1u)
        << "the bot has to finish level 1 for a next button\n"
        << r.out;
    const long left = frameOf(r.log, "autoplay: the game-over screen was left; the game goes on");
    const long level2 = frameOf(r.log, "GameUI: a run of level 2 begins");
    ASSERT_GT(level2, 0) << tail(r.log);
    EXPECT_EQ(frameOf(r.log, kResultLogged) + 61, level2) << "the press lands on its frame";
    EXPECT_GE(left, level2);
    // Level 2 is the player's (the script's): the bot does not drive it and the game does not end.
    EXPECT_EQ(frameOf(r.log, "DrivingBot: playing level 2"), -1);
    EXPECT_EQ(frameOf(r.log, kSettled), -1) << tail(r.log);
    EXPECT_EQ(frameOf(r.log, "headless run ended"), frameOf(r.log, "script line 5: quit") + 1) << tail(r.log);
}

struct HandBack {
    const char* scriptLine;  // the player's input, after its frame number
    const char* logged;      // how the log names it
};

void PrintTo(const HandBack& h, std::ostream* os) {
    *os << "'" << h.scriptLine << "'";
}

class AttractMode : public ::testing::TestWithParam<HandBack> {};

// The bot plays level 1 and, after its game-over screen has had its time, level 2; a key or a
// touch of the player then stops it, and the run it was driving is theirs.
TEST_P(AttractMode, PlaysLevelAfterLevelUntilThePlayerTakesOver) {
    const HandBack h = GetParam();
    const GameRun r = runGame("--autoplay --frames 20000", std::string("1 wait DrivingBot: playing level 2\n") +
                                                               "60 " + h.scriptLine + "\n" + "240 quit\n");
    ASSERT_EQ(r.exitCode, 0) << tail(r.log);
    EXPECT_GT(frameOf(r.log, "autoplay: attract mode"), 0) << tail(r.log);
    const std::vector<std::string> results = linesWith(r.out, "result:");
    ASSERT_EQ(results.size(), 1u) << "level 1 only: level 2 did not end\n" << r.out;
    EXPECT_EQ(results[0].rfind("result: level=1 ", 0), 0u) << results[0];

    const long shown = frameOf(r.log, kResultLogged);
    const long next = frameOf(r.log, "DrivingBot: playing level 2");
    ASSERT_GT(shown, 0) << tail(r.log);
    EXPECT_GE(next - shown, kAttractShowFrames) << "the game-over screen shows before the next level";
    EXPECT_LE(next - shown, kAttractShowFrames + 3);

    const long handedBack =
        frameOf(r.log, std::string("autoplay: the player pressed ") + h.logged + "; the bot has stopped");
    // The wait lets go on the frame after the line, and the input comes 59 frames after that.
    EXPECT_EQ(handedBack, next + 60) << tail(r.log);
    // Nothing new starts after that: the level 2 run is the one the player drives.
    EXPECT_EQ(frameOf(r.log, "DrivingBot: playing level 3"), -1);
    EXPECT_EQ(linesWith(r.log, "GameUI: a run of level 2 begins").size(), 1u) << tail(r.log);
    EXPECT_EQ(frameOf(r.log, "GameUI: a run of level 3"), -1);
    EXPECT_EQ(frameOf(r.log, kSettled), -1);
}

INSTANTIATE_TEST_SUITE_P(Inputs, AttractMode,
                         ::testing::Values(HandBack{"key down right", "right"},
                                           HandBack{"touch begin 0 0.8 0.5", "a touch"},
                                           HandBack{"back", "the back key"}),
                         [](const ::testing::TestParamInfo<HandBack>& info) {
                             return std::string(info.index == 0 ? "Key" : info.index == 1 ? "Touch" : "BackKey");
                         });

TEST(AttractModeOnTheDesktop, PlaysInTheWindow) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb); the desktop window cannot be tried";
    const std::string dir = tempDir();
    ASSERT_FALSE(dir.empty());
    // The window's log goes to stdout with everything else.
    const GameRun r = testsupport::runShellCommand("xvfb-run -a -s '-screen 0 1920x1080x24' " + std::string(RALLOX2_BINARY_DIR) +
                                 "/rallox2 --autoplay --frames 240 --mute --no-java --seed 1 --data-dir " + dir +
                                 " 2>&1");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("autoplay: attract mode"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("DrivingBot: playing level 1"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("window closed after 240 frames"), std::string::npos) << r.out;
}
