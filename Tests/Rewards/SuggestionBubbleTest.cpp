// The garage suggestion on failed runs: how often it comes, and what a touch does to it.
#include "GameOverScreen.h"
#include "RewardsTestSupport.h"
#include "Shop.h"

using namespace rewardstest;

namespace {

// Opens game-over screens on a plain host and checks when the garage suggestion appears and how it
// goes away. Each test calls open() with an ending, which closes the previous screen, builds new
// run statistics and adds a new screen as the host's child. The count of suggestions shown lives
// in PlayerData, so it carries over from one screen to the next within a test.
class SuggestionBubbleTest : public RewardsFixture {
protected:
    void SetUp() override {
        RewardsFixture::SetUp();
        // A skip in the base SetUp returns from that function only, so without this check
        // addHost() would run with no scene set up.
        if (IsSkipped()) return;
        host = addHost();
    }

    GameOverScreen* open(HowPlayerDied how) {
        // The old screen has to go first: it was given a bare pointer to the statistics that the
        // next line replaces and frees.
        closeCurrent();
        run = makeRun({how, 2, 10, 0, 0, 0, 0.5f});
        current = new GameOverScreen(run.get(), nullptr);
        host->addChildScreen(current);
        return current;
    }

    void closeCurrent() {
        if (!current) return;
        current->closeScreen();
        current = nullptr;
        frames(1);
    }

    uitest::JournalScreen* host = nullptr;
    GameOverScreen* current = nullptr;
    std::unique_ptr<SingleRunStats> run;
};

TEST_F(SuggestionBubbleTest, ItComesOnTheFirstFiveFailedRunsOnly) {
    for (int i = 1; i <= 7; ++i) {
        GameOverScreen* screen = open(FELL_TO_CLIFF);
        const bool expected = i <= 5;
        EXPECT_EQ(screen->getSuggestionBubble() != nullptr, expected) << "run " << i;
        EXPECT_EQ(screen->getTapToDismissLabel() != nullptr, expected) << "run " << i;
        // The count rises with each bubble shown and stays at 5 on runs 6 and 7.
        EXPECT_EQ(pd()->getProperty(PD::SUGGESTIONS_SHOWN), std::min(i, 5)) << "run " << i;
    }
}

TEST_F(SuggestionBubbleTest, FinishedRunsNeitherShowNorCountIt) {
    GameOverScreen* screen = open(FINISHED);
    EXPECT_EQ(screen->getSuggestionBubble(), nullptr);
    EXPECT_EQ(pd()->getProperty(PD::SUGGESTIONS_SHOWN), 0);
}

TEST_F(SuggestionBubbleTest, ItNeverComesAfterTheShopWasOpened) {
    pd()->setProperty(PD::SHOP_VISITED, 1, true);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(open(CAR_OUT)->getSuggestionBubble(), nullptr);
    EXPECT_EQ(pd()->getProperty(PD::SUGGESTIONS_SHOWN), 0);
}

TEST_F(SuggestionBubbleTest, ItGrowsInAfterItsDelay) {
    GameOverScreen* screen = open(TIRES_OUT);
    engine::Node* bubble = screen->getSuggestionBubble();
    ASSERT_NE(bubble, nullptr);
    const float tiny = bubble->getScaleY();
    frames(20);  // still waiting
    // Frame 20 falls within the delay and frame 50 after it. The starting scale must be above zero
    // for the factor of 50 below to mean anything.
    EXPECT_FLOAT_EQ(bubble->getScaleY(), tiny);
    frames(30);
    EXPECT_GT(bubble->getScaleY(), tiny * 50.f);
}

TEST_F(SuggestionBubbleTest, ATapOnTheBubbleHidesItAndOpensTheGarage) {
    GameOverScreen* screen = open(STUCK_ON_TRACK);
    ASSERT_NE(screen->getSuggestionBubbleSprite(), nullptr);
    frames(60);
    const int music = musicStarts(GameOverScreen::MENU_MUSIC);
    tapAt(centreOf(screen->getSuggestionBubbleSprite()));
    EXPECT_FALSE(screen->getSuggestionBubble()->isVisible());
    EXPECT_FALSE(screen->getTapToDismissLabel()->isVisible());
    // The garage button's action after a failed run: the menu music and the shop.
    EXPECT_EQ(musicStarts(GameOverScreen::MENU_MUSIC), music + 1);
    frames(1);
    EXPECT_NE(dynamic_cast<Shop*>(scene->getTopmostVexaScreen()), nullptr);
}

TEST_F(SuggestionBubbleTest, ATapAnywhereElseOnlyHidesIt) {
    GameOverScreen* screen = open(STUCK_ON_TRACK);
    frames(60);
    const engine::Size win = engine::Director::getInstance().getWinSize();
    tapAt({win.width * 0.95f, win.height * 0.6f});
    EXPECT_FALSE(screen->getSuggestionBubble()->isVisible());
    EXPECT_FALSE(screen->getTapToDismissLabel()->isVisible());
    EXPECT_EQ(musicStarts(GameOverScreen::MENU_MUSIC), 0);
    // The host still being topmost shows that this tap did not open the shop.
    EXPECT_EQ(scene->getTopmostVexaScreen(), host);
    // A later tap on where the bubble was does nothing more.
    tapAt(centreOf(screen->getSuggestionBubbleSprite()));
    frames(1);
    EXPECT_EQ(scene->getTopmostVexaScreen(), host);
}

}  // namespace
