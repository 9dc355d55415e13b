// The game with a piece missing: a picture, a text key, a sound or a level file taken out of a
// copy of the assets, and no audio device, no Java side and no GPU as every test here runs. Each
// missing piece is reported, the game falls back, and the bot still plays a run to its end.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "DrivingBot.h"
#include "FaultsSupport.h"
#include "GameUI.h"
#include "GameWorld.h"
#include "JniHelper.h"

namespace {

struct MissingCase {
    const char* what;
    std::vector<std::string> removedFiles;
    std::string removedTextKey;  // taken out of languages/language-en.xml
    int level;
    // OpenAL's output for the run: "null" plays into nothing (so sound files are read), a name
    // that is no output leaves the game without an audio device; empty: muted.
    std::string audioDriver;
    std::string reported;  // a log line naming the missing piece contains this
};

class MissingPiecesTest : public faultstest::GameProcess, public ::testing::WithParamInterface<MissingCase> {
protected:
    void removeTextKey(const std::string& key) {
        const std::string path = engine::FileUtils::getInstance().getAssetRoot() + "/languages/language-en.xml";
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        in.close();
        const std::string before = text.str();
        const std::string after = std::regex_replace(before, std::regex("[^\n]*name=\"" + key + "\"[^\n]*\n"), "");
        ASSERT_NE(before, after) << key;
        std::ofstream(path, std::ios::trunc) << after;
    }

    // Plays one run of the level with the bot; its result line, or empty when it did not finish.
    std::string playRun(int level) {
        std::string result;
        engine::RefPtr<DrivingBot> bot(
            DrivingBot::create(level, DrivingBot::Upgrades::Max, [&](const std::string& line) { result = line; }));
        bot->start();
        for (int frame = 0; frame < 20000 && !bot->isStopped(); ++frame) frames(1);
        bot->stop();
        frames(60);  // the game-over screen comes up and pays
        return result;
    }
};

TEST_P(MissingPiecesTest, IsReportedAndTheGamePlaysOn) {
    const MissingCase& c = GetParam();
    // OpenAL reads its choice of output once per process, so a case that picks one runs in a
    // child of its own.
    pid_t child = -1;
    if (!c.audioDriver.empty()) {
        std::fflush(nullptr);
        child = ::fork();
        ASSERT_GE(child, 0);
        if (child > 0) {
            int status = 0;
            ::waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the case failed in its process: " << status;
            return;
        }
        setenv("ALSOFT_DRIVERS", c.audioDriver.c_str(), 1);
    }
    useAssetsWithout(c.removedFiles);
    if (!c.removedTextKey.empty()) removeTextKey(c.removedTextKey);
    // As the host runs here: no Java side, no audio device unless asked for, no GPU.
    EXPECT_EQ(JniHelper::getJavaVM(), nullptr);
    launch(nullptr, c.audioDriver.empty());
    frames(120);
    const std::string result = playRun(c.level);
    EXPECT_NE(result, "") << "the run did not come to an end";
    EXPECT_GE(countLogged(c.reported), 1) << "nothing said \"" << c.reported << "\"";
    // Said once, not once a frame.
    EXPECT_LE(countLogged(c.reported), 3) << c.reported;
    if (child == 0) {
        TearDown();
        std::fflush(nullptr);
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, MissingPiecesTest,
    ::testing::Values(
        MissingCase{"no audio device", {}, "", 1, "no such output", "no audio device: the game runs silent"},
        MissingCase{"the pause button's picture", {"ui/pause.png"}, "", 1, "", "ui/pause.png"},
        MissingCase{"a text of the game-over screen", {}, "coinscollected", 1, "", "coinscollected"},
        MissingCase{"the engine sound", {"ogg/acceleratestart.ogg"}, "", 1, "null", "acceleratestart.ogg"},
        MissingCase{"a level file", {"Rallox2_arizona_level_05.plhs"}, "", 5, "", "Rallox2_arizona_level_05"}),
    [](const ::testing::TestParamInfo<MissingCase>& info) {
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        return name;
    });

}  // namespace
