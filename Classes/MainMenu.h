#pragma once
// The title screen: a zooming desert, a truck that drives out of three explosions, a logo that
// drops in, and the play, settings and info buttons. The back key asks whether to leave the game.
// Once the player has finished more than 15 levels it offers, at most once per run of the
// application, to rate the game, until the player has answered; otherwise the house-ad module may
// show its dialog over it.
#include "LevelLoader.h"
#include "Ref.h"
#include "Sprite.h"
#include "ui/VexaScreenBase.h"

class MainMenu : public VexaScreenBase {
public:
    static constexpr int PLAY_BUTTON_ID = -1;
    static constexpr int SETTINGS_BUTTON_ID = -3;
    static constexpr int INFO_BUTTON_ID = -6;
    static constexpr const char* MENU_MUSIC = "music/Vevava_Zeva.mp3";
    static constexpr const char* EXPLOSION_SHEET = "CarsSheet";
    // The garage level's sprite with this tag (the car's shadow) has no place on the menu.
    static constexpr int HIDDEN_GARAGE_TAG = 21;
    // More finished levels than this make the menu offer the rate dialog.
    static constexpr int LEVELS_BEFORE_RATE_OFFER = 15;

    // The loading screen's callback: sets the screen framework's defaults, brings up the house ads,
    // the sounds, the texts and the advertising, counts the launch and returns the first real
    // screen, not yet initialised: the run of level 1 on the very first launch (with the welcome
    // gift paid and no full-screen ad), the main menu after that (with a full-screen ad asked for).
    static VexaScreenBase* createMainMenuAndLoadEverything();

    // Builds the whole menu; the caller makes it the topmost screen.
    MainMenu();
    ~MainMenu() override;

    // The rate offer or the house-ads check.
    void init_OverrideThis() override;
    void keyBackClicked_OverrideThis() override;
    void vexaButtonPressed(int id) override;

    // One burst of the explosion sprites around 'point' (scene points), drawn at 'scale'.
    void startExplosionEffect(const engine::Vec2& point, float scale);

    // Whether a menu of this run has already considered the rate offer with enough levels done.
    static bool wasRateDialogCheckedThisRun() { return rateDialogCheckedThisRun; }
    // Tests only: a new run of the application.
    static void resetRateDialogCheckedThisRun_FOR_TESTS() { rateDialogCheckedThisRun = false; }

    levels::LevelLoader* getLoader() const { return mLoader.get(); }
    engine::Sprite* getBackground() const { return mBackground; }
    engine::Sprite* getLogo() const { return mLogo; }
    engine::Node* getTruckHolder() const { return mTruckHolder; }

private:
    void addPicture();
    void addButtons();

    static bool rateDialogCheckedThisRun;

    // Kept for the explosion sprites, which it makes from the sheet document.
    engine::RefPtr<levels::LevelLoader> mLoader;
    // Children of the screen layer.
    engine::Sprite* mBackground = nullptr;
    engine::Sprite* mLogo = nullptr;
    engine::Node* mTruckHolder = nullptr;
};
