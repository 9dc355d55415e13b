// The coin exchange: its three offers, one analytics event per exchange, and the rewarded video
// with its "not available" notice.
#include "Director.h"
#include "GameAdsListener.h"
#include "RewardDialog.h"
#include "ShopTestSupport.h"

using namespace shoptest;

namespace {

// Adds the ad listener's cleanup to the shop fixture, as the video test creates that singleton.
class GetMoreCoinsTest : public ShopFixture {
protected:
    // The listener goes first, while the base fixture is still standing, and no instance is
    // carried into the next test.
    void TearDown() override {
        GameAdsListener::destroyInstance_FOR_TESTS();
        ShopFixture::TearDown();
    }

    // Writes both balances before the dialog is opened over a fresh host screen, then runs two
    // frames so that it is in place when the test starts tapping.
    GetMoreCoins* open(int notes, int coins = 0) {
        pd()->setProperty(PD::NOTES, notes, true);
        pd()->setProperty(PD::COINS, coins, true);
        host = addHost();
        GetMoreCoins* dialog = GetMoreCoins::openOver(host);
        frames(2);
        return dialog;
    }

    // Set by open() and null before that. The close test uses it to recognise the screen below the
    // exchange.
    VexaScreenBase* host = nullptr;
};

// Ties the button text to what the offer pays: * marks notes and # marks coins, at 100 coins a
// note in each row. The ids are written as plain numbers, so renumbering the buttons fails here.
TEST_F(GetMoreCoinsTest, TheOffersReadAsTheyPay) {
    GetMoreCoins* dialog = open(0);
    struct Row {
        int id;
        const char* text;
        int notes, coins;
    };
    for (const Row& r :
         {Row{3, "5* -> 500#", 5, 500}, Row{4, "10* -> 1000#", 10, 1000}, Row{5, "50* -> 5000#", 50, 5000}}) {
        EXPECT_EQ(buttonText(findButton(dialog, r.id)), r.text);
        GetMoreCoins::Offer offer;
        // Asserted, because the offer is an output argument and its fields are read right after.
        ASSERT_TRUE(GetMoreCoins::getOffer(r.id, offer));
        EXPECT_EQ(offer.notes, r.notes);
        EXPECT_EQ(offer.coins, r.coins);
    }
    EXPECT_TRUE(showsText(dialog, "Get more coins"));
}

// The 20 coins at the start show that the exchange adds to the balance: 20 + 500 = 520. The second
// round of taps starts from 0 notes, so even the smallest offer must be refused, and without an
// event.
TEST_F(GetMoreCoinsTest, ExactlyFiveNotesExchangeOnceAndTheBiggerOffersDoNothing) {
    // The chosen level comes back in the event as T_2_L_7, so it is set before the exchange.
    pd()->setCurrentLevel(ARIZONA, 7, true);
    pd()->setProperty(PD::SELECTED_CAR, HOTROD, true);
    GetMoreCoins* dialog = open(5, 20);
    tapButton(findButton(dialog, GetMoreCoins::OFFER_5_BUTTON_ID));
    EXPECT_EQ(pd()->getNotes(), 0);
    EXPECT_EQ(pd()->getCoins(), 520);
    for (int id : {GetMoreCoins::OFFER_5_BUTTON_ID, GetMoreCoins::OFFER_10_BUTTON_ID, GetMoreCoins::OFFER_50_BUTTON_ID})
        tapButton(findButton(dialog, id));
    EXPECT_EQ(pd()->getNotes(), 0);
    EXPECT_EQ(pd()->getCoins(), 520);
    EXPECT_EQ(events(), (std::vector<AnalyticsEvent>{{"NotesToCoins_4", "T_2_L_7", "5", 0}}));
    // Written through: a fresh load sees the same balances.
    PlayerData::destroyInstanceHAX();
    EXPECT_EQ(pd()->getNotes(), 0);
    EXPECT_EQ(pd()->getCoins(), 520);
}

// 65 notes pay for 50, 10 and 5 exactly, which leaves nothing for the fourth tap. Four taps
// therefore give three events and 6500 coins.
TEST_F(GetMoreCoinsTest, EachExchangeSendsExactlyOneEvent) {
    GetMoreCoins* dialog = open(65);
    for (int id : {GetMoreCoins::OFFER_50_BUTTON_ID, GetMoreCoins::OFFER_10_BUTTON_ID, GetMoreCoins::OFFER_5_BUTTON_ID,
                   GetMoreCoins::OFFER_5_BUTTON_ID})
        tapButton(findButton(dialog, id));
    EXPECT_EQ(pd()->getNotes(), 0);
    EXPECT_EQ(pd()->getCoins(), 6500);
    ASSERT_EQ(events().size(), 3u);
    EXPECT_EQ(events()[0].label, "50");
    EXPECT_EQ(events()[1].label, "10");
    EXPECT_EQ(events()[2].label, "5");
}

TEST_F(GetMoreCoinsTest, TheCloseButtonClosesIt) {
    GetMoreCoins* dialog = open(0);
    tapButton(findButton(dialog, GetMoreCoins::CLOSE_BUTTON_ID));
    frames(2);
    // With the exchange gone, its host is the innermost screen again.
    EXPECT_EQ(scene->getChildmostScreen(), host);
}

TEST_F(GetMoreCoinsTest, WithoutAVideoTheNoticeSlidesInAndOutAgain) {
    GetMoreCoins* dialog = open(0);
    engine::Node* notice = dialog->getNoticePanel();
    ASSERT_NE(notice, nullptr);
    const float windowHeight = engine::Director::getInstance().getWinSize().height;
    // The notice's position is relative to its parent. World space makes it comparable with the
    // window, whose bottom edge is 0.
    auto noticeY = [&] { return notice->getParent()->convertToWorldSpace(notice->getPosition()).y; };
    const float home = noticeY();
    EXPECT_LT(home, 0.f) << "it waits below the window";

    tapButton(dialog->getVideoButton());
    EXPECT_EQ(ads->videosPlayed, 0);
    frames(90);  // 1.5 s: arrived and waiting
    EXPECT_NEAR(noticeY(), windowHeight * 0.5f, 2.f);
    // One more second, 2.5 s after the tap, and the notice must be back where it started.
    frames(60);
    EXPECT_NEAR(noticeY(), home, 0.5f);
    EXPECT_EQ(pd()->getNotes(), 0);
}

TEST_F(GetMoreCoinsTest, AnAvailableVideoPlaysAndItsNoteArrivesOverTheExchange) {
    // Set before the tap, which is when the choice between video and notice shows.
    ads->videoAvailable = true;
    GetMoreCoins* dialog = open(4);
    GameAdsListener* listener = GameAdsListener::getInstance();
    // The local position is enough here, since the notice is only expected not to move.
    const float home = dialog->getNoticePanel()->getPositionY();
    tapButton(dialog->getVideoButton());
    EXPECT_EQ(ads->videosPlayed, 1);
    frames(30);
    EXPECT_FLOAT_EQ(dialog->getNoticePanel()->getPositionY(), home) << "no notice";

    // The test reports the watched video itself; the tap has only raised the count of videos
    // played.
    listener->rewardedAdWatchedSuccessfully();
    frames(2);
    // 4 + 1 = 5 notes, just enough for the smallest offer at the end of the test.
    EXPECT_EQ(pd()->getNotes(), 5);
    auto* reward = childmost<RewardDialog>();
    ASSERT_NE(reward, nullptr);
    // The reward hangs below the exchange in the chain of screens, so closing it leads back there
    // and not to the host.
    EXPECT_EQ(reward->getParentScreen(), dialog);
    tapButton(findButton(reward, RewardDialog::OK_BUTTON_ID));
    frames(2);
    // The exchange stays open, and the new note buys coins at once.
    ASSERT_EQ(scene->getChildmostScreen(), dialog);
    tapButton(findButton(dialog, GetMoreCoins::OFFER_5_BUTTON_ID));
    EXPECT_EQ(pd()->getNotes(), 0);
    EXPECT_EQ(pd()->getCoins(), 500);
}

}  // namespace
