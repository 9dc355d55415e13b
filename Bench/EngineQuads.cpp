// The quad scene drawn by our engine: one Sprite node per quad under a scene, moved and turned
// through the node API each frame, drawn by Director::drawFrame into the GL ES 2 renderer, shown
// with a buffer swap. Whole-process CPU time of this program is the figure; see QuadScene.h.
#include <cstdio>
#include <vector>

#include "Director.h"
#include "GLRenderer.h"
#include "Image.h"
#include "Layer.h"
#include "Log.h"
#include "QuadWindow.h"
#include "Sprite.h"
#include "Texture2D.h"

int main() {
    using namespace quadscene;
    engine::setLogSink([](engine::LogPriority, const std::string&) {});
    QuadWindow window;
    if (!window.open("EngineQuads")) return 1;
    engine::GLRenderer renderer;
    renderer.setDefaultFramebuffer(0);
    if (!renderer.init()) {
        std::fprintf(stderr, "the GL renderer did not start\n");
        return 1;
    }
    engine::Director& director = engine::Director::getInstance();
    director.setWinSize({float(kWidth), float(kHeight)});
    director.setRenderer(&renderer);
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    director.runWithScene(scene.get());

    engine::Image atlas;
    atlas.width = atlas.height = kAtlas;
    atlas.rgba = atlasPixels();
    engine::Texture2D* texture = engine::Texture2D::createWithImage(atlas);
    std::vector<engine::Sprite*> sprites;
    sprites.reserve(kQuads);
    for (int i = 0; i < kQuads; ++i) {
        engine::Sprite* s = engine::Sprite::createWithTexture(
            texture, {cellColumn(i) * kSize, cellRow(i) * kSize, kSize, kSize});
        scene->addChild(s);
        sprites.push_back(s);
    }

    constexpr float kDegrees = 57.29578f;
    for (int frame = 0; frame < kFrames; ++frame) {
        for (int i = 0; i < kQuads; ++i) {
            const Placement p = place(i, frame);
            sprites[i]->setPosition({p.x, p.y});
            sprites[i]->setRotation(p.radians * kDegrees);
        }
        director.drawFrame(1.f / 60.f);
        if (!window.present()) break;
    }
    std::printf("# engine quads: %u draw calls, %u quads in the last frame\n", renderer.lastFrameStats().drawCalls,
                renderer.lastFrameStats().quads);
    sprites.clear();
    scene.reset();
    director.reset();
    engine::AutoreleasePool::instance().drain();
    director.setRenderer(nullptr);
    return 0;
}
