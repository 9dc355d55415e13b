// The trail: the burst ring, the sprite ring with its lifetime on the history's own clock, the
// spacing of both measured in one coordinate space, and the shared particle definition.
#include <algorithm>

#include "Sprite.h"
#include "TouchTrailTestSupport.h"

namespace {

using touchtest::kWinHeight;
using touchtest::TouchHistoryTest;

bool isChildOf(engine::Node* child, engine::Node* parent) {
    const auto& kids = parent->getChildren();
    return std::find(kids.begin(), kids.end(), child) != kids.end();
}

TEST_F(TouchHistoryTest, ConstructionMakesFiftyStoppedBurstsAsChildren) {
    int children = 0;
    for (int i = 0; i < 50; ++i) {
        engine::ParticleSystem* ps = mHistory->getParticleSystem(i);
        ASSERT_NE(ps, nullptr) << i;
        EXPECT_FALSE(ps->isActive()) << i;
        EXPECT_FLOAT_EQ(ps->getDuration(), 0.1f);
        EXPECT_FLOAT_EQ(ps->getLife(), 0.5f);
        EXPECT_EQ(ps->getPositionType(), engine::ParticlePositionType::Relative);
        EXPECT_EQ(ps->getZOrder(), 10);
        if (isChildOf(ps, mHistory.get())) ++children;
    }
    EXPECT_EQ(children, 50);
    EXPECT_FLOAT_EQ(mHistory->getParticleBaseScale(), kWinHeight * 1.7f / 1536.f);
}

TEST_F(TouchHistoryTest, EachMoveRestartsTheNextBurstAtTheTouchInTheScene) {
    begin(100, 100);
    move(105, 100);  // 5 points: no extra burst
    EXPECT_EQ(mHistory->getParticleRingIndex(), 1);
    engine::ParticleSystem* first = mHistory->getParticleSystem(0);
    EXPECT_TRUE(first->isActive());
    EXPECT_EQ(first->getPosition(), engine::Vec2(105, kWinHeight - 100));
    // A long step fills in a burst half way first.
    move(145, 100);
    EXPECT_EQ(mHistory->getParticleRingIndex(), 3);
    EXPECT_EQ(mHistory->getParticleSystem(1)->getPosition(), engine::Vec2(125, kWinHeight - 100));
    EXPECT_EQ(mHistory->getParticleSystem(2)->getPosition(), engine::Vec2(145, kWinHeight - 100));
    // The sprite trail ran last and left its sprite at the previous point, in scene points.
    EXPECT_EQ(mHistory->getLastTrailPoint(), engine::Vec2(105, kWinHeight - 100));
    end(145, 100);
    EXPECT_EQ(mHistory->getLastTrailPoint().x, -1000.f);
}

TEST_F(TouchHistoryTest, WithEffectsDisabledTheRingStillAdvancesButNothingBursts) {
    TouchHistory::disableEffects(true);
    EXPECT_TRUE(TouchHistory::areEffectsDisabled());
    begin(100, 100);
    for (int i = 1; i <= 60; ++i) move(100.f + i * 2.f, 100);  // short steps: one burst slot each
    EXPECT_EQ(mHistory->getParticleRingIndex(), 60 % 50);
    move(200, 100);  // a long step takes two slots
    EXPECT_EQ(mHistory->getParticleRingIndex(), 12);
    mHistory->createTouchEffect({300, 100}, 2.f);
    EXPECT_EQ(mHistory->getParticleRingIndex(), 13);
    EXPECT_EQ(activeParticleSystems(), 0);

    // For every history at once, and back on again.
    TouchHistory::disableEffects(false);
    move(202, 100);
    EXPECT_EQ(mHistory->getParticleRingIndex(), 14);
    EXPECT_EQ(activeParticleSystems(), 1);
    EXPECT_TRUE(mHistory->getParticleSystem(13)->isActive());
}

TEST_F(TouchHistoryTest, ATouchEffectBurstsAtThePointScaledByItsStrength) {
    mHistory->createTouchEffect({100, 80}, 2.f);
    EXPECT_EQ(mHistory->getAmountOfValidTouches(), 1);
    EXPECT_EQ(mHistory->getStartPoint(), engine::Vec2(100, 80));
    engine::ParticleSystem* ps = mHistory->getParticleSystem(0);
    EXPECT_TRUE(ps->isActive());
    // The point is a path point (window); the burst shows where that point is on the screen.
    EXPECT_EQ(ps->getPosition(), engine::Vec2(100, kWinHeight - 80));
    EXPECT_FLOAT_EQ(ps->getScaleX(), 2.f * mHistory->getParticleBaseScale());
    EXPECT_EQ(mHistory->getParticleRingIndex(), 1);
}

TEST_F(TouchHistoryTest, ATrailSpriteIsRemovedOneAndAHalfSecondsAfterItWasMade) {
    begin(100, 100);
    move(200, 100);  // 100 points: sprites at 175, 150 and 100 as the gap is halved
    ASSERT_EQ(mHistory->getLiveSpriteCount(), 3);
    engine::Sprite* early = mHistory->getSpriteInSlot(1);
    ASSERT_NE(early, nullptr);
    engine::RefPtr<engine::Sprite> watched(early);
    EXPECT_TRUE(isChildOf(early, mHistory.get()));
    EXPECT_EQ(early->getZOrder(), 10000);
    EXPECT_FLOAT_EQ(early->getScaleX(), 1.f);  // window width / 800

    mHistory->updateTouchHistory(0.5f);
    EXPECT_EQ(early->getOpacity(), 255);  // fully shown for half a second
    mHistory->updateTouchHistory(0.5f);
    EXPECT_NEAR(early->getOpacity(), 127, 1);  // then fading: 0.5 s left

    move(300, 100);  // more sprites, made at clock 1.0
    int later = mHistory->getLiveSpriteCount() - 3;
    ASSERT_GT(later, 0);

    mHistory->updateTouchHistory(0.49f);  // clock 1.49
    EXPECT_EQ(mHistory->getLiveSpriteCount(), 3 + later);
    mHistory->updateTouchHistory(0.02f);  // clock 1.51: the first three are due
    EXPECT_EQ(mHistory->getLiveSpriteCount(), later);
    EXPECT_EQ(mHistory->getSpriteInSlot(1), nullptr);
    EXPECT_FALSE(isChildOf(early, mHistory.get()));
    mHistory->updateTouchHistory(0.98f);  // clock 2.49
    EXPECT_EQ(mHistory->getLiveSpriteCount(), later);
    mHistory->updateTouchHistory(0.02f);  // clock 2.51
    EXPECT_EQ(mHistory->getLiveSpriteCount(), 0);
}

TEST_F(TouchHistoryTest, SpritesStayWhileTheOwnerStopsUpdatingTheHistory) {
    begin(100, 100);
    move(200, 100);
    ASSERT_GT(mHistory->getLiveSpriteCount(), 0);
    // Frames go by, but only updateTouchHistory moves the history's clock.
    for (int i = 0; i < 200; ++i) engine::Director::getInstance().drawFrame(1.f / 60.f);
    EXPECT_EQ(mHistory->getLiveSpriteCount(), 3);
    EXPECT_FLOAT_EQ(mHistory->getClock(), 0.f);
}

struct SpacingCase {
    float step;              // window points per move, along x
    int wantSpritesPerMove;  // both spacing rules measured in the same space
};

void PrintTo(const SpacingCase& c, std::ostream* os) {
    *os << "step " << c.step;
}

class TrailSpacingTest : public TouchHistoryTest, public ::testing::WithParamInterface<SpacingCase> {};

TEST_P(TrailSpacingTest, SpritesFollowTheRealDistanceBetweenPoints) {
    // Far from the window's middle row, so a mix of window and scene y would show at once.
    begin(100, 40);
    for (int i = 1; i <= 5; ++i) move(100.f + i * GetParam().step, 40);
    EXPECT_EQ(mHistory->getLiveSpriteCount(), 5 * GetParam().wantSpritesPerMove);
    for (int slot = 0; slot < 50; ++slot) {
        engine::Sprite* s = mHistory->getSpriteInSlot(slot);
        if (s) {
            EXPECT_FLOAT_EQ(s->getPositionY(), kWinHeight - 40) << slot;
        }
    }
}

// minSpriteDistance is 20 points in an 800-point window, extraPointDistance 16.
INSTANTIATE_TEST_SUITE_P(Steps, TrailSpacingTest, ::testing::Values(SpacingCase{10, 0}, SpacingCase{30, 1}));

TEST_F(TouchHistoryTest, TheSpriteRingReusesItsSlotsRemovingTheOldSprite) {
    begin(0, 240);
    move(30, 240);  // one sprite per 30-point step, the first in slot 1
    engine::RefPtr<engine::Sprite> firstInSlot1(mHistory->getSpriteInSlot(1));
    ASSERT_TRUE(firstInSlot1);
    for (int i = 2; i <= 51; ++i) move(30.f * i, 240);
    EXPECT_EQ(mHistory->getLiveSpriteCount(), 50);
    EXPECT_EQ(mHistory->getSpriteRingIndex(), 1);
    EXPECT_NE(mHistory->getSpriteInSlot(1), firstInSlot1.get());
    EXPECT_FALSE(isChildOf(firstInSlot1.get(), mHistory.get()));
}

TEST_F(TouchHistoryTest, WithoutTheSpriteTrailNoSpritesAreMade) {
    engine::RefPtr<TouchHistory> plain(new TouchHistory(false, false, touchtest::kParticleFile));
    plain->touchBegan(touchAt(100, 100), nullptr);
    plain->touchMoved(touchAt(300, 100), nullptr);
    plain->createTouchEffect({400, 100}, 1.f);
    EXPECT_EQ(plain->getLiveSpriteCount(), 0);
    // The first move of a touch has no earlier trail point, so no burst half way.
    EXPECT_EQ(plain->getParticleRingIndex(), 2);
}

TEST_F(TouchHistoryTest, ASecondParticleFileRaisesTheReportAndKeepsTheFirst) {
    std::vector<std::string> reports;
    auto previous = engine::setReportListener([&](const engine::AssertionReport& r) { reports.push_back(r.message); });
    engine::RefPtr<TouchHistory> other(new TouchHistory(false, false, "misc/hellfire.plist"));
    engine::RefPtr<TouchHistory> same(new TouchHistory(false, false, touchtest::kParticleFile));
    engine::setReportListener(previous);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "TODO SUPPORT FOR MULTIPLE touchParticleFilename IN SINGLE PROJECT!");
    // The same bursts as the first history's.
    engine::ParticleSystem* mine = mHistory->getParticleSystem(0);
    engine::ParticleSystem* theirs = other->getParticleSystem(0);
    ASSERT_NE(theirs, nullptr);
    EXPECT_EQ(theirs->getTotalParticles(), mine->getTotalParticles());
    EXPECT_FLOAT_EQ(theirs->getSpeed(), mine->getSpeed());
    EXPECT_EQ(theirs->getTexture(), mine->getTexture());
}

TEST_F(TouchHistoryTest, ResetTouchParticlesRestartsAllFifty) {
    mHistory->resetTouchParticles();
    EXPECT_EQ(activeParticleSystems(), 50);
}

}  // namespace
