// The walkthrough scripts through the real host: the map's grid reached from the game-over menu
// button of a failed first run and from the main menu of a second launch, a swipe to page 2 and
// back, and level 1, whose shop opens.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct HostRun {
    int exitCode = -1;
    std::string out;
};

// One headless process on the data directory, without drawing; the script is one of this
// directory's files, or none.
HostRun runHost(const std::string& dataDir, const std::string& script, int frameLimit) {
    std::string cmd = std::string(RALLOX2_BINARY_DIR) + "/rallox2 --headless --no-render --mute --no-java --seed 1" +
                      " --frames " + std::to_string(frameLimit) + " --data-dir " + dataDir;
    if (!script.empty()) cmd += std::string(" --script ") + RALLOX2_SOURCE_DIR + "/Tests/Map/" + script;
    HostRun r;
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    const int status = pclose(p);
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    return r;
}

// Level 1's shop opened once, on the frame given, and no unlock offer came up on the way.
void expectLevelOnesShopOnlyAt(const HostRun& r, long frame) {
    EXPECT_EQ(r.exitCode, 0) << r.out;
    const char* kShop = "Shop: the garage opens for level 1";
    const size_t shop = r.out.find(kShop);
    ASSERT_NE(shop, std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(kShop, shop + 1), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[" + std::to_string(frame) + "]: " + kShop), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("LevelLockedDialog"), std::string::npos) << r.out;
}

class MapWalkthrough : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(mkdtemp(mDir), nullptr); }
    void TearDown() override { std::filesystem::remove_all(mDir); }
    char mDir[32] = "/tmp/rallox2-map-XXXXXX";
};

TEST_F(MapWalkthrough, TheGameOverMenuLeadsThroughTheGridToLevelOnesShop) {
    // Level 1 is pressed on page 1 after the swipes, and only then.
    expectLevelOnesShopOnlyAt(runHost(mDir, "map_walkthrough.script", 1170), 1152);
}

TEST_F(MapWalkthrough, TheSecondLaunchsMainMenuLeadsThroughTheGridToLevelOnesShop) {
    // The first launch goes straight into a run; the second shows the main menu.
    ASSERT_EQ(runHost(mDir, "", 20).exitCode, 0);
    const HostRun second = runHost(mDir, "menu_to_grid.script", 520);
    EXPECT_NE(second.out.find("[2]: Closing VexaScreen"), std::string::npos) << second.out;
    expectLevelOnesShopOnlyAt(second, 472);
}

}  // namespace
