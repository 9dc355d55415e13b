/*
 * Starts the game's services and runs the title screen. createMainMenuAndLoadEverything sets
 * defaults and services first, since the screen it returns is built from them, and chooses between
 * level 1 and the menu. The menu's constructor plays the music, loads the garage sprites, then
 * adds the picture, the explosions and the buttons; the loader is kept because the explosions take
 * their sprites from it. Once the screen is up, init_OverrideThis decides between the rate offer
 * and the house ads, and button presses lead on to the map, the settings or the info screen.
 */
#include "MainMenu.h"

#include "MapMenu.h"

#include "Actions.h"
#include "Director.h"
#include "ExitDialog.h"
#include "GameAdsListener.h"
#include "GameUI.h"
#include "GameWorld.h"
#include "InfoScreen.h"
#include "KeyValueStore.h"
#include "Log.h"
#include "MapMenu.h"
#include "PlayerData.h"
#include "RandomEngine.h"
#include "RateThisGameDialog.h"
#include "Settings.h"
#include "SoundEnum.h"
#include "VUU.h"
#include "VexaButton.h"
#include "ads/AdInterface.h"
#include "audio/Audio.h"
#include "localization/Localization.h"
#include "ui/VexaScene.h"
#include "vexaadsorig/VexaAds.h"
#include "vexaadsorig/VexaAdsDialog.h"

// Shared by all menus of one run, as a new menu is built on each return to the title.
bool MainMenu::rateDialogCheckedThisRun = false;

namespace {

const char* const kFont = "fonts/rallox2font_white_zoririzo_lang.fnt";
const char* const kButtonTexture = "ui/button1_whitespace.png";
const char* const kHouseAdBackground = "ui/background.png";

// Eased the way the title's moves are: fast at first, settling at the end.
engine::ActionInterval* easedOut(engine::ActionInterval* action) {
    return engine::EaseOut::create(action, 2.f);
}

float rnd(float a, float b) {
    return RandomEngine::randomFloat(a, b);
}

}  // namespace

VexaScreenBase* MainMenu::createMainMenuAndLoadEverything() {
    ENGINE_LOG("MainMenu::createMainMenuAndLoadEverything");
    // These defaults have to be in place before GameUI or MainMenu is constructed below.
    VUU::setDefaultFont(kFont);
    VUU::setDefaultButtonTexture(kButtonTexture);
    VexaAds::getInstance(true);
    // The sound table goes in before anything touches the audio module.
    initSounds(true);
    Localization::loadIfNeeded();
    VUU::initVUU();

    PlayerData* pd = PlayerData::getInstance();
    AdInterface* ads = AdInterface::getAdInterface();
    // The player's ad setting is passed on before a full-screen ad can be asked for further down.
    ads->setWhetherToShowAds(pd->isAdsEnabled());
    GameAdsListener::getInstance();

    // The very first launch goes straight into level 1, with the welcome gift and without an ad.
    const bool firstLaunch = pd->getProperty(PD::LAUNCH_COUNT) == 0;
    // firstLaunch was read before countLaunch() on purpose: once the launch is counted, the zero
    // that marks a first run is gone.
    if (!firstLaunch) ads->showFullScreenAd(true);
    // Pays the gift, counts the launch and, the first time, makes level 1 of arizona current.
    pd->countLaunch();
    VUU::setDefaultButtonSound(SOUND_CLICK1);
    if (firstLaunch) {
        ENGINE_LOG("first launch: straight into level 1");
        return new GameUI();
    }
    return new MainMenu();
}

MainMenu::MainMenu() {
    setContentLayerPosAndSize({0.5f, 0.5f}, {1.f, 1.f});
    Audio::getAudio()->playMusic(MENU_MUSIC);

    // Only the garage's sprites, without bodies: the explosions are made from its sheet document.
    mLoader = levels::LevelLoader::create(GameWorld::GARAGE_LEVEL_FILE);
    mLoader->dontStretchArt();
    mLoader->addSpritesToLayer(this);
    // Only the first sprite with the tag is hidden; a garage without one is accepted.
    std::vector<levels::LoadedSprite*> hidden = mLoader->spritesWithTag(HIDDEN_GARAGE_TAG);
    if (!hidden.empty()) hidden.front()->setVisible(false);

    addPicture();
    const engine::Size& win = engine::Director::getInstance().getWinSize();
    // Near the bottom-left corner, where the truck starts.
    startExplosionEffect({0.10f * win.width, 0.10f * win.height}, 0.7f);
    // Three bursts of falling size at different points make one ragged blast. In a 1000 by 600
    // window they sit at (100, 60), (220, 18) and (20, 150).
    startExplosionEffect({0.22f * win.width, 0.03f * win.height}, 0.55f);
    startExplosionEffect({0.02f * win.width, 0.25f * win.height}, 0.4f);
    addButtons();
}

MainMenu::~MainMenu() = default;

void MainMenu::addPicture() {
    const engine::Size& win = engine::Director::getInstance().getWinSize();

    mBackground = VUU::addSprite(this, "mainmenu/Tausta.jpg", {0.5f, 0.5f}, {0.5f, 0.5f}, {1.f, 1.f}, 1, false);
    if (mBackground) {
        // It covers the window whatever its shape, then zooms slowly.
        const engine::Size& size = mBackground->getContentSize();
        // Take a 1000 by 600 window and an 800 by 600 picture at scale 1: its width falls short,
        // so the scale becomes 1000 / 800 = 1.25 and the picture covers 1000 by 750. The zoom
        // after this only enlarges, so no edge comes into view.
        const float scale = mBackground->getScaleX();
        if (size.width * scale < win.width)
            mBackground->setScale(win.width / size.width);
        else if (size.height * scale < win.height)
            mBackground->setScale(win.height / size.height);
        mBackground->runAction(engine::ScaleBy::create(8.f, 1.2f));
    }
    if (engine::Sprite* mountains =
            VUU::addSprite(this, "mainmenu/Tausta_FrontMountains.png", {0.5f, 0.f}, {0.5f, 0.f}, {1.f, 2.f}, 1, false))
        mountains->runAction(engine::ScaleBy::create(8.f, 1.4f));

    // Position, scale and rotation are animated on this holder, and the truck sprite inside
    // follows. The turn goes from -10 to 5 degrees during the 5 s flight.
    mTruckHolder = VUU::addNode(this, {0.f, 0.f}, {0.5f, 0.5f}, {0.4f, 0.5f}, 4, false);
    if (mTruckHolder) {
        VUU::addSprite(mTruckHolder, "mainmenu/MonsterTruck2.png", {0.5f, 0.5f}, {0.5f, 0.5f}, {1.f, 1.f}, 0, false);
        mTruckHolder->setRotation(-10.f);
        // It flies out past the top-right corner; hidden when it gets there, or the corner of its
        // shadow would stay in the corner of the window.
        mTruckHolder->runAction(engine::Sequence::create(
            engine::Spawn::create(easedOut(engine::ScaleBy::create(5.f, 2.f)),
                                  easedOut(engine::MoveBy::create(5.f, {1.35f * win.width, 1.35f * win.height})),
                                  engine::RotateBy::create(5.f, 15.f)),
            engine::Hide::create()));
    }

    // Starts above the top edge and drops in.
    mLogo = VUU::addSprite(this, "mainmenu/Logo1.png", {0.5f, 1.f}, {0.5f, 0.f}, {0.4f, 0.35f}, 3, false);
    // The logo's bottom edge starts on the window's top edge and falls by 0.4 of the height, so it
    // comes to rest at 0.6.
    if (mLogo) mLogo->runAction(engine::EaseBounceOut::create(engine::MoveBy::create(1.f, {0.f, -0.4f * win.height})));
}

void MainMenu::addButtons() {
    // Each button carries the id that vexaButtonPressed switches on; a button added here needs a
    // case there.
    if (VexaButton* play = VUU::addTextButton(this, Localization::getStr("play"), {0.5f, 0.5f}, {0.5f, 0.5f},
                                              {1.f, 0.19f}, 10, this, PLAY_BUTTON_ID)) {
        play->setTextSize(FONTSIZE::FONTSIZE_4, true);
        if (engine::LabelBMFont* label = play->getLabelFromBGnode()) label->setColor({255, 255, 255});
    }
    VUU::addVexaButton(this, "mainmenu/button_Settings.png", nullptr, this, SETTINGS_BUTTON_ID, {0.02f, 0.02f},
                       {0.f, 0.f}, {0.15f, 0.11f}, 10, false);
    VUU::addVexaButton(this, "mainmenu/button_Info.png", nullptr, this, INFO_BUTTON_ID, {0.98f, 0.02f}, {1.f, 0.f},
                       {0.15f, 0.11f}, 10, false);
}

// Plays a flash in the middle and eight rays around it. The sprites remove themselves when their
// actions end.
void MainMenu::startExplosionEffect(const engine::Vec2& point, float scale) {
    engine::Node* holder = VUU::addNode(this, {0.5f, 0.5f}, {0.5f, 0.5f}, {1.f, 1.f}, 10, false);
    if (!holder || !mLoader) return;
    // The holder has the window's size and sits on it, so its points are the screen's.
    if (levels::LoadedSprite* center =
            mLoader->createSpriteFromSheet("exp_center", EXPLOSION_SHEET, GameWorld::SHEET_FILE, holder)) {
        center->setScale(center->getScaleX() * scale);
        center->setPosition(point);
        // Read after 'scale' has been applied, so the absolute targets below keep the burst's
        // size. The flash jumps to 15 times s, swells to 18 times, then shrinks to 5.4 times while
        // fading, 0.6 s in all.
        const float s = center->getScaleX();
        center->runAction(engine::Sequence::create(
            engine::ScaleTo::create(0.05f, 15.f * s), engine::ScaleBy::create(0.4f, 1.2f),
            engine::Spawn::create(engine::FadeOut::create(0.15f), engine::ScaleBy::create(0.15f, 0.3f)),
            engine::RemoveSelf::create()));
    }
    for (int i = 0; i < 8; ++i) {
        levels::LoadedSprite* ray =
            mLoader->createSpriteFromSheet("exp_particle", EXPLOSION_SHEET, GameWorld::SHEET_FILE, holder);
        if (!ray) break;
        // Anchored at the middle of its left edge, a ray grows outwards from the point instead of
        // to both sides.
        ray->setAnchorPoint({0.f, 0.5f});
        // Rays stand 51 degrees apart, from 0 to 357, before the random turn of up to 20 degrees
        // either way.
        ray->setRotation(i * 51.f);
        ray->setScale(ray->getScaleX() * scale);
        ray->setPosition(point);
        ray->setOpacity(static_cast<uint8_t>(rnd(100.f, 250.f)));
        const float s = ray->getScaleX();
        // A quick growth, three short random flickers in size, then a fade of 0.375 s. The random
        // factors are drawn anew for each ray, so no two need look alike.
        engine::FiniteTimeAction* burst = engine::Sequence::create(
            engine::ScaleTo::create(0.03f, s * rnd(4.5f, 5.f)),
            engine::ScaleBy::create(0.8f * rnd(0.06f, 0.11f), rnd(1.1f, 1.3f)),
            engine::ScaleBy::create(0.8f * rnd(0.03f, 0.07f), rnd(0.7f, 0.9f)),
            engine::ScaleBy::create(0.8f * rnd(0.03f, 0.07f), rnd(1.1f, 1.4f)),
            engine::Spawn::create(engine::FadeOut::create(0.375f), engine::ScaleBy::create(0.375f, 0.55f),
                                  engine::RotateBy::create(0.375f, rnd(0.f, 60.f) - 30.f)),
            engine::RemoveSelf::create());
        // The 0.4 s turn runs beside the burst, which takes at least 0.5 s, so the turn is over
        // before the ray is removed.
        ray->runAction(engine::Spawn::create(engine::RotateBy::create(0.4f, rnd(0.f, 40.f) - 20.f), burst));
    }
}

void MainMenu::init_OverrideThis() {
    PlayerData* pd = PlayerData::getInstance();
    // The flag is set only once there are enough levels. A menu opened with 15 done leaves it
    // clear, so one opened later in the same run with 16 can still make the offer.
    if (!rateDialogCheckedThisRun && pd->getProperty(PD::LEVELS_COMPLETED) > LEVELS_BEFORE_RATE_OFFER) {
        rateDialogCheckedThisRun = true;
        if (!RateThisGameDialog::isAnswered()) {
            addChildScreen(new RateThisGameDialog());
            // Leaves here so that the house ads do not come up together with the rate dialog. If
            // the player has already answered, control goes on to the ads.
            return;
        }
    }
    VexaAdsDialog::showVexaAdsIfNeeded_InMainMenu(this, kHouseAdBackground, false);
}

void MainMenu::keyBackClicked_OverrideThis() {
    VexaScene::getInstance()->addChildScreen_toBottomOfScreenHierarchy(new ExitDialog(), true);
}

void MainMenu::vexaButtonPressed(int id) {
    switch (id) {
        case PLAY_BUTTON_ID:
            VexaScene::getInstance()->replaceTopmostVexaScreen(new MapMenu(), true);
            return;
        case SETTINGS_BUTTON_ID:
            addChildScreen(new Settings());
            return;
        case INFO_BUTTON_ID:
            addChildScreen(new InfoScreen());
            return;
        default:
            // Ids this menu does not know go to the base class, because this overrides the general
            // handler itself.
            VexaScreenBase::vexaButtonPressed(id);
            return;
    }
}
