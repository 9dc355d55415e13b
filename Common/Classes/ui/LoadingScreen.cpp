#include "LoadingScreen.h"

#include "Log.h"
#include "VUU.h"
#include "VexaScene.h"

LoadingScreen::LoadingScreen(Callback cb) : callback(std::move(cb)) {}

void LoadingScreen::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    VUU::addSprite_FillParent(layer, "common/black.png", 0, false, LAYOUT_CENTER);
    VUU::addSprite(layer, "common/vexalogo.png", LAYOUT_CENTER, LAYOUT_CENTER, {0.7f, 0.3f}, 10, false, LAYOUT_CENTER);
}

void LoadingScreen::update_OverrideThis(float dt) {
    (void)dt;
    if (!firstFrameShown) {
        // Let the logo be drawn once before the long load.
        firstFrameShown = true;
        return;
    }
    if (!callback) return;
    VexaScreenBase* next = callback();
    if (!next) {
        // Asking again every frame would repeat the whole load.
        ENGINE_REPORT("LoadingScreen: the callback returned no screen");
        callback = nullptr;
        return;
    }
    VexaScene::getLastCreatedOrCreateNew()->replaceTopmostVexaScreen(next, true);
}
