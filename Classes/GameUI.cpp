/*
 * Runs the driving screen around a world it owns. The constructor creates the world, sky and
 * controls; init_OverrideThis adds the bars and the progress line and then sets the level going.
 * Each update carries the world's statistics to the bars, star marks and nitro gauge, while
 * touches go the other way and also animate the pedals. The world holds this object as its
 * listener, so it is detached before it is released. The pause button, the back key and going to
 * the background all meet in openPauseMenu, and the end of the run puts a GameOverScreen on top as
 * a child.
 */
#include "GameUI.h"

#include "Actions.h"
#include "Audio.h"
#include "Director.h"
#include "GameOverScreen.h"
#include "GameUIBar.h"
#include "GameWorld.h"
#include "HowPlayerDied.h"
#include "LevelLoader.h"
#include "Log.h"
#include "PauseMenu.h"
#include "PlayerData.h"
#include "SingleRunStats.h"
#include "VUU.h"
#include "VexaButton.h"
#include "localization/Localization.h"

const char* const GameUI::HUD_FONT = "fonts/rallox2font_white_zoririzo_lang.fnt";

GameUI* GameUI::mInstance = nullptr;

namespace {

const char* const kSkySprite = "Miami_sky";
const char* const kSkySheet = "Rallox2Sheet1";
constexpr int kControlZ = 10;
constexpr uint8_t kPedalOpacity = 150;
constexpr uint8_t kNitroOpacity = 180;
constexpr float kPressedScale = 1.1f;
const engine::Vec2 kNitroPos{0.97f, 0.27f};
const engine::Vec2 kNitroAnchor{1.f, 0.f};
// Coin shares of the star marks: the first is lit from the start.
const float kStarShares[3] = {0.f, 0.6f, 1.f};

engine::Size winSize() {
    return engine::Director::getInstance().getWinSize();
}

// The factor applies to the given scale, not the node's current one, so two presses in a row stay
// at 1.1 times and do not reach 1.21. A null node is skipped, as a picture may not have been made.
void scaleTo(engine::Node* node, const engine::Vec2& scale, float factor = 1.f) {
    if (node) node->setScale(scale.x * factor, scale.y * factor);
}

// A missing node gives 1, so the stored base scales are usable numbers in any case.
engine::Vec2 scaleOf(const engine::Node* node) {
    return node ? engine::Vec2(node->getScaleX(), node->getScaleY()) : engine::Vec2(1.f, 1.f);
}

void showNode(engine::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

}  // namespace

GameUI* GameUI::getInstance() {
    // Null until a screen has gone through init_OverrideThis, and again once that screen is
    // destroyed.
    return mInstance;
}

GameUI::GameUI() {
    setContentLayerPosAndSize({0.5f, 0.5f}, {1.f, 1.f});
    Audio::getAudio()->stopMusic();

    // The world may be missing. The controls are built all the same, and later uses of mWorld
    // check it first.
    mWorld = GameWorld::create(false, CHARGER2);
    if (mWorld) {
        mWorld->setListener(this);
        addContentChild(mWorld.get(), 0);
    }

    // The sky is a sheet sprite of the level's sheet document, drawn behind the world.
    if (mWorld && mWorld->getLoader()) {
        levels::LoadedSprite* sky =
            mWorld->getLoader()->createSpriteFromSheet(kSkySprite, kSkySheet, GameWorld::SHEET_FILE);
        if (sky) {
            mSky = sky;
            // A node has one parent at a time, so the sprite leaves any it was created under
            // before it joins the content layer. No cleanup is asked for, since it goes on being
            // used.
            sky->removeFromParentAndCleanup(false);
            const engine::Size win = winSize();
            addContentChild(sky, -1);
            sky->setAnchorPoint({0.5f, 0.5f});
            sky->setPosition(win.width * 0.5f, win.height * 0.5f);
            const float h = sky->getContentSize().height;
            // Makes the sky 5 percent higher than the window: for a window of 640 and a picture of
            // 512 the scale is 672 / 512 = 1.3125. The check keeps an empty picture from dividing
            // by zero.
            if (h > 0.f) sky->setScale(win.height * 1.05f / h);
        }
    }

    // The controls follow the world because the nitro control asks it for its car and the nitro
    // left.
    createControls();
    createNitroControl();
    mPauseButton = VUU::addVexaButton(getContentLayer(), "ui/pause.png", nullptr, this, PAUSE_BUTTON_ID, {0.98f, 0.98f},
                                      {1.f, 1.f}, {1.f, 0.1f}, kControlZ, false);
}

GameUI::~GameUI() {
    // Another GameUI may have registered itself before this one goes, and its entry must not be
    // wiped.
    if (mInstance == this) mInstance = nullptr;
    if (mWorld) {
        // The listener is cleared first, so nothing the world does while it is taken down can call
        // into a screen that is being destroyed. Then it leaves the node tree, and the owning
        // pointer lets go last.
        mWorld->setListener(nullptr);
        mWorld->removeFromParentAndCleanup(true);
        mWorld.reset();
    }
}

void GameUI::createControls() {
    engine::Node* layer = getContentLayer();
    auto pedal = [layer](const char* file, const engine::Vec2& pos, const engine::Vec2& anchor, float height) {
        engine::Sprite* s = VUU::addSprite(layer, file, pos, anchor, {1.f, height}, kControlZ, false);
        if (s) s->setOpacity(kPedalOpacity);
        return s;
    };
    mGasButton = pedal("ui/forward4.png", {0.95f, 0.05f}, {1.f, 0.f}, 0.17f);
    mBrakeButton = pedal("ui/backward4.png", {0.05f, 0.05f}, {0.f, 0.f}, 0.17f);
    // The rotate buttons share the corners of the pedals, left with gas and right with brake. They
    // start hidden, and showAirTime shows one pair or the other.
    mRotateLeftButton = pedal("ui/rotateleftbtn.png", {0.95f, 0.05f}, {1.f, 0.f}, 0.25f);
    mRotateRightButton = pedal("ui/rotaterightbtn.png", {0.05f, 0.05f}, {0.f, 0.f}, 0.25f);
    showNode(mRotateLeftButton, false);
    showNode(mRotateRightButton, false);
    // Read before any press has enlarged a pedal; the touch handlers return to these values.
    mGasBaseScale = scaleOf(mGasButton);
    mBrakeBaseScale = scaleOf(mBrakeButton);
    mRotateLeftBaseScale = scaleOf(mRotateLeftButton);
}

void GameUI::createNitroControl() {
    const CarType car = mWorld ? mWorld->getCarType() : PlayerData::getInstance()->getSelectedCarForRun();
    // A car without the upgrade leaves before any nitro node is made, which is why later code
    // tests those pointers.
    if (PlayerData::getInstance()->getShopProperty(car, NITRO_SYSTEM) <= 0) return;
    mNitroButton =
        VUU::addSprite(getContentLayer(), "ui/nosbtn.png", kNitroPos, kNitroAnchor, {1.f, 0.17f}, kControlZ, false);
    if (!mNitroButton) return;
    mNitroButton->setOpacity(kNitroOpacity);
    // Has to come before the two placeLikeNitroButton calls, which copy this scale to the frame
    // and the gauge.
    mNitroBaseScale = scaleOf(mNitroButton);
    mNitroFrame = engine::Sprite::create("ui/noslevel_frame.png");
    placeLikeNitroButton(mNitroFrame, kControlZ);
    engine::Sprite* gaugePicture = engine::Sprite::create("ui/noslevel.png");
    if (gaugePicture) {
        mNitroGauge = engine::ProgressTimer::create(gaugePicture);
        if (mNitroGauge) {
            mNitroGauge->setType(engine::ProgressTimer::Type::Radial);
            mNitroGauge->setReverseDirection(true);
            // The nitro left is a share, so 0.4 fills 40 percent of the gauge.
            mNitroGauge->setPercentage(mWorld ? mWorld->getNitroLeft() * 100.f : 0.f);
            // One layer below the button and the frame, so both are drawn over the gauge.
            placeLikeNitroButton(mNitroGauge, kControlZ - 1);
        }
    }
    // With nothing in the tank the control is built but stays hidden.
    if (!mWorld || mWorld->getNitroLeft() <= 0.f) setNitroControlVisible(false);
}

// Gives a node the button's scale, place and anchor, so button, frame and gauge lie on one
// another. Null is let through for a picture that was not made.
void GameUI::placeLikeNitroButton(engine::Node* node, int z) {
    if (!node) return;
    getContentLayer()->addChild(node, z);
    scaleTo(node, mNitroBaseScale);
    VUU::calculatePosition(getContentLayer(), node, kNitroPos, kNitroAnchor, LAYOUT_CENTER, false);
}

void GameUI::init_OverrideThis() {
    // Registered at the start and not in the constructor, so a screen that is merely being built
    // does not take over getInstance.
    mInstance = this;
    // Hosts and scripts tell from the log which level each run plays.
    ENGINE_LOG("GameUI: a run of level %d begins", PlayerData::getInstance()->getCurrentLevel());
    mAirborne = false;
    createBarsAndProgress();
    // Comes last, so the bars and the progress line exist when the level starts.
    if (mWorld) mWorld->startLevelShowing();
}

void GameUI::createBarsAndProgress() {
    engine::Node* layer = getContentLayer();
    mCarHealthBar.reset(
        new GameUIBar(layer, {0.01f, 0.895f}, {"ui/car_icon_shadow.png", {0.01f, 0.5f}, {1.f, 0.9f}}, 100.f));
    mTireHealthBar.reset(
        new GameUIBar(layer, {0.01f, 0.8f}, {"shop/TireShop2.png", {0.01f, 0.5f}, {1.f, 0.9f}}, 100.f));
    mCoinBar.reset(new GameUIBar(layer, {0.01f, 0.705f}, {"ui/cash2.png", {0.03f, 0.5f}, {1.f, 0.8f}}, 0.f));

    if (engine::ProgressTimer* coins = mCoinBar->getBar()) {
        // Added in the order 0.6, 1.0, then the always-lit mark at the start.
        for (int mark : {1, 2, 0}) {
            // The x is the coin share itself, so the mark for 0.6 stands at 60 percent of the
            // bar's width.
            const engine::Vec2 pos(kStarShares[mark], 0.7f);
            engine::Sprite* full =
                VUU::addSprite(coins, "ui/star_indicator.png", pos, {0.5f, 0.5f}, {1.f, 0.75f}, 100, false);
            engine::Sprite* empty =
                VUU::addSprite(coins, "ui/star_indicator_empty.png", pos, {0.5f, 0.5f}, {1.f, 0.75f}, 100, false);
            // A mark is a full and an empty sprite on the same spot with one of them showing. In
            // mStarMarks the second index is 1 for full and 0 for empty.
            const bool lit = mark == 0;
            showNode(full, lit);
            showNode(empty, !lit);
            mStarMarks[mark][1] = full;
            mStarMarks[mark][0] = empty;
        }
    }

    mProgressLine = VUU::addSprite(layer, "ui/line.png", {0.5f, 0.95f}, {0.5f, 1.f}, {0.35f, 1.f}, 1, false);
    if (mProgressLine)
        mProgressDot = VUU::addSprite(mProgressLine, "ui/dot.png", {0.f, 0.5f}, {0.5f, 0.5f}, {1.f, 1.f}, 0, false);
}

engine::Sprite* GameUI::getStarMark(int index, bool full) const {
    // An index outside 0 to 2 gives null instead of reading past the array.
    if (index < 0 || index > 2) return nullptr;
    return mStarMarks[index][full ? 1 : 0];
}

// ---- every frame ----

void GameUI::update_OverrideThis(float dt) {
    (void)dt;
    if (!mWorld) return;
    SingleRunStats* stats = mWorld->getSingleRunStats();
    if (stats) {
        if (mCarHealthBar) mCarHealthBar->setPercentage(stats->getCarDamage() * 100.f);
        if (mTireHealthBar) mTireHealthBar->setPercentage(stats->getTireDamage() * 100.f);
        const int possible = stats->getPossibleCollectableCoins();
        // A level without coins gives 0 instead of a division by zero. The cast keeps the
        // fraction: 3 of 4 is 0.75, where whole numbers would give 0.
        const float share = possible > 0 ? static_cast<float>(stats->getCoinsCollected()) / possible : 0.f;
        if (mCoinBar) mCoinBar->setPercentage(share * 100.f);
        if (mProgressLine && mProgressDot)
            mProgressDot->setPositionX(stats->getCurrentLocation() * mProgressLine->getContentSize().width);
        lightStarMarks(share);
    }
    if (hasNitroControl()) {
        const float left = mWorld->getNitroLeft();
        if (mNitroGauge) mNitroGauge->setPercentage(left * 100.f);
        // Tested on each update, so a control that hideUI brought back with an empty tank goes
        // away again.
        if (left <= 0.f) setNitroControlVisible(false);
    }
}

void GameUI::lightStarMarks(float coinShare) {
    // Marks stay lit for the rest of the run even if the share could drop.
    for (int mark = 2; mark >= 1; --mark) {
        // A share of 0.7 misses mark 2, which needs 1, but lights mark 1 at 0.6, so the loop goes
        // on after a miss. Mark 0 is left out because it is lit from the start.
        if (coinShare < kStarShares[mark]) continue;
        showNode(mStarMarks[mark][1], true);
        showNode(mStarMarks[mark][0], false);
    }
}

void GameUI::setNitroControlVisible(bool visible) {
    showNode(mNitroButton, visible);
    showNode(mNitroFrame, visible);
    showNode(mNitroGauge, visible);
}

bool GameUI::getNitroButtonCentre(engine::Vec2& centre) const {
    // The frame is preferred because touches are tested against it; the button stands in when
    // there is no frame. With neither the result is false and 'centre' is left alone.
    engine::Node* area = mNitroFrame ? static_cast<engine::Node*>(mNitroFrame) : mNitroButton;
    if (!area) return false;
    const engine::Size& cs = area->getContentSize();
    centre = area->convertToWorldSpace({cs.width * 0.5f, cs.height * 0.5f});
    return true;
}

// ---- touches ----

void GameUI::ccTouchesBegan_OverrideThis(const engine::TouchSet& touches, engine::Event* event) {
    (void)event;
    if (!mWorld || mWorld->isGameOver()) return;
    const float half = winSize().width * 0.5f;
    for (engine::Touch* touch : touches) {
        if (!touch) break;
        const engine::Vec2 p = touch->getLocation();
        // The world gets the touch wherever it falls; the rest of the loop handles the pedals'
        // looks and the nitro.
        mWorld->touchBegan(p);
        // The right half enlarges the gas pedal and the left half the brake, each putting the
        // other back. A touch exactly on the middle counts as left.
        if (p.x > half) {
            scaleTo(mGasButton, mGasBaseScale, kPressedScale);
            scaleTo(mBrakeButton, mBrakeBaseScale);
        } else {
            scaleTo(mBrakeButton, mBrakeBaseScale, kPressedScale);
            scaleTo(mGasButton, mGasBaseScale);
        }
        if (mNitroFrame) {
            // In the frame's own space its scale drops out, so the plain content size is the touch
            // area. The control lies in the right half, so such a touch enlarges the gas pedal as
            // well.
            const engine::Vec2 local = mNitroFrame->convertToNodeSpace(p);
            const engine::Size& cs = mNitroFrame->getContentSize();
            if (engine::Rect(0.f, 0.f, cs.width, cs.height).containsPoint(local)) mWorld->setNitroBoost(true);
        }
    }
}

void GameUI::ccTouchesEnded_OverrideThis(const engine::TouchSet& touches, engine::Event* event) {
    (void)event;
    if (!mWorld || mWorld->isGameOver()) return;
    const float half = winSize().width * 0.5f;
    for (engine::Touch* touch : touches) {
        if (!touch) break;
        const engine::Vec2 p = touch->getLocation();
        mWorld->touchEnded(p);
        if (p.x > half)
            scaleTo(mGasButton, mGasBaseScale);
        else
            scaleTo(mBrakeButton, mBrakeBaseScale);
    }
}

// ---- layouts ----

void GameUI::showAirTime(bool airborne) {
    // Without this a repeated call with the same state would start the rotate buttons' pulse over
    // again.
    if (airborne == mAirborne) return;
    mAirborne = airborne;
    hideUI(airborne);
    for (engine::Sprite* rotate : {mRotateLeftButton, mRotateRightButton}) {
        if (!rotate) continue;
        rotate->setVisible(airborne);
        if (!airborne) continue;
        // Both buttons use the left one's scale, the only one recorded.
        const engine::Vec2& s = mRotateLeftBaseScale;
        rotate->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, s.x * 1.2f, s.y * 1.2f),
                                                   engine::ScaleTo::create(0.2f, s.x, s.y)));
    }
}

void GameUI::hideUI(bool hide) {
    const bool visible = !hide;
    showNode(mGasButton, visible);
    showNode(mBrakeButton, visible);
    // The bars are made in init_OverrideThis, so they can still be missing here.
    for (GameUIBar* bar : {mCarHealthBar.get(), mTireHealthBar.get(), mCoinBar.get()})
        if (bar) bar->setVisible(visible);
    if (hasNitroControl()) setNitroControlVisible(visible);
}

// ---- pop-ups ----

engine::LabelBMFont* GameUI::addHudLabel(const std::string& text, const engine::Vec2& pos, const engine::Vec2& anchor,
                                         const engine::Size& size, int z) {
    // Labels take the default font, so it is swapped for this one call and put back. Nothing may
    // return between the two switches, or the HUD font would stay in force.
    const std::string previous = VUU::getDefaultFont();
    VUU::setDefaultFont(HUD_FONT);
    engine::LabelBMFont* label = VUU::addLabel(getContentLayer(), text, pos, anchor, size, z, false);
    VUU::setDefaultFont(previous);
    return label;
}

void GameUI::showFlipBonus(int flips) {
    // One flip reads "+1" with the singular word, and from two on the plural is used.
    const std::string text = "+" + std::to_string(flips) + " " + Localization::getStr(flips > 1 ? "flips" : "flip");
    engine::LabelBMFont* label = addHudLabel(text, {0.5f, 0.3f}, {0.5f, 0.5f}, {1.f, 0.15f}, 100);
    if (!label) return;
    const engine::Vec2 s = scaleOf(label);
    label->setScale(s.x * 0.1f, s.y * 0.1f);
    label->setOpacity(0);
    // Spins in for 0.2 seconds, holds for 0.4 and spins out for 0.4 while growing threefold, then
    // removes itself after one second in all.
    label->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::FadeIn::create(0.2f), engine::RotateBy::create(0.2f, 360.f),
                              engine::ScaleTo::create(0.2f, s.x, s.y)),
        engine::DelayTime::create(0.4f),
        engine::Spawn::create(engine::FadeOut::create(0.4f), engine::RotateBy::create(0.4f, 360.f),
                              engine::ScaleBy::create(0.4f, 3.f)),
        engine::RemoveSelf::create()));
}

void GameUI::setBoxCrashBonus() {
    // The 2 shown here, the 2 paid below and the 2 per box on the failed screen's wreck line must
    // stay equal.
    const std::string text = Localization::getStrReplaceInt("boxbonus", "%d", 2);
    engine::LabelBMFont* label = addHudLabel(text, {0.5f, 0.1f}, {0.5f, 0.5f}, {0.5f, 0.2f}, 50);
    if (label) {
        label->setOpacity(0);
        const float rise = winSize().height * 0.2f;
        // Rises by a fifth of the window's height while it fades, and removes itself after half a
        // second.
        label->runAction(engine::Sequence::create(
            engine::FadeIn::create(0.1f), engine::DelayTime::create(0.1f),
            engine::Spawn::create(engine::EaseIn::create(engine::MoveBy::create(0.3f, {0.f, rise}), 2.f),
                                  engine::FadeOut::create(0.3f)),
            engine::RemoveSelf::create()));
    }
    // Paid at once, whatever becomes of the run.
    PlayerData::getInstance()->modifyCoins(2, true);
}

const char* GameUI::endReasonTextKey(int howPlayerDied) {
    // FINISHED has no case of its own and takes the default.
    switch (howPlayerDied) {
        case TIRES_OUT:
        case TIRES_OUT_UNUSED:
            return "tiresout";
        case CAR_OUT:
            return "carout";
        case FELL_TO_CLIFF:
            return "felltocliff";
        case STUCK_ON_TRACK:
            return "stuckontrack";
        case OUT_OF_TIME:
            return "outoftimefail";
        default:
            return "finished";
    }
}

void GameUI::showEndGameReasonLabel() {
    SingleRunStats* stats = mWorld ? mWorld->getSingleRunStats() : nullptr;
    // With no world or no statistics the text for a finished run is shown.
    const std::string text = Localization::getStr(endReasonTextKey(stats ? stats->getHowPlayerDied() : FINISHED));
    const engine::Size win = winSize();
    const engine::Vec2 centre(win.width * 0.5f, win.height * 0.5f);
    // Two copies enter from the right and left edges, meet in the centre for a second and return
    // to their sides, ending invisible.
    for (float edge : {1.f, 0.f}) {
        engine::LabelBMFont* label = addHudLabel(text, {edge, 0.5f}, {0.5f, 0.5f}, {0.6f, 0.2f}, 0);
        if (!label) continue;
        label->setOpacity(0);
        label->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::FadeIn::create(0.3f), engine::MoveTo::create(0.3f, centre)),
            engine::DelayTime::create(1.f),
            engine::Spawn::create(engine::FadeOut::create(0.3f),
                                  engine::MoveTo::create(0.3f, {edge * win.width, win.height * 0.5f}))));
    }
}

void GameUI::showGameOverScreen() {
    // Set even when there are no statistics and so no screen to add.
    mGameOverScreenShown = true;
    if (SingleRunStats* stats = mWorld ? mWorld->getSingleRunStats() : nullptr)
        addChildScreen(new GameOverScreen(stats, mWorld.get()));
    // The pause button is not among the things hidden here, but openPauseMenu does nothing while a
    // child screen is up.
    hideUI(true);
}

// ---- pausing ----

void GameUI::vexaButtonPressed_OverrideThis(int id) {
    if (id == PAUSE_BUTTON_ID) openPauseMenu();
}

void GameUI::keyBackClicked_OverrideThis() {
    openPauseMenu();
}

// Uses the same guard as the button, so leaving the app with the menu open does not stack a second
// one.
void GameUI::enterBackground() {
    openPauseMenu();
}

void GameUI::openPauseMenu() {
    // An open menu, or any other child screen, stays as it is.
    if (getChildScreen() || !mWorld) return;
    // The menu pauses the world and resumes it when the player drives on.
    addChildScreen(new PauseMenu(mWorld.get()));
}

// The cast picks out the pause menu; closing any other child leaves the world's pause state alone.
void GameUI::childScreenClosed_OverrideThis(VexaScreenBase* screen) {
    // However the menu went, the run goes on.
    if (mWorld && dynamic_cast<PauseMenu*>(screen)) mWorld->setPaused(false);
}
