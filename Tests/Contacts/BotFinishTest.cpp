// The host's bot drives level 1 with every upgrade at its maximum and must reach the finish now
// that hits cost health and boxes and wrecks break.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Support/ShellCommand.h"

namespace {

std::string runBot(const std::string& dataDir) {
    const std::string command = std::string(RALLOX2_BINARY_DIR) +
                                "/rallox2 --headless --no-render --autoplay 1 --upgrades max --mute --no-java --seed 1 "
                                "--data-dir '" + dataDir + "' 2>&1";
    return testsupport::runShellCommand(command).out;
}

TEST(BotFinishTest, LevelOneWithEveryUpgradeEndsFinished) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "rallox2_contacts_bot";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string out = runBot(dir.string());
    std::filesystem::remove_all(dir);
    const size_t line = out.find("result: level=1 ");
    ASSERT_NE(line, std::string::npos) << out.substr(out.size() > 2000 ? out.size() - 2000 : 0);
    const std::string result = out.substr(line, out.find('\n', line) - line);
    EXPECT_NE(result.find("reason=FINISHED"), std::string::npos) << result;
}

}  // namespace
