#pragma once
// The level grid of one theme over the map: pages of fifteen level buttons on a carousel, each
// with its number, its stars and, while locked, a wobbling padlock. A level that has just been
// opened loses its padlock with a spin; the level after the current one pulses. The level
// buttons report to the parent screen (the map); the close button and the back key lead to the
// main menu.
#include <vector>

#include "GameThemes.h"
#include "Sprite.h"
#include "ui/VexaScreenBase.h"

class VexaButton;
class VexaSliderNew;

class LevelSelectDialog : public VexaScreenBase {
public:
    static constexpr int CLOSE_BUTTON_ID = 1;
    static constexpr int LEVELS_PER_PAGE = 15;
    static constexpr int COLUMNS = 5;
    static constexpr int ROWS = 3;
    // Child tags in a level button's picture.
    static constexpr int STAR_TAG = 5254;
    static constexpr int STAR_SHADOW_TAG = 5255;

    // The level buttons report to parentScreen. With a node given, the grid grows out of it.
    LevelSelectDialog(VexaScreenBase* parentScreen, GameThemes theme, engine::Node* growFrom);
    ~LevelSelectDialog() override;

    void vexaButtonPressed_OverrideThis(int id) override;
    void keyBackClicked_OverrideThis() override;

    // For the tests.
    VexaSliderNew* getSlider() const { return mSlider; }
    GameThemes getTheme() const { return mTheme; }
    size_t getPageCount() const { return mPages.size(); }
    engine::Node* getPage(size_t index) const { return index < mPages.size() ? mPages[index] : nullptr; }
    // The button of level n (1 to 15 per page), or null.
    VexaButton* getLevelButton(int level) const;
    engine::Sprite* getDimmer() const { return mDimmer; }

private:
    engine::Node* addPage(int firstLevel);
    void addLevelButton(engine::Node* page, int level, int column, int row);

    VexaScreenBase* mLevelListener = nullptr;  // the map, which outlives the grid
    GameThemes mTheme = ARIZONA;
    int mCurrentLevel = 1;
    VexaSliderNew* mSlider = nullptr;        // child of the content layer
    std::vector<engine::Node*> mPages;       // items of the slider
    std::vector<VexaButton*> mLevelButtons;  // children of the pages, by level - 1
    engine::Sprite* mDimmer = nullptr;
};
