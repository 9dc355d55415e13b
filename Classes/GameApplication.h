#pragma once
// The application object the engine calls at launch and on background and foreground.
#include "Director.h"

class GameApplication : public engine::Application {
public:
    GameApplication() = default;

    // Builds the scene and shows the loading screen; true when the game runs.
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    bool isInBackground() const { return inBackground; }

private:
    bool inBackground = false;
};
