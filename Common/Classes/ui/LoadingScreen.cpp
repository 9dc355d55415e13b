#include "LoadingScreen.h"

#include <algorithm>

#include "Log.h"
#include "Sprite.h"
#include "VexaScene.h"

LoadingScreen::LoadingScreen(Callback cb) : callback(std::move(cb)) {}

void LoadingScreen::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    const engine::Size& ls = layer->getContentSize();

    if (engine::Sprite* black = engine::Sprite::create("common/black.png")) {
        // Stretched over the whole layer.
        const engine::Size& cs = black->getContentSize();
        addContentChild(black, 0);
        if (cs.width > 0.f && cs.height > 0.f) black->setScale(ls.width / cs.width, ls.height / cs.height);
        black->setAnchorPoint({0.5f, 0.5f});
        black->setPosition(ls.width * 0.5f, ls.height * 0.5f);
    }
    if (engine::Sprite* logo = engine::Sprite::create("common/vexalogo.png")) {
        // Centred, fitted inside 0.7 x 0.3 of the layer with its aspect ratio kept.
        const engine::Size& cs = logo->getContentSize();
        addContentChild(logo, 10);
        if (cs.width > 0.f && cs.height > 0.f) {
            float k = std::min(0.7f * ls.width / cs.width, 0.3f * ls.height / cs.height);
            logo->setScale(k);
        }
        logo->setAnchorPoint({0.5f, 0.5f});
        logo->setPosition(ls.width * 0.5f, ls.height * 0.5f);
    }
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
