/*
 * Launch sets up the director, puts a loading screen into a new scene and only then runs that
 * scene. Afterwards the two lifecycle calls stop and restart the animation and pass the change on
 * to the scene. They share one flag, so repeated or unpaired calls do nothing.
 */
#include "GameApplication.h"

#include "JniHelper.h"

#include "Log.h"
#include "MainMenu.h"
#include "audio/Audio.h"
#include "ui/LoadingScreen.h"
#include "ui/VexaScene.h"

bool GameApplication::applicationDidFinishLaunching() {
    inBackground = false;
    // Launching runs on the thread that draws; Java callbacks from any other thread go through
    // the mailbox.
    JniHelper::setMainThread();
    engine::Director& director = engine::Director::getInstance();
    // The host has given the engine its drawing surface already.
    director.setDisplayStats(false);
    director.setAnimationInterval(1.0 / 60.0);

    VexaScene* scene = VexaScene::create();
    if (!scene) {
        ENGINE_LOG_ERROR("GameApplication: the scene could not be created");
        return false;
    }
    // The menu's factory is passed as a function, not called here, so the loading screen decides
    // when the loading starts.
    scene->addTopmostVexaScreen(new LoadingScreen(&MainMenu::createMainMenuAndLoadEverything), true);

    director.setDepthTest(false);
    director.runWithScene(scene);
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    if (inBackground) return;
    ENGINE_LOG("GameApplication::applicationDidEnterBackground");
    engine::Director::getInstance().stopAnimation();
    VexaScene::enterBackground();
    inBackground = true;
}

void GameApplication::applicationWillEnterForeground() {
    // A foreground call without an earlier background one, such as one right after launch, ends
    // here.
    if (!inBackground) return;
    ENGINE_LOG("GameApplication::applicationWillEnterForeground");
    engine::Director::getInstance().startAnimation();
    Audio::enterForeground();
    VexaScene::enterForeground();
    inBackground = false;
}
