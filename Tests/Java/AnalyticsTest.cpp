// Analytics views and events through the Java binding, and the label buckets.
#include "GoogleAnalyticsInterface.h"
#include "JavaTestSupport.h"

using namespace javatest;

namespace {

// The analytics object is a singleton that lives on from test to test, so SetUp has to put its
// state back: views switched on, a known last view, an empty record.
class AnalyticsTest : public BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        analytics = GoogleAnalyticsInterface::getGoogleAnalyticsInterface();
        // Has to come before the sendView below: with views still disabled by an earlier test,
        // that call would not change the last view.
        analytics->setViewsDisabled(false);
        // A view no test sends, so "the last view" starts out as nothing a test uses.
        analytics->sendView("<start>");
        // Reading the record also empties it, which drops the "<start>" view. Without a running VM
        // there is no record to read.
        if (vmHost().isRunning()) takeRecorded();
    }
    GoogleAnalyticsInterface* analytics = nullptr;
};

// Needs no VM, as the object exists whether or not it could bind to Java. SetUp has already made
// the first use.
TEST_F(AnalyticsTest, TheSingletonIsCreatedOnFirstUseAndStays) {
    EXPECT_TRUE(GoogleAnalyticsInterface::hasInstance());
    EXPECT_EQ(GoogleAnalyticsInterface::getGoogleAnalyticsInterface(), analytics);
}

// true means "only if changed". Five calls give four records: the second repeats the first and is
// skipped, the third repeats it too but is sent because it does not ask. The last one is sent
// since Shop came between, so the comparison is with the latest view and not with all earlier
// ones.
TEST_F(AnalyticsTest, ViewsAreSentOnlyIfChangedWhenAsked) {
    NEED_VM();
    GoogleAnalyticsInterface::sendViewSTATIC("MainMenu", true);
    GoogleAnalyticsInterface::sendViewSTATIC("MainMenu", true);  // same name: nothing
    GoogleAnalyticsInterface::sendViewSTATIC("MainMenu", false);
    GoogleAnalyticsInterface::sendViewSTATIC("Shop", true);
    GoogleAnalyticsInterface::sendViewSTATIC("MainMenu", true);
    EXPECT_EQ(takeRecorded(),
              (std::vector<std::string>{"sendGoogleAnalyticsViewNew|MainMenu", "sendGoogleAnalyticsViewNew|MainMenu",
                                        "sendGoogleAnalyticsViewNew|Shop", "sendGoogleAnalyticsViewNew|MainMenu"}));
    EXPECT_EQ(analytics->getLastViewName(), "MainMenu");
}

// The switch stops both ways of sending, the static one and the direct one, even when the caller
// asks for the view in any case. A blocked view must not become the last view, or the next real
// one of that name would be lost.
TEST_F(AnalyticsTest, DisabledViewsSendNothingAndKeepTheLastView) {
    NEED_VM();
    GoogleAnalyticsInterface::sendViewSTATIC("Map", true);
    analytics->setViewsDisabled(true);
    EXPECT_TRUE(analytics->isViewsDisabled());
    GoogleAnalyticsInterface::sendViewSTATIC("Shop", false);
    analytics->sendView("Settings");
    EXPECT_EQ(analytics->getLastViewName(), "Map");
    analytics->setViewsDisabled(false);
    // "Map" is still the last view sent, so only-if-changed skips it.
    GoogleAnalyticsInterface::sendViewSTATIC("Map", true);
    EXPECT_EQ(takeRecorded(), std::vector<std::string>{"sendGoogleAnalyticsViewNew|Map"});
}

TEST_F(AnalyticsTest, EventsMetricsAndDimensionsPassThrough) {
    NEED_VM();
    // The car emoji takes four bytes in UTF-8, but JNI's own string format writes such characters
    // differently. It arrives whole just if the binding converts the text properly. The -7 shows
    // that the value is signed.
    GoogleAnalyticsInterface::sendEventSTATIC("shop", "buy", "Crème \xF0\x9F\x9A\x97", -7);
    analytics->setCustomMetric(3, 2147483647);
    analytics->setCustomDimension(2, "MOGA_N_");
    analytics->dispatchStoredEventsImmediately();
    analytics->sendTiming("load", 1500, "level", "01");  // accepted and dropped
    EXPECT_EQ(takeRecorded(), (std::vector<std::string>{
                                  "sendGoogleAnalyticsEventNew|shop|buy|Crème \xF0\x9F\x9A\x97|-7",
                                  "setCustomMetric|3|2147483647", "setCustomDimension|2|MOGA_N_", "dispatchMessages"}));
}

// Pausing lets go of the Java class, so a send finds no method: it is logged and dropped, not kept
// for later. After the resume the record holds the new event alone.
TEST_F(AnalyticsTest, WhilePausedNothingIsSentAndResumeRebinds) {
    NEED_VM();
    GoogleAnalyticsInterface::staticPause();
    GoogleAnalyticsInterface::sendViewSTATIC("Paused", false);
    GoogleAnalyticsInterface::sendEventSTATIC("c", "a", "l", 1);
    EXPECT_TRUE(takeRecorded().empty());
    EXPECT_TRUE(
        logged("BaseClassAndroid::GetStaticMethodID  FAIL! mRopeClass == NULL || mJNIEnv == NULL, name: "
               "sendGoogleAnalyticsEventNew"));
    GoogleAnalyticsInterface::staticResume();
    // The resume finds the class again by the path it was first bound with.
    EXPECT_TRUE(logged("BaseClassAndroid::initRopeClass INIT OK: com/vexaworks/common/VexaAnalytics"));
    GoogleAnalyticsInterface::sendEventSTATIC("c", "a", "l", 1);
    EXPECT_EQ(takeRecorded(), std::vector<std::string>{"sendGoogleAnalyticsEventNew|c|a|l|1"});
}

// The label functions are static and touch no Java, so this is a plain TEST without the fixture.
TEST(AnalyticsLabels, BucketsHaveInclusiveUpperBounds) {
    struct Case {
        int n;
        const char* gamesPlayed;
        const char* score;
    };
    // Both sides of every border are listed: 5 and 6, 10 and 11, up to 200 and 201. Negative
    // numbers fall into the first bucket in spite of its name, and the last one is open up to the
    // largest int. The score labels differ from the others by the word "score" after the number.
    const Case cases[] = {
        {-100, "1_between_0__5", "1_score_between_0__5"},
        {0, "1_between_0__5", "1_score_between_0__5"},
        {5, "1_between_0__5", "1_score_between_0__5"},
        {6, "2_between_6__10", "2_score_between_6__10"},
        {10, "2_between_6__10", "2_score_between_6__10"},
        {11, "3_between_11__15", "3_score_between_11__15"},
        {15, "3_between_11__15", "3_score_between_11__15"},
        {16, "4_between_16__30", "4_score_between_16__30"},
        {30, "4_between_16__30", "4_score_between_16__30"},
        {31, "5_between_31__50", "5_score_between_31__50"},
        {50, "5_between_31__50", "5_score_between_31__50"},
        {51, "6_between_51__100", "6_score_between_51__100"},
        {100, "6_between_51__100", "6_score_between_51__100"},
        {101, "7_between_101__200", "7_score_between_101__200"},
        {200, "7_between_101__200", "7_score_between_101__200"},
        {201, "8_between_201__inf", "8_score_between_201__inf"},
        {2147483647, "8_between_201__inf", "8_score_between_201__inf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(GoogleAnalyticsInterface::getLabelForGamesPlayed(c.n), c.gamesPlayed);
        EXPECT_EQ(GoogleAnalyticsInterface::getLabelForScore(c.n), c.score);
    }
}

}  // namespace
