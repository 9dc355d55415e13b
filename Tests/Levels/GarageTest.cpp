// The garage level: the shop stands the car on its floor, the main menu takes it without physics
// for its explosion sprites.
#include "LevelsTestSupport.h"

using namespace leveltests;

TEST(GarageTest, HasAFloorAShadowAndABackdrop) {
    LoadedLevel garage(kGarageFile, 1280, 720);
    ASSERT_TRUE(garage.loader()->isLoaded());
    EXPECT_TRUE(garage.errors().empty()) << garage.errors().front();
    EXPECT_FALSE(garage.loader()->spritesWithTag(GROUND).empty());
    std::vector<levels::LoadedSprite*> shadows = garage.loader()->spritesWithTag(CAR_SHADOW);
    ASSERT_FALSE(shadows.empty());
    EXPECT_EQ(shadows.front()->getBody(), nullptr);
    // The car stands still in the garage: the floor is level for the whole car and well beyond.
    std::optional<b2Vec2> floor = garage.castDown({0.5f, 30}, 60, {GROUND});
    ASSERT_TRUE(floor);
    for (float x = -8; x <= 16; x += 0.5f) {
        std::optional<b2Vec2> hit = garage.castDown({x, 30}, 60, {GROUND});
        ASSERT_TRUE(hit) << x;
        EXPECT_NEAR(hit->y, floor->y, 0.01f) << x;
    }
    levels::LoadedSprite* backdrop = garage.loader()->spriteWithUniqueName("garage_backdrop");
    ASSERT_NE(backdrop, nullptr);
    // Behind the car, out of its way, standing on the floor.
    EXPECT_EQ(backdrop->getBody(), nullptr);
    EXPECT_LT(backdrop->getZOrder(), shadows.front()->getZOrder());
    EXPECT_NEAR(garage.loader()->pointsToMetres(backdrop->boundingBox().minY()), floor->y, 0.2f);
    EXPECT_TRUE(garage.loader()->spritesWithTag(FINISH).empty());
    EXPECT_TRUE(garage.loader()->spritesWithTag(DOLLAR).empty());
}

TEST(GarageTest, GivesTheMainMenuItsExplosionSpritesWithoutPhysics) {
    LoadedLevel garage(kGarageFile, 1280, 720, false);
    ASSERT_TRUE(garage.loader()->isLoaded());
    EXPECT_TRUE(garage.errors().empty()) << garage.errors().front();
    for (const char* name : {"exp_center", "exp_particle"}) {
        levels::LoadedSprite* made = garage.loader()->createSpriteFromSheet(name, "CarsSheet", "Rallox2Miami.pshs");
        ASSERT_NE(made, nullptr) << name;
        EXPECT_EQ(made->getBody(), nullptr);
        levels::LoadedSprite* byName = garage.loader()->createSpriteWithUniqueName(name, nullptr);
        ASSERT_NE(byName, nullptr) << name;
        EXPECT_EQ(byName->getSheetSpriteName(), name);
    }
}
