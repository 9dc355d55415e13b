/*
 * Builds the level grid of one theme and sends its button presses to two places. The constructor
 * makes the dimmer, the theme name and the slider first, then the pages, because each page hooks
 * itself and its buttons into the slider. Level buttons report to the parent screen with an id of
 * theme base plus level number, while the close button reports here and leads to the main menu.
 * Locks, stars and the current level are read from PlayerData while the grid is built, so a later
 * change there does not show until a new grid is made.
 */
#include "LevelSelectDialog.h"

#include <string>

#include "Actions.h"
#include "MainMenu.h"
#include "MapMenu.h"
#include "PlayerData.h"
#include "RandomEngine.h"
#include "VUU.h"
#include "VexaButton.h"
#include "VexaSliderNew.h"
#include "localization/Localization.h"
#include "ui/VexaScene.h"

namespace {

const char* const kLevelButtonTexture = "ui/level.png";

// Sets the default button texture for the length of a block and puts the former one back on
// leaving it, so buttons built later elsewhere keep their usual look.
class ButtonTextureScope {
public:
    explicit ButtonTextureScope(const char* texture) : mPrevious(VUU::getDefaultButtonTexture()) {
        VUU::setDefaultButtonTexture(texture);
    }
    ~ButtonTextureScope() { VUU::setDefaultButtonTexture(mPrevious); }

private:
    // An own copy of the name, so it stays valid while another default is set.
    std::string mPrevious;
};

// The padlock of a locked level swings about its shackle, each its own way.
void wobble(engine::Node* padlock) {
    // The padlock starts at -a and turns by 2a and back, so it swings evenly about upright: with a
    // = 7 it goes from -7 to 7 degrees.
    const float a = RandomEngine::randomFloat(5.f, 10.f);
    const float d = RandomEngine::randomFloat(0.4f, 0.6f);
    padlock->setRotation(-a);
    padlock->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::EaseInOut::create(engine::RotateBy::create(d, 2.f * a), 2.f),
                                 engine::EaseInOut::create(engine::RotateBy::create(d, -2.f * a), 2.f))));
}

// The button grows by a fifth and back, for ever.
void pulse(engine::Node* button) {
    // The scale is read before the action starts and used as an absolute target, so repeated
    // pulses cannot drift away from the button's own size.
    const float sx = button->getScaleX(), sy = button->getScaleY();
    button->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::EaseOut::create(engine::ScaleTo::create(0.4f, 1.2f * sx, 1.2f * sy), 2.f),
                                 engine::EaseIn::create(engine::ScaleTo::create(0.4f, sx, sy), 2.f))));
}

}  // namespace

LevelSelectDialog::LevelSelectDialog(VexaScreenBase* parentScreen, GameThemes theme, engine::Node* growFrom)
    : mLevelListener(parentScreen), mTheme(theme), mCurrentLevel(PlayerData::getInstance()->getCurrentLevel()) {
    setContentLayerPosAndSize({0.5f, 0.5f}, {1.f, 1.f});
    engine::Node* layer = getContentLayer();

    // Starts fully transparent, waits 0.2 s and then darkens to 200 of 255 in another 0.2 s.
    mDimmer = VUU::addSprite_FillParent(layer, "black.png", 2);
    if (mDimmer) {
        mDimmer->setOpacity(0);
        mDimmer->runAction(
            engine::Sequence::create(engine::DelayTime::create(0.2f), engine::FadeTo::create(0.2f, 200)));
    }
    VUU::addLabel(layer, getThemeName(theme), {0.5f, 0.01f}, {0.5f, 0.f}, {0.5f, 0.1f}, 10, false,
                  engine::TextAlignment::Center);

    mSlider = VUU::addSliderHorizontalNew(layer, {0.5f, 0.5f}, {0.5f, 0.5f}, {1.f, 0.8f}, 10);
    if (mSlider) {
        mSlider->setCallback(this);
        mSlider->setAlignToTarget(true);
    }
    if (PlayerData::getInstance()->getProperty(PD::SELECTED_CAR) != 0)
        VUU::addLabel(layer, Localization::getStr("tipstarsarecardependent"), {0.5f, 0.99f}, {0.5f, 1.f}, {0.6f, 0.07f},
                      10, false, engine::TextAlignment::Center);

    {
        // In force for the pages below, whose text buttons name no texture of their own.
        ButtonTextureScope texture(kLevelButtonTexture);
        addPage(1);
        if (mSlider) {
            VexaButton* close = VUU::addVexaButton(mSlider, "ui/x_button.png", nullptr, this, CLOSE_BUTTON_ID,
                                                   {0.05f, 1.f}, {-0.1f, 0.6f}, {0.15f, 0.15f}, 100, false);
            // Most of the button lies over the slider, which would otherwise take its touches first.
            if (close) close->setTouchPriority(-1);
        }
        // Arizona has a second page, levels 16 to 30. With current level 16 or more the slider
        // moves to that page, index 1; level 15 still opens on the first.
        if (theme == ARIZONA) {
            addPage(LEVELS_PER_PAGE + 1);
            if (mSlider && mCurrentLevel > LEVELS_PER_PAGE) mSlider->moveToIndex(1, -1.f);
        }
    }
    if (growFrom) setOpenAndCloseAnimation_growFromNode(growFrom);
}

LevelSelectDialog::~LevelSelectDialog() = default;

// Makes one page of fifteen buttons starting at firstLevel. The page is created without a parent
// and handed to the slider at the end; if it cannot be made, nothing is recorded and null is
// returned.
engine::Node* LevelSelectDialog::addPage(int firstLevel) {
    engine::Node* page = VUU::createNodeDontAdd(getContentLayer(), {0.8f, 0.8f});
    if (!page) return nullptr;
    VUU::addSprite_FillParent(page, "ui/background.png", 0);
    if (engine::Sprite* picture =
            VUU::addSprite(page, getThemeLevelPicture(mTheme), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.85f, 0.85f}, 0, false)) {
        picture->setRotation(10.f);
        picture->setOpacity(100);
    }
    // Levels run along the rows: on the page starting at 16, row 1 and column 2 hold level 16 + 2
    // + 5 = 23.
    for (int row = 0; row < ROWS; ++row)
        for (int column = 0; column < COLUMNS; ++column)
            addLevelButton(page, firstLevel + column + COLUMNS * row, column, row);
    mPages.push_back(page);
    if (mSlider) mSlider->addListNode(page, false);
    return page;
}

// Column centres lie at 0.1, 0.3, 0.5, 0.7 and 0.9 of the page's width.
void LevelSelectDialog::addLevelButton(engine::Node* page, int level, int column, int row) {
    VexaButton* button = VUU::addTextButton(
        // Each button centred in its fifth of the page, so the grid is centred whatever the buttons' width.
        page, std::to_string(level), {0.1f + static_cast<float>(column) * 0.2f, 1.f - static_cast<float>(row) * 0.33f},
        {0.5f, 1.4f}, {0.2f, 0.2f}, 1, mLevelListener, getThemeButtonId(mTheme) + level, false,
        engine::TextAlignment::Center, LAYOUT_CENTER, FONTSIZE::FONTSIZE_5);
    // The list grows to reach this level, with null in new slots, so the index is level - 1
    // whatever order the pages come in. A button that could not be made leaves null there.
    if (static_cast<int>(mLevelButtons.size()) < level) mLevelButtons.resize(static_cast<size_t>(level), nullptr);
    mLevelButtons[static_cast<size_t>(level - 1)] = button;
    if (!button) return;
    // Lifts the number by a quarter of its drawn height, away from the stars along the bottom.
    if (engine::LabelBMFont* label = button->getLabelFromBGnode())
        label->setPositionY(label->getPositionY() + 0.25f * label->getContentSize().height * label->getScaleY());
    if (mSlider) mSlider->addButtonReference(button);

    PlayerData* pd = PlayerData::getInstance();
    engine::Node* picture = button->getBgNode();
    const int stars = pd->getLevelStars(mTheme, level);
    // All three places get a shadow, and the first 'stars' of them a star on the same spot: two
    // stars fill the places at 0.25 and 0.5.
    for (int place = 0; place < 3; ++place) {
        const engine::Vec2 at(0.25f + 0.25f * static_cast<float>(place), 0.07f);
        if (engine::Sprite* shadow =
                VUU::addSprite(picture, "ui/star_map_shadow.png", at, {0.5f, 0.f}, {0.25f, 1.f}, 1, false)) {
            shadow->setOpacity(150);
            shadow->setTag(STAR_SHADOW_TAG);
        }
        if (place < stars)
            if (engine::Sprite* star =
                    VUU::addSprite(picture, "ui/star_map.png", at, {0.5f, 0.f}, {0.25f, 1.f}, 1, false))
                star->setTag(STAR_TAG);
    }

    const bool unlocked = pd->getLevelUnlocked(mTheme, level);
    const bool isNext = level == mCurrentLevel + 1;
    // An open level without stars is also given a padlock, just so that it can be seen spinning
    // away. With current level 4, an open level 5 without stars gets the spin, the burst and the
    // pulse; with stars it only pulses.
    if (!unlocked || stars == 0) {
        engine::Sprite* padlock =
            VUU::addSprite(picture, "ui/lock.png", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.8f, 0.8f}, 10, false, {0.5f, 0.98f});
        if (padlock) {
            padlock->setTag(MapMenu::PADLOCK_TAG);
            if (unlocked)
                MapMenu::spinAwayAndRemove(padlock, 0.5f);
            else
                wobble(padlock);
        }
        // A level that has just been opened also gets the ray burst.
        if (unlocked && isNext) MapMenu::startBlockShow(0.5f, picture);
    }
    if (unlocked && isNext) pulse(button);
}

VexaButton* LevelSelectDialog::getLevelButton(int level) const {
    // Levels count from 1, so 0 and numbers past the last page made are turned away before
    // indexing.
    if (level < 1 || level > static_cast<int>(mLevelButtons.size())) return nullptr;
    return mLevelButtons[static_cast<size_t>(level - 1)];
}

void LevelSelectDialog::vexaButtonPressed_OverrideThis(int id) {
    if (id == CLOSE_BUTTON_ID) VexaScene::getInstance()->replaceTopmostVexaScreen(new MainMenu(), true);
}

void LevelSelectDialog::keyBackClicked_OverrideThis() {
    vexaButtonPressed_OverrideThis(CLOSE_BUTTON_ID);
}
