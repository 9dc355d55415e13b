// The rate offer of the main menu: after 16 finished levels, once per run, until answered; and
// the house-ad dialog, which the menu asks for only when it did not offer the rating.
#include "Director.h"
#include "MenuTestSupport.h"
#include "RateThisGameDialog.h"
#include "vexaadsorig/VexaAdsDialog.h"

using namespace menutest;
using rewardstest::findButton;

namespace {

class RateOfferTest : public MenuFixture {
protected:
    void finishedLevels(int n) { pd()->setProperty(PD::LEVELS_COMPLETED, n, true); }
    static int answer() { return store()->getInteger(RateThisGameDialog::ANSWER_KEY, 0); }
    static RateThisGameDialog* rateDialogOver(MainMenu* menu) {
        return dynamic_cast<RateThisGameDialog*>(menu->getChildScreen());
    }

    // The house-ad module of this run with ad 7 current, as a server answer would leave it.
    static void houseAdSeven() {
        auto picture = std::make_shared<engine::Image>();
        picture->width = picture->height = 4;
        picture->rgba.assign(4 * 4 * 4, 200);
        VexaAds::getInstance(true)->adReceived(VexaAd{picture, "https://example.org/seven", 7});
    }
    static int houseAdShowings() { return store()->getInteger(VexaAds::getShownKey(7), 0); }
};

TEST_F(RateOfferTest, ItComesAfterMoreThanFifteenLevelsWhileUnanswered) {
    struct Case {
        int levels;
        int stored;
        bool offered;
    };
    for (const Case& c : {Case{0, 0, false}, Case{15, 0, false}, Case{16, 0, true}, Case{200, 0, true},
                          Case{16, RateThisGameDialog::ANSWERED_YES, false},
                          Case{16, RateThisGameDialog::ANSWERED_NO, false}, Case{16, 2, false}}) {
        SCOPED_TRACE(std::to_string(c.levels) + " levels, stored " + std::to_string(c.stored));
        newRun();
        finishedLevels(c.levels);
        store()->setInteger(RateThisGameDialog::ANSWER_KEY, c.stored);
        MainMenu* menu = showMenu();
        EXPECT_EQ(rateDialogOver(menu) != nullptr, c.offered);
        EXPECT_EQ(MainMenu::wasRateDialogCheckedThisRun(), c.levels > 15);
    }
}

TEST_F(RateOfferTest, TheBackKeyPutsItOffUntilTheNextRun) {
    finishedLevels(16);
    MainMenu* menu = showMenu();
    RateThisGameDialog* dialog = rateDialogOver(menu);
    ASSERT_NE(dialog, nullptr);
    engine::Director::getInstance().handleBackKey();
    frames(2);
    EXPECT_EQ(menu->getChildScreen(), nullptr);
    EXPECT_EQ(answer(), 0);
    // No exit dialog: the back key belonged to the rate dialog.
    EXPECT_EQ(scene->getTopmostVexaScreen(), menu);

    // Later menus of the same run do not offer it again.
    menu = showMenu();
    EXPECT_EQ(menu->getChildScreen(), nullptr);
    // The next run does.
    newRun();
    menu = showMenu();
    EXPECT_NE(rateDialogOver(menu), nullptr);
}

struct AnswerCase {
    const char* name;
    int buttonId;
    int stored;
    const char* report;  // what the bridge reports without a Java side, or null
};

class RateAnswerTest : public RateOfferTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(RateAnswerTest, AnAnswerIsStoredAndEndsTheOfferForGood) {
    const AnswerCase& c = GetParam();
    finishedLevels(16);
    MainMenu* menu = showMenu();
    RateThisGameDialog* dialog = rateDialogOver(menu);
    ASSERT_NE(dialog, nullptr);
    reports.clear();
    tapButton(findButton(dialog, c.buttonId));
    frames(2);
    EXPECT_EQ(menu->getChildScreen(), nullptr);
    EXPECT_EQ(answer(), c.stored);
    EXPECT_EQ(reports, c.report ? std::vector<std::string>{c.report} : std::vector<std::string>{});
    for (int run = 0; run < 3; ++run) {
        newRun();
        finishedLevels(17 + run);
        EXPECT_EQ(showMenu()->getChildScreen(), nullptr) << "run " << run;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RateAnswerTest,
    ::testing::Values(AnswerCase{"Yes", RateThisGameDialog::YES_BUTTON_ID, RateThisGameDialog::ANSWERED_YES,
                                 "Could not find openURL method from java."},
                      AnswerCase{"No", RateThisGameDialog::NO_BUTTON_ID, RateThisGameDialog::ANSWERED_NO, nullptr}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return info.param.name; });

TEST_F(RateOfferTest, TheHouseAdWaitsWhileTheRateOfferShows) {
    houseAdSeven();
    finishedLevels(16);
    MainMenu* menu = showMenu();
    ASSERT_NE(rateDialogOver(menu), nullptr);
    EXPECT_EQ(houseAdShowings(), 0);
    EXPECT_FALSE(VexaAds::getInstance(false)->wasShownThisProcess());
    engine::Director::getInstance().handleBackKey();
    frames(2);

    // The next menu of the run goes straight to the house-ad check.
    menu = showMenu();
    auto* houseAd = dynamic_cast<VexaAdsDialog*>(menu->getChildScreen());
    ASSERT_NE(houseAd, nullptr);
    EXPECT_EQ(houseAd->getAdId(), 7);
    EXPECT_EQ(houseAdShowings(), 1);
}

TEST_F(RateOfferTest, WithoutTheRateOfferTheFirstMenuShowsTheHouseAd) {
    for (int levels : {3, 16}) {
        SCOPED_TRACE(levels);
        newRun();
        houseAdSeven();
        finishedLevels(levels);
        store()->setInteger(RateThisGameDialog::ANSWER_KEY, levels > 15 ? RateThisGameDialog::ANSWERED_NO : 0);
        MainMenu* menu = showMenu();
        EXPECT_NE(dynamic_cast<VexaAdsDialog*>(menu->getChildScreen()), nullptr);
    }
}

}  // namespace
