// The drive effects drawn for real: a run on a generated level at 1280 x 720, drawn offscreen
// through EGL. Each case stages its effect, holds the world still and checks that the effect
// changes what is on screen. With RALLOX2_EFFECT_SHOTS=DIR set it also leaves DIR/<case>.png for
// a person to look at.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "EglContext.h"
#include "GLRenderer.h"
#include "HostScreenshot.h"
#include "LevelTag.h"
#include "ParticleSystem.h"
#include "SingleRunStats.h"
#include "World/WorldTestSupport.h"

namespace worldtest {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

EglContext* context(std::string& reason, bool& noDisplay) {
    static std::unique_ptr<EglContext> ctx;
    static std::string why;
    static bool missing = false;
    if (!ctx && why.empty()) {
        ctx = std::make_unique<EglContext>();
        if (!ctx->create(kWidth, kHeight, why)) {
            missing = ctx->noDisplay();
            ctx.reset();
            if (why.empty()) why = "no context";
        }
    }
    reason = why;
    noDisplay = missing;
    return ctx.get();
}

class EffectPicturesTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        std::string reason;
        bool noDisplay = false;
        mContext = context(reason, noDisplay);
        if (!mContext && noDisplay) GTEST_SKIP() << "offscreen drawing needs EGL: " << reason;
        ASSERT_NE(mContext, nullptr) << reason;
        ASSERT_TRUE(mContext->makeCurrent());
        mGl = std::make_unique<engine::GLRenderer>();
        mGl->setDefaultFramebuffer(mContext->framebuffer());
        ASSERT_TRUE(mGl->init());
        engine::Director::getInstance().setRenderer(mGl.get());
    }

    void TearDown() override {
        WorldTest::TearDown();  // lets the textures go while their context is current
        if (mGl) engine::Director::getInstance().setRenderer(nullptr);
        mGl.reset();
    }

    // A run as its screen shows it: the sky behind the world.
    GameWorld* start(int level) {
        GameWorld* world = startGeneratedLevel(level);
        if (!world) return nullptr;
        if (levels::LoadedSprite* sky = world->getLoader()->createSpriteFromSheet("Miami_sky", "Rallox2Sheet1", GameWorld::SHEET_FILE)) {
            engine::RefPtr<levels::LoadedSprite> keep(sky);
            sky->removeFromParentAndCleanup(false);
            mScene->addChild(sky, -1);
            sky->setPosition(kWidth * 0.5f, kHeight * 0.5f);
            sky->setScale(kHeight * 1.05f / sky->getContentSize().height);
        }
        settle(150);
        return world;
    }

    // The car's own bodies: the body and everything joined to it.
    std::vector<b2Body*> carBodies() {
        std::vector<b2Body*> bodies{mWorld->getCar()->getBody()};
        for (size_t i = 0; i < bodies.size(); ++i)
            for (b2JointEdge* e = bodies[i]->GetJointList(); e; e = e->next)
                if (std::find(bodies.begin(), bodies.end(), e->other) == bodies.end()) bodies.push_back(e->other);
        return bodies;
    }

    // Puts the car elsewhere, leaving the level's other bodies where they are.
    void moveCarAlone(const b2Vec2& offset) {
        for (b2Body* b : carBodies()) b->SetTransform(b->GetPosition() + offset, b->GetAngle());
        mWorld->getLoader()->updateSpritesFromBodies();
    }

    // Carries every part of the car at this speed (m/s) along x.
    void setCarSpeed(float speed) {
        for (b2Body* b : carBodies()) b->SetLinearVelocity({speed, 0.f});
    }

    engine::Image still() {
        engine::Director::getInstance().drawFrame(0.f);
        engine::Image picture;
        EXPECT_TRUE(mContext->readFramebuffer(picture));
        return picture;
    }

    // The world held still, drawn with and without the effect: the share of the window it changes.
    // Writes the picture with it when asked to.
    float coverage(const std::string& name, const std::vector<engine::Node*>& effect) {
        mWorld->setPaused(true);
        engine::Image with = still();
        for (engine::Node* n : effect) n->setVisible(false);
        engine::Image without = still();
        for (engine::Node* n : effect) n->setVisible(true);
        size_t changed = 0;
        for (size_t i = 0; i + 3 < with.rgba.size(); i += 4) {
            int d = 0;
            for (int c = 0; c < 3; ++c) d += std::abs(int(with.rgba[i + c]) - int(without.rgba[i + c]));
            if (d > 24) ++changed;
        }
        if (const char* dir = std::getenv("RALLOX2_EFFECT_SHOTS"); dir && *dir) writeScreenshot(std::string(dir) + "/" + name + ".png", with);
        return static_cast<float>(changed) / static_cast<float>(kWidth * kHeight);
    }

    levels::ContactInfo hit(levels::LoadedSprite* a, levels::LoadedSprite* b, float impulse) {
        levels::ContactInfo contact;
        contact.kind = levels::ContactKind::AfterSolve;
        contact.spriteA = a;
        contact.spriteB = b;
        contact.maxNormalImpulse = impulse;
        return contact;
    }

    EglContext* mContext = nullptr;
    std::unique_ptr<engine::GLRenderer> mGl;
};

// The effects that are nodes of the world but none of the level's own sprites: particle systems
// and the sprites the loader made after the level was loaded.
std::vector<engine::Node*> particleSystems(GameWorld* world) {
    std::vector<engine::Node*> out;
    for (engine::Node* child : world->getChildren())
        if (dynamic_cast<engine::ParticleSystem*>(child)) out.push_back(child);
    return out;
}

TEST_F(EffectPicturesTest, ACrashIntoAParkedWreckThrowsSplintersAndExplodes) {
    if (!start(3)) GTEST_SKIP() << "no generated level 3";
    std::vector<levels::LoadedSprite*> wrecks = mWorld->getLoader()->spritesWithTag(WRECK_TAG);
    ASSERT_FALSE(wrecks.empty());
    levels::LoadedSprite* wreck = wrecks.front();
    const b2Vec2 to = mWorld->getLoader()->pointsToMetres(wreck->getPosition()) - mWorld->getCar()->getBody()->GetPosition();
    moveCarAlone(b2Vec2(to.x - 3.f, to.y + 1.f));
    setCarSpeed(12.f);
    frame();
    levels::ContactInfo crash = hit(mWorld->getBackTire(), wreck, 10.f);
    mWorld->preCollisionBetweenTireAndWreck(&crash);
    // The hood takes the blow too and sheds red splinters.
    levels::ContactInfo knock = hit(mWorld->getHood(), mWorld->getLoader()->spritesWithTag(GROUND_TAG).front(), 100.f);
    mWorld->createCarCollisionEffect(&knock, GameWorld::FRONT_HIT);
    frames(5);
    std::vector<engine::Node*> effect = particleSystems(mWorld.get());
    for (levels::LoadedSprite* s : mWorld->getLoader()->allSprites())
        if (s->getSheetSpriteName() == "exp_center" || s->getSheetSpriteName() == "exp_particle") effect.push_back(s);
    EXPECT_GT(coverage("crash", effect), 0.003f);
}

TEST_F(EffectPicturesTest, ABurningTireDrawsFlames) {
    if (!start(1)) GTEST_SKIP() << "no generated level 1";
    pressGas();
    frames(20);
    mWorld->preCollisionBetweenBackTireAndFire(nullptr);
    frames(40);
    ASSERT_NE(mWorld->getBackTireFire(), nullptr);
    EXPECT_GT(coverage("burning_tire", {mWorld->getBackTireFire()}), 0.002f);
}

TEST_F(EffectPicturesTest, AWreckedHoodSmokes) {
    if (!start(1)) GTEST_SKIP() << "no generated level 1";
    pressGas();
    frames(90);
    ASSERT_GT(mWorld->getCarSpeedMph(), 20.f);
    std::vector<levels::LoadedSprite*> grounds = mWorld->getLoader()->spritesWithTag(GROUND_TAG);
    ASSERT_FALSE(grounds.empty());
    // Three hard knocks: crumpled, wrecked, smoking.
    for (int i = 0; i < 3; ++i) {
        levels::ContactInfo knock = hit(mWorld->getHood(), grounds.front(), 100.f);
        mWorld->createCarCollisionEffect(&knock, GameWorld::FRONT_HIT);
    }
    ASSERT_EQ(mWorld->getWreckStage(GameWorld::FRONT_HIT), 2);
    ASSERT_NE(mWorld->getCarDamageSmoke(), nullptr);
    frames(50);
    EXPECT_GT(coverage("hood_smoke", {mWorld->getCarDamageSmoke()}), 0.002f);
}

TEST_F(EffectPicturesTest, SkiddingFromStandstillLeavesMarks) {
    if (!start(1)) GTEST_SKIP() << "no generated level 1";
    pressGas();
    frames(45);
    ASSERT_FALSE(mWorld->getSkidmarkPool().empty());
    std::vector<engine::Node*> marks;
    for (const auto& m : mWorld->getSkidmarkPool()) marks.push_back(m.get());
    EXPECT_GT(coverage("skidmarks", marks), 0.0005f);
}

TEST_F(EffectPicturesTest, NitroBurnsBlueBehindTheCar) {
    setShop(NITRO_SYSTEM, 1);
    setShop(NITRO, 10);
    if (!start(1)) GTEST_SKIP() << "no generated level 1";
    pressGas();
    frames(10);
    mWorld->setNitroBoost(true);
    frames(25);
    ASSERT_NE(mWorld->getNitroFlame(), nullptr);
    EXPECT_GT(coverage("nitro", {mWorld->getNitroFlame()}), 0.002f);
}

}  // namespace
}  // namespace worldtest
