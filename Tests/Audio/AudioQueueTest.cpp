// Effects start from the queues in the frame step: one a frame at most, the highest priority
// first, spaced apart, with bursts thinned out instead of piling up.
#include "AudioTestSupport.h"

using namespace audiotest;

namespace {

class AudioQueueTest : public AudioFixture {};

TEST_F(AudioQueueTest, TenCrunchesInOneFrameStartOneAndDropTheRest) {
    // Right after creation nothing may start yet. Tests that expect a start in frame 0 call idle()
    // first to get past that wait.
    idle();
    for (int i = 0; i < 10; ++i) audio()->playSound(SOUND_CRUNCH);
    // The list holds one entry for each frame, so an index in it is a frame number counted from
    // this call.
    std::vector<std::string> started = frames(1);
    EXPECT_EQ(started[0], fileOf(SOUND_CRUNCH));
    // Nine were left, more than five: the queue was emptied.
    EXPECT_TRUE(queues()->priorityQueue.empty());
    EXPECT_TRUE(startedFiles(frames(60)).empty());
}

TEST_F(AudioQueueTest, SixCrunchesAllStartOneByOneAtTheSpacing) {
    idle();
    // One more than the limit: the first start leaves five, which is not more than five, so the
    // queue is kept and worked off.
    for (int i = 0; i < 6; ++i) audio()->playSound(SOUND_CRUNCH);
    std::vector<int> at = startFrames(frames(60));
    // 1/64 s frames: three make 0.047 s (not past 0.05 s), four make 0.0625 s.
    EXPECT_EQ(at, (std::vector<int>{0, 4, 8, 12, 16, 20}));
}

// The model is compared as a whole: "GT-I9100" gets the longer spacing, while "GT-I9100X" keeps
// the short one and logs nothing.
struct SpacingCase {
    const char* model;
    int gapInFrames;
    int latencyLogLines;
};
void PrintTo(const SpacingCase& c, std::ostream* os) {
    *os << c.model;
}

class AudioSpacingTest : public AudioFixture, public ::testing::WithParamInterface<SpacingCase> {};

TEST_P(AudioSpacingTest, StartsAreSpacedByTheDeviceClass) {
    // Set before the first audio() call and before any frame, so the first attempted start already
    // sees this model.
    engine::Platform::setDeviceModel(GetParam().model);
    idle();
    EXPECT_EQ(countLog("Switching to bigger sound latency"), 0) << "switched before any start was tried";
    // Four requests leave three after the first start, too few for the queue to be emptied, so
    // there are three gaps to measure.
    for (int i = 0; i < 4; ++i) audio()->playSound(SOUND_CLICK1);
    std::vector<int> at = startFrames(frames(60));
    ASSERT_EQ(at.size(), 4u);
    for (size_t i = 1; i < at.size(); ++i) EXPECT_EQ(at[i] - at[i - 1], GetParam().gapInFrames) << "start " << i;
    // The line is logged at the switch and not at each start: one line for four starts on the slow
    // device.
    EXPECT_EQ(countLog("Switching to bigger sound latency"), GetParam().latencyLogLines);
}

// 0.125 s is exactly eight 1/64 s frames, and the spacing must be passed, so nine.
INSTANTIATE_TEST_SUITE_P(Devices, AudioSpacingTest,
                         ::testing::Values(SpacingCase{"desktop", 4, 0}, SpacingCase{"GT-I9100", 9, 1},
                                           SpacingCase{"GT-I9100X", 4, 0}));

TEST_F(AudioQueueTest, SlowDeviceSwitchesAtTheFirstAttemptedStartEvenIfItWaits) {
    engine::Platform::setDeviceModel("GT-I9100");
    // Right after creation nothing may start yet, but the attempt already switches.
    audio()->playSound(SOUND_CRUNCH);
    // The request stays in its queue through this frame. The spacing holds it back, it is not
    // dropped.
    EXPECT_TRUE(startedFiles(frames(1)).empty());
    EXPECT_FLOAT_EQ(AUDIO_NS::TIME_BETWEEN_SOUNDS_ON_ANDROID, AUDIO_NS::TIME_BETWEEN_SOUNDS_ON_SGS2);
    EXPECT_EQ(countLog("Switching to bigger sound latency"), 1);
    // The model stops mattering: the spacing stays for the rest of the process.
    engine::Platform::setDeviceModel("desktop");
    // 20 frames are 0.3125 s, enough for the waiting crunch to start and for the 0.125 s after it
    // to pass. The size check of 2 below would fail if it were still queued.
    frames(20);
    audio()->playSound(SOUND_CRUNCH);
    audio()->playSound(SOUND_CRUNCH);
    std::vector<int> at = startFrames(frames(30));
    ASSERT_EQ(at.size(), 2u);
    EXPECT_EQ(at[1] - at[0], 9);
    EXPECT_EQ(countLog("Switching to bigger sound latency"), 1);
}

struct KlirrCase {
    const char* name;
    bool klirrFirst;
};

class KlirrBesidePriorityTest : public AudioFixture, public ::testing::WithParamInterface<KlirrCase> {};

// The klirr goes to the normal queue, the splash to the priority queue. When a priority sound is
// served, the klirr beside it is thrown away and not kept for later, so the order of the two
// requests makes no difference.
TEST_P(KlirrBesidePriorityTest, KlirrIsDropped) {
    idle();
    if (GetParam().klirrFirst) audio()->playSound(SOUND_KLIRR);
    audio()->playSound(SOUND_STAR_SPLASH2);
    if (!GetParam().klirrFirst) audio()->playSound(SOUND_KLIRR);
    EXPECT_EQ(startedFiles(frames(60)), std::vector<std::string>{fileOf(SOUND_STAR_SPLASH2)});
}

INSTANTIATE_TEST_SUITE_P(Orders, KlirrBesidePriorityTest,
                         ::testing::Values(KlirrCase{"KlirrFirst", true}, KlirrCase{"KlirrSecond", false}),
                         [](const ::testing::TestParamInfo<KlirrCase>& i) { return std::string(i.param.name); });

// With no priority sound waiting, the normal queue gets its turn, and the volume and pitch of the
// request are passed on unchanged.
TEST_F(AudioQueueTest, KlirrAloneStartsInTheFrameItIsServed) {
    idle();
    audio()->playSound(SOUND_KLIRR, 0.5f, 1.3f);
    EXPECT_EQ(frames(1)[0], fileOf(SOUND_KLIRR));
    EngineCall c = platform->callsOf("playEffect").back();
    EXPECT_FLOAT_EQ(c.gain, 0.5f);
    EXPECT_FLOAT_EQ(c.pitch, 1.3f);
    EXPECT_FLOAT_EQ(c.pan, 0.0f);
    EXPECT_FALSE(c.loop);
}

struct TooSoonCase {
    SoundEnum sound;
    bool startsLater;
};
void PrintTo(const TooSoonCase& c, std::ostream* os) {
    *os << SOUNDS[c.sound].file;
}

class TooSoonAfterAStartTest : public AudioFixture, public ::testing::WithParamInterface<TooSoonCase> {};

// The frame after the start is 0.0156 s later, past the 0.015 s below which the queues are left
// alone but short of the 0.05 s spacing. A priority sound stays queued in that range, while the
// normal queue is emptied.
TEST_P(TooSoonAfterAStartTest, PriorityWaitsAndNormalIsDropped) {
    idle();
    audio()->playSound(SOUND_CRUNCH);
    ASSERT_EQ(frames(1)[0], fileOf(SOUND_CRUNCH));
    audio()->playSound(GetParam().sound);
    std::vector<std::string> started = frames(30);
    if (GetParam().startsLater) {
        EXPECT_EQ(startFrames(started), std::vector<int>{3});  // the fourth frame after the start
        EXPECT_EQ(started[3], fileOf(GetParam().sound));
    } else {
        EXPECT_TRUE(startedFiles(started).empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Priorities, TooSoonAfterAStartTest,
                         ::testing::Values(TooSoonCase{SOUND_CLICK1, true}, TooSoonCase{SOUND_KLIRR, false}));

// The three starts come at the usual four frames apart, so 30 frames are more than enough for
// them.
TEST_F(AudioQueueTest, EqualPrioritiesStartInTheOrderTheyWereQueued) {
    idle();
    audio()->playSound(SOUND_CLICK1);
    audio()->playSound(SOUND_CRUNCH);
    audio()->playSound(SOUND_CASH_REGISTER);
    EXPECT_EQ(startedFiles(frames(30)),
              (std::vector<std::string>{fileOf(SOUND_CLICK1), fileOf(SOUND_CRUNCH), fileOf(SOUND_CASH_REGISTER)}));
}

TEST(HighestPrioritySound, TakesTheEarliestOfTheHighest) {
    std::vector<Sound> rows;
    // The rows are complete before listOf takes pointers into them. Adding a row later could move
    // the vector and leave those pointers dangling.
    for (int p : {100, 150, 120, 150, 1}) rows.emplace_back("x", p);
    auto listOf = [&rows](std::vector<int> which) {
        std::vector<SoundWithVolume> list;
        for (int i : which) {
            SoundWithVolume r;
            r.sound = &rows[static_cast<size_t>(i)];
            list.push_back(r);
        }
        return list;
    };
    // The result is a position in the list, not in rows. Here the priorities are 100, 150, 120,
    // 150 and 1, and the first 150 sits at 1.
    EXPECT_EQ(getHighestPrioritySound(listOf({0, 1, 2, 3, 4})), 1);
    EXPECT_EQ(getHighestPrioritySound(listOf({4, 0, 0})), 1);
    // Priorities 1, 120 and 150: the highest is last, at position 2, although it is row 3.
    EXPECT_EQ(getHighestPrioritySound(listOf({4, 2, 3})), 2);
    EXPECT_EQ(getHighestPrioritySound(listOf({4})), 0);
    // An empty list gives -1, so a caller has to check the result before using it as an index.
    EXPECT_EQ(getHighestPrioritySound({}), -1);
}

TEST_F(AudioQueueTest, ARequestBelowTheGateWaitsWithTheQueuesIntact) {
    idle();
    audio()->playSound(SOUND_CRUNCH);
    frames(1);
    audio()->playSound(SOUND_CLICK1);
    audio()->playSound(SOUND_KLIRR);
    // Less than 0.015 s since the start: neither queue is touched, the klirr included.
    audio()->playSoundsForThisFrame(0.01f);
    EXPECT_EQ(queues()->priorityQueue.size(), 1u);
    EXPECT_EQ(queues()->normalQueue.size(), 1u);
    // Now 0.01 + 0.0156 = 0.0256 s have passed since the start. That is beyond the 0.015 s gate
    // but not the spacing, so the klirr is dropped.
    audio()->playSoundsForThisFrame(kFrame);
    EXPECT_TRUE(queues()->normalQueue.empty());
}

// ---- delays and frame times

struct CapCase {
    float dt;
    int framesUntilStart;  // counted from 1
};
void PrintTo(const CapCase& c, std::ostream* os) {
    *os << "frames of " << c.dt << " s";
}

class FrameTimeCapTest : public AudioFixture, public ::testing::WithParamInterface<CapCase> {};

// A frame longer than 0.05 s counts as 1/60 s, so a hitch does not make delayed sounds run out all
// at once. For the 0.09 s delay, five such frames give 0.083 s and the sixth gives 0.1 s.
TEST_P(FrameTimeCapTest, LongFramesAdvanceDelaysByASixtiethOnly) {
    idle();
    audio()->playSoundWithDelay(SOUND_CRACK, 0.09f);
    std::vector<int> at = startFrames(frames(10, GetParam().dt));
    ASSERT_FALSE(at.empty());
    // Frame numbers start at 0, the table counts from 1.
    EXPECT_EQ(at[0] + 1, GetParam().framesUntilStart);
}

// 0.5 s counts as 1/60 s: six frames reach 0.1 s. Exactly 0.05 s is not capped: two frames.
INSTANTIATE_TEST_SUITE_P(FrameTimes, FrameTimeCapTest,
                         ::testing::Values(CapCase{0.5f, 6}, CapCase{0.05f, 2}, CapCase{0.051f, 6}));

TEST_F(AudioQueueTest, ALongFrameDoesNotCountAsTheSpacing) {
    idle();
    audio()->playSound(SOUND_CRUNCH);
    frames(1);
    audio()->playSound(SOUND_CLICK1);
    // Uncapped, the first 0.5 s frame would pass the spacing; capped, two make only 2/60 s.
    EXPECT_TRUE(startedFiles(frames(2, 0.5f)).empty());
    // The third capped frame brings the time to about 0.05 s and the fourth to 0.067 s. The click
    // therefore starts within this pair, whichever side of the limit rounding puts the third.
    EXPECT_EQ(startedFiles(frames(2, 0.5f)), std::vector<std::string>{fileOf(SOUND_CLICK1)});
}

TEST_F(AudioQueueTest, DelayedRequestJoinsItsQueueWhenItsFrameTimesReachTheDelay) {
    idle();
    // Longer than the other delays, so that many small frame times are added up. The start is
    // expected in the very frame in which the sum reaches the delay.
    audio()->playSoundWithDelay(SOUND_CASH_REGISTER, 1.6f);
    // 102 frames of 1/64 s are 1.594 s, 103 are 1.609 s.
    std::vector<std::string> started = frames(110);
    EXPECT_EQ(startFrames(started), std::vector<int>{102});
    EXPECT_EQ(started[102], fileOf(SOUND_CASH_REGISTER));
}

TEST_F(AudioQueueTest, DelayedRequestThenWaitsForTheSpacing) {
    idle();
    audio()->playSoundWithDelay(SOUND_CASH_REGISTER, 1.6f);
    // 101 frames are 1.578 s, which leaves the register just short of its delay when the crunch is
    // asked for.
    frames(101);
    audio()->playSound(SOUND_CRUNCH);
    std::vector<std::string> started = frames(20);
    // The crunch starts in frame 101; the register joins in 102 and waits until 105.
    EXPECT_EQ(startFrames(started), (std::vector<int>{0, 4}));
    EXPECT_EQ(startedFiles(started), (std::vector<std::string>{fileOf(SOUND_CRUNCH), fileOf(SOUND_CASH_REGISTER)}));
}

TEST_F(AudioQueueTest, RequestsExpiringTogetherQueueNewestFirst) {
    idle();
    audio()->playSoundWithDelay(SOUND_CLICK1, 0.1f);
    audio()->playSoundWithDelay(SOUND_CRUNCH, 0.1f);
    // Both delays run out in the seventh frame: six make 0.094 s, seven make 0.109 s. The order is
    // the reverse of the one for sounds queued directly, so code that needs a fixed order should
    // not give equal delays.
    EXPECT_EQ(startedFiles(frames(30)), (std::vector<std::string>{fileOf(SOUND_CRUNCH), fileOf(SOUND_CLICK1)}));
}

TEST_F(AudioQueueTest, The51stDelayedRequestIsAcceptedAndThe52ndDropped) {
    // No frame is run here, so no delay runs out and the list just grows. The limit is tested
    // before adding: 50 waiting is not over 50 and lets the 51st in, 51 waiting refuses the next.
    for (int i = 0; i < 51; ++i) audio()->playSoundWithDelay(SOUND_CLICK2, 5.0f);
    EXPECT_EQ(queues()->delayed.size(), 51u);
    EXPECT_TRUE(reports.empty());
    audio()->playSoundWithDelay(SOUND_CLICK3, 5.0f);
    EXPECT_EQ(queues()->delayed.size(), 51u);
    EXPECT_EQ(reports, std::vector<std::string>{"DELAYED SOUND LIST HAS OVER 50 SOUNDS, SEEMS LIKE TOO MUCH?"});
}

TEST_F(AudioQueueTest, StopDelayedSoundRemovesEveryDelayedRequestOfThatSound) {
    audio()->playSoundWithDelay(SOUND_CLICK1, 0.5f);
    audio()->playSoundWithDelay(SOUND_CRUNCH, 0.5f);
    audio()->playSoundWithDelay(SOUND_CLICK1, 0.7f);
    audio()->stopDelayedSound(SOUND_CLICK1, false);
    EXPECT_TRUE(platform->callsOf("stopEffect").empty());
    // 120 frames are 1.875 s, past the 0.7 s of the second click as well. Both clicks must be
    // gone, not just the first one found.
    EXPECT_EQ(startedFiles(frames(120)), std::vector<std::string>{fileOf(SOUND_CRUNCH)});
    // With alsoStopPlaying the one playing is stopped too.
    int crunchId = platform->callsOf("playEffect").back().id;
    audio()->stopDelayedSound(SOUND_CRUNCH, true);
    ASSERT_EQ(platform->callsOf("stopEffect").size(), 1u);
    EXPECT_EQ(platform->callsOf("stopEffect")[0].id, crunchId);
}

// ---- pitch

struct PitchCase {
    const char* name;
    bool delayed;
    float asked;
    float played;
};

// playSound raises a pitch below 0.5 to 0.5, while playSoundWithDelay passes it on as it is. The
// two paths are compared with the same asked pitch of 0.3.
class PitchFloorTest : public AudioFixture, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(PitchFloorTest, PitchReachesTheEngine) {
    idle();
    // The 0.01 s delay is shorter than one frame of 1/64 s, so both paths start within the single
    // frame that follows.
    if (GetParam().delayed)
        audio()->playSoundWithDelay(SOUND_KLIRR, 0.01f, 0.8f, GetParam().asked, false);
    else
        audio()->playSound(SOUND_KLIRR, 0.8f, GetParam().asked);
    frames(1);
    std::vector<EngineCall> plays = platform->callsOf("playEffect");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_FLOAT_EQ(plays[0].pitch, GetParam().played);
    EXPECT_FLOAT_EQ(plays[0].gain, 0.8f);
}

INSTANTIATE_TEST_SUITE_P(Pitches, PitchFloorTest,
                         ::testing::Values(PitchCase{"LowRaised", false, 0.3f, 0.5f},
                                           PitchCase{"AboveFloorKept", false, 0.7f, 0.7f},
                                           PitchCase{"DelayedLowKept", true, 0.3f, 0.3f}),
                         [](const ::testing::TestParamInfo<PitchCase>& i) { return std::string(i.param.name); });

// ---- ids and stopping

TEST_F(AudioQueueTest, StopSoundStopsTheLastStartedEffectOfThatSound) {
    idle();
    // Stopping a sound that has not been started still reaches the platform, with id 0. That is
    // why two stops are counted below.
    audio()->stopSound(SOUND_NITROBOOST2);
    audio()->playSound(SOUND_NITROBOOST2, 1.0f, 1.0f, true);
    frames(1);
    EngineCall started = platform->callsOf("playEffect").back();
    EXPECT_TRUE(started.loop);
    audio()->stopSound(SOUND_NITROBOOST2);
    std::vector<EngineCall> stops = platform->callsOf("stopEffect");
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(stops[0].id, 0);  // never started yet
    // The id from the latest start replaces the 0, so the stop hits the loop that is playing.
    EXPECT_EQ(stops[1].id, started.id);
}

TEST_F(AudioQueueTest, AnEffectThatCannotPlayIsReportedAndItsIdKept) {
    idle();
    // Makes the platform answer the next play call with -1, its sign that the effect did not
    // start.
    platform->nextPlayResult = -1;
    audio()->playSound(SOUND_CRACK);
    frames(1);
    EXPECT_EQ(reports, std::vector<std::string>{"NO SOUND FOUND?"});
    audio()->stopSound(SOUND_CRACK);
    // The -1 is stored like an ordinary id, so a later stop passes it on to the platform.
    EXPECT_EQ(platform->callsOf("stopEffect").back().id, -1);
}

TEST_F(AudioQueueTest, StopAllSoundsLeavesTheQueuesAlone) {
    idle();
    audio()->playSound(SOUND_CRUNCH);
    audio()->playSound(SOUND_CLICK1);
    frames(1);
    audio()->stopAllSounds();
    EXPECT_EQ(platform->callsOf("stopAllEffects").size(), 1u);
    // The click was still waiting for the spacing when everything was stopped, and it starts
    // afterwards. Silence that lasts needs the queues emptied too.
    EXPECT_EQ(startedFiles(frames(10)), std::vector<std::string>{fileOf(SOUND_CLICK1)});
}

TEST_F(AudioQueueTest, ForcePlayStartsAtOncePastTheSwitchAndTheQueues) {
    audio()->setSoundsOn(false, false);
    // Neither idle() nor a frame comes before the check, so the play call must happen inside this
    // call.
    Audio::playSoundS_FORCEPLAY_DEBUG(SOUND_BASSDROP);
    std::vector<EngineCall> plays = platform->callsOf("playEffect");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].file, "ogg/bassdrop.ogg");
    EXPECT_FLOAT_EQ(plays[0].pitch, 1.0f);
    EXPECT_FLOAT_EQ(plays[0].gain, 1.0f);
}

TEST_F(AudioQueueTest, StaticShorthandQueuesLikePlaySound) {
    idle();
    Audio::playSoundS(SOUND_GASLETGO, 0.4f);
    // The request lands in the priority queue and waits for the frame step, unlike the forced
    // play, which bypasses both.
    EXPECT_EQ(queues()->priorityQueue.size(), 1u);
    EXPECT_EQ(frames(1)[0], fileOf(SOUND_GASLETGO));
}

}  // namespace
