#pragma once
// The map between the main menu and a run. It shows one location, Arizona, with its stars, and
// opens Arizona's level grid by itself in the frame after it is shown. The level buttons of the
// grid report to the map, which stores the choice and leads on to the shop or offers to unlock a
// locked level. Whenever a dialog of the map closes, the theme unlock rule is checked again.
//
// The map is made like the other screens:
//   VexaScene::getInstance()->replaceTopmostVexaScreen(new MapMenu(), true);
#include "GameThemes.h"
#include "LabelBMFont.h"
#include "Sprite.h"
#include "ui/VexaScreenBase.h"

class LevelSelectDialog;
class VexaButton;

class MapMenu : public VexaScreenBase {
public:
    static constexpr int MAIN_BUTTON_ID = -6;
    // Level buttons report the theme's base id plus the level (getThemeButtonId).
    static constexpr int FIRST_LEVEL_BUTTON_ID = 10000;
    static constexpr int LAST_LEVEL_BUTTON_ID = 49999;
    // A theme unlocks once the theme before it has this many stars.
    static constexpr int STARS_TO_UNLOCK_NEXT_THEME = 30;
    // The tag of the location padlock and of the grid's padlocks.
    static constexpr int PADLOCK_TAG = 5252;
    static constexpr int RAY_TAG = 5253;

    // With a node given, the map grows out of it; the game gives none.
    explicit MapMenu(engine::Node* growFrom = nullptr);
    ~MapMenu() override;

    void init_OverrideThis() override;
    void vexaButtonPressed_OverrideThis(int id) override;
    // Back leads to the main menu, as the "main" button does.
    void keyBackClicked_OverrideThis() override;
    void childScreenClosing() override;
    void childScreenClosed_OverrideThis(VexaScreenBase* screen) override;
    void closeScreen_OverrideThis_ONLY_IF_NEEDED() override;

    // Opens the theme's level grid over the map, growing out of the theme's location.
    void createLevelSlider(GameThemes theme);
    // The grid of the current theme; scheduled once by init_OverrideThis.
    void delayedLevelSelectCall();
    // Stores the choice as the current level, unlocked or not, then goes to the shop, or offers
    // to unlock the level when the one before it is unlocked.
    void tryToLaunchGarage(GameThemes theme, int level);
    // Unlocks the theme (stored at once) when the theme before it has 30 stars, with a show on
    // the theme's location when the map has one.
    void showUnlockingOfState(GameThemes theme);

    // A level button id by ranges: 10000-19999 Florida, 20000-29999 California, 30000-39999
    // Vermont, 40000-49999 Arizona; the level is the id minus the range's start. False for any
    // other id.
    static bool decodeLevelButtonId(int id, GameThemes& theme, int& level);

    // Twelve gold rays that burst out of the node's centre after the delay and vanish.
    static void startBlockShow(float delay, engine::Node* node);
    // After the delay the node spins once while it fades out and grows fivefold, then goes.
    static void spinAwayAndRemove(engine::Node* node, float delay);

    // For the tests.
    engine::Sprite* getBackground() const { return mBackground; }
    VexaButton* getLocationButton() const { return mLocationButton; }
    engine::Sprite* getLocationGlow() const { return mLocationGlow; }
    engine::LabelBMFont* getLoadingLabel() const { return mLoadingLabel; }
    engine::LabelBMFont* getLocationStarsLabel() const { return mLocationStarsLabel; }

private:
    void makeSureStartingFlagsExist();
    void addLocations();
    void recheckThemeUnlocks();
    void goToMainMenu();

    // Children of the content layer, or of the location button's picture.
    engine::Sprite* mBackground = nullptr;
    VexaButton* mLocationButton = nullptr;
    engine::Sprite* mLocationGlow = nullptr;
    engine::LabelBMFont* mLoadingLabel = nullptr;
    engine::LabelBMFont* mLocationStarsLabel = nullptr;
    // A dialog has started closing and has not yet said it is gone.
    bool mChildClosePending = false;
};
