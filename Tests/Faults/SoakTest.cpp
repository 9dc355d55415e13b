// The long soak: the whole game as the desktop host runs it (null renderer, a real SQLite store),
// the driving bot playing RALLOX2_SOAK_RUNS runs over random levels with random upgrades, and
// between and inside runs what a player does: pausing, going to the background and back, waiting
// on the game-over screen while it pays, retrying, and buying an upgrade with the coins won.
// scripts/soak builds this with the address and undefined-behaviour sanitizers and runs it; the
// test is skipped unless RALLOX2_SOAK_RUNS is set. It prints the resident memory of every run.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "Director.h"
#include "DrivingBot.h"
#include "Files.h"
#include "GameApplication.h"
#include "GameUI.h"
#include "KeyValueStore.h"
#include "Log.h"
#include "Platform.h"
#include "PlayerData.h"
#include "Renderer.h"
#include "ShopItem.h"
#include "ui/VexaScene.h"
#include "FaultsSupport.h"

namespace {

long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 6, "VmRSS:") == 0) return std::atol(line.c_str() + 6);
    return -1;
}

double mean(const std::vector<long>& v, size_t from, size_t to) {
    return static_cast<double>(std::accumulate(v.begin() + from, v.begin() + to, 0L)) / static_cast<double>(to - from);
}

struct Upgrade {
    ShopItem item;
    int top;
};
const Upgrade kUpgrades[] = {{ENGINE, 3},   {EXHAUST, 3}, {SUSPENSION, 10}, {TIRES, 10},
                             {STRENGTH, 10}, {NITRO, 10},  {FLIPS, 10},      {NITRO_SYSTEM, 1}};

// A stand-in price until the shop's tables land: dearer with each level.
int priceOf(int nextLevel) {
    return 150 * nextLevel;
}

class Soak : public faultstest::GameProcess {};

TEST_F(Soak, TheBotPlaysManyRunsWithoutGrowing) {
    const char* runsText = std::getenv("RALLOX2_SOAK_RUNS");
    if (!runsText) GTEST_SKIP() << "set RALLOX2_SOAK_RUNS (scripts/soak does)";
    const int runs = std::atoi(runsText);
    const char* seedText = std::getenv("RALLOX2_SOAK_SEED");
    std::mt19937 random(seedText ? static_cast<unsigned>(std::atoi(seedText)) : 1u);
    auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
    auto between = [&](int lo, int hi) { return lo + static_cast<int>(random() % static_cast<unsigned>(hi - lo + 1)); };

    launch();
    frames(120);  // loading screen, then the main menu (or the first run on a first launch)

    std::vector<long> rss;
    int finished = 0, bought = 0, pauses = 0, backgrounds = 0, retries = 0;
    int level = 1;
    for (int run = 0; run < runs; ++run) {
        PlayerData* pd = PlayerData::getInstance();
        const CarType car = pd->getSelectedCarForRun();
        if (!chance(25)) {
            level = between(1, 30);
        } else {
            ++retries;
        }
        if (chance(30)) {
            for (const Upgrade& u : kUpgrades) pd->setShopProperty(car, u.item, between(1, u.top), true);
        }
        // Buying through the player data: the next level of one upgrade, paid from the balance.
        const Upgrade& wanted = kUpgrades[random() % (sizeof kUpgrades / sizeof kUpgrades[0])];
        const int now = pd->getShopProperty(car, wanted.item);
        if (now < wanted.top && pd->getCoins() >= priceOf(now + 1)) {
            const int before = pd->getCoins();
            pd->modifyCoins(-priceOf(now + 1), true);
            pd->setShopProperty(car, wanted.item, now + 1, true);
            EXPECT_EQ(pd->getCoins(), before - priceOf(now + 1));
            ++bought;
        }

        std::string result;
        engine::RefPtr<DrivingBot> bot(
            DrivingBot::create(level, DrivingBot::Upgrades::Stored, [&](const std::string& line) { result = line; }));
        bot->start();
        const int pauseAt = chance(40) ? between(60, 900) : -1;
        const int backgroundAt = chance(30) ? between(60, 900) : -1;
        for (int frame = 0; !bot->isStopped() && frame < 20000; ++frame) {
            if (frame == pauseAt) {
                engine::Director::getInstance().handleBackKey();
                frames(between(1, 90));
                engine::Director::getInstance().handleBackKey();
                ++pauses;
            }
            if (frame == backgroundAt) {
                app().applicationDidEnterBackground();
                frames(between(0, 5));
                app().applicationWillEnterForeground();
                frames(between(1, 30));
                engine::Director::getInstance().handleBackKey();  // drive on from the pause menu
                ++backgrounds;
            }
            frames(1);
        }
        bot->stop();
        bot = nullptr;
        if (!result.empty()) ++finished;
        // The game-over screen counts the rewards in; sometimes the player waits for all of it.
        frames(between(1, 240));
        rss.push_back(residentKiB());
        std::printf("soak: run %d level %d rss %ld KiB %s\n", run + 1, level, rss.back(),
                    result.empty() ? "(no result)" : result.c_str());
        std::fflush(stdout);
        // The sanitizers' leak check runs once at exit; what the engine keeps per run must go.
        engine::AutoreleasePool::instance().drain();
    }

    std::printf("soak: %d runs, %d with a result, %d pauses, %d trips to the background, %d retries, %d upgrades bought\n",
                runs, finished, pauses, backgrounds, retries, bought);
    EXPECT_GT(finished, runs * 9 / 10);
    if (rss.size() >= 100) {
        const double first = mean(rss, 0, 50), last = mean(rss, rss.size() - 50, rss.size());
        std::printf("soak: resident memory, mean of the first 50 runs %.0f KiB, of the last 50 %.0f KiB (%+.1f %%)\n",
                    first, last, 100.0 * (last - first) / first);
        EXPECT_LE(last, first * 1.10);
    }
}

}  // namespace
