// The module around the queues: stored switches, music, background and foreground, preloading.
#include "AudioTestSupport.h"
#include "RandomEngine.h"

using namespace audiotest;

namespace {

// Long enough to pass the name length check of playPreviousMusic, and used as the current track
// throughout these tests.
const std::string kTrack = "music/Vevava_Zeva.mp3";

class AudioModuleTest : public AudioFixture {};

struct StoredSwitches {
    const char* name;
    int music, sound, tts;  // -1: not stored
    bool musicOn, soundsOn, ttsOn;
};

class SwitchesAtCreationTest : public AudioFixture, public ::testing::WithParamInterface<StoredSwitches> {};

// The store has to be filled before the first audio() call, because that call creates the module
// and the switches are read at that moment.
TEST_P(SwitchesAtCreationTest, AreReadFromTheStore) {
    const StoredSwitches& c = GetParam();
    // A value of -1 writes no key at all, which is how the default for a missing key gets tested:
    // music and sounds on, text to speech off.
    if (c.music >= 0) store->setBool("a_music", c.music != 0);
    if (c.sound >= 0) store->setBool("a_sound", c.sound != 0);
    if (c.tts >= 0) store->setBool("a_tts", c.tts != 0);
    EXPECT_EQ(audio()->isMusicOn(), c.musicOn);
    EXPECT_EQ(audio()->isSoundsOn(), c.soundsOn);
    EXPECT_EQ(audio()->isTextToSpeechOn(), c.ttsOn);
}

INSTANTIATE_TEST_SUITE_P(Stores, SwitchesAtCreationTest,
                         ::testing::Values(StoredSwitches{"Defaults", -1, -1, -1, true, true, false},
                                           StoredSwitches{"AllFlipped", 0, 0, 1, false, false, true},
                                           StoredSwitches{"OnlyMusicOff", 0, -1, -1, false, true, false}),
                         [](const ::testing::TestParamInfo<StoredSwitches>& i) { return std::string(i.param.name); });

struct SetterCase {
    const char* name;
    const char* key;
    // Pointers to members let one test body run over the three switches. The first argument of the
    // setter is the new value, the second asks for a flush of the store.
    void (Audio::*set)(bool, bool);
    bool (Audio::*get)() const;
};

class SwitchSetterTest : public AudioFixture, public ::testing::WithParamInterface<SetterCase> {};

TEST_P(SwitchSetterTest, StoresTheSwitchAndFlushesOnlyWhenAsked) {
    const SetterCase& c = GetParam();
    Audio* a = audio();
    (a->*c.set)(false, false);
    EXPECT_FALSE((a->*c.get)());
    EXPECT_TRUE(store->hasKey(c.key));
    // The fallback passed to getBool is the opposite of the expected value, so a key that was not
    // written would fail the check instead of passing by default.
    EXPECT_FALSE(store->getBool(c.key, true));
    // The value is already in the store although nothing was flushed. The second call below asks
    // for the flush and raises the count to 1.
    EXPECT_EQ(store->flushes, 0);
    (a->*c.set)(true, true);
    EXPECT_TRUE((a->*c.get)());
    EXPECT_TRUE(store->getBool(c.key, false));
    EXPECT_EQ(store->flushes, 1);
    // A fresh module reads back what was stored.
    (a->*c.set)(false, true);
    // Destroying the module drops the switch it holds in memory. The next audio() call builds
    // another one, which can know the value false from the store alone.
    Audio::destroyAudio_FOR_TESTS();
    EXPECT_FALSE((audio()->*c.get)());
}

INSTANTIATE_TEST_SUITE_P(Switches, SwitchSetterTest,
                         ::testing::Values(SetterCase{"Music", "a_music", &Audio::setMusicOn, &Audio::isMusicOn},
                                           SetterCase{"Sound", "a_sound", &Audio::setSoundsOn, &Audio::isSoundsOn},
                                           SetterCase{"Tts", "a_tts", &Audio::setTextToSpeechOn,
                                                      &Audio::isTextToSpeechOn}),
                         [](const ::testing::TestParamInfo<SetterCase>& i) { return std::string(i.param.name); });

TEST_F(AudioModuleTest, SettingSoundsSaysSoInTheLog) {
    audio()->setSoundsOn(false, false);
    audio()->setSoundsOn(true, false);
    EXPECT_EQ(countLog("SOUND OFF"), 1);
    EXPECT_EQ(countLog("SOUND ON"), 1);
}

TEST_F(AudioModuleTest, SoundsOffIgnoresRequestsButLeavesPlayingEffectsAlone) {
    idle();
    // A looped effect keeps playing until it is stopped, so a stop caused by the switch would show
    // up in the list of operations.
    audio()->playSound(SOUND_TIRES_SCREECH2, 1.0f, 1.0f, true);
    frames(1);
    audio()->setSoundsOn(false, false);
    audio()->playSound(SOUND_CRUNCH);
    audio()->playSoundWithDelay(SOUND_CRACK, 0.1f);
    // Requests made with sounds off are refused on entry. If they were queued instead, they would
    // burst out once the switch is turned on again.
    EXPECT_TRUE(queues()->priorityQueue.empty());
    EXPECT_TRUE(queues()->delayed.empty());
    // 30 frames of 1/64 s are about 0.47 s, well past the 0.1 s delay, so a delayed request that
    // had slipped in would have started by now.
    frames(30);
    EXPECT_EQ(platform->ops(), std::vector<std::string>{"playEffect " + fileOf(SOUND_TIRES_SCREECH2)});
}

TEST_F(AudioModuleTest, MusicPlaysLoopedAndIsRemembered) {
    audio()->playMusic(kTrack);
    std::vector<EngineCall> plays = platform->callsOf("playMusic");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].file, kTrack);
    EXPECT_TRUE(plays[0].loop);
    EXPECT_TRUE(audio()->isCurrentMusic(kTrack));
    EXPECT_TRUE(audio()->isPlayingMusic());
    // The same track again does not restart it; stopping keeps it the current one.
    audio()->playMusicIfSameMusicNotAlreadyPlaying(kTrack);
    EXPECT_EQ(platform->callsOf("playMusic").size(), 1u);
    audio()->stopMusic();
    EXPECT_FALSE(audio()->isPlayingMusic());
    EXPECT_TRUE(audio()->isCurrentMusic(kTrack));
    // A name other than the current one leads to a play call, which brings the count from 1 to 2.
    audio()->playMusicIfSameMusicNotAlreadyPlaying("music/other.mp3");
    EXPECT_EQ(platform->callsOf("playMusic").size(), 2u);
}

TEST_F(AudioModuleTest, MusicOffIgnoresMusicRequestsButRemembersTheTrack) {
    audio()->setMusicOn(false, false);
    audio()->playMusic(kTrack);
    audio()->preLoadMusic(kTrack);
    platform->musicPlaying = true;  // whatever the engine says, the switch answers first
    EXPECT_FALSE(audio()->isPlayingMusic());
    EXPECT_TRUE(platform->callsOf("playMusic").empty());
    EXPECT_TRUE(platform->callsOf("preloadMusic").empty());
    // The name is kept even though no play call reached the platform. playPreviousMusic relies on
    // this to start the right track after the switch is turned on.
    EXPECT_TRUE(audio()->isCurrentMusic(kTrack));
    // Turning it on starts nothing by itself; the settings screen plays the track.
    audio()->setMusicOn(true, false);
    EXPECT_TRUE(platform->callsOf("playMusic").empty());
}

struct PreviousMusicCase {
    std::string current;
    bool plays;
};
void PrintTo(const PreviousMusicCase& c, std::ostream* os) {
    *os << '"' << c.current << '"';
}

class PlayPreviousMusicTest : public AudioFixture, public ::testing::WithParamInterface<PreviousMusicCase> {};

TEST_P(PlayPreviousMusicTest, NeedsANameLongerThanTwo) {
    // With music off, playMusic stores the name without playing it. The count at the end then
    // contains just what playPreviousMusic started.
    audio()->setMusicOn(false, false);
    // The empty case makes no call, so it tests a module that has not been given a track yet.
    if (!GetParam().current.empty()) audio()->playMusic(GetParam().current);
    audio()->setMusicOn(true, false);
    audio()->playPreviousMusic();
    // "ab" has two characters and is refused, "abc" has three and plays.
    EXPECT_EQ(platform->callsOf("playMusic").size(), GetParam().plays ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Names, PlayPreviousMusicTest,
                         ::testing::Values(PreviousMusicCase{"", false}, PreviousMusicCase{"ab", false},
                                           PreviousMusicCase{"abc", true}));

TEST_F(AudioModuleTest, BackgroundStopsTheMusicAndPausesEffectsOnce) {
    audio()->playMusic(kTrack);
    // Drops the first play call from the record, so the list below holds just what entering the
    // background caused.
    platform->calls.clear();
    Audio::enterBackground();
    // The second call finds the module already paused and does nothing. The same goes for the
    // second enterForeground below, which would otherwise restart the track.
    Audio::enterBackground();
    EXPECT_TRUE(Audio::isPaused());
    EXPECT_EQ(platform->ops(), (std::vector<std::string>{"stopMusic", "pauseAllEffects"}));
    platform->calls.clear();
    Audio::enterForeground();
    Audio::enterForeground();
    EXPECT_FALSE(Audio::isPaused());
    // Played again from the start rather than resumed.
    EXPECT_EQ(platform->ops(), (std::vector<std::string>{"playMusic " + kTrack, "resumeAllEffects"}));
}

TEST_F(AudioModuleTest, ForegroundWithoutBackgroundDoesNothing) {
    audio()->playMusic(kTrack);
    platform->calls.clear();
    // The return acts on an earlier pause. Without one, the track that is playing must not be
    // started a second time.
    Audio::enterForeground();
    EXPECT_TRUE(platform->calls.empty());
}

TEST_F(AudioModuleTest, WhilePausedPlayMusicOnlyRemembersAndTheReturnStartsIt) {
    audio()->playMusic(kTrack);
    Audio::enterBackground();
    platform->calls.clear();
    // Replaces the remembered track while paused, so the return starts this one and not the track
    // that was playing before.
    audio()->playMusic("music/other.mp3");
    EXPECT_TRUE(platform->calls.empty());
    Audio::enterForeground();
    std::vector<EngineCall> plays = platform->callsOf("playMusic");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].file, "music/other.mp3");
}

TEST_F(AudioModuleTest, ForegroundResumesEffectsOnlyWithSoundsOn) {
    // No track has been set here, so the test looks at the effects alone: the sounds switch
    // decides whether they are resumed.
    audio()->setSoundsOn(false, false);
    Audio::enterBackground();
    platform->calls.clear();
    Audio::enterForeground();
    EXPECT_TRUE(platform->callsOf("resumeAllEffects").empty());
}

TEST_F(AudioModuleTest, IsPausedWhileThereIsNoModule) {
    EXPECT_FALSE(Audio::isAudioInitialized());
    EXPECT_TRUE(Audio::isPaused());
    // The static calls have to cope with no module being there. Creating one here would start up
    // audio just as the game leaves the screen.
    Audio::enterBackground();  // must not create it
    EXPECT_FALSE(Audio::isAudioInitialized());
    audio();
    EXPECT_FALSE(Audio::isPaused());
}

TEST_F(AudioModuleTest, MusicPauseAndResumeFollowTheSwitch) {
    AudioManager* m = audio()->getAudioManager();
    m->pauseMusic();
    m->resumeMusic();
    audio()->setMusicOn(false, false);
    m->pauseMusic();
    m->resumeMusic();
    // Pausing reaches the platform whatever the switch says, while resuming needs music to be on.
    // That gives three operations for four calls.
    EXPECT_EQ(platform->ops(), (std::vector<std::string>{"pauseMusic", "resumeMusic", "pauseMusic"}));
}

TEST_F(AudioModuleTest, InitSoundsPreloadsEveryEffectOnce) {
    initSounds(true);
    std::vector<EngineCall> loads = platform->callsOf("preloadEffect");
    // Has to be an ASSERT, since the loop below indexes loads by sound number and would run past
    // the end of a shorter list. The order of loading is the order of the table.
    ASSERT_EQ(loads.size(), 49u);
    for (int i = 0; i < AMOUNT_OF_SOUNDS; ++i) EXPECT_EQ(loads[static_cast<size_t>(i)].file, SOUNDS[i].file);
    EXPECT_TRUE(reports.empty());
    // The second request is reported and loads nothing, so the count stays at 49.
    audio()->preLoadSoundEffects();
    EXPECT_EQ(platform->callsOf("preloadEffect").size(), 49u);
    EXPECT_EQ(reports, std::vector<std::string>{"Sounds already preloaded!"});
}

TEST_F(AudioModuleTest, UnloadingNeedsAPreload) {
    AudioManager* m = audio()->getAudioManager();
    // Nothing has been preloaded yet, so this reports and leaves the platform alone. After the
    // preload the same call unloads all 49.
    m->unloadAllSoundEffects_FOR_DEBUG();
    EXPECT_EQ(reports, std::vector<std::string>{"Sounds not loaded!"});
    EXPECT_TRUE(platform->callsOf("unloadEffect").empty());
    m->preLoadSoundEffects();
    m->unloadAllSoundEffects_FOR_DEBUG();
    EXPECT_EQ(platform->callsOf("unloadEffect").size(), 49u);
    // Loading and unloading a single sound still works after everything was unloaded, and it looks
    // up the file name by sound number.
    audio()->preloadSound(SOUND_CRACK);
    audio()->unloadSound(SOUND_CRACK);
    EXPECT_EQ(platform->callsOf("preloadEffect").back().file, "ogg/crack.ogg");
    EXPECT_EQ(platform->callsOf("unloadEffect").back().file, "ogg/crack.ogg");
}

TEST_F(AudioModuleTest, InitSoundsWithoutPreloadLoadsNothing) {
    initSounds(false);
    EXPECT_TRUE(platform->calls.empty());
    // Without preloading, initSounds does not even create the module. The first audio() call does
    // that later.
    EXPECT_FALSE(Audio::isAudioInitialized());
}

TEST_F(AudioModuleTest, RandomSoundComesFromTheList) {
    // The fixed seed makes the counts below the same in each run.
    RandomEngine::init(7);
    EXPECT_EQ(Audio::getRandomSoundFromVec({SOUND_CLANK3}), SOUND_CLANK3);
    std::vector<SoundEnum> list{SOUND_CLANK1, SOUND_CLANK2, SOUND_CLANK3, SOUND_CLANK4};
    // One counter for each sound of the table, not just for the list. A sound from outside the
    // list would land in its own slot and leave the total below 400.
    std::vector<int> seen(AMOUNT_OF_SOUNDS, 0);
    for (int i = 0; i < 400; ++i) ++seen[Audio::getRandomSoundFromVec(list)];
    int total = 0;
    for (SoundEnum e : list) {
        // Four sounds share 400 draws, so about 100 each are expected. The limit of 50 leaves wide
        // room for chance.
        EXPECT_GT(seen[e], 50) << "sound " << e << " is rarely chosen";
        total += seen[e];
    }
    EXPECT_EQ(total, 400);
    EXPECT_TRUE(reports.empty());
    // The result for an empty list is left unchecked. What matters is that it returns and makes a
    // report.
    Audio::getRandomSoundFromVec({});
    EXPECT_EQ(reports, std::vector<std::string>{"SOUND VECTOR SIZE == 0!"});
}

}  // namespace
