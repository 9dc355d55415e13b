/*
 * Runs the map screen: it builds the map, opens the level grid over it and turns level presses
 * into the shop or the unlock dialog. The constructor shows only a loading text; init_OverrideThis
 * then makes sure the starting levels are open, places the Arizona location and schedules the
 * grid. The grid's level buttons report back here, where decodeLevelButtonId splits the id into
 * theme and level. When a child screen has closed, or the map goes away while one is closing, the
 * themes are checked for enough stars to unlock. The two static shows at the end serve the level
 * grid as well.
 */
#include "MapMenu.h"

#include <string>

#include "Actions.h"
#include "LevelLockedDialog.h"
#include "LevelSelectDialog.h"
#include "Log.h"
#include "MainMenu.h"
#include "PlayerData.h"
#include "VUU.h"
#include "VexaButton.h"
#include "localization/Localization.h"
#include "ui/VexaScene.h"
#include "Shop.h"

namespace {

const char* const kFont = "fonts/rallox2font_white_zoririzo_lang.fnt";
const char* const kSmallFont = "fonts/rallox2font_white_zoririzo_lang_small.fnt";
const char* const kButtonTexture = "ui/button1_whitespace.png";
const char* const kDelayedGridKey = "MapMenu::delayedLevelSelectCall";
// Goes with the 30 degree step in startBlockShow: 12 times 30 makes the full circle, so change
// both together.
constexpr int kRaysPerBurst = 12;

// The themes whose unlock the map checks each time one of its dialogs closes, in this order.
const GameThemes kThemesToRecheck[] = {CALIFORNIA, VERMONT, ARIZONA};

// Holds another default font until the end of the scope, early returns included, then restores the
// copied former one.
class DefaultFontScope {
public:
    explicit DefaultFontScope(const char* font) : mPrevious(VUU::getDefaultFont()) { VUU::setDefaultFont(font); }
    ~DefaultFontScope() { VUU::setDefaultFont(mPrevious); }

private:
    std::string mPrevious;
};

// Opacity back and forth between the two values, 0.5 s each way, for ever.
engine::Action* pulseOpacity(uint8_t low, uint8_t high) {
    // Fades to 'low' first, so a node that begins opaque dims before it brightens.
    return engine::RepeatForever::create(
        engine::Sequence::create(engine::FadeTo::create(0.5f, low), engine::FadeTo::create(0.5f, high)));
}

}  // namespace

MapMenu::MapMenu(engine::Node* growFrom) {
    setContentLayerPosAndSize({0.5f, 0.5f}, {1.f, 1.f});
    // These defaults are set for good, not for a scope, and so also reach screens built after the
    // map that do not set their own.
    VUU::setDefaultButtonTexture(kButtonTexture);
    VUU::setDefaultFont(kFont);
    VUU::setDefaultButtonTextColor({255, 255, 255});
    mLoadingLabel = VUU::addLabel(getContentLayer(), Localization::getStr("loadingmap"), {0.5f, 0.5f}, {0.5f, 0.5f},
                                  {0.7f, 0.2f}, 10, false, engine::TextAlignment::Center);
    if (growFrom) setOpenAndCloseAnimation_growFromNode(growFrom);
}

MapMenu::~MapMenu() = default;

// ---- start ----

void MapMenu::init_OverrideThis() {
    if (mLoadingLabel) mLoadingLabel->setVisible(false);
    makeSureStartingFlagsExist();
    engine::Node* layer = getContentLayer();
    mBackground = VUU::addSprite(layer, "black.png", {0.5f, 0.5f}, {0.5f, 0.5f}, {2.f, 0.85f}, 1, false);
    addLocations();
    // The grid waits for the scheduler instead of opening inside init. By then the location
    // button, which it may grow out of, has been built.
    scheduleOnce([this](float) { delayedLevelSelectCall(); }, 0.f, kDelayedGridKey);
    VexaButton* main = VUU::addTextButton(layer, Localization::getStr("main"), {0.03f, 0.97f}, {0.f, 1.f},
                                          {1.f, 0.1f}, 10, this, MAIN_BUTTON_ID);
    // The word stays on its button.
    if (main) main->makeSureTextSizeDoesntGoOverButton(0.7f);
}

// Runs on each opening of the map and has to leave earlier progress alone. Florida's current level
// is therefore set to 1 only while its first level is still locked; otherwise the player's choice
// would be reset on every visit.
void MapMenu::makeSureStartingFlagsExist() {
    PlayerData* pd = PlayerData::getInstance();
    pd->setThemeUnlocked(FLORIDA, true, true);
    if (!pd->getLevelUnlocked(FLORIDA, 1)) {
        pd->setLevelUnlocked(FLORIDA, 1, true, true);
        pd->setCurrentLevel(FLORIDA, 1, true);
    }
    for (GameThemes theme : {CALIFORNIA, VERMONT, ARIZONA})
        if (!pd->getLevelUnlocked(theme, 1)) pd->setLevelUnlocked(theme, 1, true, true);
    pd->setThemeUnlocked(ARIZONA, true, true);
}

void MapMenu::addLocations() {
    engine::Node* layer = getContentLayer();
    // The location and the area button on it share this id, so pressing either opens the Arizona
    // grid.
    const int id = getButtonIdForTheme(ARIZONA);
    mLocationButton = VUU::addVexaButton(layer, "ui/map_arizona.png", nullptr, this, id, {0.5f, 0.5f}, {0.5f, 0.5f},
                                         {1.f, 1.f}, 2, false);
    if (!mLocationButton) return;
    if (mBackground) {
        // The location sits on its spot of the map picture and grows with it.
        const float sx = mBackground->getScaleX(), sy = mBackground->getScaleY();
        const engine::Size& bg = mBackground->getContentSize();
        // The offsets are parts of the picture's drawn size from its centre. A picture 1000 wide
        // at scale 0.8 puts the location 0.192 * 800 = 153.6 to the left.
        mLocationButton->setScale(sx);
        mLocationButton->setPosition(mBackground->getPositionX() - sx * bg.width * 0.192f,
                                     mBackground->getPositionY() - sy * bg.height * 0.13f);
    }
    if (engine::Sprite* picture = mLocationButton->getNormalImage()) picture->runAction(pulseOpacity(150, 255));

    // The glow is a sibling one layer below the button, not its child, so it copies the button's
    // scale and position and must be made after these are final.
    mLocationGlow = engine::Sprite::create("ui/map_arizona_glow.png");
    if (mLocationGlow) {
        layer->addChild(mLocationGlow, 1);
        mLocationGlow->setScale(mLocationButton->getScaleX(), mLocationButton->getScaleY());
        mLocationGlow->setPosition(mLocationButton->getPosition());
        mLocationGlow->runAction(pulseOpacity(0, 255));
    }

    // Applies to the star count created at the end of this method.
    DefaultFontScope font(kSmallFont);
    VexaButton* area = VUU::addVexaButton(mLocationButton->getBgNode(), "ui/areaselect_button.png", nullptr, this, id,
                                          {0.5f, 0.5f}, {0.5f, 0.5f}, {1.f, 1.f}, 10, false);
    if (!area) return;
    area->setScale(1.f);
    engine::Sprite* star =
        VUU::addSprite(area->getBgNode(), "ui/star_map.png", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.85f, 0.85f}, 10, false);
    if (!star) return;
    PlayerData* pd = PlayerData::getInstance();
    // Shown as stars won over stars possible, such as 12/90.
    const std::string stars =
        std::to_string(pd->getThemeStars(ARIZONA)) + "/" + std::to_string(pd->getThemePossibleStars(ARIZONA));
    mLocationStarsLabel =
        VUU::addLabel(star, stars, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.7f, 1.f}, 20, false, engine::TextAlignment::Center);
}

void MapMenu::delayedLevelSelectCall() {
    createLevelSlider(PlayerData::getInstance()->getCurrentTheme());
}

void MapMenu::createLevelSlider(GameThemes theme) {
    engine::Node* from = nullptr;
    // Only Arizona has a location to grow out of on this map.
    if (theme == ARIZONA && mLocationButton) from = mLocationButton->getBgNode();
    // The map passes itself as listener, which is how level presses arrive in
    // vexaButtonPressed_OverrideThis. Without a node to grow from, the grid sets no grow
    // animation.
    VexaScene::getInstance()->addChildScreen_toBottomOfScreenHierarchy(new LevelSelectDialog(this, theme, from), true);
}

// ---- buttons ----

bool MapMenu::decodeLevelButtonId(int id, GameThemes& theme, int& level) {
    struct Range {
        int start;
        GameThemes theme;
    };
    // Each theme owns a block of 10000 ids starting at its base, and the rest is the level: 40017
    // gives Arizona, level 17. The bases must agree with the ids the grid gives its buttons.
    static const Range kRanges[] = {{10000, FLORIDA}, {20000, CALIFORNIA}, {30000, VERMONT}, {40000, ARIZONA}};
    // On false, theme and level are left as the caller set them.
    if (id < FIRST_LEVEL_BUTTON_ID || id > LAST_LEVEL_BUTTON_ID) return false;
    for (const Range& r : kRanges) {
        if (id >= r.start && id < r.start + 10000) {
            theme = r.theme;
            level = id - r.start;
            return true;
        }
    }
    return false;
}

void MapMenu::vexaButtonPressed_OverrideThis(int id) {
    if (id == getButtonIdForTheme(ARIZONA)) {
        createLevelSlider(ARIZONA);
        return;
    }
    if (id == MAIN_BUTTON_ID) {
        goToMainMenu();
        return;
    }
    // Starting values only; they are used just when decoding succeeds and has overwritten both.
    GameThemes theme = ARIZONA;
    int level = 0;
    if (decodeLevelButtonId(id, theme, level)) tryToLaunchGarage(theme, level);
}

void MapMenu::keyBackClicked_OverrideThis() {
    vexaButtonPressed_OverrideThis(MAIN_BUTTON_ID);
}

void MapMenu::goToMainMenu() {
    VexaScene::getInstance()->replaceTopmostVexaScreen(new MainMenu(), true);
}

void MapMenu::tryToLaunchGarage(GameThemes theme, int level) {
    PlayerData* pd = PlayerData::getInstance();
    // Stored before the lock is looked at, so the pressed level becomes the current one whether it
    // is open or not.
    pd->setCurrentLevel(theme, level, true);
    if (pd->getLevelUnlocked(theme, level)) {
        Shop::openAsTopmost();
        return;
    }
    // Only the first locked level after an open one is offered: with 6 open and 7 locked, 7 brings
    // the dialog and 8 brings none. The test for level > 1 keeps level 0 from being asked about.
    if (level > 1 && pd->getLevelUnlocked(theme, level - 1)) addChildScreen(new LevelLockedDialog(level, theme));
}

// ---- dialogs closing and theme unlocks ----

void MapMenu::childScreenClosing() {
    VexaScreenBase::childScreenClosing();
    // Marks the time between a child starting to close and being gone;
    // childScreenClosed_OverrideThis clears it.
    mChildClosePending = true;
}

void MapMenu::childScreenClosed_OverrideThis(VexaScreenBase* screen) {
    (void)screen;
    mChildClosePending = false;
    recheckThemeUnlocks();
}

void MapMenu::closeScreen_OverrideThis_ONLY_IF_NEEDED() {
    // When the map is replaced, a dialog still shrinking away goes with the map before it can say
    // it is gone; the unlock rule is checked here in its place.
    if (mChildClosePending) {
        // Cleared before the check, so one closing child leads to one check.
        mChildClosePending = false;
        recheckThemeUnlocks();
    }
    VexaScreenBase::closeScreen_OverrideThis_ONLY_IF_NEEDED();
}

void MapMenu::recheckThemeUnlocks() {
    for (GameThemes theme : kThemesToRecheck) showUnlockingOfState(theme);
}

void MapMenu::showUnlockingOfState(GameThemes theme) {
    PlayerData* pd = PlayerData::getInstance();
    // An open theme stops here, so the unlock show does not repeat each time a dialog closes.
    if (pd->getThemeUnlocked(theme)) return;
    if (theme <= FLORIDA) return;  // nothing comes before the first theme
    // The stars of the theme before count, whether or not that theme is itself unlocked. Taking
    // theme - 1 relies on the enum's values following the order of the themes.
    if (pd->getThemeStars(static_cast<GameThemes>(theme - 1)) < STARS_TO_UNLOCK_NEXT_THEME) return;
    pd->setThemeUnlocked(theme, true, true);
    ENGINE_LOG("MapMenu: theme %d unlocked", static_cast<int>(theme));

    // Only Arizona has a location here; the other themes only get their flag.
    if (theme != ARIZONA || !mLocationButton) return;
    // The endless pulse has to stop first, or it would go on changing the opacity against the
    // fade. The glow then waits 1.5 s, fades in and stays lit.
    if (mLocationGlow) {
        mLocationGlow->stopAllActions();
        mLocationGlow->setVisible(true);
        mLocationGlow->setOpacity(0);
        mLocationGlow->runAction(
            engine::Sequence::create(engine::DelayTime::create(1.5f), engine::FadeIn::create(0.6f)));
    }
    // The padlock is found by tag among the picture's children; with none there, only the burst is
    // played.
    if (engine::Node* padlock = mLocationButton->getBgNode()->getChildByTag(PADLOCK_TAG))
        spinAwayAndRemove(padlock, 0.5f);
    startBlockShow(0.5f, mLocationButton->getBgNode());
}

// ---- shows ----

void MapMenu::spinAwayAndRemove(engine::Node* node, float delay) {
    if (!node) return;
    // After the delay the node turns once, fades and grows fivefold, all in the same 0.4 s, and is
    // then taken from its parent. Callers should not hold on to the pointer past that time.
    node->runAction(engine::Sequence::create(
        engine::DelayTime::create(delay),
        engine::Spawn::create(engine::EaseOut::create(engine::RotateBy::create(0.4f, 360.f), 2.f),
                              engine::FadeOut::create(0.4f), engine::ScaleBy::create(0.4f, 5.f)),
        engine::RemoveSelf::create()));
}

void MapMenu::startBlockShow(float delay, engine::Node* node) {
    if (!node) return;
    for (int i = 0; i < kRaysPerBurst; ++i) {
        // A ray turns about its foot, so the twelve fan out from the centre.
        engine::Sprite* ray =
            VUU::addSprite(node, "ui/kultapalkki3.png", {0.5f, 0.5f}, {0.5f, 0.f}, {1.f, 0.5f}, 9, false, {0.5f, 0.f});
        // If one ray cannot be made the burst ends there; rays already started play on.
        if (!ray) return;
        ray->setTag(RAY_TAG);
        ray->setRotation(30.f * static_cast<float>(i));
        ray->setOpacity(0);
        // Staggers the starts unevenly: ray 5 waits 5 * 0.02 * 2 = 0.2 s beyond the delay, while
        // rays 0, 3, 6 and 9 start right on it. The longest extra wait is 0.44 s, for ray 11.
        const float wait = static_cast<float>(i) * 0.02f * static_cast<float>(i % 3) + delay;
        // A ray stays invisible until its wait is over, then grows tenfold in 0.3 s and fades
        // during the second half. The cast in the callback holds because the action runs on the
        // ray, which is a sprite.
        ray->runAction(engine::Sequence::create(
            engine::DelayTime::create(wait),
            engine::CallFuncN::create([](engine::Node* n) { static_cast<engine::Sprite*>(n)->setOpacity(255); }),
            engine::Spawn::create(
                engine::ScaleBy::create(0.3f, 10.f),
                engine::Sequence::create(engine::DelayTime::create(0.15f), engine::FadeOut::create(0.15f))),
            engine::RemoveSelf::create()));
    }
}
