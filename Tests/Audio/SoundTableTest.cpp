// The game's sound table and its registration.
#include "AudioTestSupport.h"

using namespace audiotest;

namespace {

class SoundTableTest : public AudioFixture {};

// The count is written out as 49, so adding or removing a sound means changing this test as well.
TEST_F(SoundTableTest, HoldsFortyNineRowsInTheirOrder) {
    ASSERT_EQ(Sound::getAmountOfSounds(), 49);
    EXPECT_EQ(Sound::getAmountOfSoundsToPreload(), 49);
    for (int i = 0; i < AMOUNT_OF_SOUNDS; ++i) {
        // The enum value doubles as the row number, so a row out of place would play another
        // sound's file.
        Sound* s = Sound::getSound(static_cast<SoundEnum>(i));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->index, i);
        // rfind with position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(s->file.rfind("ogg/", 0), 0u) << s->file;
        EXPECT_EQ(s->file.substr(s->file.size() - 4), ".ogg") << s->file;
        // Only SOUND_KLIRR has priority 1; the other rows have 100.
        EXPECT_EQ(s->priority, i == SOUND_KLIRR ? 1 : 100) << s->file;
    }
    EXPECT_TRUE(reports.empty());
}

// The number is spelled out beside the enum value, so a sound inserted in the middle of both enum
// and table is noticed even though the two still agree.
struct Row {
    SoundEnum value;
    int number;
    const char* file;
};
// GoogleTest finds this overload through Row's namespace and shows the file name for a parameter
// instead of its raw bytes.
void PrintTo(const Row& r, std::ostream* os) {
    *os << r.file;
}

class SoundRowTest : public AudioFixture, public ::testing::WithParamInterface<Row> {};

TEST_P(SoundRowTest, ValueNamesItsFile) {
    EXPECT_EQ(static_cast<int>(GetParam().value), GetParam().number);
    EXPECT_EQ(Sound::getSound(GetParam().value)->file, GetParam().file);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SoundRowTest,
    ::testing::Values(
        Row{SOUND_BASSDROP, 0, "ogg/bassdrop.ogg"}, Row{SOUND_CAR_CRASH, 5, "ogg/car_crash.ogg"},
        Row{SOUND_NITROBOOST2, 7, "ogg/nitroboost2.ogg"}, Row{SOUND_ENG_V8_IDLE, 12, "ogg/eng_v8_idle.ogg"},
        Row{SOUND_ENG_V8_GAS2, 16, "ogg/eng_v8_gas2.ogg"}, Row{SOUND_CAR_CRASH_SHORT2, 22, "ogg/car_crash_short2.ogg"},
        Row{SOUND_SUSPENSION_CLANK7, 29, "ogg/suspension_clank7.ogg"},
        Row{SOUND_TIRES_SCREECH2, 31, "ogg/tires_screech2.ogg"}, Row{SOUND_KLIRR, 32, "ogg/klirr.ogg"},
        Row{SOUND_CRACK, 33, "ogg/crack.ogg"}, Row{SOUND_HOTROD_RELEASE_GAS, 37, "ogg/hotrod_release_gas.ogg"},
        Row{SOUND_CLICK1, 38, "ogg/click1.ogg"}, Row{SOUND_STAR_SPLASH2, 42, "ogg/star_splash2.ogg"},
        Row{SOUND_CASH_REGISTER, 43, "ogg/cash_register.ogg"},
        Row{SOUND_ACCELERATESTART, 44, "ogg/acceleratestart.ogg"}, Row{SOUND_GASLETGO, 45, "ogg/gasletgo.ogg"},
        Row{SOUND_REVCHANGINGGEARS, 47, "ogg/revchanginggears.ogg"}, Row{SOUND_CRUNCH, 48, "ogg/crunch.ogg"}));

TEST_F(SoundTableTest, FilesAreAllDifferent) {
    std::set<std::string> files;
    for (const Sound& s : SOUNDS) files.insert(s.file);
    EXPECT_EQ(files.size(), 49u);
}

TEST_F(SoundTableTest, AmountToPreloadBelowOneMeansAll) {
    // The constructor is given bare names; the logged preloads show them as "ogg/a.ogg" and
    // "ogg/b.ogg".
    std::vector<Sound> rows{Sound("a", 100), Sound("b", 100), Sound("c", 1)};
    Sound::initSoundsCommon(rows.data(), 3, 2);
    EXPECT_EQ(Sound::getAmountOfSoundsToPreload(), 2);
    audio()->preLoadSoundEffects();
    EXPECT_EQ(platform->ops(), (std::vector<std::string>{"preloadEffect ogg/a.ogg", "preloadEffect ogg/b.ogg"}));
    Sound::initSoundsCommon(rows.data(), 3, 0);
    EXPECT_EQ(Sound::getAmountOfSoundsToPreload(), 3);
    // Registration numbers the rows in the caller's own array, which is why the index can be read
    // back from here.
    EXPECT_EQ(rows[2].index, 2);
}

TEST_F(SoundTableTest, CountingBeforeRegistrationIsReported) {
    // Registering no rows brings back the state before start-up. The next fixture's SetUp
    // registers the real table again.
    Sound::initSoundsCommon(nullptr, 0, -1);
    EXPECT_EQ(Sound::getAmountOfSounds(), 0);
    EXPECT_EQ(reports, std::vector<std::string>{
                           "Somebody is using getAmountOfSounds before any sounds have been inited!! Please init "
                           "sounds at program start!"});
}

TEST_F(SoundTableTest, TheModuleMadeBeforeTheTableStillTracksIds) {
    // The scene may make the module before the start-up loading registers the table.
    Sound::initSoundsCommon(nullptr, 0, -1);
    audio();
    EXPECT_TRUE(reports.empty());
    // With no table there are no slots for ids. Registering it later has to provide them, or the
    // stop below would not find the id of the play.
    EXPECT_TRUE(AUDIO_NS::lastEffectId.empty());
    initSounds(false);
    // Twenty frames of 1/64 s make 0.3125 s, far beyond the 0.05 s spacing, so the next sound can
    // start in a single frame.
    idle();
    audio()->playSound(SOUND_CRUNCH);
    frames(1);
    int id = platform->callsOf("playEffect").back().id;
    audio()->stopSound(SOUND_CRUNCH);
    EXPECT_EQ(platform->callsOf("stopEffect").back().id, id);
}

TEST_F(SoundTableTest, AValueOutsideTheTableIsReportedAndIgnored) {
    idle();
    // The last row is 48, so 49 is the first value past the end and -1 the first before the start.
    // Each must give one report and reach neither queue.
    audio()->playSound(static_cast<SoundEnum>(49));
    audio()->playSound(static_cast<SoundEnum>(-1));
    EXPECT_EQ(reports.size(), 2u);
    EXPECT_TRUE(queues()->priorityQueue.empty());
    EXPECT_TRUE(queues()->normalQueue.empty());
    // Five frames cover about 0.078 s, more than the spacing, so a sound queued by mistake would
    // have had time to start.
    frames(5);
    EXPECT_TRUE(platform->callsOf("playEffect").empty());
}

}  // namespace
