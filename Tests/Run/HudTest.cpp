// The run's HUD over a real level: its parts, the pedals and the nitro button through real
// touches, pausing, the air layout, the gauges and the pop-ups.
#include <cmath>
#include <functional>

#include "GameOverScreen.h"
#include "GameUIBar.h"
#include "KeyTouchMapper.h"
#include "LevelLoader.h"
#include "PauseMenu.h"
#include "RunTestSupport.h"
#include "VexaButton.h"

using namespace runtest;

namespace {

// A missing sprite or texture gives an empty string, so a comparison with a file name fails as an
// ordinary mismatch instead of crashing the test.
std::string pictureOf(const engine::Sprite* sprite) {
    return sprite && sprite->getTexture() ? sprite->getTexture()->getName() : std::string();
}

// Labels on the HUD's content layer showing exactly this text.
std::vector<engine::LabelBMFont*> labelsWithText(GameUI* ui, const std::string& text) {
    std::vector<engine::LabelBMFont*> out;
    // Looks at direct children of the layer only, so a label nested inside another node is not
    // found. The pointers handed back are not owned; they hold only as long as the labels stay on
    // the layer.
    for (engine::Node* child : ui->getContentLayer()->getChildren())
        if (auto* label = dynamic_cast<engine::LabelBMFont*>(child); label && label->getString() == text)
            out.push_back(label);
    return out;
}

// Returned by value, so a caller can keep it as a snapshot and compare it with the position some
// frames later.
engine::Vec2 carPosition(GameUI* ui) {
    return ui->getWorld()->getCar()->getPosition();
}

class HudTest : public RunFixture {};

}  // namespace

// Checks the HUD as built, before a single frame has run. The fractions below are shares of a 1280
// by 720 screen, with y counted up from the bottom.
TEST_F(HudTest, EveryPartOfTheTableIsBuiltWithItsPictureAndLook) {
    GameUI* ui = openRun();
    ASSERT_NE(ui->getWorld(), nullptr);
    EXPECT_EQ(GameUI::getInstance(), ui);
    EXPECT_EQ(ui->getWorld()->getParent(), ui->getContentLayer());
    EXPECT_EQ(ui->getWorld()->getZOrder(), 0);
    EXPECT_EQ(ui->getWorld()->getListener(), ui);
    EXPECT_FALSE(ui->getWorld()->startedAsGarage());

    struct Part {
        const char* name;
        engine::Sprite* sprite;
        const char* picture;
        int opacity;
        bool visible;
        int z;
    };
    // The rotate signs start invisible because they belong to the air layout, and a run starts
    // with the pedals showing.
    const Part parts[] = {
        {"gas", ui->getGasButton(), "ui/forward4.png", 150, true, 10},
        {"brake", ui->getBrakeButton(), "ui/backward4.png", 150, true, 10},
        {"rotate left", ui->getRotateLeftButton(), "ui/rotateleftbtn.png", 150, false, 10},
        {"rotate right", ui->getRotateRightButton(), "ui/rotaterightbtn.png", 150, false, 10},
        {"nitro", ui->getNitroButton(), "ui/nosbtn.png", 180, true, 10},
        {"nitro frame", ui->getNitroFrame(), "ui/noslevel_frame.png", 255, true, 10},
        {"progress line", ui->getProgressLine(), "ui/line.png", 255, true, 1},
    };
    for (const Part& p : parts) {
        SCOPED_TRACE(p.name);
        // The checks after this one call straight into the sprite, so a null has to stop the test
        // here.
        ASSERT_NE(p.sprite, nullptr);
        EXPECT_EQ(pictureOf(p.sprite), p.picture);
        EXPECT_EQ(p.sprite->getOpacity(), p.opacity);
        EXPECT_EQ(p.sprite->isVisible(), p.visible);
        EXPECT_EQ(p.sprite->getZOrder(), p.z);
        EXPECT_EQ(p.sprite->getParent(), ui->getContentLayer());
    }
    // The pedals sit in the bottom corners, the nitro button above the gas.
    const engine::Rect gas = ui->getGasButton()->boundingBox();
    // Right edge at 1216, bottom at 36, height 122.4. The gas therefore ends at 158.4, and the
    // nitro button starts at 0.27 * 720 = 194.4, which leaves a gap of 36 between them.
    EXPECT_NEAR(gas.maxX(), 0.95f * 1280.f, 1.f);
    EXPECT_NEAR(gas.minY(), 0.05f * 720.f, 1.f);
    EXPECT_NEAR(gas.size.height, 0.17f * 720.f, 1.f);
    EXPECT_NEAR(ui->getBrakeButton()->boundingBox().minX(), 0.05f * 1280.f, 1.f);
    EXPECT_NEAR(ui->getRotateLeftButton()->boundingBox().size.height, 0.25f * 720.f, 1.f);
    const engine::Rect nitro = ui->getNitroButton()->boundingBox();
    EXPECT_NEAR(nitro.maxX(), 0.97f * 1280.f, 1.f);
    EXPECT_NEAR(nitro.minY(), 0.27f * 720.f, 1.f);

    // Frame and gauge take the button's scale and place; the gauge is a reversed sweep below it.
    EXPECT_FLOAT_EQ(ui->getNitroFrame()->getScaleX(), ui->getNitroButton()->getScaleX());
    engine::ProgressTimer* gauge = ui->getNitroGauge();
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->getType(), engine::ProgressTimer::Type::Radial);
    EXPECT_TRUE(gauge->isReverseDirection());
    // One below the button's and the frame's 10, so the sweep is drawn underneath both.
    EXPECT_EQ(gauge->getZOrder(), 9);
    EXPECT_FLOAT_EQ(gauge->getScaleX(), ui->getNitroButton()->getScaleX());
    EXPECT_EQ(pictureOf(gauge->getSprite()), "ui/noslevel.png");

    VexaButton* pause = ui->getPauseButton();
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->getIdentifier(), GameUI::PAUSE_BUTTON_ID);

    struct Bar {
        const char* name;
        GameUIBar* bar;
        const char* icon;
        float percentage;
        float y;
    };
    // The y values are the lower edges of the backgrounds: 644.4, 576 and 507.6, an even step of
    // 68.4 down the screen. Car and tires start full, coins start empty.
    for (const Bar& b : {Bar{"car", ui->getCarHealthBar(), "ui/car_icon_shadow.png", 100.f, 0.895f},
                         Bar{"tires", ui->getTireHealthBar(), "shop/TireShop2.png", 100.f, 0.8f},
                         Bar{"coins", ui->getCoinBar(), "ui/cash2.png", 0.f, 0.705f}}) {
        SCOPED_TRACE(b.name);
        ASSERT_NE(b.bar, nullptr);
        ASSERT_NE(b.bar->getBar(), nullptr);
        EXPECT_EQ(pictureOf(b.bar->getBackground()), "ui/barbg.png");
        EXPECT_EQ(pictureOf(b.bar->getIcon()), b.icon);
        EXPECT_EQ(pictureOf(b.bar->getBar()->getSprite()), "ui/bar_white.png");
        EXPECT_EQ(b.bar->getBar()->getType(), engine::ProgressTimer::Type::Bar);
        // A midpoint at x = 0 with change along x only makes the bar fill from its left end to the
        // right at full height.
        EXPECT_EQ(b.bar->getBar()->getMidpoint(), engine::Vec2(0.f, 0.5f));
        EXPECT_EQ(b.bar->getBar()->getBarChangeRate(), engine::Vec2(1.f, 0.f));
        EXPECT_FLOAT_EQ(b.bar->getPercentage(), b.percentage);
        EXPECT_NEAR(b.bar->getBackground()->boundingBox().minY(), b.y * 720.f, 1.f);
    }

    // Star marks on the coin bar: the start one lit, the two coin thresholds waiting.
    for (int mark = 0; mark < 3; ++mark) {
        SCOPED_TRACE(mark);
        // A mark is a pair of sprites, and exactly one of the two is visible at a time. Code that
        // switches a mark has to change both.
        engine::Sprite* full = ui->getStarMark(mark, true);
        engine::Sprite* empty = ui->getStarMark(mark, false);
        ASSERT_NE(full, nullptr);
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(pictureOf(full), "ui/star_indicator.png");
        EXPECT_EQ(pictureOf(empty), "ui/star_indicator_empty.png");
        EXPECT_EQ(full->getParent(), ui->getCoinBar()->getBar());
        EXPECT_EQ(full->isVisible(), mark == 0);
        EXPECT_EQ(empty->isVisible(), mark != 0);
    }
    const float barWidth = ui->getCoinBar()->getBar()->getContentSize().width;
    // The marks are children of the bar, so these are positions in the bar's own unscaled width.
    // 0.6 and 1.0 are the same shares of the coins at which the marks light up.
    EXPECT_NEAR(ui->getStarMark(1, true)->getPositionX(), 0.6f * barWidth, 0.5f);
    EXPECT_NEAR(ui->getStarMark(2, true)->getPositionX(), barWidth, 0.5f);

    ASSERT_NE(ui->getProgressDot(), nullptr);
    EXPECT_EQ(pictureOf(ui->getProgressDot()), "ui/dot.png");
    EXPECT_EQ(ui->getProgressDot()->getParent(), ui->getProgressLine());

    // The sky comes off the level's sheet and fills the height behind everything.
    ASSERT_NE(ui->getSky(), nullptr);
    EXPECT_EQ(ui->getSky()->getParent(), ui->getContentLayer());
    EXPECT_EQ(ui->getSky()->getZOrder(), -1);
    // 720 * 1.05 = 756, so the sky is 36 taller than the screen and leaves no gap at its edges.
    EXPECT_NEAR(ui->getSky()->getScaleY() * ui->getSky()->getContentSize().height, 720.f * 1.05f, 0.5f);
    EXPECT_EQ(ui->getSky()->getPosition(), engine::Vec2(640.f, 360.f));
}

TEST_F(HudTest, WithoutANitroSystemThereIsNoNitroControl) {
    // Has to be set before the run opens, since the HUD decides while it is being built whether
    // there is a nitro control at all.
    PlayerData::getInstance()->setShopProperty(CHARGER2, NITRO_SYSTEM, 0, true);
    GameUI* ui = openRun();
    EXPECT_FALSE(ui->hasNitroControl());
    EXPECT_EQ(ui->getNitroFrame(), nullptr);
    EXPECT_EQ(ui->getNitroGauge(), nullptr);
    // Where the button would be is just more gas.
    touchDown(1, 0.92f * 1280.f, (1.f - 0.355f) * 720.f);
    // The touch is at x = 1177.6 and y = 464.4 counted down from the top, which is 255.6 up from
    // the bottom. With no button there to claim it, only the right half counts.
    EXPECT_TRUE(ui->getWorld()->isGasPressed());
    EXPECT_FALSE(ui->getWorld()->isNitroOn());
}

TEST_F(HudTest, WithoutFuelTheNitroControlStartsHidden) {
    // The nitro system itself is still owned, only its fuel is zero. The control is built but
    // hidden, so the getters return real nodes here, unlike in the test without a system.
    PlayerData::getInstance()->setShopProperty(CHARGER2, NITRO, 0, true);
    GameUI* ui = openRun();
    ASSERT_TRUE(ui->hasNitroControl());
    EXPECT_FALSE(ui->getNitroButton()->isVisible());
    EXPECT_FALSE(ui->getNitroFrame()->isVisible());
    EXPECT_FALSE(ui->getNitroGauge()->isVisible());
}

TEST_F(HudTest, TouchesOnTheHalvesAreGasAndBrakeWithPedalFeedback) {
    GameUI* ui = openRun();
    GameWorld* world = ui->getWorld();
    // The resting scales are read before any touch, because a pressed pedal is shown at 1.1 times
    // its own.
    const float gasBase = ui->getGasButton()->getScaleX();
    const float brakeBase = ui->getBrakeButton()->getScaleX();

    touchDown(1, 900.f, 300.f);  // right half
    EXPECT_TRUE(world->isGasPressed());
    EXPECT_FALSE(world->isBrakePressed());
    EXPECT_FLOAT_EQ(ui->getGasButton()->getScaleX(), gasBase * 1.1f);
    EXPECT_FLOAT_EQ(ui->getBrakeButton()->getScaleX(), brakeBase);

    // A second finger id, so the first touch stays down and both pedals are held at once.
    touchDown(2, 200.f, 300.f);  // left half, gas still held
    EXPECT_TRUE(world->isBrakePressed());
    EXPECT_TRUE(world->isBothPressed());
    EXPECT_FLOAT_EQ(ui->getBrakeButton()->getScaleX(), brakeBase * 1.1f);
    // Only the pedal pressed last is enlarged. The gas shrinks back although its finger is still
    // down.
    EXPECT_FLOAT_EQ(ui->getGasButton()->getScaleX(), gasBase);

    touchUp(2, 200.f, 300.f);
    EXPECT_FALSE(world->isBrakePressed());
    EXPECT_TRUE(world->isGasPressed());  // lifting the brake gives the gas back
    EXPECT_FLOAT_EQ(ui->getBrakeButton()->getScaleX(), brakeBase);

    touchDown(2, 200.f, 300.f);
    // The other order of lifting: the gas finger goes first, and the brake must stay pressed by
    // its own finger.
    touchUp(1, 900.f, 300.f);
    EXPECT_FALSE(world->isGasPressed());
    EXPECT_TRUE(world->isBrakePressed());
    EXPECT_FLOAT_EQ(ui->getGasButton()->getScaleX(), gasBase);
    // The screen's exact middle belongs to the brake.
    touchUp(2, 200.f, 300.f);
    // The earlier fingers are all up, so a pressed brake can only come from this touch. 640 is
    // half of 1280, which means the gas needs an x above 640.
    touchDown(3, 640.f, 300.f);
    EXPECT_TRUE(world->isBrakePressed());
    EXPECT_FALSE(world->isGasPressed());
}

TEST_F(HudTest, TheNitroButtonSwitchesNitroOnAndLiftingItSwitchesItOff) {
    GameUI* ui = openRun();
    GameWorld* world = ui->getWorld();
    engine::Vec2 centre;
    // The centre is written into the argument, and the result says whether there was one to give.
    // Without this check the touch could land at an unset point.
    ASSERT_TRUE(ui->getNitroButtonCentre(centre));
    // Node positions count y up from the bottom while touches count it down from the top, so the
    // point has to be converted before it is used as a touch.
    const engine::Vec2 at = windowPoint(centre);
    touchDown(1, at.x, at.y);
    EXPECT_TRUE(world->isNitroOn());
    EXPECT_TRUE(world->isGasPressed());  // it lies in the gas half
    touchUp(1, at.x, at.y);
    EXPECT_FALSE(world->isNitroOn());

    // Beside the button it is only gas.
    const engine::Rect frame = ui->getNitroFrame()->boundingBox();
    // 20 to the left of the frame at its middle height, with y turned over by hand. That is still
    // well inside the right half, hence gas without nitro.
    touchDown(2, frame.minX() - 20.f, 720.f - frame.midY());
    EXPECT_TRUE(world->isGasPressed());
    EXPECT_FALSE(world->isNitroOn());
}

TEST_F(HudTest, TheDesktopNitroKeyLandsOnTheNitroButton) {
    GameUI* ui = openRun();
    // The mapper's defaults are shares of the screen with y counted up, so the point can go to the
    // node conversion as it is. Moving the nitro button without changing these defaults breaks
    // this test.
    const engine::Vec2 key(KeyTouchMapper::kDefaultNitroX * 1280.f, KeyTouchMapper::kDefaultNitroY * 720.f);
    // The content size is unscaled, and so is the point once it is in the frame's own space. The
    // two can be compared whatever scale the frame is drawn at.
    const engine::Size& cs = ui->getNitroFrame()->getContentSize();
    EXPECT_TRUE(
        engine::Rect(0.f, 0.f, cs.width, cs.height).containsPoint(ui->getNitroFrame()->convertToNodeSpace(key)));
    engine::Vec2 centre;
    ASSERT_TRUE(ui->getNitroButtonCentre(centre));
    EXPECT_NEAR(centre.x, key.x, 10.f);
    EXPECT_NEAR(centre.y, key.y, 10.f);
}

TEST_F(HudTest, AfterTheRunEndsTouchesNoLongerReachTheWorld) {
    GameUI* ui = openRun();
    const float gasBase = ui->getGasButton()->getScaleX();
    // No frame runs between the end and the touch, so the touch must be refused from the moment
    // the run ends and not only once the game over screen is up.
    ui->getWorld()->endGameWithReason(CAR_OUT);
    touchDown(1, 900.f, 300.f);
    EXPECT_FALSE(ui->getWorld()->isGasPressed());
    EXPECT_FALSE(ui->getWorld()->isRunStarted());
    // The pedal gives no feedback either, so the button does not look as if it still worked.
    EXPECT_FLOAT_EQ(ui->getGasButton()->getScaleX(), gasBase);
}

TEST_F(HudTest, ThePauseButtonOpensThePauseMenuAndTheWorldStopsStepping) {
    GameUI* ui = openRun();
    GameWorld* world = ui->getWorld();
    const engine::Vec2 pause =
        windowPoint(ui->getPauseButton()->convertToWorldSpace({0.f, 0.f}));  // the button's picture is centred on it
    // It takes both the press and the release on the same finger to set off the button.
    touchDown(5, pause.x, pause.y);
    touchUp(5, pause.x, pause.y);
    // The menu is a child screen of the HUD, so the HUD and its world stay in place beneath it.
    auto* menu = dynamic_cast<PauseMenu*>(ui->getChildScreen());
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(world->isPaused());
    EXPECT_FALSE(world->isGasPressed());  // the button kept its touch from the pedals

    // Paused: the car hangs where it is (it is still falling onto the track at the start).
    const engine::Vec2 before = carPosition(ui);
    // Half a second at 60 frames a second, long enough for a falling car to move visibly if the
    // world were still stepping.
    frames(30);
    EXPECT_EQ(carPosition(ui), before);
    // With the menu open the HUD takes no touches and opens no second menu.
    touchDown(6, 900.f, 300.f);
    EXPECT_FALSE(world->isGasPressed());
    touchDown(5, pause.x, pause.y);
    touchUp(5, pause.x, pause.y);
    EXPECT_EQ(ui->getChildScreen(), menu);
    EXPECT_EQ(menu->getChildScreen(), nullptr);

    // However the menu closes, the run goes on.
    menu->closeScreen();
    // The run is looked at only after some frames, not straight after the close call. The car
    // moving again without any touch shows that the world is stepping.
    frames(30);
    EXPECT_EQ(ui->getChildScreen(), nullptr);
    EXPECT_FALSE(world->isPaused());
    EXPECT_NE(carPosition(ui), before);
}

TEST_F(HudTest, TheBackKeyAndTheBackgroundOpenOnePauseMenu) {
    struct Case {
        const char* what;
        std::function<void()> pause;
    };
    // Both go through the same entry points as the real events, not through the HUD's own methods,
    // so the routing down to the HUD is tested as well.
    const Case cases[] = {
        {"back key", [] { engine::Director::getInstance().handleBackKey(); }},
        {"background", [] { VexaScene::enterBackground(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh run for each case, so the second one does not start with the menu of the first
        // still open.
        GameUI* ui = openRun();
        c.pause();
        VexaScreenBase* menu = ui->getChildScreen();
        ASSERT_NE(dynamic_cast<PauseMenu*>(menu), nullptr);
        EXPECT_TRUE(ui->getWorld()->isPaused());
        // Again, with the menu open: the HUD's own hooks open nothing more.
        ui->keyBackClicked_OverrideThis();
        ui->enterBackground();
        EXPECT_EQ(ui->getChildScreen(), menu);
        EXPECT_EQ(menu->getChildScreen(), nullptr);
        // Coming back to the foreground does not resume the run; the player does that from the
        // menu.
        VexaScene::enterForeground();
        EXPECT_TRUE(ui->getWorld()->isPaused());
    }
}

TEST_F(HudTest, TheAirLayoutSwapsPedalsForRotateSignsOncePerTakeOff) {
    GameUI* ui = openRun();
    ui->showAirTime(true);
    EXPECT_TRUE(ui->isAirborne());
    // The casts give the list a single element type, which a braced list in a loop needs when it
    // mixes different node classes.
    for (engine::Node* hidden :
         {static_cast<engine::Node*>(ui->getGasButton()), static_cast<engine::Node*>(ui->getBrakeButton()),
          static_cast<engine::Node*>(ui->getNitroButton()), static_cast<engine::Node*>(ui->getNitroFrame()),
          static_cast<engine::Node*>(ui->getNitroGauge()),
          static_cast<engine::Node*>(ui->getCarHealthBar()->getBackground()),
          static_cast<engine::Node*>(ui->getTireHealthBar()->getBackground()),
          static_cast<engine::Node*>(ui->getCoinBar()->getBackground())})
        EXPECT_FALSE(hidden->isVisible());
    EXPECT_TRUE(ui->getPauseButton()->isVisible());
    EXPECT_TRUE(ui->getProgressLine()->isVisible());
    // Read before a frame has moved the pulse, so this is still the resting scale that the pulse
    // must return to.
    const float base = ui->getRotateLeftButton()->getScaleX();
    for (engine::Sprite* rotate : {ui->getRotateLeftButton(), ui->getRotateRightButton()}) {
        EXPECT_TRUE(rotate->isVisible());
        // The one action is the pulse. Counting actions is how the repeated call below is shown
        // not to stack a second one on top.
        EXPECT_EQ(rotate->numberOfRunningActions(), 1u);
    }
    ui->showAirTime(true);  // already in the air: no second pulse
    EXPECT_EQ(ui->getRotateLeftButton()->numberOfRunningActions(), 1u);
    frames(12);  // 0.2 s: the pulse's peak
    EXPECT_NEAR(ui->getRotateLeftButton()->getScaleX(), base * 1.2f, base * 0.02f);
    // 26 frames in all, about 0.43 s. By then the pulse must have ended exactly at the base scale,
    // or the signs would grow a little with each jump.
    frames(14);
    EXPECT_FLOAT_EQ(ui->getRotateLeftButton()->getScaleX(), base);
    EXPECT_EQ(ui->getRotateLeftButton()->numberOfRunningActions(), 0u);

    ui->showAirTime(false);
    EXPECT_FALSE(ui->isAirborne());
    EXPECT_FALSE(ui->getRotateLeftButton()->isVisible());
    EXPECT_FALSE(ui->getRotateRightButton()->isVisible());
    EXPECT_TRUE(ui->getGasButton()->isVisible());
    EXPECT_TRUE(ui->getCoinBar()->getBackground()->isVisible());
    // The nitro button returns with the pedals because there is fuel left; once the fuel has run
    // out it stays hidden.
    EXPECT_TRUE(ui->getNitroButton()->isVisible());
}

TEST_F(HudTest, TheGameOverCallOpensTheGameOverScreenAndHidesTheControls) {
    GameUI* ui = openRun();
    ui->getWorld()->endGameWithReason(CAR_OUT);
    // Called directly instead of waiting for the world, which would take more than 100 frames to
    // do it.
    ui->showGameOverScreen();
    EXPECT_TRUE(ui->isGameOverScreenShown());
    EXPECT_NE(dynamic_cast<GameOverScreen*>(ui->getChildScreen()), nullptr);
    EXPECT_FALSE(ui->getGasButton()->isVisible());
    EXPECT_FALSE(ui->getBrakeButton()->isVisible());
    EXPECT_FALSE(ui->getNitroButton()->isVisible());
    EXPECT_FALSE(ui->getCarHealthBar()->getBackground()->isVisible());
    EXPECT_FALSE(ui->getCoinBar()->getBackground()->isVisible());
    EXPECT_TRUE(ui->getPauseButton()->isVisible());
    EXPECT_TRUE(ui->getProgressLine()->isVisible());
}

TEST_F(HudTest, TheWorldOpensTheGameOverAboutTwoSecondsAfterTheEnd) {
    GameUI* ui = openRun();
    ui->getWorld()->endGameWithReason(FELL_TO_CLIFF);
    // 100 frames are about 1.67 s and 105 are 1.75 s, so the screen has to open within those last
    // five frames.
    frames(100);
    EXPECT_FALSE(ui->isGameOverScreenShown());
    frames(5);
    EXPECT_TRUE(ui->isGameOverScreenShown());
    EXPECT_NE(dynamic_cast<GameOverScreen*>(ui->getChildScreen()), nullptr);
    EXPECT_FALSE(ui->getGasButton()->isVisible());
}

TEST_F(HudTest, GaugesFollowTheRunEveryFrame) {
    GameUI* ui = openRun();
    SingleRunStats* stats = ui->getWorld()->getSingleRunStats();
    // The bar shows this number as it is: 0.4 gives 40 percent, not 60. A full bar therefore
    // stands for 1.
    stats->setCarDamage(0.4f);
    stats->setTireDamage(0.25f);
    frames(1);
    EXPECT_NEAR(ui->getCarHealthBar()->getPercentage(), 40.f, 1e-3f);
    EXPECT_NEAR(ui->getTireHealthBar()->getPercentage(), 25.f, 1e-3f);
    EXPECT_NEAR(ui->getNitroGauge()->getPercentage(), ui->getWorld()->getNitroLeft() * 100.f, 1e-3f);
    const float lineWidth = ui->getProgressLine()->getContentSize().width;
    // The dot is a child of the line, so its x is simply the share of the track covered times the
    // line's own width.
    EXPECT_NEAR(ui->getProgressDot()->getPositionX(), stats->getCurrentLocation() * lineWidth, 1e-3f);
    stats->setCurrentLocation(0.5f);
    // Refreshes the gauges alone with no time passing. A full frame would also step the world,
    // which could move the location away from the 0.5 just set.
    ui->update_OverrideThis(0.f);
    EXPECT_NEAR(ui->getProgressDot()->getPositionX(), 0.5f * lineWidth, 1e-3f);
}

TEST_F(HudTest, CoinStarMarksLightAtTheirSharesAndStayLit) {
    GameUI* ui = openRun();
    SingleRunStats* stats = ui->getWorld()->getSingleRunStats();
    // With ten coins in the level each one is worth 10 percent, so the steps fall just below and
    // exactly on the 60 and 100 percent marks.
    stats->setPossibleCollectableCoins(10);
    struct Step {
        int coins;  // collected so far
        float bar;
        bool twoStars, threeStars;
    };
    for (const Step& s : {Step{5, 50.f, false, false}, Step{6, 60.f, true, false}, Step{10, 100.f, true, true},
                          Step{1, 10.f, true, true}}) {
        SCOPED_TRACE(s.coins);
        // The call takes a change and not a total, hence the difference. The last step goes from
        // 10 coins to 1, a change of -9.
        stats->modifyCoinsCollected(s.coins - stats->getCoinsCollected());
        ui->update_OverrideThis(0.f);
        EXPECT_NEAR(ui->getCoinBar()->getPercentage(), s.bar, 1e-3f);
        // Reaching the share exactly is enough: 6 of 10 lights the mark, 5 of 10 does not. In the
        // last step the bar falls to 10 percent but the marks stay lit.
        EXPECT_EQ(ui->getStarMark(1, true)->isVisible(), s.twoStars);
        EXPECT_EQ(ui->getStarMark(1, false)->isVisible(), !s.twoStars);
        EXPECT_EQ(ui->getStarMark(2, true)->isVisible(), s.threeStars);
        EXPECT_EQ(ui->getStarMark(2, false)->isVisible(), !s.threeStars);
    }
}

TEST_F(HudTest, ALevelWithoutCoinsShowsAnEmptyBarAndNoCoinStars) {
    GameUI* ui = openRun();
    SingleRunStats* stats = ui->getWorld()->getSingleRunStats();
    // The share of coins would be 3 / 0 here. The bar must read 0 and light nothing instead of
    // showing an undefined or endless percentage.
    stats->setPossibleCollectableCoins(0);
    stats->modifyCoinsCollected(3);
    ui->update_OverrideThis(0.f);
    EXPECT_FLOAT_EQ(ui->getCoinBar()->getPercentage(), 0.f);
    EXPECT_FALSE(ui->getStarMark(1, true)->isVisible());
    EXPECT_FALSE(ui->getStarMark(2, true)->isVisible());
    EXPECT_TRUE(ui->getStarMark(0, true)->isVisible());
}

TEST_F(HudTest, NitroRunningOutHidesTheNitroControlForGood) {
    PlayerData::getInstance()->setShopProperty(CHARGER2, NITRO, 1, true);
    GameUI* ui = openRun();
    engine::Vec2 centre;
    ASSERT_TRUE(ui->getNitroButtonCentre(centre));
    const engine::Vec2 at = windowPoint(centre);
    touchDown(1, at.x, at.y);
    // The finger stays down throughout, and the one extra frame makes sure that the fuel has
    // reached zero and the HUD has seen it.
    frames(61);  // a tenth of fuel lasts 60 frames
    EXPECT_FLOAT_EQ(ui->getWorld()->getNitroLeft(), 0.f);
    EXPECT_FALSE(ui->getNitroButton()->isVisible());
    // Asks for the controls to be shown again, which must not bring back the nitro. The frame
    // after it checks that the regular update does not either.
    ui->hideUI(false);
    frames(1);
    EXPECT_FALSE(ui->getNitroButton()->isVisible());
    EXPECT_FALSE(ui->getNitroGauge()->isVisible());
}

TEST_F(HudTest, FlipPopUpSaysHowManyFlipsAndGoesAway) {
    GameUI* ui = openRun();
    struct Case {
        int flips;
        const char* text;
    };
    for (const Case& c : {Case{1, "+1 Flip!"}, Case{3, "+3 Flips!"}}) {
        SCOPED_TRACE(c.text);
        ui->showFlipBonus(c.flips);
        std::vector<engine::LabelBMFont*> labels = labelsWithText(ui, c.text);
        // Exactly one also shows that nothing with this text was left over. The label starts at
        // opacity 0 because no frame has yet run its fade.
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels[0]->getZOrder(), 100);
        EXPECT_EQ(labels[0]->getOpacity(), 0);
        frames(14);  // grown in after 0.2 s
        EXPECT_GT(labels[0]->getOpacity(), 240);
        // 74 frames in all, about 1.23 s. The label may be gone by now, so the check searches by
        // text again and does not touch the old pointer.
        frames(60);  // 1.0 s in all, and a little
        EXPECT_TRUE(labelsWithText(ui, c.text).empty());
    }
    EXPECT_EQ(VUU::getDefaultFont(), GameUI::HUD_FONT);
}

TEST_F(HudTest, EverySmashedBoxPaysTwoCoinsAtOnceWithItsPopUp) {
    GameUI* ui = openRun();
    const int coins = PlayerData::getInstance()->getCoins();
    // Three in a row with no frame between them: each box gets a pop-up of its own, and they are
    // not merged into one.
    for (int i = 0; i < 3; ++i) ui->setBoxCrashBonus();
    EXPECT_EQ(labelsWithText(ui, "Smash! +2#").size(), 3u);
    ui->getWorld()->endGameWithReason(CAR_OUT);  // a failed run keeps them
    // Three boxes at two coins each make 6. They are already in the player's purse, so ending the
    // run with a wreck takes nothing back.
    EXPECT_EQ(PlayerData::getInstance()->getCoins(), coins + 6);
    frames(40);  // 0.5 s and the pop-ups are gone
    EXPECT_TRUE(labelsWithText(ui, "Smash! +2#").empty());
}

TEST_F(HudTest, TheEndCaptionNamesHowTheRunEnded) {
    struct Case {
        HowPlayerDied how;
        const char* text;
    };
    for (const Case& c :
         {Case{TIRES_OUT, "Tires blown!"}, Case{CAR_OUT, "Car wrecked!"}, Case{FELL_TO_CLIFF, "Fell off a cliff!"},
          Case{STUCK_ON_TRACK, "Stuck!"}, Case{OUT_OF_TIME, "Out of time!"}, Case{FINISHED, "Finished!"}}) {
        SCOPED_TRACE(c.text);
        // Each reason needs its own run, since a run that has ended cannot show how a different
        // end would look.
        GameUI* ui = openRun();
        ui->getWorld()->endGameWithReason(c.how);
        frames(1);  // the world asks for the caption on the first frame after the end
        std::vector<engine::LabelBMFont*> labels = labelsWithText(ui, c.text);
        // The caption is two labels with the same text that come in from opposite edges and
        // overlap in the middle.
        ASSERT_EQ(labels.size(), 2u);
        frames(20);  // 0.3 s: both have met in the middle
        for (engine::LabelBMFont* label : labels) {
            EXPECT_NEAR(label->getPositionX(), 640.f, 1.f);
            EXPECT_GT(label->getOpacity(), 240);
        }
        frames(90);  // out again to their edges, invisible, and kept
        // Being kept on the layer is also what makes it valid to go on using the label pointers
        // below.
        EXPECT_EQ(labelsWithText(ui, c.text).size(), 2u);
        float xs[2] = {labels[0]->getPositionX(), labels[1]->getPositionX()};
        // Sorted because it does not matter which of the two labels leaves to which side, only
        // that one ends at each edge.
        std::sort(xs, xs + 2);
        EXPECT_NEAR(xs[0], 0.f, 1.f);
        EXPECT_NEAR(xs[1], 1280.f, 1.f);
        EXPECT_EQ(labels[0]->getOpacity(), 0);
    }
}

TEST_F(HudTest, TheIntroCaptionsGoOnTheHud) {
    GameUI* ui = openRun();
    EXPECT_TRUE(ui->getWorld()->isIntroPlaying());
    // Looked up through the same text key as the caption, so the test does not depend on the
    // language in use.
    EXPECT_EQ(labelsWithText(ui, Localization::getStr("thegoal")).size(), 1u);
    touchDown(1, 900.f, 300.f);  // the first touch ends the intro
    EXPECT_FALSE(ui->getWorld()->isIntroPlaying());
}

TEST_F(HudTest, ANewRunReplacesTheOldHudAndItsWorld) {
    GameUI* first = openRun();
    // Holds the old world alive after its HUD is gone, so that its parent and listener can still
    // be read below.
    engine::RefPtr<GameWorld> oldWorld(first->getWorld());
    auto* second = new GameUI();
    mScene->replaceTopmostVexaScreen(second, true);
    // The new HUD is the current instance as soon as it is put in place, before any frame has run.
    EXPECT_EQ(GameUI::getInstance(), second);
    frames(1);
    EXPECT_EQ(oldWorld->getParent(), nullptr);
    // The HUD was this world's listener. If the link outlived the HUD, the world's next call to it
    // would go to a deleted object.
    EXPECT_EQ(oldWorld->getListener(), nullptr);
    EXPECT_EQ(mScene->getTopmostVexaScreen(), second);
}
