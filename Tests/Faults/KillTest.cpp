// Durability under SIGKILL: the game plays in a child process (the bot drives every level in
// turn, buys between runs, the game-over screen pays) and is killed at random moments, half of
// them while the game-over screen is up. The child's store reports every write and every flush
// that returned true over a pipe. After each kill the store must open as it is (no repair, no
// move aside) and every key must hold the value of its last flush, or one written after it. The
// next child plays on from that store, as a restart does.
//
// RALLOX2_KILLS sets the number of kills (CI runs a few; scripts/soak --kills runs 200).
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "DrivingBot.h"
#include "FaultsSupport.h"
#include "GameUI.h"
#include "ShopItem.h"
#include "SqliteKeyValueStore.h"

namespace {

enum class Kind : char { Integer = 'i', Bool = 'b', Float = 'f', String = 's' };

std::string hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

std::string floatText(float v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%a", static_cast<double>(v));
    return buf;
}

// Forwards to the real store and tells the parent what happened: "w <kind> <hex key> <value>"
// before each write, "d <hex key>" before each removal, "f" after each flush or commit that
// returned true, "g" when the game-over screen comes up.
class ReportingStore final : public engine::KeyValueStore {
public:
    ReportingStore(std::unique_ptr<engine::KeyValueStore> inner, int fd) : mInner(std::move(inner)), mFd(fd) {}

    int getInteger(const std::string& k, int d) override { return mInner->getInteger(k, d); }
    bool getBool(const std::string& k, bool d) override { return mInner->getBool(k, d); }
    float getFloat(const std::string& k, float d) override { return mInner->getFloat(k, d); }
    std::string getString(const std::string& k, const std::string& d) override { return mInner->getString(k, d); }
    bool hasKey(const std::string& k) override { return mInner->hasKey(k); }

    void setInteger(const std::string& k, int v) override {
        tell("w i " + hex(k) + " " + std::to_string(v));
        mInner->setInteger(k, v);
    }
    void setBool(const std::string& k, bool v) override {
        tell("w b " + hex(k) + " " + (v ? "1" : "0"));
        mInner->setBool(k, v);
    }
    void setFloat(const std::string& k, float v) override {
        tell("w f " + hex(k) + " " + floatText(v));
        mInner->setFloat(k, v);
    }
    void setString(const std::string& k, const std::string& v) override {
        tell("w s " + hex(k) + " " + hex(v) + ".");
        mInner->setString(k, v);
    }
    void removeKey(const std::string& k) override {
        tell("d " + hex(k));
        mInner->removeKey(k);
    }
    bool flush() override {
        const bool ok = mInner->flush();
        if (ok) tell("f");
        return ok;
    }
    bool beginTransaction() override { return mInner->beginTransaction(); }
    bool commitTransaction() override {
        const bool ok = mInner->commitTransaction();
        if (ok) tell("f");
        return ok;
    }
    void rollbackTransaction() override { mInner->rollbackTransaction(); }

    void tell(const std::string& line) {
        const std::string out = line + "\n";
        // A pipe write of this size is atomic, and it is done before the call returns.
        if (::write(mFd, out.data(), out.size()) < 0) _exit(3);
    }

private:
    std::unique_ptr<engine::KeyValueStore> mInner;
    int mFd;
};

// What a key may hold after a kill: its value at the last flush (none: absent), or any value
// written after that flush.
struct Expectation {
    bool hadFlush = false;
    std::string flushed;  // "<kind> <value>", or "-" for removed / never flushed
    std::vector<std::string> pending;
};

class KillTest : public faultstest::GameProcess {
protected:
    // The child: plays until it is killed. Never returns.
    [[noreturn]] void playUntilKilled(int fd, unsigned seed) {
        auto* reporting = new ReportingStore(engine::openSqliteStore(storePath()), fd);
        launch(std::unique_ptr<engine::KeyValueStore>(reporting));
        std::mt19937 random(seed);
        frames(30);
        engine::RefPtr<DrivingBot> bot(DrivingBot::create(0, DrivingBot::Upgrades::Stored, nullptr));
        bot->start();
        bool overShown = false;
        for (long frame = 0; frame < 2000000; ++frame) {
            frames(1);
            GameUI* ui = GameUI::getInstance();
            const bool over = ui && ui->isGameOverScreenShown();
            if (over && !overShown) {
                reporting->tell("g");
                // Buying while the rewards are counted in: the next level of one upgrade, paid from the balance.
                PlayerData* pd = PlayerData::getInstance();
                const ShopItem items[] = {ENGINE, TIRES, SUSPENSION, STRENGTH, NITRO};
                const ShopItem item = items[random() % 5];
                const CarType car = pd->getSelectedCarForRun();
                const int level = pd->getShopProperty(car, item);
                if (level < 3 && pd->getCoins() >= 100) {
                    pd->modifyCoins(-100, true);
                    pd->setShopProperty(car, item, level + 1, true);
                }
            }
            overShown = over;
        }
        _exit(4);
    }

    // Reads whatever the child has written so far into the expectations.
    void absorb(const std::string& text, std::map<std::string, Expectation>& keys, std::vector<std::string>& written,
                int& flushes, int& overs) {
        mCarry += text;
        size_t start = 0;
        for (size_t nl; (nl = mCarry.find('\n', start)) != std::string::npos; start = nl + 1) {
            std::istringstream line(mCarry.substr(start, nl - start));
            std::string op;
            line >> op;
            if (op == "w" || op == "d") {
                std::string kind, key, value;
                if (op == "w")
                    line >> kind >> key >> value;
                else
                    line >> key;
                const std::string v = op == "w" ? kind + " " + value : "-";
                keys[key].pending.push_back(v);
                written.push_back(key);
            } else if (op == "f") {
                ++flushes;
                for (const std::string& key : written) {
                    Expectation& e = keys[key];
                    e.hadFlush = true;
                    e.flushed = e.pending.back();
                    e.pending.clear();
                }
                written.clear();
            } else if (op == "g") {
                ++overs;
            }
        }
        mCarry.erase(0, start);
    }

    // What the store holds for a key, in the child's notation for its kind.
    static std::string stored(engine::KeyValueStore& store, const std::string& hexKey, char kind) {
        std::string key;
        for (size_t i = 0; i + 1 < hexKey.size(); i += 2) key.push_back(static_cast<char>(std::stoi(hexKey.substr(i, 2), nullptr, 16)));
        if (!store.hasKey(key)) return "-";
        switch (kind) {
            case 'i': return std::string("i ") + std::to_string(store.getInteger(key, INT32_MIN));
            case 'b': return std::string("b ") + (store.getBool(key, false) ? "1" : "0");
            case 'f': return "f " + floatText(store.getFloat(key, -12345.f));
            default: return "s " + hex(store.getString(key, "\x01missing")) + ".";
        }
    }

    std::string mCarry;
};

TEST_F(KillTest, EveryFlushedValueSurvivesSigkillAtRandomMomentsOfPlay) {
    const char* killsText = std::getenv("RALLOX2_KILLS");
    const int kills = killsText ? std::atoi(killsText) : 6;
    std::mt19937 random(killsText ? 2024u : 7u);
    std::map<std::string, Expectation> keys;
    int totalFlushes = 0, killedOnGameOver = 0, checkedKeys = 0;

    for (int k = 0; k < kills; ++k) {
        SCOPED_TRACE("kill " + std::to_string(k + 1));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        std::fflush(nullptr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            playUntilKilled(fds[1], random());
        }
        ::close(fds[1]);
        ::fcntl(fds[0], F_SETFL, O_NONBLOCK);

        // Half the kills wait for the game-over screen and land while it pays.
        const bool onGameOver = random() % 2 == 0;
        const auto delay = std::chrono::milliseconds(onGameOver ? random() % 1200 : 300 + random() % 4000);
        std::vector<std::string> written;
        int flushes = 0, overs = 0;
        auto since = std::chrono::steady_clock::now();
        const auto deadline = since + std::chrono::seconds(120);
        bool waitingForOver = onGameOver;
        while (std::chrono::steady_clock::now() < deadline) {
            char buf[4096];
            const ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n > 0) {
                const int oversBefore = overs;
                absorb(std::string(buf, static_cast<size_t>(n)), keys, written, flushes, overs);
                if (waitingForOver && overs > oversBefore) {
                    waitingForOver = false;
                    since = std::chrono::steady_clock::now();
                }
                continue;
            }
            if (n == 0) break;  // the child ended by itself
            if (!waitingForOver && std::chrono::steady_clock::now() - since >= delay) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Whatever reached the pipe before the kill counts.
        for (char buf[4096];;) {
            const ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            absorb(std::string(buf, static_cast<size_t>(n)), keys, written, flushes, overs);
        }
        ::close(fds[0]);
        mCarry.clear();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended by itself: " << status;
        totalFlushes += flushes;
        if (onGameOver && overs > 0) ++killedOnGameOver;

        engine::SqliteKeyValueStore::OpenFailure failure;
        std::unique_ptr<engine::SqliteKeyValueStore> store = engine::SqliteKeyValueStore::open(storePath(), failure);
        ASSERT_NE(store, nullptr) << "the store does not open after the kill: " << failure.reason;
        for (auto& [key, e] : keys) {
            std::vector<std::string> allowed = e.pending;
            allowed.push_back(e.hadFlush ? e.flushed : "-");
            const char kind = allowed.front() == "-" ? (allowed.back() == "-" ? 'i' : allowed.back()[0]) : allowed.front()[0];
            const std::string now = stored(*store, key, kind);
            EXPECT_NE(std::find(allowed.begin(), allowed.end(), now), allowed.end())
                << "key " << key << " holds \"" << now << "\", flushed \"" << (e.hadFlush ? e.flushed : "none") << "\"";
            // What the store holds now is where the next child starts.
            e.hadFlush = true;
            e.flushed = now;
            e.pending.clear();
            ++checkedKeys;
        }
    }
    std::printf("kills: %d, flushes reported %d, %d kills on the game-over screen, %d key checks\n", kills, totalFlushes,
                killedOnGameOver, checkedKeys);
    EXPECT_GT(totalFlushes, 0);
}

}  // namespace
