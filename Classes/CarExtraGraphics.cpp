/*
 * Hangs the engine and exhaust pictures on the car body and places a hidden outlet sprite in the
 * level at the exhaust's position. Levels come from PlayerData, places and names from the
 * catalogue, sprites from the loader. The exhaust must be positioned before the outlet, whose
 * place is computed from it. Without a GameWorld the sprites are still made, just not handed over.
 */
#include "CarExtraGraphics.h"

#include "CarCatalogue.h"
#include "CarPart.h"
#include "GameWorld.h"
#include "PlayerData.h"
#include "ShopItem.h"

namespace {

// A sheet picture taken off the loader's parent and hung on the body at its scale times 'scale'.
levels::LoadedSprite* addToBody(const std::string& name, levels::LoadedSprite* body, levels::LevelLoader* loader,
                                float scale) {
    if (name.empty()) return nullptr;
    levels::LoadedSprite* sprite = loader->createSpriteFromSheet(name, GameWorld::CARS_SHEET, GameWorld::SHEET_FILE);
    if (!sprite) return nullptr;
    // Holds a reference while the sprite is between parents; removal could otherwise free it
    // before addChild.
    engine::RefPtr<levels::LoadedSprite> keep(sprite);
    sprite->removeFromParentAndCleanup(false);
    sprite->setScale(sprite->getScaleX() * scale, sprite->getScaleY() * scale);
    body->addChild(sprite);
    return sprite;
}

}  // namespace

void createExtraGraphics(CarType car, levels::LoadedSprite* body, levels::LevelLoader* loader) {
    if (!body || !loader) return;
    PlayerData* pd = PlayerData::getInstance();
    GameWorld* world = GameWorld::getInstance();
    const int engineLevel = pd->getShopProperty(car, ENGINE);
    const int exhaustLevel = pd->getShopProperty(car, EXHAUST);
    // The table's scales are for sheet art at its own size; the loader already scaled it by r / 2.
    const float r = loader->getDeviceRatio().x;
    // This is the unscaled size; children are placed in the body's own space, so its scale must
    // not be included.
    const engine::Size bodySize = body->getContentSize();

    if (engineLevel > 0) {
        engine::Vec2 place(0.f, 0.f);
        float scale = 1.f;
        getCarPartPositionAndScale(car, ENGINE_PART, place, scale);
        // Cancels the loader's scaling: with r = 4 the sprite arrives at 2, and the factor 0.5
        // brings it back to the table's scale.
        scale *= 2.f / r;
        if (levels::LoadedSprite* engine = addToBody(getEngineSpriteName(car, engineLevel), body, loader, scale)) {
            body->setZOrder(16);
            engine->setPosition(bodySize.width * place.x, bodySize.height * place.y);
            if (world) world->setEngineGraphics(engine);
        }
    }

    if (exhaustLevel < 1) return;
    engine::Vec2 place(0.f, 0.f);
    float scale = 1.f;
    getCarPartPositionAndScale(car, EXHAUST_PART, place, scale);
    scale *= 2.f / r;
    levels::LoadedSprite* exhaust = addToBody(getExhaustSpriteName(car, exhaustLevel), body, loader, scale);
    if (!exhaust) return;
    engine::Vec2 anchor, offset;
    // Passes the sprite's final scale, so this must follow addToBody.
    getExhaustAnchorAndOffset(car, exhaustLevel, exhaust->getScaleX(), exhaust->getContentSize(), anchor, offset);
    exhaust->setAnchorPoint(anchor);
    exhaust->setPosition(bodySize.width * place.x + offset.x, bodySize.height * place.y + offset.y);

    // The outlet sits where the exhaust picture is, carried out of the body into the level.
    if (levels::LoadedSprite* pipe =
            loader->createSpriteFromSheet("exhaustpipeout", GameWorld::CARS_SHEET, GameWorld::SHEET_FILE)) {
        // Starts at the body's left edge, taking its anchor as central, then adds the scaled
        // exhaust position. Body x 300, scale 2, width 100 and exhaust x 60 give 300 - 100 + 120 =
        // 320.
        const float x = body->getPositionX() - body->getScaleX() * bodySize.width * 0.5f +
                        body->getScaleX() * exhaust->getPositionX();
        const float y = body->getPositionY() - body->getScaleY() * bodySize.height * 0.5f +
                        body->getScaleY() * exhaust->getPositionY();
        pipe->setRotation(0.f);
        pipe->setPosition(x, y);
        if (pipe->getBody()) {
            // The physics body is moved before welding, so the joint is made with the outlet in
            // its final place.
            pipe->getBody()->SetTransform(loader->pointsToMetres(pipe->getPosition()), 0.f);
            GameWorld::weldCarPart(loader->getWorld(), body->getBody(), pipe->getBody());
        }
        pipe->setVisible(false);
        if (world) world->setExhaustPipe(pipe);
    }
    if (world) world->setExhaustGraphics(exhaust);
}
