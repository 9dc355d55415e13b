// The walkthrough script through the real host: a failed first run, the game-over menu button,
// the map's grid, a swipe to page 2 and back, and level 1.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

TEST(MapWalkthrough, TheGameOverMenuLeadsThroughTheGridToLevelOnesShop) {
    char dir[] = "/tmp/rallox2-map-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string cmd = std::string(RALLOX2_BINARY_DIR) +
                            "/rallox2 --headless --no-render --mute --no-java --seed 1 --frames 1170 --data-dir " +
                            dir + " --script " + RALLOX2_SOURCE_DIR + "/Tests/Map/map_walkthrough.script 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    const int status = pclose(p);
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(WIFEXITED(status)) << out;
    EXPECT_EQ(WEXITSTATUS(status), 0) << out;

    // Level 1 was pressed on page 1 after the swipes, and only then.
    const char* kShop = "Shop: the garage opens for level 1";
    const size_t shop = out.find(kShop);
    ASSERT_NE(shop, std::string::npos) << out;
    EXPECT_EQ(out.find(kShop, shop + 1), std::string::npos) << out;
    EXPECT_NE(out.find(std::string("[1152]: ") + kShop), std::string::npos) << out;
    EXPECT_EQ(out.find("LevelLockedDialog"), std::string::npos) << out;
}

}  // namespace
