// The game's listener: a watched video pays one note and shows one reward dialog per frame; the
// dialog's look and how it closes.
#include "AdsTestSupport.h"
#include "Director.h"
#include "GameAdsListener.h"
#include "PlayerData.h"
#include "RewardDialog.h"
#include "Sprite.h"
#include "ads/AdInterface.h"
#include "localization/Localization.h"
#include "ui/VexaButton.h"

using namespace adstest;

namespace {

// Follows a reward from the Java callback through the listener's queue to the stored note balance
// and the dialog on the screen chain. A callback by itself changes nothing that can be seen; each
// frame takes one reward from the queue, pays it and opens its dialog. The tests therefore
// alternate callbacks with counted frames and compare the balance with the one noted in SetUp. The
// later tests cover closing, where the screen that offered the video may go together with the
// dialog.
class RewardedVideoTest : public AdsTest {
protected:
    void SetUp() override {
        // The base comes first: it sets up the scene that the listener attaches itself to and
        // clears the singletons, so the listener fetched next belongs to this test.
        AdsTest::SetUp();
        listener = GameAdsListener::getInstance();
        notesBefore = PlayerData::getInstance()->getNotes();
    }
    // Asks for the PlayerData instance on each call, so it stays usable after a test has destroyed
    // the earlier one.
    int notesPaid() { return PlayerData::getInstance()->getNotes() - notesBefore; }

    GameAdsListener* listener = nullptr;
    int notesBefore = 0;
};

TEST_F(RewardedVideoTest, TheListenerIsRegisteredAndScheduled) {
    EXPECT_EQ(AdInterface::getInstanceOrNull()->getCallbackInterface(), listener);
    EXPECT_EQ(listener->getParent(), scene);
    EXPECT_EQ(GameAdsListener::getInstance(), listener);
}

TEST_F(RewardedVideoTest, AWatchedVideoAddsOneNoteAndOneDialog) {
    NEED_VM();
    javaRewardedWatched();
    // Still zero, because the callback came from a Java thread and is delivered with the next
    // frame.
    EXPECT_EQ(notesPaid(), 0);
    frames(1);
    EXPECT_EQ(notesPaid(), 1);
    ASSERT_EQ(screensOfType<RewardDialog>().size(), 1u);
    EXPECT_EQ(screensOfType<RewardDialog>()[0]->getAmount(), 1);
    // Further frames must not pay again: the reward has left the queue with the first one.
    frames(5);
    EXPECT_EQ(notesPaid(), 1);
    EXPECT_EQ(screensOfType<RewardDialog>().size(), 1u);
    // The payment is written through at once.
    PlayerData::destroyInstanceHAX();
    // This reads a newly created PlayerData, so the note can only come from storage.
    EXPECT_EQ(notesPaid(), 1);
}

TEST_F(RewardedVideoTest, TwoVideosShowTwoDialogsOnConsecutiveFrames) {
    NEED_VM();
    javaRewardedWatched();
    javaRewardedWatched();
    frames(1);
    EXPECT_EQ(screensOfType<RewardDialog>().size(), 1u);
    // Both rewards have been delivered by now, but one frame handles just one of them: 1 note
    // after the first frame, 2 after the second.
    EXPECT_EQ(notesPaid(), 1);
    frames(1);
    std::vector<RewardDialog*> dialogs = screensOfType<RewardDialog>();
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(notesPaid(), 2);
    // The second dialog opens on top of the first, so the chain holds them in the order of
    // payment.
    EXPECT_EQ(dialogs[1]->getParentScreen(), dialogs[0]);
    EXPECT_TRUE(listener->getRewardQueue().empty());
}

TEST_F(RewardedVideoTest, AFailedVideoPaysNothing) {
    NEED_VM();
    javaRewardedFailed(3);
    frames(2);
    EXPECT_EQ(notesPaid(), 0);
    EXPECT_TRUE(screensOfType<RewardDialog>().empty());
}

TEST_F(RewardedVideoTest, TheDialogShowsTheNotesReceived) {
    // Calls the listener directly instead of through Java, so this test also runs without a VM.
    listener->rewardedAdWatchedSuccessfully();
    frames(1);
    ASSERT_EQ(screensOfType<RewardDialog>().size(), 1u);
    RewardDialog* dialog = screensOfType<RewardDialog>()[0];
    EXPECT_EQ(labelTexts(dialog->getContentLayer()),
              (std::vector<std::string>{Localization::getStr("notesreceived"), "1 *", Localization::getStr("ok")}));
    // The backdrop is a child of the dialog itself, not of its content layer, and is found by its
    // type. Z order -1 puts it behind the content.
    engine::Sprite* backdrop = nullptr;
    for (engine::Node* child : dialog->getChildren())
        if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) backdrop = sprite;
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->getZOrder(), -1);
    EXPECT_EQ(backdrop->getOpacity(), 150);
    EXPECT_EQ(backdrop->getColor(), engine::Color3B(50, 50, 50));
    VexaButton* ok = nullptr;
    for (engine::Node* child : dialog->getContentLayer()->getChildren())
        if (auto* button = dynamic_cast<VexaButton*>(child)) ok = button;
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->getIdentifier(), RewardDialog::OK_BUTTON_ID);
    ASSERT_NE(ok->getLabelFromBGnode(), nullptr);
    EXPECT_EQ(ok->getLabelFromBGnode()->getColor(), engine::Color3B(255, 255, 255));
}

// One way of closing the dialog. The chain before closing is menu, offer, dialog: if the offering
// screen was named, both upper screens go and 1 is left; otherwise only the dialog goes and 2 are
// left.
struct CloseCase {
    const char* name;
    bool offered;        // the dialog over the menu offered the video
    bool backKey;        // closed with the back key instead of "ok"
    size_t screensLeft;  // of the chain after closing
};

class RewardDialogCloseTest : public RewardedVideoTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(RewardDialogCloseTest, OkClosesTheDialogAndTheScreenThatOfferedTheVideo) {
    NEED_VM();
    const CloseCase& c = GetParam();
    auto* offering = new NoteScreen("offer", &notes);
    menu->addChildScreen(offering);
    ASSERT_TRUE(listener->offerRewardedVideo(c.offered ? offering : nullptr));
    EXPECT_EQ(takeRecorded(), (std::vector<std::string>{"isRewardedAdAvailable", "playRewardedAd"}));
    javaRewardedWatched();
    frames(1);
    ASSERT_EQ(screensOfType<RewardDialog>().size(), 1u);
    RewardDialog* dialog = screensOfType<RewardDialog>()[0];
    // The dialog goes on the childmost screen whether or not that screen was named as the offerer;
    // only closing tells the cases apart.
    EXPECT_EQ(dialog->getParentScreen(), offering);
    if (c.backKey)
        engine::Director::getInstance().handleBackKey();
    else
        dialog->vexaButtonPressed(RewardDialog::OK_BUTTON_ID);
    frames(1);
    EXPECT_TRUE(screensOfType<RewardDialog>().empty());
    EXPECT_EQ(chain().size(), c.screensLeft);
    EXPECT_EQ(chain()[0], menu);
}

INSTANTIATE_TEST_SUITE_P(Cases, RewardDialogCloseTest,
                         ::testing::Values(CloseCase{"Offered", true, false, 1},
                                           CloseCase{"OfferedBackKey", true, true, 1},
                                           CloseCase{"NotOffered", false, false, 2}),
                         [](const ::testing::TestParamInfo<CloseCase>& info) { return info.param.name; });

TEST_F(RewardedVideoTest, AnOfferWithoutAVideoPlaysNothing) {
    NEED_VM();
    // The answer must be set before the offer, since the listener asks Java during the call.
    setAnswer("rewardedAvailable", "false");
    EXPECT_FALSE(listener->offerRewardedVideo(menu));
    EXPECT_EQ(takeRecorded(), std::vector<std::string>{"isRewardedAdAvailable"});
}

TEST_F(RewardedVideoTest, TheDialogOnlyClosesTheOffererWhenItSitsOnIt) {
    NEED_VM();
    auto* offering = new NoteScreen("offer", &notes);
    menu->addChildScreen(offering);
    ASSERT_TRUE(listener->offerRewardedVideo(offering));
    // Another dialog opens over the offering screen before the video ends.
    auto* other = new NoteScreen("other", &notes);
    offering->addChildScreen(other);
    javaRewardedWatched();
    frames(1);
    ASSERT_EQ(screensOfType<RewardDialog>().size(), 1u);
    screensOfType<RewardDialog>()[0]->vexaButtonPressed(RewardDialog::OK_BUTTON_ID);
    frames(1);
    // The dialog sat on "other", not on the screen that offered the video, so closing it removes
    // nothing but itself. Without that check the offering screen would go and take the unrelated
    // one above it along.
    EXPECT_EQ(chain(), (std::vector<VexaScreenBase*>{menu, offering, other}));
}

}  // namespace
