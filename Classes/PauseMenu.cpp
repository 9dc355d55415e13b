/*
 * Builds the pause screen and turns its buttons into actions on the world, the audio and the
 * screen stack. The constructor pauses the world and silences the sounds before it lays out the
 * panel. From there a button press either lifts the pause and closes the menu, replaces the
 * topmost screen with a fresh run or the shop, or flips an audio switch and leaves the menu open.
 * On the way to a new run or the shop the nitro level is applied first.
 */
#include "PauseMenu.h"

#include "Actions.h"
#include "Audio.h"
#include "Director.h"
#include "GameOverScreen.h"
#include "GameUI.h"
#include "GameWorld.h"
#include "Log.h"
#include "PlayerData.h"
#include "RandomEngine.h"
#include "Shop.h"
#include "VUU.h"
#include "VexaButton.h"
#include "localization/Localization.h"
#include "ui/VexaScene.h"

namespace {

const char* const kFont = "fonts/rallox2font_white_zoririzo_lang.fnt";

// Each tip covers a hundred rolls from its start; the last one also takes the roll 700.
struct TipRow {
    int firstRoll;
    const char* key;
};
const TipRow kTips[] = {
    {0, "assistanttipjumptimecoins"}, {100, "assistanttipjumptimecoins2"}, {200, "assistanttipjumptimecoins3"},
    {300, "assistanttipflips"},       {400, "assistanttipnitroboost"},     {500, "assistanttipgarage"},
    {600, "assistanttipplayeasylevels"},
};

class DefaultFontScope {
public:
    DefaultFontScope() : mPrevious(VUU::getDefaultFont()) { VUU::setDefaultFont(kFont); }
    ~DefaultFontScope() { VUU::setDefaultFont(mPrevious); }

private:
    std::string mPrevious;
};

}  // namespace

// Walks the table to the last row that starts at or below r, so the rows must stay in rising
// order. A roll of 250 passes the starts 0, 100 and 200 and ends with assistanttipjumptimecoins3;
// a roll below 0 gets the first tip.
const char* PauseMenu::tipKeyForRoll(int r) {
    const char* key = kTips[0].key;
    for (const TipRow& row : kTips)
        if (r >= row.firstRoll) key = row.key;
    return key;
}

PauseMenu::PauseMenu(GameWorld* world) : mWorld(world) {
    DefaultFontScope font;
    if (mWorld) mWorld->setPaused(true);
    setContentLayerPosAndSize({0.5f, 0.5f}, {1.f, 1.f});
    Audio::getAudio()->stopAllSounds();
    // Unlike the font, these two defaults stay set after the constructor ends.
    VUU::setDefaultButtonTexture("ui/button1_whitespace.png");
    VUU::setDefaultButtonTextColor({255, 255, 255});

    engine::Node* layer = getContentLayer();
    // Starts invisible and fades to opacity 150 within 0.2 seconds; z -1 keeps it behind the panel
    // and the texts at z 1.
    if (engine::Sprite* black = VUU::addSprite_FillParent(layer, "black.png", -1)) {
        black->setOpacity(0);
        black->runAction(engine::FadeTo::create(0.2f, 150));
    }
    VUU::addSpriteStreched(layer, "ui/background.png", {0.5f, 0.9f}, {0.5f, 1.f}, {0.8f, 0.85f}, 1, false);

    PlayerData* pd = PlayerData::getInstance();
    const std::string title = Localization::getStr("paused") + " " +
                              PlayerData::getThemeVisibleString(pd->getCurrentTheme()) + " " +
                              Localization::getStrReplaceInt("levelno", "%d", pd->getCurrentLevel());
    // Just inside the panel's frame, whose top edge is at 0.9.
    mTitleLabel = VUU::addLabel(layer, title, {0.5f, 0.875f}, {0.5f, 1.f}, FONTSIZE::FONTSIZE_6, 1, false,
                                engine::TextAlignment::Center);
    // Size 6 is tall for a long title: on a 4:3 window, or in a language with longer words, it
    // would run past the panel's edges. Shrunk to the panel then, keeping its shape.
    const float titleRoom = TITLE_MAX_WIDTH * engine::Director::getInstance().getWinSize().width;
    if (mTitleLabel && VUU::getWTotal(mTitleLabel) > titleRoom)
        VUU::setSizeInPixelsWidth_KeepAspectRatio(mTitleLabel, titleRoom);

    mTipKey = tipKeyForRoll(RandomEngine::randomInt(TIP_ROLL_MIN, TIP_ROLL_MAX));
    mTipLabel = VUU::addLabelMultiLine(layer, Localization::getStr(mTipKey), {0.5f, 0.65f}, {0.5f, 0.5f},
                                       {0.75f, 0.06f}, 1, false, engine::TextAlignment::Left);

    VUU::addLabel(layer, Localization::getStr("musicon"), {0.32f, 0.48f}, {0.f, 0.5f}, {1.f, 0.05f}, 1, false,
                  engine::TextAlignment::Left);
    VUU::addLabel(layer, Localization::getStr("soundson"), {0.32f, 0.33f}, {0.f, 0.5f}, {1.f, 0.05f}, 1, false,
                  engine::TextAlignment::Left);

    Audio* audio = Audio::getAudio();
    // The starting state comes from Audio. A button that could not be made is returned as null,
    // which the press handler checks for.
    auto toggle = [this, layer](int id, float y, bool on) {
        VexaButton* b = VUU::addVexaButton(layer, "ui/slot.png", "ui/slottap.png", this, id, {0.3f, y}, {1.f, 0.5f},
                                           {0.07f, 0.1f}, 1, false);
        if (b) {
            b->setToggleButton(true);
            b->setToggleState(on);
        }
        return b;
    };
    mMusicToggle = toggle(MUSIC_TOGGLE_ID, 0.48f, audio->isMusicOn());
    mSoundToggle = toggle(SOUND_TOGGLE_ID, 0.33f, audio->isSoundsOn());

    // The anchors line the row up with the panel: at a width of 0.2 the garage button covers 0.15
    // to 0.35, retry 0.4 to 0.6 and play 0.65 to 0.85.
    const engine::Size buttonSize(0.2f, 0.14f);
    VUU::addVexaButton(layer, "ui/buttons/button_play.png", nullptr, this, PLAY_BUTTON_ID, {0.85f, 0.1f}, {1.f, 0.f},
                       buttonSize, 10, false);
    VUU::addVexaButton(layer, "ui/buttons/button_retry.png", nullptr, this, RETRY_BUTTON_ID, {0.5f, 0.1f},
                       {0.5f, 0.f}, buttonSize, 10, false);
    VUU::addVexaButton(layer, "ui/buttons/button_garage.png", nullptr, this, GARAGE_BUTTON_ID, {0.15f, 0.1f},
                       {0.f, 0.f}, buttonSize, 10, false);
}

PauseMenu::~PauseMenu() = default;

void PauseMenu::keyBackClicked_OverrideThis() {
    resumeRun();
}

void PauseMenu::resumeRun() {
    if (mWorld) mWorld->setPaused(false);
    closeScreen();
}

void PauseMenu::vexaButtonPressed_OverrideThis(int id) {
    Audio* audio = Audio::getAudio();
    switch (id) {
        case PLAY_BUTTON_ID:
            resumeRun();
            return;
        case RETRY_BUTTON_ID:
            // Stored before the new run is built, so it starts with the fuel this one had left.
            if (mWorld) mWorld->applyNitroLevel();
            VexaScene::getInstance()->replaceTopmostVexaScreen(new GameUI(), true);
            return;
        case GARAGE_BUTTON_ID:
            // As with retry, this comes before the screen changes; the world stays paused.
            if (mWorld) mWorld->applyNitroLevel();
            audio->playMusic(GameOverScreen::MENU_MUSIC);
            Shop::openAsTopmost();
            return;
        case MUSIC_TOGGLE_ID: {
            // Flips what Audio holds, not what the button shows, and then sets the button to
            // match, so the two cannot drift apart.
            const bool on = !audio->isMusicOn();
            audio->setMusicOn(on, true);
            if (mMusicToggle) mMusicToggle->setToggleState(on);
            if (on) {
                audio->playMusic(GameOverScreen::MENU_MUSIC);
            } else {
                audio->stopMusic();
                if (mWorld) mWorld->playEngineIdleSound();
            }
            return;
        }
        case SOUND_TOGGLE_ID: {
            const bool on = !audio->isSoundsOn();
            audio->setSoundsOn(on, true);
            if (mSoundToggle) mSoundToggle->setToggleState(on);
            // Switching off also has to end the sounds already running; switching on starts none.
            if (!on) audio->stopAllSounds();
            return;
        }
        default:
            return;
    }
}
