// The natives Java calls: registered under the exported names and signatures, and delivering
// what they get to the modules on the main thread.
#include <unistd.h>

#include "JavaNativeExports.h"
#include "JavaTestModules.h"
#include "JavaTestSupport.h"
#include "localization/Localization.h"
#include "moga/VexaMoga.h"
#include "vexaadsorig/VexaAdPicture.h"

using namespace javatest;

namespace {

// Java class whose static methods the tests call. Where its signature ends in Z, that flag picks
// the thread: JNI_TRUE has the native called from a Java thread, JNI_FALSE from the calling one.
constexpr const char* kCallers = "com/vexaworks/test/Callers";

class NativeExportsTest : public BridgeTest {};

TEST_F(NativeExportsTest, EveryClassHasItsNativesRegistered) {
    NEED_VM();
    // The registered count is compared with the list and the list with a literal, so a class
    // dropped from either one fails the test.
    EXPECT_EQ(vmHost().getRegisteredClassCount(), static_cast<int>(JavaNativeExports::classPaths().size()));
    EXPECT_EQ(JavaNativeExports::classPaths().size(), 5u);
}

TEST_F(NativeExportsTest, AdEventsFromAJavaThreadReachTheAdModuleNextFrame) {
    NEED_VM();
    // Has to exist before the events are delivered: its journal gets one line per event, and
    // without an ad module they would be dropped.
    RecordingAds ads;
    callVoid(kCallers, "adReceivedSuccessfully", "(IZ)V", 2, JNI_TRUE);
    {
        // The wrapper leaves scope before the frame runs, so the reason checked below has to
        // survive on the native side without it.
        JString reason("no fill");
        callVoid(kCallers, "adFailedToReceive", "(ILjava/lang/String;Z)V", 1, reason.get(), JNI_TRUE);
    }
    // A null reason is allowed and becomes empty text, which is why the expected entry "failed 3 "
    // ends in a space.
    callVoid(kCallers, "adFailedToReceive", "(ILjava/lang/String;Z)V", 3, nullptr, JNI_TRUE);
    callVoid(kCallers, "rewardedAdWatchedSuccessfully", "(Z)V", JNI_TRUE);
    callVoid(kCallers, "onRewardedAdFailedToShow", "(IZ)V", -5, JNI_TRUE);
    callVoid(kCallers, "onAdDisplayed", "(Z)V", JNI_TRUE);
    callVoid(kCallers, "onAdClosed", "(Z)V", JNI_TRUE);
    // The calls have returned, yet nothing was delivered: from a Java thread they are only posted,
    // and the next frame takes them.
    EXPECT_TRUE(ads.journal.empty());
    frames(1);
    // One frame takes the whole backlog, in the order the calls were made.
    EXPECT_EQ(ads.journal, (std::vector<std::string>{"received 2", "failed 1 no fill", "failed 3 ", "watched",
                                                     "watchFailed -5", "displayed", "closed"}));
    for (const char* line :
         {"adReceivedSuccessfully", "failedToReceiveAd", "rewardedAdWatchedSuccessfully", "onRewardedAdFailedToShow"})
        EXPECT_TRUE(logged(line)) << line;
}

TEST_F(NativeExportsTest, AdEventsOnTheMainThreadAreDeliveredAtOnce) {
    NEED_VM();
    RecordingAds ads;
    callVoid(kCallers, "rewardedAdWatchedSuccessfully", "(Z)V", JNI_FALSE);
    // No frame runs before this check. A call already on the main thread goes straight to the
    // module instead of waiting in the queue.
    EXPECT_EQ(ads.journal, std::vector<std::string>{"watched"});
}

TEST_F(NativeExportsTest, AdEventsWithoutAnAdModuleAreDropped) {
    NEED_VM();
    // The test means nothing if an earlier one left a module behind, so this stops it at once.
    ASSERT_FALSE(AdInterface::isInstanceCreated());
    callVoid(kCallers, "rewardedAdWatchedSuccessfully", "(Z)V", JNI_TRUE);
    frames(1);
    // The log line appears even though nobody receives the event, and the frame gets through
    // without a module.
    EXPECT_TRUE(logged("rewardedAdWatchedSuccessfully"));
}

TEST_F(NativeExportsTest, HouseAdsOfTheFirstSystemReachItsReceiverWithTheirBytes) {
    NEED_VM();
    std::vector<std::string> got;
    // The receiver holds a reference to the local vector, so it is taken out again below before
    // that vector goes out of scope.
    JavaNativeExports::setFirstHouseAdReceiver([&](int id, const std::string& url, const std::vector<uint8_t>& image) {
        got.push_back(std::to_string(id) + " " + url + " " + std::string(image.begin(), image.end()));
    });
    {
        JString url("market://details?id=com.example");
        JBytes png({'P', 'N', 'G', '!'});
        // Arguments are id, address, picture bytes and claimed byte count. Here the count matches
        // the array, so all four bytes arrive.
        callVoid(kCallers, "firstHouseAd", "(ILjava/lang/String;[BIZ)V", 7, url.get(), png.get(), 4, JNI_TRUE);
        // A count beyond the array is held to the array; a shorter one is taken as given.
        callVoid(kCallers, "firstHouseAd", "(ILjava/lang/String;[BIZ)V", 8, url.get(), png.get(), 1000, JNI_TRUE);
        // A claim of 2 against 4 bytes delivers "PN".
        callVoid(kCallers, "firstHouseAd", "(ILjava/lang/String;[BIZ)V", 9, url.get(), png.get(), 2, JNI_TRUE);
        // Without an array the claimed 4 bytes count for nothing: the ad still arrives, with an
        // empty picture.
        callVoid(kCallers, "firstHouseAd", "(ILjava/lang/String;[BIZ)V", 10, url.get(), nullptr, 4, JNI_TRUE);
        // A null address and a negative count both turn into empty values, leaving just the id and
        // two separators: "11  ".
        callVoid(kCallers, "firstHouseAd", "(ILjava/lang/String;[BIZ)V", 11, nullptr, png.get(), -3, JNI_TRUE);
    }
    // "No ad" reaches the same receiver as id 0 with empty address and picture, giving "0  ".
    callVoid(kCallers, "firstHouseAdNone", "(Z)V", JNI_TRUE);
    frames(1);
    JavaNativeExports::setFirstHouseAdReceiver(nullptr);
    EXPECT_EQ(got, (std::vector<std::string>{
                       "7 market://details?id=com.example PNG!", "8 market://details?id=com.example PNG!",
                       "9 market://details?id=com.example PN", "10 market://details?id=com.example ", "11  ", "0  "}));
    // Of the odd counts above, the log check covers the one that claims more than the array holds.
    EXPECT_TRUE(logged("VexaAdsOriginal: ad 8 claims 1000 bytes but has 4; kept those"));
}

TEST_F(NativeExportsTest, APictureOverTheDecodeLimitIsNotCopiedAndTheAdComesWithout) {
    NEED_VM();
    std::vector<size_t> sizes;
    JavaNativeExports::setFirstHouseAdReceiver(
        [&](int, const std::string&, const std::vector<uint8_t>& image) { sizes.push_back(image.size()); });
    {
        JString url("https://example.org/");
        // One array, a single byte over the limit, serves both calls; what differs between them is
        // the claimed count.
        JBytes huge(std::vector<uint8_t>(VexaAdPicture::MAX_BYTES + 1, 0));
        callVoid(kCallers, "firstHouseAd", "(ILjava/lang/String;[BIZ)V", 5, url.get(), huge.get(),
                 static_cast<jint>(VexaAdPicture::MAX_BYTES + 1), JNI_TRUE);
        // The limit itself still goes through.
        callVoid(kCallers, "firstHouseAd", "(ILjava/lang/String;[BIZ)V", 6, url.get(), huge.get(),
                 static_cast<jint>(VexaAdPicture::MAX_BYTES), JNI_TRUE);
    }
    frames(1);
    JavaNativeExports::setFirstHouseAdReceiver(nullptr);
    // The ad over the limit is still delivered, with 0 bytes. The second one passes although its
    // array is too long, because its count of exactly MAX_BYTES is what gets measured.
    EXPECT_EQ(sizes, (std::vector<size_t>{0, VexaAdPicture::MAX_BYTES}));
    EXPECT_TRUE(logged("house ad: a picture of 8388609 bytes is over the limit; ignored"));
}

TEST_F(NativeExportsTest, TheSecondHouseAdSystemGetsAdsShowsAndClears) {
    NEED_VM();
    RecordingAds2 ads2;
    {
        JString url("https://example.org/app");
        JBytes jpg({1, 2, 3});
        callVoid(kCallers, "secondHouseAd", "(ILjava/lang/String;[BIZ)V", 4, url.get(), jpg.get(), 3, JNI_TRUE);
    }
    // Show and clear are posted behind the ad itself, so the module knows ad 4 by the time it is
    // told to show it.
    callVoid(kCallers, "showAdWithId", "(IZ)V", 4, JNI_TRUE);
    callVoid(kCallers, "clearCurrentlyVisibleAdList", "(Z)V", JNI_TRUE);
    frames(1);
    // The trailing 3 in the first entry is the picture's size in bytes.
    EXPECT_EQ(ads2.journal, (std::vector<std::string>{"acquired 4 https://example.org/app 3", "show 4", "clear"}));
}

TEST_F(NativeExportsTest, WhetherAnAdIsDownloadedIsAnsweredByTheMainThread) {
    NEED_VM();
    RecordingAds2 ads2;
    ads2.downloaded = {4};
    // Asked on the main thread, the question is answered directly, with no frame in between.
    EXPECT_EQ(callInt(kCallers, "isAdWithIdAlreadyDownloaded", "(I)I", 4), 1);
    EXPECT_EQ(callInt(kCallers, "isAdWithIdAlreadyDownloaded", "(I)I", 5), 0);
    for (int id : {4, 5}) {
        // Starts the question on a Java thread and returns. Waiting for it here without running
        // frames would block both sides.
        callVoid(kCallers, "startDownloadedQuery", "(I)V", id);
        // -1 stands for "no answer yet", since real answers are 0 or 1.
        int answer = -1;
        // The Java thread waits for a frame of ours; keep them coming until it has its answer.
        for (int i = 0; i < 20000 && answer == -1; ++i) {
            frames(1);
            answer = callInt(kCallers, "queryAnswerOr", "(I)I", -1);
            // Half a millisecond per round over 20,000 rounds gives the Java thread at least ten
            // seconds before the test gives up.
            if (answer == -1) ::usleep(500);
        }
        EXPECT_EQ(answer, id == 4 ? 1 : 0) << id;
    }
}

TEST_F(NativeExportsTest, ControllerEventsReachTheControllerModule) {
    NEED_VM();
    VexaMoga* moga = VexaMoga::getInstance();
    // Device 3 gets its own record; device 9, used below, deliberately has none.
    moga->enableMultiDevice(3);
    // Key code 96 ends up as button A and 97 as button B.
    callVoid(kCallers, "keyDown", "(IIZ)V", 96, 3, JNI_TRUE);
    callVoid(kCallers, "keyDown", "(IIZ)V", 97, 9, JNI_TRUE);
    callVoid(kCallers, "joystick", "(FFIZ)V", 0.5, -0.25, 3, JNI_TRUE);
    frames(1);
    EXPECT_TRUE(moga->buttonA(false, 3));
    // The press from device 9 is found under -1, so an unknown device's keys are kept rather than
    // lost.
    EXPECT_TRUE(moga->buttonB(false, -1));  // device 9 has no record of its own
    EXPECT_FLOAT_EQ(moga->getAxisVEXAX(3), 0.5f);
    EXPECT_FLOAT_EQ(moga->getAxisVEXAY(3), -0.25f);
    callVoid(kCallers, "keyUp", "(IIZ)V", 96, 3, JNI_TRUE);
    frames(1);
    EXPECT_FALSE(moga->buttonA(false, 3));
    // Deleting the module also clears its instance, which the next assertion relies on.
    delete moga;
    ASSERT_FALSE(VexaMoga::hasInstance());
    // Without the module the events are dropped.
    callVoid(kCallers, "keyDown", "(IIZ)V", 96, 3, JNI_TRUE);
    frames(1);
    // Handling a late event must not bring the module back into being.
    EXPECT_FALSE(VexaMoga::hasInstance());
}

TEST_F(NativeExportsTest, GetStringAnswersTheLocalizedTextOrTheKey) {
    NEED_VM();
    JString key("exit");
    // The expected text comes from Localization itself, so the test holds whatever language is
    // loaded.
    EXPECT_EQ(callString(kCallers, "getString", "(Ljava/lang/String;)Ljava/lang/String;", key.get()),
              Localization::getStr("exit"));
    JString missing("no_such_key_here");
    EXPECT_EQ(callString(kCallers, "getString", "(Ljava/lang/String;)Ljava/lang/String;", missing.get()),
              "no_such_key_here");
}

}  // namespace
