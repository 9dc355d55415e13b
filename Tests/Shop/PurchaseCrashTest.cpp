// A purchase changes a level and a balance. A child process buys and sells on a real SQLite store
// file in a loop and is killed (SIGKILL) at random points; after each kill the store must hold a
// state the loop can reach with whole transactions only: both values changed, or neither.
//
// The loop walks fixed cycles whose states are all told apart by their balance, so a torn
// purchase (level without payment, or payment without level) can never look like a valid state:
//   coins: suspension/tires (1,1) -buy S 120-> (2,1) -buy T 150-> (2,2) -sell S +60-> (1,2)
//          -sell T +75-> (1,1), 135 coins a round;
//   notes: engine stage 2 -buy 25-> 3 -sell +12-> 2, 13 notes a round.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "KeyValueStore.h"
#include "Log.h"
#include "PlayerData.h"
#include "ShopPrices.h"

namespace {

constexpr int kStartCoins = 50'000'000;
constexpr int kStartNotes = 5'000'000;
constexpr int kCoinRound = 135;
constexpr int kNoteRound = 13;
constexpr int kKills = 100;

struct Stored {
    int suspension = 0, tires = 0, engineStage = 0, coins = 0, notes = 0;
};

Stored readStore() {
    PlayerData* pd = PlayerData::getInstance();
    return {pd->getShopProperty(CHARGER2, SUSPENSION), pd->getShopProperty(CHARGER2, TIRES),
            pd->getShopProperty(CHARGER2, ENGINE), pd->getCoins(), pd->getNotes()};
}

// How many transactions of the coin cycle lead to the state, or -1 when no sequence of whole
// transactions does.
long coinSteps(const Stored& s) {
    struct Phase {
        int suspension, tires, spent;
    };
    const Phase phases[] = {{1, 1, 0}, {2, 1, 120}, {2, 2, 270}, {1, 2, 210}};
    const long spent = static_cast<long>(kStartCoins) - s.coins;
    for (int p = 0; p < 4; ++p) {
        if (s.suspension != phases[p].suspension || s.tires != phases[p].tires) continue;
        const long rest = spent - phases[p].spent;
        if (rest < 0 || rest % kCoinRound != 0) return -1;
        return rest / kCoinRound * 4 + p;
    }
    return -1;
}

long noteSteps(const Stored& s) {
    const long spent = static_cast<long>(kStartNotes) - s.notes;
    const long rest = s.engineStage == 2 ? spent : s.engineStage == 3 ? spent - 25 : -1;
    if (rest < 0 || rest % kNoteRound != 0) return -1;
    return rest / kNoteRound * 2 + (s.engineStage == 3 ? 1 : 0);
}

void useStore(const std::string& path) {
    PlayerData::destroyInstanceHAX();
    engine::KeyValueStore::setShared(path.empty() ? nullptr : engine::openSqliteStore(path));
}

// The child: never returns. It writes one byte when the store is open and one after each round of
// a coin and a note transaction. Exit code 0 when the loop ran out, 3 on a state it cannot
// continue from.
[[noreturn]] void buyAndSellUntilKilled(const std::string& path, int progressFd) {
    engine::setLogSink([](engine::LogPriority, const std::string&) {});
    useStore(path);
    const char tick = 'r';
    if (write(progressFd, &tick, 1) != 1) _exit(4);
    for (int i = 0; i < 1'000'000; ++i) {
        const Stored s = readStore();
        ShopResult coin = ShopResult::NotForSale;
        if (s.suspension == 1 && s.tires == 1)
            coin = buyShopItem(CHARGER2, SUSPENSION);
        else if (s.suspension == 2 && s.tires == 1)
            coin = buyShopItem(CHARGER2, TIRES);
        else if (s.suspension == 2 && s.tires == 2)
            coin = sellShopItem(CHARGER2, SUSPENSION);
        else if (s.suspension == 1 && s.tires == 2)
            coin = sellShopItem(CHARGER2, TIRES);
        const ShopResult note = s.engineStage == 2 ? buyShopItem(CHARGER2, ENGINE) : sellShopItem(CHARGER2, ENGINE);
        if (coin != ShopResult::Done || note != ShopResult::Done) _exit(3);
        if (write(progressFd, &tick, 1) != 1) _exit(4);
    }
    _exit(0);
}

class PurchaseCrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::path(::testing::TempDir()) / ("shop-crash-" + std::to_string(getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        path = (dir / "store.sqlite3").string();
    }
    void TearDown() override {
        useStore("");
        std::filesystem::remove_all(dir);
    }

    std::filesystem::path dir;
    std::string path;
};

TEST_F(PurchaseCrashTest, AKilledPurchaseLeavesTheLevelAndTheBalanceInStep) {
    useStore(path);
    PlayerData* pd = PlayerData::getInstance();
    pd->setProperty(PD::COINS, kStartCoins, true);
    pd->setProperty(PD::NOTES, kStartNotes, true);
    pd->setShopProperty(CHARGER2, ENGINE, 2, true);
    useStore("");

    // The kill comes after a few whole rounds and then somewhere inside the next ones.
    std::mt19937 random(20240611u);
    std::uniform_int_distribution<int> roundsFirst(0, 3);
    std::uniform_int_distribution<int> delayUs(0, 6000);
    long lastCoinSteps = 0, lastNoteSteps = 0, roundsSeen = 0;
    int killedMidLoop = 0;
    for (int round = 0; round < kKills; ++round) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            buyAndSellUntilKilled(path, pipeFds[1]);
        }
        close(pipeFds[1]);
        char tick = 0;
        const bool started = read(pipeFds[0], &tick, 1) == 1;
        const int rounds = roundsFirst(random);
        for (int i = 0; i < rounds && started; ++i)
            if (read(pipeFds[0], &tick, 1) == 1) ++roundsSeen;
        usleep(static_cast<useconds_t>(delayUs(random)));
        kill(child, SIGKILL);
        close(pipeFds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(started) << "the child never opened the store";
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            ++killedMidLoop;
        else
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "the child stopped on a bad state, status " << status;

        useStore(path);
        const Stored s = readStore();
        useStore("");
        const long coins = coinSteps(s), notes = noteSteps(s);
        ASSERT_GE(coins, 0) << "after kill " << round << ": suspension " << s.suspension << ", tires " << s.tires
                            << ", coins " << s.coins << " do not agree";
        ASSERT_GE(notes, 0) << "after kill " << round << ": engine " << s.engineStage << ", notes " << s.notes
                            << " do not agree";
        // What was committed stays committed.
        EXPECT_GE(coins, lastCoinSteps);
        EXPECT_GE(notes, lastNoteSteps);
        lastCoinSteps = coins;
        lastNoteSteps = notes;
    }
    EXPECT_EQ(killedMidLoop, kKills);
    // Every round the parent saw finished is in the store: a coin and a note step each.
    EXPECT_GE(lastCoinSteps, roundsSeen);
    EXPECT_GE(lastNoteSteps, roundsSeen);
    EXPECT_GT(roundsSeen, kKills);
}

}  // namespace
