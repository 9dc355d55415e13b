#pragma once
// The game's one scene. It lives from launch to the end of the process, runs the per-frame
// services, holds the chain of screens and spreads background and foreground to them.
#include "Layer.h"

class VexaScreenBase;

class VexaScene : public engine::Scene {
public:
    // A new scene registered for the frame update; null when the engine's initialisation fails.
    static VexaScene* create();
    static VexaScene* getInstance();
    static VexaScene* getLastCreatedOrCreateNew();
    static bool isInitialized();

    VexaScene();
    ~VexaScene() override;
    bool init() override;

    // Makes the screen the topmost screen; callInit runs its initialisation first.
    void addTopmostVexaScreen(VexaScreenBase* screen, bool callInit);
    // Builds the new topmost screen, then closes the old one with all its dialogs.
    void replaceTopmostVexaScreen(VexaScreenBase* screen, bool callInit);
    void addChildScreen_toBottomOfScreenHierarchy(VexaScreenBase* screen, bool callInit);
    VexaScreenBase* getTopmostVexaScreen() const { return mTopmostVexaScreen; }
    VexaScreenBase* getChildmostScreen() const;
    // Called by a screen that is being destroyed, so the scene never points at a dead screen.
    void forgetTopmostVexaScreen(VexaScreenBase* screen);

    // The scene's half of going to the background and coming back.
    static void enterBackground();
    static void enterForeground();
    // Only the screens of the chain hear it.
    static void enterBackground_InGameOnlyHax();
    static void enterForeground_InGameOnlyHax();
    static void applicationDestroyed();

    void update(float dt) override;

private:
    static VexaScene* mLastCreatedScene;
    VexaScreenBase* mTopmostVexaScreen = nullptr;  // owned by the node tree
};
