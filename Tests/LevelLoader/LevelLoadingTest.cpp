// A level turns into the sprites, bodies, fixtures and joints its document describes.
#include <cmath>

#include "LevelTestSupport.h"
#include "TerrainSprite.h"

using namespace leveltest;
using levels::LoadedJoint;
using levels::LoadedSprite;

namespace {

// Adds nothing to the base, which supplies the mWorld, mLayer and mLoader used below. GoogleTest
// builds a fresh fixture object per test, so a test may remove sprites, retag them or destroy the
// world without disturbing its neighbours.
class LevelLoadingTest : public LevelTest {};

// Absolute tolerance for metres, radians and pure numbers near one. Points, masses and joint
// softness are larger or pass through more arithmetic, so those checks carry their own, looser
// bounds.
constexpr float kEps = 1e-4f;

// Walks Box2D's linked fixture list, since b2Body keeps no public count. The body is dereferenced
// at once, so callers must have ruled out null.
int fixtureCount(b2Body* body) {
    int n = 0;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) ++n;
    return n;
}

// Keeps the order of the input, so comparing the result with a literal list checks the order of a
// query as well as its members.
std::vector<std::string> names(const std::vector<LoadedSprite*>& sprites) {
    std::vector<std::string> out;
    for (LoadedSprite* s : sprites) out.push_back(s->getUniqueName());
    return out;
}

}  // namespace

// Follows one dynamic box from the document to its Box2D fixture, then a ball that differs in
// shape, sensor flag and body type.
TEST_F(LevelLoadingTest, SheetSpritesGetTheirBodiesWithEveryFixtureProperty) {
    levels::LevelLoader* loader = loadWithWorld(levelJson());
    ASSERT_TRUE(loader->isLoaded());
    LoadedSprite* box = loader->spriteWithUniqueName("box1");
    ASSERT_NE(box, nullptr);
    b2Body* body = box->getBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetType(), b2_dynamicBody);
    // The link runs both ways: the sprite holds the body, and the body's user data holds the
    // sprite's address, which lets code that starts from a body get back to the sprite.
    EXPECT_EQ(reinterpret_cast<LoadedSprite*>(body->GetUserData().pointer), box);
    EXPECT_NEAR(body->GetPosition().x, designToMetres(100), kEps);
    EXPECT_NEAR(body->GetPosition().y, designToMetres(100), kEps);
    EXPECT_NEAR(body->GetAngle(), -30.f * b2_pi / 180.f, kEps);  // clockwise degrees, counter-clockwise radians
    ASSERT_EQ(fixtureCount(body), 1);
    b2Fixture* f = body->GetFixtureList();
    EXPECT_FLOAT_EQ(f->GetDensity(), 2.0f);
    EXPECT_FLOAT_EQ(f->GetFriction(), 0.5f);
    EXPECT_FLOAT_EQ(f->GetRestitution(), 0.25f);
    EXPECT_FALSE(f->IsSensor());
    EXPECT_EQ(f->GetFilterData().categoryBits, 2);
    // 0xFFFD is every one of the 16 bits except 2, the box's own category, so a loader that mixed
    // up category and mask would be caught here.
    EXPECT_EQ(f->GetFilterData().maskBits, 0xFFFD);
    EXPECT_EQ(f->GetFilterData().groupIndex, -3);
    // Fatal on purpose: the static_cast below is valid only for a polygon, and the loop after it
    // reads exactly four vertices.
    ASSERT_EQ(f->GetType(), b2Shape::e_polygon);
    auto* poly = static_cast<b2PolygonShape*>(f->GetShape());
    ASSERT_EQ(poly->m_count, 4);
    for (int i = 0; i < 4; ++i) {  // 16 art pixels are a quarter metre
        // Absolute values leave the starting corner and winding open. Having both coordinates at
        // 0.25 on four vertices still pins a half-metre square centred on the body's origin.
        EXPECT_NEAR(std::fabs(poly->m_vertices[i].x), 0.25f, kEps);
        EXPECT_NEAR(std::fabs(poly->m_vertices[i].y), 0.25f, kEps);
    }
    // Mass is density times area: 2 × 0.5 m × 0.5 m.
    EXPECT_NEAR(body->GetMass(), 0.5f, 1e-3f);

    b2Fixture* ballFixture = loader->spriteWithUniqueName("ball1")->getBody()->GetFixtureList();
    EXPECT_TRUE(ballFixture->IsSensor());
    ASSERT_EQ(ballFixture->GetType(), b2Shape::e_circle);
    // The radius of 8 art pixels at 64 pixels per metre gives 0.125 m.
    EXPECT_NEAR(ballFixture->GetShape()->m_radius, 8.f / 64.f, kEps);
    EXPECT_EQ(loader->spriteWithUniqueName("ball1")->getBody()->GetType(), b2_staticBody);  // level override
}

TEST_F(LevelLoadingTest, ScaleAndFlipReachTheFixtures) {
    levels::LevelLoader* loader = loadWithWorld(levelJson());
    auto* box2 =
        static_cast<b2PolygonShape*>(loader->spriteWithUniqueName("box2")->getBody()->GetFixtureList()->GetShape());
    // Unscaled, the half width is 16 / 64 = 0.25 m, so scale 2 gives 0.5 m. The box is symmetric
    // and its flip cannot show in the vertices, which is why the wedge below tests that part.
    for (int i = 0; i < box2->m_count; ++i) EXPECT_NEAR(std::fabs(box2->m_vertices[i].x), 0.5f, kEps);  // scale 2
    EXPECT_TRUE(loader->spriteWithUniqueName("box2")->isFlipX());

    // The wedge's right angle sits at its origin; flipped in x its other corner is on the left.
    auto* wedge =
        static_cast<b2PolygonShape*>(loader->spriteWithUniqueName("wedge1")->getBody()->GetFixtureList()->GetShape());
    // Extremes start far outside any real vertex, so the first one replaces both.
    float minX = 1e9f, maxX = -1e9f;
    for (int i = 0; i < wedge->m_count; ++i) {
        minX = std::min(minX, wedge->m_vertices[i].x);
        maxX = std::max(maxX, wedge->m_vertices[i].x);
    }
    // Unflipped, the wedge would span 0 to 0.25 m. Mirroring about its origin turns that into
    // -0.25 to 0, so a flip about the shape's centre would fail here.
    EXPECT_NEAR(minX, -0.25f, kEps);
    EXPECT_NEAR(maxX, 0.f, kEps);
}

TEST_F(LevelLoadingTest, JointsAreMadeAsDescribed) {
    levels::LevelLoader* loader = loadWithWorld(levelJson());
    // The five are weld1, rev1, prism1, wheel1 and dist1; the removal test below counts down from
    // the same number.
    EXPECT_EQ(mWorld->GetJointCount(), 5);

    LoadedJoint* weld = loader->jointWithUniqueName("weld1");
    ASSERT_NE(weld, nullptr);
    EXPECT_EQ(weld->getJoint()->GetType(), e_weldJoint);
    EXPECT_EQ(weld->getSpriteA(), loader->spriteWithUniqueName("box1"));
    EXPECT_EQ(weld->getSpriteB(), loader->spriteWithUniqueName("box2"));
    EXPECT_EQ(weld->getJoint()->GetBodyA(), weld->getSpriteA()->getBody());
    // In Box2D a weld with zero stiffness is rigid, so a positive value shows that the softness
    // asked for reached the joint.
    EXPECT_GT(static_cast<b2WeldJoint*>(weld->getJoint())->GetStiffness(), 0.f);

    auto* rev = static_cast<b2RevoluteJoint*>(loader->jointWithUniqueName("rev1")->getJoint());
    EXPECT_TRUE(rev->IsLimitEnabled());
    EXPECT_NEAR(rev->GetLowerLimit(), -30.f * b2_pi / 180.f, kEps);
    EXPECT_NEAR(rev->GetUpperLimit(), 45.f * b2_pi / 180.f, kEps);
    // The anchor is 16 design units right of box1's centre, in level axes.
    EXPECT_NEAR(rev->GetAnchorA().x, designToMetres(116), kEps);
    EXPECT_NEAR(rev->GetAnchorA().y, designToMetres(100), kEps);

    auto* prism = static_cast<b2PrismaticJoint*>(loader->jointWithUniqueName("prism1")->getJoint());
    EXPECT_NEAR(prism->GetLowerLimit(), -20.f / 32.f, kEps);  // design units to metres
    EXPECT_NEAR(prism->GetUpperLimit(), 0.f, kEps);
    EXPECT_TRUE(prism->IsMotorEnabled());
    EXPECT_FLOAT_EQ(prism->GetMaxMotorForce(), 4.5f);
    EXPECT_FLOAT_EQ(prism->GetMotorSpeed(), 1.5f);
    // Box2D normalises this axis, so a y of 1 leaves x at zero and the slide is vertical.
    EXPECT_NEAR(prism->GetLocalAxisA().y, 1.f, kEps);

    // Wheel softness from 20 Hz and 0.9: k = m ω², c = 2 m ζ ω with m the pair's reduced mass.
    LoadedJoint* wheelJoint = loader->jointWithUniqueName("wheel1");
    auto* wheel = static_cast<b2WheelJoint*>(wheelJoint->getJoint());
    // Both bodies must be dynamic for the formula to hold: a static body reports mass 0, which
    // would make the reduced mass, and with it both expected values, zero.
    float mA = wheel->GetBodyA()->GetMass(), mB = wheel->GetBodyB()->GetMass();
    float m = mA * mB / (mA + mB), omega = 2.f * b2_pi * 20.f;
    // The tolerance is one percent of the expected value, because omega is about 125.7 and its
    // square near 15,800, far too large for a fixed epsilon.
    EXPECT_NEAR(wheel->GetStiffness(), m * omega * omega, 1e-2f * m * omega * omega);
    EXPECT_NEAR(wheel->GetDamping(), 2.f * m * 0.9f * omega, 1e-2f * m * omega);
    EXPECT_FLOAT_EQ(wheel->GetMaxMotorTorque(), 40.f);
    EXPECT_TRUE(wheel->GetCollideConnected());
    b2Vec2 axis = wheel->GetLocalAxisA();
    EXPECT_NEAR(axis.Length(), 1.f, kEps);
    // The ratio fixes the slope without depending on the length the document gave the axis. With
    // unit length it means about (0.447, -0.894) or its opposite, both the same line.
    EXPECT_NEAR(axis.x / axis.y, -0.5f, 1e-3f);  // box2 is not turned, so local is level axes

    auto* dist = static_cast<b2DistanceJoint*>(loader->jointWithUniqueName("dist1")->getJoint());
    // 160 design units at 32 per metre make 5 m, measured between the sprites' centres.
    EXPECT_NEAR(dist->GetLength(), designToMetres(160), 1e-3f);  // box1 (100,100) to ball1 (260,100)
    EXPECT_NEAR(dist->GetMinLength(), dist->GetLength(), kEps);  // a rod: no spring was asked for
    EXPECT_NEAR(dist->GetMaxLength(), dist->GetLength(), kEps);
}

TEST_F(LevelLoadingTest, SpritesAndJointsAreFoundByNameTagAndLayer) {
    levels::LevelLoader* loader = loadWithWorld(levelJson());
    // The lists are compared in order, so box1 must come before box2; a container with unstable
    // iteration order would break this.
    EXPECT_EQ(names(loader->spritesWithTag(15)), (std::vector<std::string>{"box1", "box2"}));
    EXPECT_EQ(names(loader->spritesWithTag(4)), (std::vector<std::string>{"floor"}));
    EXPECT_TRUE(loader->spritesWithTag(99).empty());
    EXPECT_EQ(names(loader->spritesInLayer("props")), (std::vector<std::string>{"box1", "box2"}));
    EXPECT_EQ(loader->spriteWithUniqueName("nothing_like_this"), nullptr);
    EXPECT_EQ(loader->spriteWithUniqueName("coinTemplate"), nullptr);  // templates are not placed
    std::vector<LoadedJoint*> breakable = loader->jointsWithTag(53);
    // Fatal, because the next two lines index the vector.
    ASSERT_EQ(breakable.size(), 2u);
    EXPECT_EQ(breakable[0]->getUniqueName(), "weld1");
    EXPECT_EQ(breakable[1]->getUniqueName(), "wheel1");
    EXPECT_EQ(loader->jointWithUniqueName("nope"), nullptr);

    LoadedSprite* box1 = loader->spriteWithUniqueName("box1");
    EXPECT_EQ(box1->getParent(), mLayer.get());
    EXPECT_EQ(box1->getZOrder(), 3);
    EXPECT_EQ(box1->getSheetSpriteName(), "box");
    EXPECT_EQ(box1->getSheetName(), "CarsSheet");
    // A tag set later counts at once.
    box1->setTag(77);
    EXPECT_EQ(names(loader->spritesWithTag(77)), (std::vector<std::string>{"box1"}));
}

TEST_F(LevelLoadingTest, SpritesFromTheSheetAndByUniqueNameComeWithBodies) {
    levels::LevelLoader* loader = loadWithWorld(levelJson());
    // Later counts are relative to this one, so the test does not depend on how many bodies the
    // level itself creates.
    int bodies = mWorld->GetBodyCount();

    LoadedSprite* box = loader->createSpriteFromSheet("box", "CarsSheet", "test.pshs");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getParent(), mLayer.get());
    // A sprite made from the sheet has no level entry to take a tag from, unlike the coin below,
    // which brings its template's 11.
    EXPECT_EQ(box->getTag(), 0);
    ASSERT_NE(box->getBody(), nullptr);
    EXPECT_EQ(mWorld->GetBodyCount(), bodies + 1);
    EXPECT_FLOAT_EQ(box->getBody()->GetFixtureList()->GetDensity(), 2.0f);
    // 2.25 / 2 = 1.125: the art has two pixels per design unit, and r is the number of points per
    // design unit.
    EXPECT_FLOAT_EQ(box->getScaleX(), 2.25f / 2.f);  // r / 2 at 720 points high
    EXPECT_NE(box->getUniqueName(), "box1");

    LoadedSprite* plain = loader->createSpriteFromSheet("plain", "CarsSheet", "test.pshs", mLayer.get());
    ASSERT_NE(plain, nullptr);
    // Lack of a body is a normal result for a sheet entry without physics, so callers must check
    // before using it.
    EXPECT_EQ(plain->getBody(), nullptr);

    // Created after the successful calls, so what it holds comes from the three failing ones.
    LogCatcher log;
    EXPECT_EQ(loader->createSpriteFromSheet("nothing", "CarsSheet", "test.pshs"), nullptr);
    EXPECT_EQ(loader->createSpriteFromSheet("nothing", "CarsSheet", "test.pshs"), nullptr);
    EXPECT_EQ(loader->createSpriteFromSheet("box", "NoSheet", "test.pshs"), nullptr);
    // Three failed requests leave two messages: the repeated "nothing" is reported once and
    // "NoSheet" once.
    EXPECT_EQ(log.all().size(), 2u);    // once per missing name
    EXPECT_TRUE(log.errors().empty());  // asking is no fault; callers fall back

    engine::RefPtr<engine::Node> holder(engine::Node::create());
    LoadedSprite* coin = loader->createSpriteWithUniqueName("coinTemplate", holder.get());
    LoadedSprite* coin2 = loader->createSpriteWithUniqueName("coinTemplate", holder.get());
    ASSERT_NE(coin, nullptr);
    ASSERT_NE(coin2, nullptr);
    EXPECT_EQ(coin->getUniqueName(), "coinTemplate");
    // The template itself is not placed, so the first coin can take the plain name and the second
    // gets the suffix. box1 already stands in the level, so its first copy below is box1_2
    // straight away.
    EXPECT_EQ(coin2->getUniqueName(), "coinTemplate_2");
    EXPECT_EQ(coin->getParent(), holder.get());
    EXPECT_EQ(coin->getTag(), 11);
    ASSERT_NE(coin->getBody(), nullptr);
    EXPECT_NEAR(coin->getBody()->GetPosition().x, designToMetres(50), kEps);
    LoadedSprite* another = loader->createSpriteWithUniqueName("box1", nullptr);
    ASSERT_NE(another, nullptr);
    EXPECT_EQ(another->getUniqueName(), "box1_2");
    // A null parent falls back to the main layer, as leaving the argument out does for sheet
    // sprites.
    EXPECT_EQ(another->getParent(), mLayer.get());
    EXPECT_EQ(loader->createSpriteWithUniqueName("missing", holder.get()), nullptr);
}

TEST_F(LevelLoadingTest, MovingASpriteMovesItsBodyAndBodiesDriveTheirSprites) {
    // Gravity is switched on because the fall of box1 after one step is what the second half
    // observes.
    levels::LevelLoader* loader = loadWithWorld(levelJson(), /*gravity=*/true);
    LoadedSprite* slab = loader->spriteWithUniqueName("slabA");  // static
    slab->setPosition(720, 144);
    // The body has moved although the world has not been stepped: setting a sprite's position
    // writes through to its body at once.
    EXPECT_NEAR(slab->getBody()->GetPosition().x, 10.f, kEps);  // 720 points / 72 points per metre
    EXPECT_NEAR(slab->getBody()->GetPosition().y, 2.f, kEps);
    slab->setRotation(90);
    EXPECT_NEAR(slab->getBody()->GetAngle(), -b2_pi / 2, kEps);
    // Turning must keep the position set before it, since a Box2D transform carries both together.
    EXPECT_NEAR(slab->getBody()->GetPosition().x, 10.f, kEps);

    LoadedSprite* box = loader->spriteWithUniqueName("box1");
    b2Vec2 before = box->getBody()->GetPosition();
    loader->stepWorld(1.f / 60.f, 7, 2);
    EXPECT_LT(box->getBody()->GetPosition().y, before.y);
    // Copying poses back to sprites is its own call after the step. The two checks below undo the
    // conversions: metres times 72 for points, and negated radians for clockwise degrees.
    loader->updateSpritesFromBodies();
    EXPECT_NEAR(box->getPositionY(), box->getBody()->GetPosition().y * 72.f, 1e-2f);
    EXPECT_NEAR(box->getRotation(), -box->getBody()->GetAngle() * 180.f / b2_pi, 1e-3f);

    // A body the game moves itself, static or not, takes its sprite along at the next update.
    slab->getBody()->SetTransform(b2Vec2(1, 0.5f), 0);
    // SetTransform bypasses the sprite's setters, so the sprite keeps its old pose until this
    // call. It then lands at 1 × 72 and 0.5 × 72 points, and its earlier 90 degrees return to 0.
    loader->updateSpritesFromBodies();
    EXPECT_NEAR(slab->getPositionX(), 72.f, 1e-3f);
    EXPECT_NEAR(slab->getPositionY(), 36.f, 1e-3f);
    EXPECT_NEAR(slab->getRotation(), 0.f, 1e-4f);
}

TEST_F(LevelLoadingTest, RemovingASpriteDestroysItsBodyAndJoints) {
    levels::LevelLoader* loader = loadWithWorld(levelJson());
    int bodies = mWorld->GetBodyCount();
    LoadedSprite* box1 = loader->spriteWithUniqueName("box1");
    // Holds a reference so that the pointer can still be read after removeSelf; keepJoint does the
    // same for the joint.
    engine::RefPtr<LoadedSprite> keep(box1);
    LoadedJoint* rev = loader->jointWithUniqueName("rev1");
    engine::RefPtr<LoadedJoint> keepJoint(rev);
    box1->removeSelf();
    EXPECT_EQ(box1->getParent(), nullptr);
    EXPECT_EQ(box1->getBody(), nullptr);
    EXPECT_EQ(mWorld->GetBodyCount(), bodies - 1);
    EXPECT_EQ(mWorld->GetJointCount(), 5 - 3);  // weld1, rev1 and dist1 held box1
    EXPECT_EQ(loader->spriteWithUniqueName("box1"), nullptr);
    EXPECT_EQ(loader->jointWithUniqueName("rev1"), nullptr);
    // Box2D destroys a body's joints along with it, so the surviving wrapper must have dropped its
    // pointer or it would dangle.
    EXPECT_EQ(rev->getJoint(), nullptr);
    EXPECT_EQ(loader->spritesWithTag(15).size(), 1u);
    EXPECT_FALSE(loader->parallaxWithUniqueName("sky_parallax")->contains(box1));

    LoadedJoint* wheel = loader->jointWithUniqueName("wheel1");
    loader->removeJoint(wheel);
    // Of the two joints left, prism1 remains.
    EXPECT_EQ(mWorld->GetJointCount(), 1);
    // Both holders of tag 53 are gone: weld1 went with box1, and wheel1 was removed just now.
    EXPECT_EQ(loader->jointsWithTag(53).size(), 0u);

    // A sprite dropped by the scene graph takes its body along.
    LoadedSprite* wedge = loader->spriteWithUniqueName("wedge1");
    loader->parallaxWithUniqueName("sky_parallax")->removeSprite(wedge);
    // Counted after the wedge has left the parallax, so the drop by one belongs to
    // removeFromParent alone. No reference is held here, so the wedge pointer must not be used
    // after that call.
    int before = mWorld->GetBodyCount();
    wedge->removeFromParent();
    EXPECT_EQ(mWorld->GetBodyCount(), before - 1);
    EXPECT_EQ(loader->spriteWithUniqueName("wedge1"), nullptr);
}

TEST_F(LevelLoadingTest, ABodyLeadsOnlyToTheSpriteItIsTheBodyOf) {
    levels::LevelLoader* loader = loadWithWorld(levelJson());
    LoadedSprite* box1 = loader->spriteWithUniqueName("box1");
    ASSERT_NE(box1, nullptr);
    EXPECT_EQ(loader->spriteForBody(box1->getBody()), box1);
    EXPECT_EQ(loader->spriteForBody(nullptr), nullptr);
    b2BodyDef def;
    b2Body* stranger = mWorld->CreateBody(&def);
    EXPECT_EQ(loader->spriteForBody(stranger), nullptr);
    // A body that claims a sprite of ours is not its body...
    stranger->GetUserData().pointer = reinterpret_cast<uintptr_t>(box1);
    // User data alone is no proof: the sprite named there must also have this very body as its
    // own.
    EXPECT_EQ(loader->spriteForBody(stranger), nullptr);
    // ...nor is a sprite that has left the loader anyone's.
    engine::RefPtr<LoadedSprite> keep(box1);
    box1->removeSelf();
    EXPECT_EQ(loader->spriteForBody(stranger), nullptr);
    // The stranger stays in the world when keep releases the sprite, so its user data is cleared
    // to leave no stale address behind.
    stranger->GetUserData().pointer = 0;
}

TEST_F(LevelLoadingTest, WithoutAWorldSpritesComeWithoutBodies) {
    levels::LevelLoader* loader = loadWithoutWorld(levelJson());
    ASSERT_NE(loader->spriteWithUniqueName("box1"), nullptr);
    EXPECT_EQ(loader->spriteWithUniqueName("box1")->getBody(), nullptr);
    // Joints need two bodies, so without a world none are made, while sprites still load.
    EXPECT_TRUE(loader->allJoints().empty());
    LoadedSprite* fromSheet = loader->createSpriteFromSheet("box", "CarsSheet", "test.pshs");
    ASSERT_NE(fromSheet, nullptr);
    EXPECT_EQ(fromSheet->getBody(), nullptr);
    EXPECT_EQ(fromSheet->getParent(), mLayer.get());
    fromSheet->setPosition(10, 10);  // no body to move, nothing to go wrong
    loader->useContactDispatch();
    // Asking for contact dispatch without a world is accepted but leaves it off.
    EXPECT_FALSE(loader->isContactDispatchOn());
}

TEST_F(LevelLoadingTest, TerrainIsFilledEdgedAndHasAChainBody) {
    levels::LevelLoader* loader = loadWithWorld(levelJson());
    auto* floor = dynamic_cast<levels::TerrainSprite*>(loader->spriteWithUniqueName("floor"));
    ASSERT_NE(floor, nullptr);
    // Cutting a simple polygon of n corners into triangles gives n - 2, here 5 - 2 = 3.
    EXPECT_EQ(floor->fillTriangleCount(), 3u);  // five corners
    // Facing up: the two top edges (400,40)-(200,60) and (200,60)-(0,40).
    EXPECT_EQ(floor->edgeQuadCount(), 2u);
    b2Body* body = floor->getBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetType(), b2_staticBody);
    b2Fixture* f = body->GetFixtureList();
    ASSERT_EQ(f->GetType(), b2Shape::e_chain);
    auto* chain = static_cast<b2ChainShape*>(f->GetShape());
    EXPECT_EQ(chain->m_count, 6);  // a loop repeats its first point
    EXPECT_FLOAT_EQ(f->GetFriction(), 0.7f);
    EXPECT_EQ(f->GetFilterData().categoryBits, 4);
    float top = -1e9f;
    for (int i = 0; i < chain->m_count; ++i) top = std::max(top, chain->m_vertices[i].y);
    // Chain points are in the body's own axes, so this also expects them to be stored at level
    // height: 60 / 32 = 1.875 m.
    EXPECT_NEAR(top, designToMetres(60), kEps);

    renderer().setRecordBatches(true);
    // Emptied just before a single frame is drawn, so the totals below cover that frame and
    // nothing earlier.
    renderer().clearIssued();
    stepFrames(1);
    engine::TextureHandle fill = floor->getFillTexture()->getHandle();
    engine::TextureHandle edge = floor->getEdgeTexture()->getHandle();
    size_t fillTriangles = 0, edgeTriangles = 0;
    for (const engine::DrawBatch& b : renderer().issued()) {
        // Batches are matched by texture and summed, so the result holds however the renderer
        // splits the terrain. Three indices make one triangle.
        if (b.texture == fill) fillTriangles += b.indices.size() / 3;
        if (b.texture == edge) edgeTriangles += b.indices.size() / 3;
    }
    EXPECT_EQ(fillTriangles, 3u);
    // Two edge quads at two triangles each.
    EXPECT_EQ(edgeTriangles, 4u);
    // The crust hangs 4 design units (9 points at r = 2.25) below the top corner at (200, 60).
    float lowest = 1e9f, highest = -1e9f;
    for (const engine::DrawBatch& b : renderer().issued()) {
        if (b.texture != edge) continue;
        for (const engine::Vertex& v : b.vertices) {
            lowest = std::min(lowest, v.y);
            highest = std::max(highest, v.y);
        }
    }
    EXPECT_NEAR(highest, 60 * 2.25f, 1e-2f);
    // The top edges end at height 40, and the crust's 4 units below that give 36, or 81 points;
    // the highest vertex is 60 × 2.25 = 135.
    EXPECT_NEAR(lowest, 36 * 2.25f, 1e-2f);
}

TEST_F(LevelLoadingTest, LevelGravityIsGivenToTheWorld) {
    Json level = levelJson();
    // Changed in this test's own copy of the document before loading, because gravity is handed
    // over during the load.
    level["level"]["gravity"] = {0, -4};
    loadWithWorld(level);
    EXPECT_FLOAT_EQ(mWorld->GetGravity().y, -4.f);
}

TEST_F(LevelLoadingTest, TheLoaderCanGoBeforeItsSpritesAndWorld) {
    levels::LevelLoader* loader = loadWithWorld(levelJson(), true);
    engine::RefPtr<LoadedSprite> box(loader->spriteWithUniqueName("box1"));
    loader->useContactDispatch();
    // Destroys the loader while the sprite and world live on. The loader pointer is dead from
    // here, so the rest goes through box and mWorld.
    mLoader.reset();
    EXPECT_EQ(box->getBody(), nullptr);
    EXPECT_EQ(box->getLoader(), nullptr);
    // Setters and removal must cope with a sprite whose loader and body are both null.
    box->setPosition(5, 5);
    mWorld->Step(1.f / 60.f, 7, 2);  // the world no longer calls into the loader
    box->removeSelf();
    EXPECT_EQ(box->getParent(), nullptr);
}

TEST_F(LevelLoadingTest, TheWorldCanGoFirstOnceLetGo) {
    levels::LevelLoader* loader = loadWithWorld(levelJson(), true);
    loader->useContactDispatch();
    LoadedSprite* box = loader->spriteWithUniqueName("box1");
    // Must come before the world is destroyed: it makes the loader and its sprites drop their
    // world, bodies and joints, so nothing points into freed memory after the reset.
    loader->detachWorld();
    EXPECT_EQ(loader->getWorld(), nullptr);
    EXPECT_EQ(box->getBody(), nullptr);
    EXPECT_TRUE(loader->allJoints().empty());
    mWorld.reset();
    box->setPosition(3, 3);
    box->removeSelf();
    // The loader still tracks its sprites after letting go of the world, so a removal must still
    // take the name out of its lookup.
    EXPECT_EQ(loader->spriteWithUniqueName("box1"), nullptr);
    // Creation goes on working as for a loader that had no world: the sprite is made, without a
    // body.
    EXPECT_EQ(loader->createSpriteFromSheet("box", "CarsSheet", "test.pshs")->getBody(), nullptr);
}
