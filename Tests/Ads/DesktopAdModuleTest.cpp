// The desktop Java side's advertising classes: a rewarded video is always there, covers the game
// for two seconds and is then watched, so the whole reward path runs; house ads answer none.
#include <chrono>

#include "AdsTestSupport.h"
#include "GameAdsListener.h"
#include "KeyValueStore.h"
#include "PlayerData.h"
#include "RewardDialog.h"
#include "ads/AdInterface.h"
#include "vexaadsorig/VexaAds.h"

using namespace adstest;

namespace {

// Plays the desktop Java advertising classes against the native singletons, with the test itself
// turning the frames. A call into Java starts the work, and its result comes back to the game
// while framesUntil runs, so each test waits for a visible effect before it checks the rest. The
// screen notes, the note balance and the full-screen flag then show how far the path has come.
class DesktopAdModuleTest : public AdsTest {
protected:
    jclass adModule() { return desktopClass("com.vexaworks.common.AdModule"); }
};

TEST_F(DesktopAdModuleTest, ARewardedVideoPausesTheGameAndIsWatchedAfterTwoSeconds) {
    NEED_VM();
    GameAdsListener::getInstance();
    const int notesBefore = PlayerData::getInstance()->getNotes();
    ASSERT_EQ(callBooleanOn(adModule(), "isRewardedAdAvailable", "()Z"), JNI_TRUE);
    EXPECT_EQ(callIntOn(adModule(), "getBannerSizeType", "()I"), 0);

    const auto started = std::chrono::steady_clock::now();
    callVoidOn(adModule(), "playRewardedAd", "()V");
    // The first note can only come from the menu, the one NoteScreen here, so a non-empty list
    // means that the game was sent to the background.
    ASSERT_TRUE(framesUntil([&] { return !notes.empty(); })) << "the video never covered the game";
    EXPECT_EQ(notes, std::vector<std::string>{"menu:background"});
    EXPECT_TRUE(AdInterface::getInstanceOrNull()->isFullScreenAdOnScreen());
    // One video at a time.
    EXPECT_EQ(callBooleanOn(adModule(), "isRewardedAdAvailable", "()Z"), JNI_FALSE);

    ASSERT_TRUE(framesUntil([&] { return !screensOfType<RewardDialog>().empty(); })) << "the video was never watched";
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The clock starts before the Java call, so frame time and waiting can only lengthen the
    // measured span: the lower bound holds on a slow machine, and no upper bound is tested.
    EXPECT_GE(seconds, 2.0);
    EXPECT_EQ(PlayerData::getInstance()->getNotes(), notesBefore + 1);
    EXPECT_EQ(notes, (std::vector<std::string>{"menu:background", "menu:foreground"}));
    EXPECT_FALSE(AdInterface::getInstanceOrNull()->isFullScreenAdOnScreen());
    EXPECT_EQ(callBooleanOn(adModule(), "isRewardedAdAvailable", "()Z"), JNI_TRUE);
}

TEST_F(DesktopAdModuleTest, TheFirstHouseAdSystemAnswersThatThereIsNoAd) {
    NEED_VM();
    engine::KeyValueStore::shared()->setInteger(VexaAds::CURRENT_AD_ID_KEY, 7);
    VexaAds* ads = VexaAds::getInstance(true);
    JString current("7");
    callVoidOn(desktopClass("com.vexaworks.common.VexaAdsOriginal"), "refreshOwnAdState", "(Ljava/lang/String;)V",
               current.get());
    // The default of -1 keeps a missing key from passing for the stored 0 that ends the wait.
    ASSERT_TRUE(
        framesUntil([&] { return engine::KeyValueStore::shared()->getInteger(VexaAds::CURRENT_AD_ID_KEY, -1) == 0; }));
    EXPECT_FALSE(ads->hasCurrentAd());
    EXPECT_TRUE(reports.empty());
}

}  // namespace
