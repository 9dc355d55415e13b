/*
 * Places the scenery layers of a level once and then shifts them from the world's position and
 * scale on each update. The loader looks the layers up by name, and a missing one stays null and
 * is skipped from then on. Setup also fixes the height of the layers other than the sky and adds
 * fog to the near one. update() moves those three layers, then lets each carry its leftmost sprite
 * to the right end, so a short row of pictures serves a long track.
 */
#include "ParallaxHelper.h"

#include <string>
#include <vector>

#include "Director.h"
#include "GameWorld.h"
#include "LevelLoader.h"
#include "LoadedSprite.h"
#include "ParallaxNode.h"

namespace {

bool isWaterShine(const levels::LoadedSprite* s) {
    return s->getUniqueName().find("water_shine") != std::string::npos;
}

// Width as drawn in the layer: a picture 400 wide at scale 1.5 spans 600.
float spanOf(const levels::LoadedSprite* s) {
    return s->getContentSize().width * s->getScaleX();
}

}  // namespace

ParallaxHelper* ParallaxHelper::createParallaxHelper(GameWorld* world) {
    auto* helper = new ParallaxHelper(world);
    helper->addParallaxLandscape();
    return helper;
}

ParallaxHelper::ParallaxHelper(GameWorld* world) : mWorld(world) {}

void ParallaxHelper::addParallaxLandscape() {
    levels::LevelLoader* loader = mWorld ? mWorld->getLoader() : nullptr;
    if (!loader) return;
    mSky = loader->parallaxWithUniqueName("sky_parallax");
    mMountains = loader->parallaxWithUniqueName("mountains_parallax");
    mMountainsBack = loader->parallaxWithUniqueName("mountains_back_parallax");
    mNear = loader->parallaxWithUniqueName("close_parallax");
    if (mSky) {
        std::vector<levels::LoadedSprite*> sky = mSky->getSprites();
        if (!sky.empty()) sky.front()->setVisible(false);
    }
    adjustParallaxes();
}

// Every theme is Arizona, so its placement and fog are the only ones there are.
void ParallaxHelper::adjustParallaxes() {
    const float h = engine::Director::getInstance().getWinSize().height;
    // Only the height changes; the x values hold the row's spacing from the level.
    auto placeAt = [](levels::ParallaxNode* layer, float y) {
        if (!layer) return;
        for (levels::LoadedSprite* s : layer->getSprites()) s->setPosition(s->getPositionX(), y);
    };
    placeAt(mMountainsBack, 0.31f * h);
    placeAt(mMountains, 0.35f * h);
    placeAt(mNear, 0.15f * h);
    addArizonaExtraFog();
}

void ParallaxHelper::addArizonaExtraFog() {
    if (!mNear) return;
    std::vector<levels::LoadedSprite*> near = mNear->getSprites();
    if (near.empty()) return;
    levels::LoadedSprite* first = near.front();
    // mNear came from this loader, so the world and the loader need no null check here.
    levels::LevelLoader* loader = mWorld->getLoader();
    // The pictures are drawn 1.5 times as wide and the step equals that width, so they stand edge
    // to edge: with a width of 200 they are at x 0, 300, 600 and on to 1800.
    for (int i = 0; i < 7; ++i) {
        levels::LoadedSprite* fog = loader->createSpriteWithUniqueName("Arizona_fog", first->getParent());
        if (!fog) fog = loader->createSpriteFromSheet("Arizona_fog", "ArizonaSheet", "Rallox2Miami.pshs", first->getParent());
        if (!fog) continue;
        fog->setScaleX(1.5f);
        fog->setScaleY(1.3f);
        fog->setPosition(static_cast<float>(i) * fog->getContentSize().width * 1.5f, first->getPositionY());
        mNear->addSprite(fog, engine::Vec2(1.f, 1.f));
        fog->setOpacity(150);
    }
    for (levels::LoadedSprite* s : mNear->getSprites())
        if (s->getSheetSpriteName() == "fog2") s->setOpacity(120);
}

void ParallaxHelper::update() {
    if (!mWorld) return;
    const engine::Size win = engine::Director::getInstance().getWinSize();
    const double scale = mWorld->getScaleX();
    if (scale == 0.0) return;
    // The world's position is divided by its scale and turned round, then weighted per layer. At
    // scale 0.5 and x -100, c is 2, so the mountains go to 170, the back mountains to 184 and the
    // near layer to 160.
    const double c = 1.0 / scale;
    const double x = mWorld->getPositionX();
    const double y = mWorld->getPositionY();
    const double w = win.width;
    const double h = win.height;
    // Narrow windows show more sky; the closer layers drop to keep the horizon in view.
    const double o = (h > 0.0 && w / h < 1.5) ? h / 768.0 * -50.0 : 0.0;
    if (mMountains)
        mMountains->setPosition(engine::Vec2(static_cast<float>(x * -0.85 * c), static_cast<float>(y * -0.96 * c + o)));
    if (mMountainsBack)
        mMountainsBack->setPosition(
            engine::Vec2(static_cast<float>(x * -0.92 * c), static_cast<float>(y * -0.98 * c - h * 0.1)));
    if (mNear)
        mNear->setPosition(engine::Vec2(static_cast<float>(x * -0.8 * c), static_cast<float>(y * -0.96 * c + o)));
    moveParallaxSpriteIfNeeded(mMountains, true);
    moveParallaxSpriteIfNeeded(mMountainsBack, false);
    moveParallaxSpriteIfNeeded(mNear, false);
}

// Finds the outermost sprites by position, since the order in the list stops matching the order on
// screen once sprites have moved. At most one picture, with its shine, moves per call.
void ParallaxHelper::moveParallaxSpriteIfNeeded(levels::ParallaxNode* layer, bool skipWaterShine) {
    if (!layer) return;
    levels::LoadedSprite* car = mWorld->getCar();
    if (!car) return;
    std::vector<levels::LoadedSprite*>& sprites = mLayerSprites;
    layer->getSprites(sprites);
    if (sprites.empty()) return;
    levels::LoadedSprite* left = sprites.front();
    levels::LoadedSprite* right = sprites.front();
    int counted = 0;
    for (size_t i = 1; i < sprites.size(); ++i) {
        levels::LoadedSprite* s = sprites[i];
        if (skipWaterShine && isWaterShine(s)) continue;
        ++counted;
        if (s->getPositionX() < left->getPositionX()) left = s;
        if (s->getPositionX() > right->getPositionX()) right = s;
    }
    const float w = engine::Director::getInstance().getWinSize().width;
    // The rightmost sprite is still a full window width or more ahead of the car, so nothing has
    // to move yet.
    if (right->getPositionX() >= car->getPositionX() + w) return;
    // With both pictures 200 wide and anchored at their middle, a rightmost x of 1000 puts the
    // left one at 1000 + 100 + 100 = 1200.
    const float span = spanOf(right);
    // Edge to edge: with pictures of one width this is R's x plus R's width, and the near layer's
    // narrower fog no longer leaves holes when it happens to be the rightmost.
    left->setPositionX(right->getPositionX() + span * (1.f - right->getAnchorPoint().x) +
                       spanOf(left) * left->getAnchorPoint().x);
    if (!skipWaterShine) return;
    // The shine rides on the water of a mountain sprite; it jumps the whole row with it.
    levels::LoadedSprite* shine = nullptr;
    for (levels::LoadedSprite* s : sprites)
        if (isWaterShine(s) && (!shine || s->getPositionX() < shine->getPositionX())) shine = s;
    if (shine) shine->setPositionX(shine->getPositionX() + static_cast<float>(counted) * span);
}
