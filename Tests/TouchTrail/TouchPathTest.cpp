// The recorded path: begins, moves without a begin, the 200-point limit, the end flag and the
// accessors the owner reads the path through.
#include "TouchTrailTestSupport.h"

namespace {

using touchtest::TouchHistoryTest;

// With no path open, the move first does the work of a begin and then records itself, so one call
// leaves two equal points. The expected values are window coordinates again, although touchAt
// hands over a flipped y.
TEST_F(TouchHistoryTest, AMoveWithoutABeginStartsANewPath) {
    move(100, 50);
    EXPECT_TRUE(mHistory->isTouching());
    ASSERT_EQ(mHistory->getAmountOfValidTouches(), 2);  // the begin's point, then the move's
    EXPECT_EQ(mHistory->getStartPoint(), engine::Vec2(100, 50));
    EXPECT_EQ(mHistory->getCurrentPoint(), engine::Vec2(100, 50));

    // Also after a finished path: the old points go and the end flag is cleared.
    move(120, 60);
    end(140, 70);
    ASSERT_TRUE(mHistory->isTouchEndedJustNow(false));
    // The finished path held four points: two from the first move, one from the second and one
    // from the end. A count of 2 shows they were dropped, not extended.
    move(300, 200);
    EXPECT_TRUE(mHistory->isTouching());
    EXPECT_FALSE(mHistory->isTouchEndedJustNow(false));
    EXPECT_EQ(mHistory->getAmountOfValidTouches(), 2);
    EXPECT_EQ(mHistory->getStartPoint(), engine::Vec2(300, 200));
}

TEST_F(TouchHistoryTest, AfterTwoHundredPointsTheNewestKeepsReplacingTheLast) {
    begin(0, 10);
    // The begin fills index 0 and moves 1 to 199 fill the rest, so index i holds x = i. Moves 200
    // to 250 each overwrite index 199, which ends at x = 250.
    for (int i = 1; i <= 250; ++i) move(static_cast<float>(i), 10);
    EXPECT_EQ(mHistory->getAmountOfValidTouches(), 200);
    int size = 0;
    const engine::Vec2* points = mHistory->getTouchesArray(size);
    EXPECT_EQ(size, 200);
    EXPECT_EQ(points[0], engine::Vec2(0, 10));
    EXPECT_EQ(points[198], engine::Vec2(198, 10));  // the last one kept in order
    EXPECT_EQ(points[199], engine::Vec2(250, 10));
    EXPECT_EQ(mHistory->getCurrentPoint(), engine::Vec2(250, 10));
    // On a full path the end's point also overwrites the last slot, so the count stays at 200 and
    // the start is kept.
    end(260, 12);
    EXPECT_EQ(mHistory->getAmountOfValidTouches(), 200);
    EXPECT_EQ(mHistory->getCurrentPoint(), engine::Vec2(260, 12));
    EXPECT_EQ(mHistory->getStartPoint(), engine::Vec2(0, 10));
}

TEST_F(TouchHistoryTest, WithFewerThanTwoPointsTheCurrentPointIsTheStart) {
    begin(40, 30);
    EXPECT_EQ(mHistory->getAmountOfValidTouches(), 1);
    EXPECT_EQ(mHistory->getCurrentPoint(), engine::Vec2(40, 30));
    move(80, 30);
    EXPECT_EQ(mHistory->getCurrentPoint(), engine::Vec2(80, 30));
    mHistory->resetState();
    EXPECT_EQ(mHistory->getAmountOfValidTouches(), 0);
    EXPECT_EQ(mHistory->getCurrentPoint(), mHistory->getStartPoint());
}

TEST_F(TouchHistoryTest, TheEndFlagHoldsUntilConsumedOrANewTouch) {
    begin(10, 10);
    EXPECT_FALSE(mHistory->isTouchEndedJustNow(true));
    end(20, 10);
    EXPECT_FALSE(mHistory->isTouching());
    // The argument says whether to consume the flag: two reads with false leave it set, the read
    // with true still reports it but clears it, so the fourth read is false.
    EXPECT_TRUE(mHistory->isTouchEndedJustNow(false));
    EXPECT_TRUE(mHistory->isTouchEndedJustNow(false));
    EXPECT_TRUE(mHistory->isTouchEndedJustNow(true));
    EXPECT_FALSE(mHistory->isTouchEndedJustNow(false));

    end(30, 10);
    // The flag from the end above was not consumed, so the begin itself has to clear it.
    begin(40, 10);
    EXPECT_FALSE(mHistory->isTouchEndedJustNow(false));
    // The path stays readable after its end.
    end(50, 10);
    EXPECT_EQ(mHistory->getAmountOfValidTouches(), 2);
    EXPECT_EQ(mHistory->getCurrentPoint(), engine::Vec2(50, 10));
}

TEST_F(TouchHistoryTest, ResetToStartBeginsTheNextPathWhereTheLastEnded) {
    mHistory->touchHandled_ResetToStart();  // nothing recorded: nothing to do
    EXPECT_EQ(mHistory->getAmountOfValidTouches(), 0);
    begin(10, 10);
    move(20, 15);
    move(30, 25);
    // Three points shrink to one: the last, (30, 25), becomes the new start.
    mHistory->touchHandled_ResetToStart();
    EXPECT_EQ(mHistory->getAmountOfValidTouches(), 1);
    EXPECT_EQ(mHistory->getStartPoint(), engine::Vec2(30, 25));
}

TEST_F(TouchHistoryTest, TouchDurationRunsOnTheHistorysClockWhileTouching) {
    mHistory->updateTouchHistory(1.f);  // idle: the clock runs, the duration does not
    begin(10, 10);
    mHistory->updateTouchHistory(0.25f);
    mHistory->updateTouchHistory(0.25f);
    EXPECT_FLOAT_EQ(mHistory->getCurrentTouchDuration(), 0.5f);
    end(10, 10);
    mHistory->updateTouchHistory(1.f);
    EXPECT_FLOAT_EQ(mHistory->getCurrentTouchDuration(), 0.5f);
    // The clock counts all four updates, 1 + 0.25 + 0.25 + 1, while the duration stopped at the
    // 0.5 s between begin and end.
    EXPECT_FLOAT_EQ(mHistory->getClock(), 2.5f);
    begin(10, 10);
    EXPECT_FLOAT_EQ(mHistory->getCurrentTouchDuration(), 0.f);
}

TEST_F(TouchHistoryTest, SetsAreHandledTouchByTouchInOrder) {
    engine::TouchSet set = {touchAt(10, 10), touchAt(90, 90)};
    // Each begin starts the path over, so only the second touch of the set is left; the two moves
    // below then append one point each.
    mHistory->touchesBegan(set, nullptr);
    EXPECT_EQ(mHistory->getAmountOfValidTouches(), 1);
    EXPECT_EQ(mHistory->getStartPoint(), engine::Vec2(90, 90));
    mHistory->touchesMoved({touchAt(100, 90), touchAt(110, 90)}, nullptr);
    EXPECT_EQ(mHistory->getAmountOfValidTouches(), 3);
    EXPECT_EQ(mHistory->getCurrentPoint(), engine::Vec2(110, 90));
    // Cancels are ignored.
    mHistory->touchesCancelled({touchAt(0, 0)}, nullptr);
    mHistory->touchCancelled(touchAt(0, 0), nullptr);
    EXPECT_TRUE(mHistory->isTouching());
    EXPECT_EQ(mHistory->getAmountOfValidTouches(), 3);
}

}  // namespace
