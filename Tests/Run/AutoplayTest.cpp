// The rallox2 binary with the driving bot, as CI and the benchmarks run it: each level played
// headless without drawing, read back from its one result line. And a picture of a run.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

#include "Image.h"
#include "Support/ShellCommand.h"

namespace {

using GameRun = testsupport::CommandRun;

std::string tempDir() {
    return testsupport::makeTempDir("rallox2-run");
}

// The arguments are this file's own; nothing from outside goes into the command line.
GameRun runGame(const std::string& dir, const std::string& args) {
    return testsupport::runShellCommand(std::string(RALLOX2_BINARY_DIR) + "/rallox2 " + args + " --data-dir " + dir,
                                        dir + "/log.txt");
}

std::string tail(const std::string& text, size_t lines) {
    size_t pos = text.size();
    for (size_t i = 0; i <= lines && pos != std::string::npos && pos > 0; ++i) pos = text.rfind('\n', pos - 1);
    return pos == std::string::npos ? text : text.substr(pos + 1);
}

struct Result {
    int level = 0;
    std::string reason;
    double time = 0;
    int coins = 0, possible = 0;
};

// The one result line of a run; false when there is none or it is malformed.
bool parseResult(const std::string& out, Result& r) {
    static const std::regex line(R"(^result: level=(\d+) reason=([A-Z_]+) time=(\d+\.\d\d) coins=(\d+)/(\d+)$)");
    std::istringstream in(out);
    std::string l;
    int found = 0;
    while (std::getline(in, l)) {
        std::smatch m;
        if (!std::regex_match(l, m, line)) continue;
        ++found;
        r.level = std::stoi(m[1]);
        r.reason = m[2];
        r.time = std::stod(m[3]);
        r.coins = std::stoi(m[4]);
        r.possible = std::stoi(m[5]);
    }
    return found == 1;
}

struct LevelCase {
    int level;
    const char* upgrades;
    int seed;
};

// Every level is driven with two seeds of the game's dice (flying debris, sparks, ...): a level
// the bot only wins with one of them is a level won by luck.
constexpr int kSeeds[] = {1, 2};

void PrintTo(const LevelCase& c, std::ostream* os) {
    *os << "level " << c.level << " with the " << c.upgrades << " upgrades, seed " << c.seed;
}

std::string caseName(const ::testing::TestParamInfo<LevelCase>& info) {
    return std::string(info.param.upgrades) + "Upgrades_Level" + std::to_string(info.param.level) + "_Seed" +
           std::to_string(info.param.seed);
}

class BotFinishes : public ::testing::TestWithParam<LevelCase> {};

std::vector<LevelCase> startCases() {
    std::vector<LevelCase> all;
    for (int level = 1; level <= 3; ++level)
        for (int seed : kSeeds) all.push_back({level, "start", seed});
    return all;
}

std::vector<LevelCase> maxCases() {
    std::vector<LevelCase> all;
    for (int level = 1; level <= 30; ++level)
        for (int seed : kSeeds) all.push_back({level, "max", seed});
    return all;
}

}  // namespace

// With the starting upgrades the first three levels are won; with everything bought, all thirty,
// with contacts and damage counting as in any run.
TEST_P(BotFinishes, TheLevel) {
    const LevelCase c = GetParam();
    const std::string dir = tempDir();
    ASSERT_FALSE(dir.empty());
    const GameRun r = runGame(dir, "--headless --no-render --autoplay " + std::to_string(c.level) + " --upgrades " +
                                       c.upgrades + " --mute --no-java --seed " + std::to_string(c.seed));
    ASSERT_EQ(r.exitCode, 0) << tail(r.log, 30);
    Result result;
    ASSERT_TRUE(parseResult(r.out, result)) << "stdout:\n" << r.out << "\nlog:\n" << tail(r.log, 30);
    // The run's time and coins go into the test report, for tuning levels and the bot.
    RecordProperty("reason", result.reason);
    RecordProperty("seconds", std::to_string(result.time));
    RecordProperty("coins", std::to_string(result.coins) + "/" + std::to_string(result.possible));
    std::printf("level %d (%s upgrades, seed %d): %s in %.2f s, %d of %d coins\n", result.level, c.upgrades,
                c.seed, result.reason.c_str(), result.time, result.coins, result.possible);
    EXPECT_EQ(result.level, c.level);
    EXPECT_EQ(result.reason, "FINISHED") << r.out << tail(r.log, 10);
    EXPECT_GT(result.time, 0.0);
    EXPECT_GT(result.possible, 0);
    EXPECT_LE(result.coins, result.possible);
}

// One case per run, so ctest spreads them over the machine; a run takes a few seconds headless.
INSTANTIATE_TEST_SUITE_P(Levels, BotFinishes, ::testing::ValuesIn(startCases()), caseName);
INSTANTIATE_TEST_SUITE_P(EveryLevel, BotFinishes, ::testing::ValuesIn(maxCases()), caseName);

TEST(Autoplay, TheFirstLaunchOfAFreshDataDirectoryIsTheRunOfLevelOne) {
    const std::string dir = tempDir();
    const GameRun r = runGame(dir, "--headless --no-render --frames 5 --mute --no-java --seed 1");
    ASSERT_EQ(r.exitCode, 0) << tail(r.log, 30);
    EXPECT_NE(r.log.find("first launch: straight into level 1"), std::string::npos) << tail(r.log, 30);
    EXPECT_TRUE(r.out.empty()) << r.out;  // no bot, no result line
    const GameRun again = runGame(dir, "--headless --no-render --frames 5 --mute --no-java --seed 1");
    EXPECT_EQ(again.log.find("first launch"), std::string::npos) << tail(again.log, 30);
}

TEST(Autoplay, AScreenshotOfARunShowsTheHudOverTheLevel) {
    const std::string dir = tempDir();
    const std::string shot = dir + "/run.png";
    const GameRun r = runGame(dir, "--headless --frames 200 --screenshot 200:" + shot + " --mute --no-java --seed 1");
    if (r.log.find("EGL cannot start") != std::string::npos) GTEST_SKIP() << "EGL cannot start on this machine";
    ASSERT_EQ(r.exitCode, 0) << tail(r.log, 30);
    engine::Image picture;
    ASSERT_TRUE(engine::loadPngFile(shot, picture)) << tail(r.log, 30);
    ASSERT_EQ(picture.width, 1280);
    ASSERT_EQ(picture.height, 720);
    auto pixel = [&](int x, int yFromTop) {
        const uint8_t* p = &picture.rgba[(static_cast<size_t>(yFromTop) * 1280 + x) * 4];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    // Sky at the top middle (blue over red), the health bars' white fill at the top left, and
    // the ground at the bottom middle (warm: red over blue).
    const auto sky = pixel(640, 150);
    EXPECT_GT(sky[2], sky[0]) << "sky " << sky[0] << "," << sky[1] << "," << sky[2];
    const auto bar = pixel(210, 38);
    EXPECT_GT(bar[0] + bar[1] + bar[2], 3 * 200) << "car bar " << bar[0] << "," << bar[1] << "," << bar[2];
    const auto ground = pixel(640, 700);
    EXPECT_GT(ground[0], ground[2]) << "ground " << ground[0] << "," << ground[1] << "," << ground[2];
}
