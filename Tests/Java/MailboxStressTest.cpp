// Four threads call the natives 10,000 times each while the main thread runs frames: every call
// arrives, once, in order per thread. Java threads on the real VM; native threads stand in for
// them where the VM cannot run (the ThreadSanitizer run).
#include <atomic>
#include <thread>

#include "HTMLHelper.h"
#include "JavaNativeExports.h"
#include "JavaTestModules.h"
#include "JavaTestSupport.h"
#include "moga/VexaMoga.h"

using namespace javatest;

namespace {

constexpr int kThreads = 4;
constexpr int kPerThread = 10000;

class MailboxStressTest : public BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        moga = VexaMoga::getInstance();
        for (int t = 0; t < kThreads; ++t) moga->enableMultiDevice(100 + t);
        if (vmHost().isRunning()) setRecorderKeepOnlyLast(true);
        HTMLHelper* pages = HTMLHelper::getInstance();
        firstId = 0;
        for (int i = 0; i < kThreads * kPerThread; ++i) {
            const int id = pages->getHtmlPage("file:///stress", [this](bool ok, int id) {
                ++delivered[id];
                if (ok) ++succeeded;
            });
            if (i == 0) firstId = id;
        }
        delivered.assign(static_cast<size_t>(firstId + kThreads * kPerThread), 0);
    }
    void TearDown() override {
        delete moga;
        BridgeTest::TearDown();
    }

    // Runs frames until done() and then one more, which takes what was posted last.
    template <class Done>
    void framesUntil(Done done) {
        while (!done()) frames(1);
        frames(1);
    }

    void expectEverythingArrived(bool pagesHaveText) {
        HTMLHelper* pages = HTMLHelper::getInstance();
        long missing = 0, twice = 0, wrong = 0;
        for (int id = firstId; id < firstId + kThreads * kPerThread; ++id) {
            const int n = delivered[static_cast<size_t>(id)];
            if (n == 0) ++missing;
            if (n > 1) ++twice;
            const bool even = (id - firstId) % 2 == 0;
            const std::string want = even && pagesHaveText ? "page " + std::to_string(id) : "";
            if (pages->getContent(id) != want) ++wrong;
        }
        EXPECT_EQ(missing, 0);
        EXPECT_EQ(twice, 0);
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(succeeded, kThreads * kPerThread / 2);
        EXPECT_EQ(ads.watched, kThreads * kPerThread);
        // The last stick value of each thread wins: its calls arrive in the order made.
        for (int t = 0; t < kThreads; ++t) {
            EXPECT_FLOAT_EQ(moga->getAxisVEXAX(100 + t), static_cast<float>(t));
            EXPECT_FLOAT_EQ(moga->getAxisVEXAY(100 + t), static_cast<float>(kPerThread - 1));
        }
    }

    RecordingAds ads;
    VexaMoga* moga = nullptr;
    int firstId = 0;
    std::vector<int> delivered;
    int succeeded = 0;
};

TEST_F(MailboxStressTest, JavaThreadsLoseNothingWhileTheMainThreadRunsFrames) {
    NEED_VM();
    callVoid("com/vexaworks/test/StressCallers", "start", "(III)V", kThreads, kPerThread, firstId);
    framesUntil([] { return callBoolean("com/vexaworks/test/StressCallers", "isDone", "()Z") == JNI_TRUE; });
    expectEverythingArrived(true);
}

TEST_F(MailboxStressTest, NativeThreadsLoseNothingWhileTheMainThreadRunsFrames) {
    // No Java strings here, so no VM is needed: a page arrives as null text, which is empty.
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    const int first = firstId;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, first, &finished] {
            for (int i = 0; i < kPerThread; ++i) {
                const int id = first + t * kPerThread + i;
                if (i % 2 == 0)
                    Java_com_vexaworks_common_Common_htmlPageReceived(nullptr, nullptr, nullptr, id);
                else
                    Java_com_vexaworks_common_Common_failedToGetHtmlPage(nullptr, nullptr, id);
                Java_com_vexaworks_common_AdModule_rewardedAdWatchedSuccessfully(nullptr, nullptr);
                Java_com_vexaworks_gamecontroller_VexaGameController_setJoystickValueNATIVE(
                    nullptr, nullptr, static_cast<float>(t), static_cast<float>(i), 100 + t);
            }
            finished.fetch_add(1);
        });
    }
    framesUntil([&] { return finished.load() == kThreads; });
    for (std::thread& th : threads) th.join();
    expectEverythingArrived(false);
}

}  // namespace
