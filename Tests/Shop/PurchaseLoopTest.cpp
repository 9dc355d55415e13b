// The purchase loop through the rallox2 binary, the way a player taps it: a first run, the garage
// from the pause menu, a suspension level bought and sold, notes exchanged, nitro fuel bought and
// the run started again. Played headless without drawing; the store file tells what happened.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "KeyValueStore.h"
#include "PlayerData.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class PurchaseLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/rallox2-shop-XXXXXX";
        const char* d = mkdtemp(tmpl);
        ASSERT_NE(d, nullptr);
        dir = d;
    }
    void TearDown() override {
        PlayerData::destroyInstanceHAX();
        engine::KeyValueStore::setShared(nullptr);
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
    std::string dir;
};

TEST_F(PurchaseLoopTest, BuyingSellingExchangingAndFuelEndInTheStoreAndTheNextRun) {
    // The script without its pictures: nothing is drawn here.
    std::istringstream lines(readFile(std::string(RALLOX2_SOURCE_DIR) + "/Tests/Shop/purchase-loop.txt"));
    std::ofstream script(dir + "/script.txt");
    int inputs = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("screenshot") != std::string::npos) continue;
        if (!line.empty() && line[0] != '#') ++inputs;
        script << line << '\n';
    }
    script.close();
    ASSERT_GT(inputs, 30);

    // The arguments are this file's own; nothing from outside goes into the command line.
    const std::string cmd = std::string(RALLOX2_BINARY_DIR) +
                            "/rallox2 --headless --no-render --no-java --mute --seed 1 --size 1280x720 --frames 1670 "
                            "--script " +
                            dir + "/script.txt --data-dir " + dir + " >" + dir + "/out.txt 2>" + dir + "/log.txt";
    const int status = system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(dir + "/log.txt");

    engine::KeyValueStore::setShared(engine::openSqliteStore(dir + "/store.sqlite3"));
    PlayerData::destroyInstanceHAX();
    PlayerData* pd = PlayerData::getInstance();
    EXPECT_EQ(pd->getProperty(PD::SHOP_VISITED), 1);
    EXPECT_EQ(pd->getShopProperty(CHARGER2, SUSPENSION), 1) << "bought and sold again";
    EXPECT_EQ(pd->getShopProperty(CHARGER2, NITRO), 3) << "two units on top of the first";
    EXPECT_EQ(pd->getShopProperty(CHARGER2, ENGINE), 1);
    EXPECT_EQ(pd->getNotes(), 5) << "5 of the 10 welcome notes exchanged";
    // 300 welcome coins and what the first drive collected: -120 + 60 + 500 - 2 x 20.
    EXPECT_GE(pd->getCoins(), 700);
    EXPECT_LT(pd->getCoins(), 800);
    // The last world built is the new run, not the garage.
    EXPECT_FALSE(engine::KeyValueStore::shared()->getBool("garageview", true));
}

}  // namespace
