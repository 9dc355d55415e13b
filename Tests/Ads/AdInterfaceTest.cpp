// The advertising interface against recording Java stand-ins: the switch, the calls it passes
// on, polling and listeners, and what a full-screen ad does to the game.
#include <functional>

#include "AdsTestSupport.h"
#include "ads/AdInterface.h"
#include "audio/Audio.h"

using namespace adstest;

namespace {

// Writes each callback down as one line of text, so a test can compare both the order and the
// arguments. AdType is written as its number.
class RecordingListener : public AdsCallbackInterface {
public:
    std::vector<std::string> heard;
    void adReceivedSuccessfully(AdType type) override { heard.push_back("received " + std::to_string(type)); }
    void failedToReceiveAd(AdType type, const std::string& reason) override {
        heard.push_back("failed " + std::to_string(type) + " '" + reason + "'");
    }
    void rewardedAdWatchedSuccessfully() override { heard.push_back("watched"); }
    void rewardedAdWatchFailed(int code) override { heard.push_back("watchFailed " + std::to_string(code)); }
};

class AdInterfaceTest : public AdsTest {
protected:
    // The first call creates the interface, so some tests make it as a bare statement before a
    // notification comes in from Java.
    AdInterface* ads() { return AdInterface::getAdInterface(); }
};

// One call on the interface and the lines the Java recorder should hold after it.
struct Request {
    const char* name;
    std::function<void(AdInterface*)> call;
    std::vector<std::string> recorded;  // with ads enabled
};

// Requests that obey the ads switch. The same table serves the test with ads off, where none may
// reach Java, and the one with ads on, where each must leave exactly its recorded lines.
const std::vector<Request>& gatedRequests() {
    static const std::vector<Request> requests = {
        {"full screen", [](AdInterface* a) { a->showFullScreenAd(true); }, {"showFullScreenAd|true"}},
        {"full screen, flag off", [](AdInterface* a) { a->showFullScreenAd(false); }, {"showFullScreenAd|false"}},
        {"cancel", [](AdInterface* a) { a->cancelFullScreenAd(); }, {"cancelFullScreenAd"}},
        {"banner", [](AdInterface* a) { a->showBannerAd(5, 2, 7); }, {"showBannerAd|5|2|7"}},
        {"game banner", [](AdInterface* a) { a->showGameBannerAd_LeftBottom(); }, {"showBannerAd|-1|1|0"}},
        {"banner size", [](AdInterface* a) { a->getBannerSizeType(); }, {"getBannerSizeType"}},
    };
    return requests;
}

TEST_F(AdInterfaceTest, IsCreatedOnFirstUseWithAdsEnabled) {
    // Has to come first, since the next line creates the instance.
    EXPECT_FALSE(AdInterface::isInstanceCreated());
    AdInterface* created = AdInterface::getAdInterface();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(AdInterface::getInstance(), created);
    EXPECT_EQ(AdInterface::getInstanceOrNull(), created);
    EXPECT_TRUE(created->isAdsEnabled());
    EXPECT_TRUE(created->currentlyShowingAds());
    EXPECT_EQ(created->getCallbackInterface(), nullptr);
}

// Zero comes from the switch itself: the recorder stays empty even after the size is asked for.
TEST_F(AdInterfaceTest, SwitchedOffAdsDoNothingAndTheBannerSizeIsZero) {
    NEED_VM();
    ads()->setWhetherToShowAds(false);
    EXPECT_FALSE(ads()->isAdsEnabled());
    for (const Request& r : gatedRequests()) r.call(ads());
    EXPECT_EQ(ads()->getBannerSizeType(), 0);
    EXPECT_TRUE(takeRecorded().empty());
}

TEST_F(AdInterfaceTest, SwitchedOnRequestsReachTheJavaSide) {
    NEED_VM();
    ads()->setAdsEnabled(true);
    for (const Request& r : gatedRequests()) {
        r.call(ads());
        // Taking the lines also empties the recorder, so each request is compared by itself.
        EXPECT_EQ(takeRecorded(), r.recorded) << r.name;
    }
    // A changed answer shows that the size is passed through from Java and is no constant.
    setAnswer("bannerSizeType", "4");
    EXPECT_EQ(ads()->getBannerSizeType(), 4);
    EXPECT_EQ(ads()->getCountryCodeOrEmptyIfNotReceived(), "fi");
    EXPECT_EQ(takeRecorded(), (std::vector<std::string>{"getBannerSizeType", "getCountryCodeOrEmptyIfNotReceived"}));
    // A banner must be able to go whatever the switch says.
    for (bool enabled : {true, false}) {
        ads()->setAdsEnabled(enabled);
        ads()->hideBannerAd();
        EXPECT_EQ(takeRecorded(), std::vector<std::string>{"hideBannerAd"}) << enabled;
    }
}

// staticPause unbinds the Java class. Three sizes tell the cases apart: 0 when ads are off, 1 when
// the class is unbound, and 2 from the recorder by default.
TEST_F(AdInterfaceTest, AnUnboundClassSkipsEveryCallAndAnswersBannerSizeOne) {
    NEED_VM();
    ASSERT_FALSE(ads()->isPausedByStaticPause());
    AdInterface::staticPause();
    EXPECT_TRUE(ads()->isPausedByStaticPause());
    EXPECT_EQ(ads()->getBannerSizeType(), 1);
    EXPECT_FALSE(ads()->isRewardedAdAvailable());
    ads()->showFullScreenAd(true);
    ads()->playRewardedAd();
    EXPECT_EQ(ads()->getCountryCodeOrEmptyIfNotReceived(), "");
    EXPECT_TRUE(takeRecorded().empty());
    // The binding must come back on the same interface object.
    AdInterface::staticResume();
    EXPECT_EQ(ads()->getBannerSizeType(), 2);
}

// The switch is off here, yet all three calls are recorded, so rewarded ads do not pass through
// it.
TEST_F(AdInterfaceTest, RewardedVideosAreOfferedWhateverTheSwitch) {
    NEED_VM();
    ads()->setWhetherToShowAds(false);
    EXPECT_TRUE(ads()->isRewardedAdAvailable());
    ads()->playRewardedAd();
    setAnswer("rewardedAvailable", "false");
    EXPECT_FALSE(ads()->isRewardedAdAvailable());
    EXPECT_EQ(takeRecorded(),
              (std::vector<std::string>{"isRewardedAdAvailable", "playRewardedAd", "isRewardedAdAvailable"}));
}

TEST_F(AdInterfaceTest, EverySecondResumeAndEveryEndedRoundAskForAFullScreenAd) {
    NEED_VM();
    // Three resumes give two requests, which fits asking on the first and the third.
    for (int i = 0; i < 3; ++i) ads()->gameResumed();
    EXPECT_EQ(takeRecorded(), (std::vector<std::string>{"showFullScreenAd|false", "showFullScreenAd|false"}));
    ads()->gameOver_increaseRoundsEnded();
    ads()->gameOver_increaseRoundsEnded();
    EXPECT_EQ(ads()->getRoundsEnded(), 2);
    EXPECT_TRUE(logged("AdInterface : rounds ended, currently 2"));
    EXPECT_EQ(takeRecorded(), (std::vector<std::string>{"showFullScreenAd|false", "showFullScreenAd|false"}));
}

// Results from Java wait for the next frame before polling can see them. With false a poll only
// looks; with true it also takes the result, so the next poll finds nothing.
TEST_F(AdInterfaceTest, WithoutAListenerRewardedResultsWaitToBePolled) {
    NEED_VM();
    ads();
    javaRewardedWatched();
    javaRewardedFailed(-7);
    int code = 0;
    EXPECT_FALSE(ads()->isRewardedAdWatchedSuccessfully(false));
    EXPECT_FALSE(ads()->isRewardedAdFailedToShow(code, false));
    frames(1);
    EXPECT_TRUE(ads()->isRewardedAdWatchedSuccessfully(false));
    EXPECT_TRUE(ads()->isRewardedAdWatchedSuccessfully(true));
    EXPECT_FALSE(ads()->isRewardedAdWatchedSuccessfully(true));
    EXPECT_TRUE(ads()->isRewardedAdFailedToShow(code, true));
    EXPECT_EQ(code, -7);
    code = 0;
    EXPECT_FALSE(ads()->isRewardedAdFailedToShow(code, true));
    EXPECT_EQ(code, -7);  // the last failure's code stays readable
    EXPECT_TRUE(reports.empty());
}

// With a listener set, results go to it and polls find nothing. Each of the two polls adds one
// report, hence the vector of two equal messages.
TEST_F(AdInterfaceTest, AListenerHearsEveryNotificationAndPollingIsReported) {
    NEED_VM();
    RecordingListener listener;
    ads()->setCallbackInterface(&listener);
    callVoid("com/vexaworks/adstest/Callers", "adReceived", "(I)V", 2);
    {
        JString reason("no fill");
        callVoid("com/vexaworks/adstest/Callers", "adFailed", "(ILjava/lang/String;)V", 1, reason.get());
    }
    // A null reason from Java reaches the listener as an empty string.
    callVoid("com/vexaworks/adstest/Callers", "adFailed", "(ILjava/lang/String;)V", 0, nullptr);
    javaRewardedWatched();
    javaRewardedFailed(5);
    frames(1);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"received 2", "failed 1 'no fill'", "failed 0 ''", "watched",
                                                        "watchFailed 5"}));
    int code = 0;
    EXPECT_FALSE(ads()->isRewardedAdWatchedSuccessfully(true));
    EXPECT_FALSE(ads()->isRewardedAdFailedToShow(code, true));
    EXPECT_EQ(reports,
              std::vector<std::string>(2, "TRYING TO ASK REWARDED AD VALUE MANUALLY, BUT A LISTENER ALREADY EXISTS!"));
    // The listener is a local variable, so it is taken off before it goes out of scope.
    ads()->setCallbackInterface(nullptr);
}

TEST_F(AdInterfaceTest, AFullScreenAdPausesTheScreensAndTheAudioUntilItCloses) {
    NEED_VM();
    Audio::getAudio();
    // Audio is brought to the foreground first, so the pause seen later is the ad's doing.
    Audio::enterForeground();
    auto* dialog = new NoteScreen("dialog", &notes);
    menu->addChildScreen(dialog);
    ads();
    javaAdDisplayed();
    javaAdDisplayed();  // told twice, paused once
    // One frame handles both notifications, and the parent screen is told before its child.
    frames(1);
    EXPECT_EQ(notes, (std::vector<std::string>{"menu:background", "dialog:background"}));
    EXPECT_TRUE(Audio::isPaused());
    EXPECT_TRUE(ads()->isFullScreenAdOnScreen());
    // The Java-side services stay bound under the ad.
    EXPECT_FALSE(ads()->isPausedByStaticPause());
    // Emptied so that only the return to the foreground is compared below.
    notes.clear();
    javaAdClosed();
    javaAdClosed();
    frames(1);
    EXPECT_EQ(notes, (std::vector<std::string>{"menu:foreground", "dialog:foreground"}));
    EXPECT_FALSE(Audio::isPaused());
    EXPECT_FALSE(ads()->isFullScreenAdOnScreen());
}

// A close without a display must not send the screens a foreground call that no background call
// came before.
TEST_F(AdInterfaceTest, AClosedAdThatWasNeverDisplayedChangesNothing) {
    NEED_VM();
    Audio::getAudio();
    Audio::enterForeground();
    ads();
    javaAdClosed();
    frames(1);
    EXPECT_TRUE(notes.empty());
    EXPECT_FALSE(Audio::isPaused());
}

}  // namespace
