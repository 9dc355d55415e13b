/*
 * Keeps one scene registered in a static pointer and uses it as the entry point for screens, pause
 * and resume, and per-frame work. The scene links directly to the topmost screen; the others are
 * reached by following child links from there. Going to the background or coming back visits the
 * screens first, then audio, then the platform services. A screen's destructor calls
 * forgetTopmostVexaScreen, which keeps the scene's pointer valid.
 */
#include "VexaScene.h"

#include "GoogleAnalyticsInterface.h"
#include "HTMLHelper.h"
#include "Log.h"
#include "RandomEngine.h"
#include "VexaScreenBase.h"
#include "ads/AdInterface.h"
#include "audio/Audio.h"
#include "moga/VexaMoga.h"
#include "tasks/TaskManager.h"
#include "tools/FacebookInterface.h"
#include "tools/GooglePlayServiceAndroid.h"
#include "tools/SavedGames.h"
#include "vexaadsorig/VexaAds2Interface.h"

VexaScene* VexaScene::mLastCreatedScene = nullptr;

VexaScene* VexaScene::create() {
    auto* scene = new VexaScene();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    mLastCreatedScene = scene;
    return scene;
}

VexaScene* VexaScene::getInstance() {
    // Creates a scene on demand, so the result is null if that initialisation fails; isInitialized
    // tests for a scene without creating one.
    return mLastCreatedScene ? mLastCreatedScene : create();
}
VexaScene* VexaScene::getLastCreatedOrCreateNew() {
    return getInstance();
}
bool VexaScene::isInitialized() {
    return mLastCreatedScene != nullptr;
}

VexaScene::VexaScene() {
    mTopmostVexaScreen = nullptr;
    RandomEngine::init();
}

VexaScene::~VexaScene() {
    // The comparison keeps a newer scene registered when an older one is destroyed after it.
    if (mLastCreatedScene == this) mLastCreatedScene = nullptr;
}

bool VexaScene::init() {
    if (!engine::Scene::init()) return false;
    scheduleUpdate();
    return true;
}

void VexaScene::addTopmostVexaScreen(VexaScreenBase* screen, bool callInit) {
    if (!screen) return;
    if (mTopmostVexaScreen) ENGINE_REPORT("trying to add topmost vexa screen, but mTopmostVexaScreen already exists!");
    // Initialisation runs before the screen joins the tree, so its content is built by the time
    // addedAsChildScreen is called.
    if (callInit) screen->initTopmostVexaScreen();
    mTopmostVexaScreen = screen;
    addChild(screen);
    screen->addedAsChildScreen();
}

void VexaScene::replaceTopmostVexaScreen(VexaScreenBase* screen, bool callInit) {
    VexaScreenBase* old = mTopmostVexaScreen;
    // Cleared first so that addTopmostVexaScreen does not report an existing screen. The old
    // screen closes last, and its destructor leaves the new pointer alone because
    // forgetTopmostVexaScreen compares before clearing.
    mTopmostVexaScreen = nullptr;
    addTopmostVexaScreen(screen, callInit);
    if (old) old->closeScreen();
}

void VexaScene::addChildScreen_toBottomOfScreenHierarchy(VexaScreenBase* screen, bool callInit) {
    // callInit counts only when there is no topmost screen; the addChildScreen path initialises
    // the screen itself.
    if (mTopmostVexaScreen)
        mTopmostVexaScreen->addChildScreen(screen);
    else
        addTopmostVexaScreen(screen, callInit);
}

VexaScreenBase* VexaScene::getChildmostScreen() const {
    if (!mTopmostVexaScreen) return nullptr;
    VexaScreenBase* s = mTopmostVexaScreen;
    while (s->getChildScreen()) s = s->getChildScreen();
    return s;
}

void VexaScene::forgetTopmostVexaScreen(VexaScreenBase* screen) {
    if (mTopmostVexaScreen == screen) mTopmostVexaScreen = nullptr;
}

void VexaScene::enterBackground_InGameOnlyHax() {
    if (!mLastCreatedScene) return;
    // Walks from the topmost screen down to the last dialog, so screens covered by a dialog are
    // told too.
    for (VexaScreenBase* s = mLastCreatedScene->mTopmostVexaScreen; s; s = s->getChildScreen()) s->enterBackground();
}

void VexaScene::enterForeground_InGameOnlyHax() {
    if (!mLastCreatedScene) return;
    for (VexaScreenBase* s = mLastCreatedScene->mTopmostVexaScreen; s; s = s->getChildScreen()) s->enterForeground();
}

void VexaScene::enterBackground() {
    enterBackground_InGameOnlyHax();
    Audio::enterBackground();
    ENGINE_LOG("starting JNI pause");
    AdInterface::staticPause();
    GoogleAnalyticsInterface::staticPause();
    FacebookInterface::staticPause();
    GooglePlayServiceAndroid::staticPause();
    VexaAds2Interface::staticPause();
    TaskManager::staticPause();
    VexaMoga::staticPause();
    SavedGames::staticPause();
    HTMLHelper::staticPause();
    ENGINE_LOG("JNI pause finished");
}

void VexaScene::enterForeground() {
    enterForeground_InGameOnlyHax();
    Audio::enterForeground();
    ENGINE_LOG("starting JNI resume");
    AdInterface::staticResume();
    GoogleAnalyticsInterface::staticResume();
    FacebookInterface::staticResume();
    GooglePlayServiceAndroid::staticResume();
    VexaAds2Interface::staticResume();
    TaskManager::staticResume();
    VexaMoga::staticResume();
    SavedGames::staticResume();
    HTMLHelper::staticResume();
    ENGINE_LOG("JNI resume finished");
}

void VexaScene::applicationDestroyed() {
    ENGINE_LOG("VexaScene::applicationDestroyed");
}

void VexaScene::update(float dt) {
    // Both services are skipped until they report themselves initialised, so early frames pass
    // without them.
    if (Audio::isAudioInitialized()) Audio::getAudio()->playSoundsForThisFrame(dt);
    if (TaskManager::isTaskManagerInitialized()) TaskManager::getInstance()->updateTasks(dt);
}
