// What a finished or failed run pays and stores, the star show that follows, the analytics
// events, and leaving the screen before the show is over.
#include <algorithm>

#include "GameOverScreen.h"
#include "RewardsTestSupport.h"
#include "Shop.h"

using namespace rewardstest;

namespace {

// The word for three stars is rolled, so tests that open a real screen can only check that it is
// one of these; RatingWordTest pins down which roll gives which word.
const std::vector<std::string> kThreeStarWords = {"great", "excellent", "amazing", "outstanding"};

// Tests call open() with a made-up run, check the player data at once, then step frames() to watch
// the show. Splitting the checks this way separates what is stored on opening from what is merely
// animated.
class GameOverRewardsTest : public RewardsFixture {
protected:
    // Opens the screen for the run on the current level over a stand-in HUD.
    GameOverScreen* open(const RunSetup& setup, int level) {
        // The screen's constructor receives only the run, so the level has to be in the player
        // data before the screen is created.
        pd()->setCurrentLevel(ARIZONA, level, true);
        // The fixture owns the run and the screen gets a raw pointer. Another open() frees the
        // previous run, so tests get rid of the earlier screen first.
        mRun = makeRun(setup);
        // An existing host is reused. A test whose host has been destroyed must set mHost to
        // nullptr before calling open() again.
        if (!mHost) mHost = addHost();
        auto* screen = new GameOverScreen(mRun.get(), nullptr);
        mHost->addChildScreen(screen);
        return screen;
    }

    // Not owned: the scene destroys the host when another screen replaces it, and this pointer is
    // not cleared by that.
    uitest::JournalScreen* mHost = nullptr;
    std::unique_ptr<SingleRunStats> mRun;
};

TEST_F(GameOverRewardsTest, AnAllCoinsFinishOnATwoStarLevelStoresThreeStarsAndPaysNotes) {
    pd()->setLevelStars(ARIZONA, 5, 2, true);
    // Read before open(), because opening the screen already pays.
    const int coins = pd()->getCoins(), notes = pd()->getNotes();

    // The run collected 20 of 20 coins; the 1, 2 and 21 feed the wreck and flip bonuses checked
    // below.
    GameOverScreen* screen = open({FINISHED, 20, 20, 1, 2, 21}, 5);

    // Everything is stored before a single frame ran.
    EXPECT_EQ(pd()->getLevelStars(ARIZONA, 5), 3);
    EXPECT_EQ(pd()->getNotes(), notes + 4);
    EXPECT_EQ(screen->getNotesPaid(), 4);
    // The total is 44: the 20 collected, the 3 named by the wreck line and the 21 named by the
    // flip line.
    EXPECT_EQ(pd()->getCoins(), coins + 1 + 2 + 21 + 20);
    EXPECT_EQ(pd()->getProperty(PD::LEVELS_COMPLETED), 1);
    EXPECT_TRUE(pd()->getLevelUnlocked(ARIZONA, 6));
    EXPECT_NE(std::find(kThreeStarWords.begin(), kThreeStarWords.end(), screen->getRatingWord()),
              kThreeStarWords.end())
        << screen->getRatingWord();
    // Asserted rather than expected, since the next line indexes the list.
    ASSERT_EQ(screen->getRatingLabels().size(), 2u);
    EXPECT_EQ(screen->getRatingLabels()[0]->getString(), Localization::getStr(screen->getRatingWord()));
    ASSERT_NE(screen->getNotesLabel(), nullptr);
    EXPECT_EQ(screen->getNotesLabel()->getString(), "+4*");
    ASSERT_NE(screen->getCoinLine(), nullptr);
    EXPECT_EQ(screen->getCoinLine()->getString(), Localization::getStrReplaceInt("coinscollected", "%d", 20) + "/20#");

    // The show: three stars land, the plate drops in, the labels appear, and the sounds play.
    frames(180);
    ASSERT_EQ(screen->getStarSprites().size(), 3u);
    for (engine::Sprite* star : screen->getStarSprites()) EXPECT_EQ(star->getOpacity(), 255);
    EXPECT_NEAR(screen->getBonusPlate()->getPositionY(), screen->getBonusPlateFinalPosition().y, 0.5f);
    EXPECT_EQ(screen->getNotesLabel()->getOpacity(), 255);
    ASSERT_NE(screen->getWreckBonusLabel(), nullptr);
    EXPECT_EQ(screen->getWreckBonusLabel()->getString(), Localization::getStrReplaceInt("wreckbonus", "%d", 3));
    ASSERT_NE(screen->getFlipBonusLabel(), nullptr);
    EXPECT_EQ(screen->getFlipBonusLabel()->getString(), Localization::getStrReplaceInt("flipbonus", "%d", 21));
    // One splash for each star, and one cash register for the notes payment.
    EXPECT_EQ(effectsPlayed("star_splash2"), 3);
    EXPECT_EQ(effectsPlayed("cash_register"), 1);
    EXPECT_EQ(musicStarts(GameOverScreen::MENU_MUSIC), 1);
    // Nothing more was paid by the show.
    EXPECT_EQ(pd()->getNotes(), notes + 4);
    EXPECT_EQ(pd()->getCoins(), coins + 44);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(reports.empty()) << reports.front();
}

// The notes reward belongs to reaching three stars for the first time. Here three are already
// stored, so the label is not created at all and the cash register stays silent, yet the show
// still lands three stars.
TEST_F(GameOverRewardsTest, RepeatingAThreeStarLevelPaysNoNotesButStillRatesThreeStars) {
    pd()->setLevelStars(ARIZONA, 3, 3, true);
    const int notes = pd()->getNotes();
    GameOverScreen* screen = open({FINISHED, 10, 10}, 3);
    EXPECT_FALSE(screen->isNewThreeStarChance());
    EXPECT_EQ(pd()->getLevelStars(ARIZONA, 3), 3);
    EXPECT_EQ(screen->getNotesPaid(), 0);
    EXPECT_EQ(screen->getNotesLabel(), nullptr);
    EXPECT_NE(std::find(kThreeStarWords.begin(), kThreeStarWords.end(), screen->getRatingWord()),
              kThreeStarWords.end());
    frames(180);
    EXPECT_EQ(pd()->getNotes(), notes);
    EXPECT_EQ(effectsPlayed("cash_register"), 0);
    EXPECT_EQ(effectsPlayed("star_splash2"), 3);
}

// One row of the star table: what was stored, how the run went, and what must be stored, shown and
// paid afterwards. The stored value ends as the larger of the old stars and the run's.
struct StarCase {
    int stored;
    int coins;  // of 10
    // Stars earned by this run alone, which is what the show displays even when more are stored.
    int runStars;
    int storedAfter;
    int notes;
    const char* word;  // the 1- and 2-star words; empty for a 3-star run
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to describe the
// parameter instead of dumping its bytes.
void PrintTo(const StarCase& c, std::ostream* out) {
    *out << c.stored << " stored, " << c.coins << "/10 coins";
}

// WithParamInterface adds just the parameter access. TestWithParam would bring a second
// ::testing::Test base next to the one the fixture already has.
class StarBookkeepingTest : public GameOverRewardsTest, public ::testing::WithParamInterface<StarCase> {};

TEST_P(StarBookkeepingTest, StarsOnlyEverGoUpAndNotesComeWithTheFirstThreeStars) {
    const StarCase& c = GetParam();
    pd()->setLevelStars(ARIZONA, 8, c.stored, true);
    const int notes = pd()->getNotes();
    GameOverScreen* screen = open({FINISHED, c.coins, 10}, 8);
    EXPECT_EQ(pd()->getLevelStars(ARIZONA, 8), c.storedAfter);
    EXPECT_EQ(pd()->getNotes(), notes + c.notes);
    // Skipped for three-star rows, where the word is rolled.
    if (*c.word) {
        EXPECT_EQ(screen->getRatingWord(), c.word);
    }
    frames(120);
    // A row with 3 stored and 0 coins shows one star, not three: the show follows the run and not
    // the record.
    EXPECT_EQ(screen->getStarSprites().size(), static_cast<size_t>(c.runStars));
    EXPECT_EQ(effectsPlayed("star_splash2"), c.runStars);
}

// The rows bracket the thresholds for ten coins: 0 and 5 give one star, 6 gives two, 10 gives
// three. The four notes appear only in the rows that go from fewer than three stored stars to
// three.
INSTANTIATE_TEST_SUITE_P(Runs, StarBookkeepingTest,
                         ::testing::Values(StarCase{3, 0, 1, 3, 0, "nice"}, StarCase{3, 6, 2, 3, 0, "good"},
                                           StarCase{2, 5, 1, 2, 0, "nice"}, StarCase{0, 0, 1, 1, 0, "nice"},
                                           StarCase{1, 6, 2, 2, 0, "good"}, StarCase{1, 10, 3, 3, 4, ""},
                                           StarCase{0, 10, 3, 3, 4, ""}));

TEST(RatingWordTest, TheRollPicksOneOfFourWordsForThreeStars) {
    struct Row {
        int stars;
        float r;
        const char* word;
    };
    for (const Row& row : {Row{3, 0.f, "great"}, Row{3, 2.49f, "great"}, Row{3, 2.5f, "excellent"},
                           Row{3, 4.99f, "excellent"}, Row{3, 5.f, "amazing"}, Row{3, 7.5f, "outstanding"},
                           Row{3, 9.99f, "outstanding"}, Row{2, 0.f, "good"}, Row{2, 9.f, "good"},
                           Row{1, 1.f, "nice"}, Row{0, 1.f, "nice"}})
        EXPECT_STREQ(GameOverScreen::ratingWordKey(row.stars, row.r), row.word) << row.stars << " " << row.r;
}

// Level 30 is the last one, but finishing it still marks 31 as unlocked. The 6 of 10 coins give
// two stars.
TEST_F(GameOverRewardsTest, FinishingTheLastLevelUnlocksTheOneAfterIt) {
    open({FINISHED, 6, 10}, 30);
    EXPECT_TRUE(pd()->getLevelUnlocked(ARIZONA, 31));
    EXPECT_EQ(pd()->getLevelStars(ARIZONA, 30), 2);
}

TEST_F(GameOverRewardsTest, AFailedRunWithThreeBoxesShowsTheWreckLineAndPaysNothing) {
    // The boxes' 6 coins were paid while the run went on; the screen adds nothing.
    pd()->modifyCoins(6, true);
    const int coins = pd()->getCoins(), notes = pd()->getNotes();
    GameOverScreen* screen = open({CAR_OUT, 7, 10, 3, 1, 40, 0.4f}, 4);

    EXPECT_FALSE(screen->isFinishedRun());
    ASSERT_NE(screen->getWreckBonusLabel(), nullptr);
    EXPECT_EQ(screen->getWreckBonusLabel()->getString(), Localization::getStrReplaceInt("wreckbonus", "%d", 6));
    // The check above looks up the text the same way the screen's is expected to be built, so it
    // would also pass if the translation had no place for the number. This one makes sure the 6 is
    // really there.
    EXPECT_NE(screen->getWreckBonusLabel()->getString().find('6'), std::string::npos);
    ASSERT_NE(screen->getReasonLabel(), nullptr);
    EXPECT_EQ(screen->getReasonLabel()->getString(), Localization::getStr("carout"));
    EXPECT_EQ(screen->getTitleLabel()->getString(), Localization::getStr("failed") + " " +
                                                        Localization::getStr("arizona") + " " +
                                                        Localization::getStrReplaceInt("levelno", "%d", 4));
    // As long as the finished-run tests wait, so a show started by mistake would have had time to
    // make a sound or pay.
    frames(180);
    EXPECT_EQ(pd()->getCoins(), coins);
    EXPECT_EQ(pd()->getNotes(), notes);
    EXPECT_EQ(pd()->getLevelStars(ARIZONA, 4), 0);
    EXPECT_FALSE(pd()->getLevelUnlocked(ARIZONA, 5));
    EXPECT_EQ(pd()->getProperty(PD::LEVELS_COMPLETED), 0);
    EXPECT_TRUE(screen->getStarSprites().empty());
    EXPECT_TRUE(screen->getRatingWord().empty());
    EXPECT_EQ(effectsPlayed("star_splash2"), 0);
    EXPECT_EQ(musicStarts(GameOverScreen::MENU_MUSIC), 0);
}

// The box count is zero while the value after it is 2, so it takes a box for the line to appear.
TEST_F(GameOverRewardsTest, AFailedRunWithoutBoxesHasNoWreckLine) {
    GameOverScreen* screen = open({FELL_TO_CLIFF, 3, 10, 0, 2}, 2);
    EXPECT_EQ(screen->getWreckBonusLabel(), nullptr);
}

// Pairs a way of ending with the localization key of its text and the path of its picture, which
// is empty when there is none.
struct ReasonCase {
    HowPlayerDied how;
    const char* key;
    const char* picture;
};

// The number is printed too because two reasons share the key "felltocliff".
void PrintTo(const ReasonCase& c, std::ostream* out) {
    *out << c.key << " (" << static_cast<int>(c.how) << ")";
}

class FailReasonTest : public GameOverRewardsTest, public ::testing::WithParamInterface<ReasonCase> {};

TEST_P(FailReasonTest, TheReasonLineNamesHowTheRunEnded) {
    // Needs no screen: the picture is a static lookup by reason.
    EXPECT_STREQ(GameOverScreen::failReasonPicture(GetParam().how), GetParam().picture);
    GameOverScreen* screen = open({GetParam().how, 0, 10}, 2);
    ASSERT_NE(screen->getReasonLabel(), nullptr);
    EXPECT_EQ(screen->getReasonLabel()->getString(), Localization::getStr(GetParam().key));
}

// TIRES_OUT_UNUSED shows the cliff text but has no picture, unlike FELL_TO_CLIFF. STUCK_ON_TRACK
// has its own text and no picture either.
INSTANTIATE_TEST_SUITE_P(Reasons, FailReasonTest,
                         ::testing::Values(ReasonCase{TIRES_OUT, "tiresout", "ui/Tire_both.png"},
                                           ReasonCase{TIRES_OUT_UNUSED, "felltocliff", ""},
                                           ReasonCase{CAR_OUT, "carout", "shop/strength.png"},
                                           ReasonCase{FELL_TO_CLIFF, "felltocliff", "ui/cliffsign.png"},
                                           ReasonCase{STUCK_ON_TRACK, "stuckontrack", ""},
                                           ReasonCase{OUT_OF_TIME, "outoftimefail", "ui/stopwatch.png"}));

struct AnalyticsCase {
    RunSetup run;
    int level;
    AnalyticsEvent event;
};

void PrintTo(const AnalyticsCase& c, std::ostream* out) {
    *out << "level " << c.level << " " << c.event;
}

class GameOverAnalyticsTest : public GameOverRewardsTest, public ::testing::WithParamInterface<AnalyticsCase> {};

// Comparing against a one-element list checks the content and also that no second event is sent
// within 60 frames.
TEST_P(GameOverAnalyticsTest, EachEndedRunSendsOneEvent) {
    open(GetParam().run, GetParam().level);
    frames(60);
    EXPECT_EQ(events(), std::vector<AnalyticsEvent>{GetParam().event});
}

// A finished run reports the level and then the stars, so 6 of 10 coins on level 30 gives
// "Level_30" and "2". A failed run carries the level as its last string. The final row also covers
// a level with no coins at all.
INSTANTIATE_TEST_SUITE_P(
    Events, GameOverAnalyticsTest,
    ::testing::Values(AnalyticsCase{{FINISHED, 10, 10}, 7, {"GameOver_success_2", "Level_7", "3", 0}},
                      AnalyticsCase{{FINISHED, 1, 10}, 12, {"GameOver_success_2", "Level_12", "1", 0}},
                      AnalyticsCase{{FINISHED, 6, 10}, 30, {"GameOver_success_2", "Level_30", "2", 0}},
                      AnalyticsCase{{TIRES_OUT, 10, 10}, 9, {"GameOver_fail", "Fail_2", "9", 0}},
                      AnalyticsCase{{STUCK_ON_TRACK, 0, 0}, 21, {"GameOver_fail", "Fail_2", "21", 0}}));

// Pins the rule that rewards do not depend on the show: they are stored on opening, so 12 coins
// plus a bonus of 2 make 14 even though the screen lives for one frame.
TEST_F(GameOverRewardsTest, RewardsSurviveLeavingTheScreenOnItsFirstFrame) {
    pd()->setLevelStars(ARIZONA, 6, 1, true);
    const int coins = pd()->getCoins(), notes = pd()->getNotes();
    open({FINISHED, 12, 12, 2, 0, 0}, 6);
    frames(1);
    // The player leaves at once: the HUD and this screen close before the show got anywhere.
    scene->replaceTopmostVexaScreen(makeScreen("elsewhere"), true);
    // The replacement destroys the host, as the journal check below confirms.
    mHost = nullptr;
    // Steps well past the length of the show, so that anything it left behind would surface as a
    // second payment or a report.
    frames(180);
    EXPECT_EQ(pd()->getLevelStars(ARIZONA, 6), 3);
    EXPECT_EQ(pd()->getNotes(), notes + 4);
    EXPECT_EQ(pd()->getCoins(), coins + 14);
    EXPECT_EQ(pd()->getProperty(PD::LEVELS_COMPLETED), 1);
    EXPECT_TRUE(pd()->getLevelUnlocked(ARIZONA, 7));
    EXPECT_TRUE(uitest::contains(journal, "hud:destroyed"));
    EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(GameOverRewardsTest, TheBackKeyLeavesTheScreenOpen) {
    GameOverScreen* screen = open({FINISHED, 2, 10}, 2);
    engine::Director::getInstance().handleBackKey();
    frames(2);
    EXPECT_EQ(mHost->getChildScreen(), screen);
    EXPECT_FALSE(screen->isClosing());
}

TEST_F(GameOverRewardsTest, TheFailedScreenHasRetryGarageAndMenuAndTheFinishedOneNextRetryGarage) {
    GameOverScreen* failed = open({TIRES_OUT, 0, 10}, 2);
    for (int id : {GameOverScreen::RETRY_BUTTON_ID, GameOverScreen::GARAGE_BUTTON_ID, GameOverScreen::MENU_BUTTON_ID})
        EXPECT_NE(findButton(failed, id), nullptr) << id;
    EXPECT_EQ(findButton(failed, GameOverScreen::NEXT_BUTTON_ID), nullptr);
    // The same host is used again, so the first screen has to close, and a frame has to pass,
    // before another is opened on it.
    failed->closeScreen();
    frames(1);
    GameOverScreen* finished = open({FINISHED, 0, 10}, 2);
    for (int id : {GameOverScreen::NEXT_BUTTON_ID, GameOverScreen::RETRY_BUTTON_ID, GameOverScreen::GARAGE_BUTTON_ID})
        EXPECT_NE(findButton(finished, id), nullptr) << id;
    EXPECT_EQ(findButton(finished, GameOverScreen::MENU_BUTTON_ID), nullptr);
}

TEST_F(GameOverRewardsTest, TheGarageButtonOpensTheShopAndStartsTheMenuMusicOnlyAfterAFailedRun) {
    GameOverScreen* failed = open({TIRES_OUT, 0, 10}, 2);
    // Counted after opening and compared right after the tap, so the difference is the button's
    // doing alone.
    const int before = musicStarts(GameOverScreen::MENU_MUSIC);
    tapButton(findButton(failed, GameOverScreen::GARAGE_BUTTON_ID));
    EXPECT_EQ(musicStarts(GameOverScreen::MENU_MUSIC), before + 1);
    // The screen change is checked only after a frame has run.
    frames(1);
    EXPECT_NE(dynamic_cast<Shop*>(scene->getTopmostVexaScreen()), nullptr);
    EXPECT_TRUE(uitest::contains(journal, "hud:destroyed"));

    // The shop took the host's place, so open() has to create a new one.
    mHost = nullptr;
    GameOverScreen* finished = open({FINISHED, 0, 10}, 2);
    const int afterFinish = musicStarts(GameOverScreen::MENU_MUSIC);
    tapButton(findButton(finished, GameOverScreen::GARAGE_BUTTON_ID));
    EXPECT_EQ(musicStarts(GameOverScreen::MENU_MUSIC), afterFinish);
}

}  // namespace
