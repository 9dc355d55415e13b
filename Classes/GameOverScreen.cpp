/*
 * Settles a run and shows its result. The constructor copies the statistics into a snapshot,
 * builds either the finished or the failed content on one panel and then adds the buttons. The
 * star show in init_OverrideThis comes later and works from what the constructor left behind: the
 * snapshot, the bonus plate's resting place and the number of notes paid. Button presses swap this
 * screen for the next one, and a tap on the suggestion bubble goes through the same handler.
 */
#include "GameOverScreen.h"

#include "Actions.h"
#include "Audio.h"
#include "Director.h"
#include "GameUI.h"
#include "GameWorld.h"
#include "GoogleAnalyticsInterface.h"
#include "LevelsDoneDialog.h"
#include "Log.h"
#include "MapMenu.h"
#include "PlayerData.h"
#include "RandomEngine.h"
#include "Shop.h"
#include "SingleRunStats.h"
#include "VUU.h"
#include "VexaButton.h"
#include "VexaLabel.h"
#include "localization/Localization.h"
#include "ui/VexaScene.h"

const char* const GameOverScreen::MENU_MUSIC = "music/Vevava_Zeva.mp3";

namespace {

const char* const kFont = "fonts/rallox2font_white_zoririzo_lang.fnt";
const engine::Color3B kWhite{255, 255, 255};
const engine::Color3B kBubbleTextColor{122, 108, 86};
const engine::Size kButtonSize{0.25f, 0.15f};
constexpr int kButtonZ = 10;
// Twelve rays 30 degrees apart close the full circle. addRayBurst has the 30 written out, so
// another count needs another angle there.
constexpr int kRaysPerBurst = 12;

// The screen's labels use the game's font whatever the factory default is, and leave it as it was.
class DefaultFontScope {
public:
    // The old font is copied in the initializer list, before the body switches to the screen's
    // font.
    DefaultFontScope() : mPrevious(VUU::getDefaultFont()) { VUU::setDefaultFont(kFont); }
    ~DefaultFontScope() { VUU::setDefaultFont(mPrevious); }

private:
    std::string mPrevious;
};

// The node must not be null. Callers read the scale after the layout and before they change it,
// because that is the scale their animation has to end on.
engine::Vec2 scaleOf(const engine::Node* node) {
    return {node->getScaleX(), node->getScaleY()};
}

// Fades a node in from opacity 0 while it shrinks from 'from' times its scale to its scale.
void zoomIn(engine::Node* node, float from, float seconds, float delay) {
    // Read before the node is blown up, as ScaleTo needs the final value: with a scale of 0.4 and
    // 'from' at 5 the node starts at 2 and ends at 0.4.
    const engine::Vec2 s = scaleOf(node);
    node->setScale(s.x * from, s.y * from);
    // Set at once and not by the action, so the enlarged node stays unseen while a delay runs. A
    // node without opacity skips this.
    if (auto* rgba = dynamic_cast<engine::RGBANode*>(node)) rgba->setOpacity(0);
    engine::FiniteTimeAction* zoom =
        engine::Spawn::create(engine::ScaleTo::create(seconds, s.x, s.y), engine::FadeIn::create(seconds));
    node->runAction(delay > 0.f ? static_cast<engine::Action*>(
                                      engine::Sequence::create(engine::DelayTime::create(delay), zoom))
                                : static_cast<engine::Action*>(zoom));
}

}  // namespace

// Finishing a run pays coins in here, so one run must build one screen. The order is fixed as
// well: mFinished, mLevel and mPanel have to be set before the builders run, since they read them.
// A null 'stats' is accepted.
GameOverScreen::GameOverScreen(SingleRunStats* stats, GameWorld* world) : mStats(stats), mWorld(world) {
    DefaultFontScope font;
    if (stats) {
        mRun.howPlayerDied = stats->getHowPlayerDied();
        mRun.stars = stats->getStars();
        mRun.coinsCollected = stats->getCoinsCollected();
        mRun.possibleCollectableCoins = stats->getPossibleCollectableCoins();
        mRun.boxesBroken = stats->getBoxesBroken();
        mRun.carsBroken = stats->getCarsBroken();
        mRun.flipBonus = stats->getFlipBonus();
        mRun.currentLocation = stats->getCurrentLocation();
    } else {
        // Without statistics there is nothing to pay: show it as a run that did not finish.
        ENGINE_REPORT("GameOverScreen: no statistics for the run");
        // The snapshot starts out as FINISHED, so without this line a run with no statistics would
        // count as a success, with a star stored and the next level unlocked.
        mRun.howPlayerDied = STUCK_ON_TRACK;
    }
    mFinished = mRun.howPlayerDied == FINISHED;
    // Kept for the title, the stars and the unlock, so that they all speak of the same level.
    mLevel = PlayerData::getInstance()->getCurrentLevel();

    // Comes before the content is built, so it cannot cut off a sound that the builders or the
    // star show start.
    Audio::getAudio()->stopAllSounds();
    setContentLayerPosAndSize({0.5f, 0.5f}, {1.f, 1.f});
    VUU::setDefaultButtonTexture("ui/button1_whitespace.png");
    VUU::setDefaultButtonTextColor(kWhite);

    engine::Node* layer = getContentLayer();
    if (engine::Sprite* black = VUU::addSprite_FillParent(layer, "black.png", 0)) black->setOpacity(100);
    // The panel stands on its bottom centre at 0.05 of the layer and is 0.85 high, so it ends at
    // 0.9 and leaves a strip free above it.
    mPanel = VUU::addNode(layer, {0.5f, 0.05f}, {0.5f, 0.f}, {0.75f, 0.85f}, 0, false);
    VUU::addSprite_FillParent(mPanel, "ui/background.png", 1);

    if (mFinished)
        buildFinishedContent();
    else
        buildFailedContent();
    addButtons();

    // The label is handed a function instead of a number, so it asks for the balance itself. It is
    // made after the builders, so a finished run's bonus is already in the first answer.
    VexaLabel::createUpdateableLabel(layer, VexaLayout({1.f, 1.f}, {1.f, 1.f}, {0.5f, 0.07f}, true), 10000,
                                     [] { return PlayerData::getInstance()->getCoins(); }, "coinslabelshort");
}

GameOverScreen::~GameOverScreen() = default;

// Puts the theme's visible name in front of the translated level text, whose %d becomes mLevel. A
// failed run sets its own word before the result.
std::string GameOverScreen::levelTitle() const {
    PlayerData* pd = PlayerData::getInstance();
    return PlayerData::getThemeVisibleString(pd->getCurrentTheme()) + " " +
           Localization::getStrReplaceInt("levelno", "%d", mLevel);
}

// ---- a finished run ----

void GameOverScreen::buildFinishedContent() {
    // Each call pays the coins and raises the counter of completed levels, so it must run once per
    // screen. It also leaves mBonusPlatePosition and mNotesPaid for the star show.
    PlayerData* pd = PlayerData::getInstance();
    const GameThemes theme = pd->getCurrentTheme();
    Audio::getAudio()->playMusic(MENU_MUSIC);

    // Just inside the panel's frame rather than on its top edge.
    mTitleLabel = VUU::addLabel(mPanel, levelTitle(), {0.5f, 0.975f}, {0.5f, 1.f}, FONTSIZE::FONTSIZE_4, 2, false,
                                engine::TextAlignment::Center);

    // Stars, the unlock and the counters go into the store before anything moves.
    const int old = pd->getLevelStars(theme, mLevel);
    // Judged by the count stored before this run, so it has to be read ahead of setLevelStars. A
    // level that already had 3 stars gives no second chance at the notes; one with 2 still does.
    mNewThreeStarChance = old != 3;
    // Finishing is worth at least one star in the store: a run with 0 stars is stored as 1.
    const int stars = mRun.stars > 0 ? mRun.stars : 1;
    if (old < stars) pd->setLevelStars(theme, mLevel, stars, true);
    // Also after the last level: the map reads level 31 as "all done".
    pd->setLevelUnlocked(theme, mLevel + 1, true, true);

    // The same three places that init_OverrideThis works out for the stars (0.35 plus 0.15 per
    // star), so each star lands on a shadow. Change both together. All three shadows are there
    // however many stars were won.
    for (float x : {0.35f, 0.5f, 0.65f}) {
        engine::Sprite* shadow =
            VUU::addSprite(mPanel, "ui/star_ingame_shadow.png", {x, 0.88f}, {0.5f, 1.f}, {0.15f, 0.2f}, 1, false);
        if (shadow) shadow->setOpacity(100);
    }

    // For 12 of 40 coins the 12 replaces the %d of the translated text, and "/40#" follows it.
    const std::string coinText = Localization::getStrReplaceInt("coinscollected", "%d", mRun.coinsCollected) + "/" +
                                 std::to_string(mRun.possibleCollectableCoins) + "#";
    // Narrow enough to leave room for the slanted bonus lines on both sides.
    mCoinLine = VUU::addLabel(mPanel, coinText, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.8f}, 10, false);

    // Boxes paid 2 each during the run already; here every box and wreck pays one more.
    const int total = mRun.boxesBroken + mRun.carsBroken + mRun.flipBonus + mRun.coinsCollected;
    mBonusPlate = VUU::addNode(mPanel, {0.5f, 0.29f}, {0.5f, 0.5f}, {0.35f, 0.15f}, 10, false);
    VUU::addSprite_FillParent(mBonusPlate, "ui/button_gold1.png", 0);
    // Clear of the plate's rivets at both ends.
    VUU::addLabel(mBonusPlate, Localization::getStrReplaceInt("totalbonuscoins", "%d", total), {0.5f, 0.5f},
                  {0.5f, 0.5f}, {0.8f, 0.7f}, 10, false);
    // For 4 boxes, 1 car, a flip bonus of 3 and 20 coins this pays 4 + 1 + 3 + 20 = 28. The 8
    // coins that GameUI::setBoxCrashBonus paid for the boxes during the run are not part of it.
    pd->modifyCoins(total, true);
    mBonusCoinsPaid = total;

    // The plate waits above the window and drops in with the star show.
    mBonusPlatePosition = mBonusPlate->getPosition();
    mBonusPlateScale = scaleOf(mBonusPlate);
    const float halfHeight = mBonusPlate->getContentSize().height * mBonusPlateScale.y * 0.5f;
    // The plate is placed by its centre, so half its scaled height is added to keep the lower edge
    // out of view: a window 640 high and a plate 60 high give 670. The resting place must be saved
    // before this line, or the drop would have no target.
    mBonusPlate->setPositionY(engine::Director::getInstance().getWinSize().height + halfHeight);

    // Counts finished runs, so playing the same level again raises it too.
    pd->setProperty(PD::LEVELS_COMPLETED, pd->getProperty(PD::LEVELS_COMPLETED) + 1, true);

    // Paid here rather than with its label, so leaving before the show keeps the notes.
    if (mRun.stars == 3 && mNewThreeStarChance) {
        // The reward grows with the theme's number: FLORIDA (0) pays 2 notes and VERMONT (3) pays
        // 5.
        mNotesPaid = 2 + static_cast<int>(theme);
        pd->modifyNotes(mNotesPaid, true);
    }

    GoogleAnalyticsInterface::sendEventSTATIC("GameOver_success_" + std::to_string(static_cast<int>(theme)),
                                              "Level_" + std::to_string(mLevel), std::to_string(mRun.stars), 0);
}

// ---- a failed run ----

const char* GameOverScreen::failReasonTextKey(HowPlayerDied how) {
    // A value without a case of its own ends at the cliff text, so the reason line always has a
    // key.
    switch (how) {
        case TIRES_OUT:
            return "tiresout";
        case CAR_OUT:
            return "carout";
        case STUCK_ON_TRACK:
            return "stuckontrack";
        case OUT_OF_TIME:
            return "outoftimefail";
        case TIRES_OUT_UNUSED:
        case FELL_TO_CLIFF:
        default:
            return "felltocliff";
    }
}

const char* GameOverScreen::failReasonPicture(HowPlayerDied how) {
    // The result goes straight into a std::string, so it must not be null. STUCK_ON_TRACK has no
    // picture and takes the default.
    switch (how) {
        case TIRES_OUT:
            return "ui/Tire_both.png";
        case CAR_OUT:
            return "shop/strength.png";
        case FELL_TO_CLIFF:
            return "ui/cliffsign.png";
        case OUT_OF_TIME:
            return "ui/stopwatch.png";
        default:
            return "";
    }
}

// Writes no stars, unlock, coins or completed level to the player data: it lays out the title, the
// progress line, the reason and its picture, and reports the failure.
void GameOverScreen::buildFailedContent() {
    PlayerData* pd = PlayerData::getInstance();
    const GameThemes theme = pd->getCurrentTheme();

    // Inside the panel's frame: a full-width title ran over its edges.
    mTitleLabel = VUU::addLabel(mPanel, Localization::getStr("failed") + " " + levelTitle(), {0.5f, 0.95f},
                                {0.5f, 1.f}, {0.9f, 0.1f}, 2, false, engine::TextAlignment::Center);

    // How far the car got: a throbbing dot on the line to the flag.
    if (engine::Sprite* line =
            VUU::addSprite(mPanel, "ui/line.png", {0.5f, 0.75f}, {0.5f, 0.5f}, {0.35f, 1.f}, 2, false)) {
        if (engine::Sprite* dot = VUU::addSprite(line, "ui/dot.png", {0.f, 0.5f}, {0.5f, 0.5f}, {1.f, 1.5f}, 0, false)) {
            dot->setPositionX(mRun.currentLocation * line->getContentSize().width);
            const engine::Vec2 s = scaleOf(dot);
            // One round takes a second: 0.2 up, 0.2 back and 0.6 of rest. Both steps scale to
            // fixed values, so the dot does not drift in size however long it runs.
            dot->runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::ScaleTo::create(0.2f, s.x * 1.4f, s.y * 1.4f), engine::ScaleTo::create(0.2f, s.x, s.y),
                engine::DelayTime::create(0.6f))));
        }
        // The flag's left edge sits on the line's right end, the point the dot's centre reaches at
        // a location of 1.
        VUU::addSprite(line, "ui/endflag.png", {1.f, 0.5f}, {0.f, 0.5f}, {1.f, 2.f}, 0, false);
    }

    mReasonLabel = VUU::addLabelMultiLine(mPanel, Localization::getStr(failReasonTextKey(mRun.howPlayerDied)),
                                          {0.5f, 0.7f}, {0.5f, 1.f}, {1.f, 0.1f}, 2, false,
                                          engine::TextAlignment::Left);
    // The picture sits between the reason (down to 0.6) and the wreck line (up to 0.3).
    const std::string picture = failReasonPicture(mRun.howPlayerDied);
    if (!picture.empty()) {
        const engine::Size size = mRun.howPlayerDied == CAR_OUT ? engine::Size(0.26f, 0.26f) : engine::Size(0.33f, 0.26f);
        VUU::addSprite(mPanel, picture, {0.5f, 0.45f}, {0.5f, 0.5f}, size, 1, false);
    }

    // The coins the boxes paid during the run; nothing more is paid here.
    if (mRun.boxesBroken > 0)
        mWreckBonusLabel = VUU::addLabel(mPanel, Localization::getStrReplaceInt("wreckbonus", "%d", 2 * mRun.boxesBroken),
                                         {0.5f, 0.3f}, {0.5f, 0.5f}, {0.7f, 0.1f}, 10, false);

    // The fields differ from the success event: here the theme is in the second and the level in
    // the third, while success has the theme in the first and the level in the second.
    GoogleAnalyticsInterface::sendEventSTATIC("GameOver_fail", "Fail_" + std::to_string(static_cast<int>(theme)),
                                              std::to_string(mLevel), 0);
}

void GameOverScreen::addButtons() {
    // Passing 'this' with the id is what brings a press back to vexaButtonPressed_OverrideThis. At
    // a quarter of the panel's width the three places used below cover 0.03 to 0.28, 0.375 to
    // 0.625 and 0.72 to 0.97, so they stay apart.
    auto button = [this](const char* image, int id, const engine::Vec2& pos, const engine::Vec2& anchor) {
        return VUU::addVexaButton(mPanel, image, nullptr, this, id, pos, anchor, kButtonSize, kButtonZ, false);
    };
    if (mFinished) {
        button("ui/buttons/button_next.png", NEXT_BUTTON_ID, {0.97f, 0.03f}, {1.f, 0.f});
        button("ui/buttons/button_retry.png", RETRY_BUTTON_ID, {0.03f, 0.03f}, {0.f, 0.f});
        button("ui/buttons/button_garage.png", GARAGE_BUTTON_ID, {0.5f, 0.03f}, {0.5f, 0.f});
        return;
    }
    // Retry takes the corner that the next button has after a finished run, as a failed run leads
    // to no new level.
    button("ui/buttons/button_retry.png", RETRY_BUTTON_ID, {0.97f, 0.03f}, {1.f, 0.f});
    button("ui/buttons/button_garage.png", GARAGE_BUTTON_ID, {0.5f, 0.03f}, {0.5f, 0.f});
    // The bubble hangs on the layer, not on the panel. The garage button covers 0.03 to 0.18 of
    // the panel, which is about 0.076 to 0.203 of the layer, so 0.14 puts the tail near its
    // middle.
    addSuggestionBubble("firsttryshop", {0.5f, 0.14f}, 0.4f);
    button("ui/buttons/button_menu.png", MENU_BUTTON_ID, {0.03f, 0.03f}, {0.f, 0.f});
}

void GameOverScreen::addSuggestionBubble(const std::string& textKey, const engine::Vec2& pos, float delay) {
    PlayerData* pd = PlayerData::getInstance();
    // Stops once the shop has been visited or five bubbles have been shown, as counts 0 to 4 still
    // pass. The bubble pointer then stays null, which the touch handler allows for.
    if (pd->getProperty(PD::SHOP_VISITED) != 0 || pd->getProperty(PD::SUGGESTIONS_SHOWN) > 4) return;

    engine::Node* layer = getContentLayer();
    // Grows out of its bottom centre, where the bubble's tail points at the garage button.
    mSuggestionBubble = VUU::addNode(layer, pos, {0.5f, 0.f}, {0.45f, 0.6f}, 20, false, {0.5f, 0.f});
    mSuggestionBubbleSprite = VUU::addSprite_FillParent(mSuggestionBubble, "ui/puhekupla2.png", 0);
    if (engine::LabelBMFont* text = VUU::addLabelMultiLine(mSuggestionBubble, Localization::getStr(textKey),
                                                           {0.5f, 0.55f}, {0.5f, 0.5f}, {0.8f, 0.12f}, 1, false,
                                                           engine::TextAlignment::Left)) {
        text->setColor(kBubbleTextColor);
        // On a narrow window the text wraps to more lines; it stays inside the bubble's body.
        VUU::makeSureChildFitsInsideParent(text, 0.8f, 0.6f);
    }
    const engine::Vec2 s = scaleOf(mSuggestionBubble);
    // Shrunk only after its scale was read into 's', the size it grows back to once the delay is
    // over.
    mSuggestionBubble->setScale(0.01f);
    mSuggestionBubble->runAction(
        engine::Sequence::create(engine::DelayTime::create(delay), engine::ScaleTo::create(0.2f, s.x, s.y)));

    mTapToDismissLabel = VUU::addLabel(layer, Localization::getStr("taptodismiss"), {0.5f, 0.01f}, {0.5f, 0.f},
                                       {0.8f, 0.08f}, 10, false);
    // Counted when the bubble is made, so one that is never tapped still uses up one of the five.
    pd->setProperty(PD::SUGGESTIONS_SHOWN, pd->getProperty(PD::SUGGESTIONS_SHOWN) + 1, true);
}

void GameOverScreen::ccTouchesEnded_OverrideThis(const engine::TouchSet& touches, engine::Event* event) {
    (void)event;
    // Makes the dismissal happen once: with no bubble, or one already hidden, a touch does nothing
    // here.
    if (!mSuggestionBubble || !mSuggestionBubble->isVisible()) return;
    bool onBubble = false;
    if (mSuggestionBubbleSprite) {
        // The touch is converted into the sprite's own space, where its scale no longer counts, so
        // the plain content size is the right area to test.
        const engine::Size& cs = mSuggestionBubbleSprite->getContentSize();
        const engine::Rect area(0.f, 0.f, cs.width, cs.height);
        for (engine::Touch* touch : touches)
            if (touch && area.containsPoint(mSuggestionBubbleSprite->convertToNodeSpace(touch->getLocation())))
                onBubble = true;
    }
    // Hidden instead of removed, so the pointers stay usable, and hidden for a touch anywhere on
    // the screen.
    mSuggestionBubble->setVisible(false);
    if (mTapToDismissLabel) mTapToDismissLabel->setVisible(false);
    // Takes the garage button's own path, music included. It stays last because it replaces this
    // screen.
    if (onBubble) vexaButtonPressed_OverrideThis(GARAGE_BUTTON_ID);
}

// ---- the star show ----

bool GameOverScreen::runIsOverAndFinished() const {
    // Only a finished run qualifies. The world then decides whether the run is over; the
    // statistics are asked only when there is no world, and with neither the answer is false.
    if (!mFinished) return false;
    if (mWorld) return mWorld->isGameOver();
    return mStats && mStats->isGameOver();
}

void GameOverScreen::init_OverrideThis() {
    // If the run is not reported as over, the whole show is left out and the bonus plate stays
    // above the window.
    if (!runIsOverAndFinished()) return;
    // The constructor's font scope ended with the constructor, so the labels made here need one of
    // their own.
    DefaultFontScope font;

    if (mBonusPlate)
        mBonusPlate->runAction(engine::EaseBounceOut::create(engine::MoveTo::create(0.7f, mBonusPlatePosition)));

    for (int i = 0; i < mRun.stars; ++i) {
        // Three stars set off at 0, 0.4 and 0.8 seconds and fall for 0.4 seconds each, so one
        // lands as the next starts.
        const float a = 0.4f * static_cast<float>(i);
        engine::Sprite* star = VUU::addSprite(mPanel, "ui/star_ingame.png", {0.35f + 0.15f * static_cast<float>(i), 0.88f},
                                              {0.5f, 1.f}, {0.15f, 0.2f}, 10, false);
        if (star) {
            mStarSprites.push_back(star);
            const engine::Vec2 s = scaleOf(star);
            star->setOpacity(0);
            star->setScale(s.x * 10.f, s.y * 10.f);
            // The ease-in makes the star shrink slowly at first and fastest as it hits the panel.
            star->runAction(engine::Sequence::create(
                engine::DelayTime::create(a),
                engine::Spawn::create(engine::FadeIn::create(0.4f),
                                      engine::EaseIn::create(engine::ScaleTo::create(0.4f, s.x, s.y), 2.f))));
            addRayBurst(star->getPosition(), a);
        }
        // Timed to the landing: 0.4, 0.8 and 1.2 seconds for three stars. It stands outside the
        // check, so it plays even if the star's picture could not be made.
        Audio::getAudio()->playSoundWithDelay(SOUND_STAR_SPLASH2, a + 0.4f, 1.f, 1.f, false);
    }

    addRatingWordAndNotes();

    // The slanted lines run below the third star and above the coin line's ends, clear of both.
    const int wrecks = mRun.boxesBroken + mRun.carsBroken;
    // This line counts each box and car once, so 3 boxes and 1 car show 4. The failed screen uses
    // the same member for a different sum, 2 per box.
    if (wrecks > 0)
        mWreckBonusLabel =
            addBonusLabel(Localization::getStrReplaceInt("wreckbonus", "%d", wrecks), {0.82f, 0.57f}, 30.f, 0.f);
    if (mRun.flipBonus >= 1)
        mFlipBonusLabel = addBonusLabel(Localization::getStrReplaceInt("flipbonus", "%d", mRun.flipBonus),
                                        {0.14f, 0.52f}, -30.f, 0.2f);
}

void GameOverScreen::addRayBurst(const engine::Vec2& pos, float delay) {
    // 'pos' is in the panel's points while addSprite takes shares of the parent, hence the
    // division: 200 on a panel 400 wide becomes 0.5.
    const engine::Size& panel = mPanel->getContentSize();
    // An empty panel would mean dividing by zero.
    if (panel.width <= 0.f || panel.height <= 0.f) return;
    const engine::Vec2 at(pos.x / panel.width, pos.y / panel.height);
    for (int i = 0; i < kRaysPerBurst; ++i) {
        // Rays turn about their foot, so they fan out from the star.
        engine::Sprite* ray =
            VUU::addSprite(mPanel, "ui/kultapalkki3.png", at, {0.5f, 0.f}, {1.f, 0.05f}, 9, false, {0.5f, 0.f});
        if (!ray) return;
        ray->setRotation(30.f * static_cast<float>(i));
        ray->setOpacity(0);
        // Staggers the rays: every third one starts right at the delay and the others later, ray 5
        // by 0.02 * 5 * 2 = 0.2 seconds and ray 11 by 0.44.
        const float start = delay + 0.02f * static_cast<float>(i * (i % 3));
        // A ray appears, grows tenfold in 0.3 seconds and fades over the second half of that. It
        // then removes itself, so no pointer to it is kept.
        ray->runAction(engine::Sequence::create(
            engine::DelayTime::create(start),
            engine::CallFuncN::create([](engine::Node* n) { static_cast<engine::Sprite*>(n)->setOpacity(255); }),
            engine::Spawn::create(engine::ScaleBy::create(0.3f, 10.f),
                                  engine::Sequence::create(engine::DelayTime::create(0.15f),
                                                           engine::FadeOut::create(0.15f))),
            engine::RemoveSelf::create()));
    }
}

const char* GameOverScreen::ratingWordKey(int stars, float r) {
    // Each of the four words covers 2.5 of the range, and a limit belongs to the word above it:
    // 4.9 gives "excellent" and 5 gives "amazing". Below 3 stars 'r' plays no part, and 0 stars
    // share a word with 1.
    if (stars == 3) {
        if (r < 2.5f) return "great";
        if (r < 5.f) return "excellent";
        if (r < 7.5f) return "amazing";
        return "outstanding";
    }
    return stars == 2 ? "good" : "nice";
}

void GameOverScreen::addRatingWordAndNotes() {
    engine::Node* layer = getContentLayer();
    const float r = mRun.stars == 3 ? RandomEngine::randomFloat(0.f, 10.f) : 0.f;
    mRatingWordKey = ratingWordKey(mRun.stars, r);
    const std::string word = Localization::getStr(mRatingWordKey);

    const engine::Size& win = layer->getContentSize();
    const engine::Vec2 centre(win.width * 0.5f, win.height * 0.5f);
    // Two copies of the word come in from the right and left edges, meet in the centre, hold for a
    // second and go back to their own sides. They end invisible but are not removed, so the
    // pointers in mRatingLabels stay good.
    for (float edge : {1.f, 0.f}) {
        engine::LabelBMFont* label =
            VUU::addLabel(layer, word, {edge, 0.5f}, {0.5f, 0.5f}, FONTSIZE::FONTSIZE_9, 20, false);
        if (!label) continue;
        mRatingLabels.push_back(label);
        label->setOpacity(0);
        label->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::FadeIn::create(0.3f), engine::MoveTo::create(0.3f, centre)),
            engine::DelayTime::create(1.f),
            engine::Spawn::create(engine::FadeOut::create(0.3f),
                                  engine::MoveTo::create(0.3f, {edge * win.width, win.height * 0.5f}))));
    }

    // The amount was settled in buildFinishedContent. At zero both the label and the cash sound
    // are left out.
    if (mNotesPaid <= 0) return;
    // Beside the third star, above the wreck line, rather than over both.
    mNotesLabel = VUU::addLabel(layer, "+" + std::to_string(mNotesPaid) + "*", {0.76f, 0.74f}, {0.5f, 0.5f},
                                {1.f, 0.12f}, 100, false);
    if (mNotesLabel) {
        const engine::Vec2 s = scaleOf(mNotesLabel);
        mNotesLabel->setOpacity(0);
        mNotesLabel->setScale(s.x * 5.f, s.y * 5.f);
        // Notes come only with three stars, and the third one lands at 0.8 + 0.4 = 1.2 seconds,
        // which is when this label starts.
        mNotesLabel->runAction(engine::Sequence::create(
            engine::DelayTime::create(1.2f),
            engine::Spawn::create(engine::FadeIn::create(0.2f), engine::ScaleTo::create(0.4f, s.x, s.y))));
    }
    // Sounds as the label reaches its final size: 1.2 seconds of waiting plus 0.4 of shrinking.
    Audio::getAudio()->playSoundWithDelay(SOUND_CASH_REGISTER, 1.6f, 1.f, 1.f, false);
}

engine::LabelBMFont* GameOverScreen::addBonusLabel(const std::string& text, const engine::Vec2& pos, float rotation,
                                                   float delay) {
    engine::LabelBMFont* label = VUU::addLabel(mPanel, text, pos, {0.5f, 0.5f}, {0.26f, 0.055f}, 10, false);
    if (!label) return nullptr;
    // The zoom changes only scale and opacity, so the slant set here lasts.
    label->setRotation(rotation);
    zoomIn(label, 5.f, 0.3f, delay);
    return label;
}

// ---- buttons ----

void GameOverScreen::replaceTopmostScreen(VexaScreenBase* screen) {
    // Callers return right after this, so they touch no member once the screen has been swapped.
    // Keep it that way.
    VexaScene::getInstance()->replaceTopmostVexaScreen(screen, true);
}

void GameOverScreen::vexaButtonPressed_OverrideThis(int id) {
    PlayerData* pd = PlayerData::getInstance();
    switch (id) {
        case NEXT_BUTTON_ID: {
            const int level = pd->getCurrentLevel();
            // After the last level the dialog comes up and the stored current level is left as it
            // is.
            if (level == LAST_LEVEL) {
                replaceTopmostScreen(new LevelsDoneDialog());
                return;
            }
            // Stored before GameUI is made, because GameUI is handed no level and looks up the
            // current one in the player data.
            pd->setCurrentLevel(ARIZONA, level + 1, true);
            replaceTopmostScreen(new GameUI());
            return;
        }
        case RETRY_BUTTON_ID:
            // The current level is not changed, so the same one is played again.
            replaceTopmostScreen(new GameUI());
            return;
        case GARAGE_BUTTON_ID:
            // A finished run has had this music since the screen was built, so only a failed one
            // has to start it.
            if (!mFinished) Audio::getAudio()->playMusic(MENU_MUSIC);
            replaceTopmostScreen(new Shop());
            return;
        case MENU_BUTTON_ID:
            replaceTopmostScreen(new MapMenu());
            return;
        default:
            return;
    }
}
