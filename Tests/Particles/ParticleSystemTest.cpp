// Particle systems: every emitter key read from a file, emission timing, duration and removal,
// where particles live for each position type, stop/reset, drawing, and bad input.
#include <cmath>

#include "ParticleFire.h"
#include "ParticleTestSupport.h"

using namespace engine;
using namespace particletest;

namespace {

// Every key the loader reads, with values unlike the defaults.
std::string everyKey(const std::string& texture) {
    // The rate of 40 is deliberately not maxParticles / particleLifespan, which would be 96, so a
    // rate that was worked out instead of read would show up.
    return plist(realKey("duration", 2.5) + realKey("particleLifespan", 1.25) + realKey("particleLifespanVariance", 0.25) +
                 realKey("emissionRate", 40) + intKey("maxParticles", 120) + realKey("angle", 45) +
                 realKey("angleVariance", 5) + realKey("speed", 150) + realKey("speedVariance", 20) +
                 realKey("gravityx", 3) + realKey("gravityy", -400) + realKey("radialAcceleration", 7) +
                 realKey("radialAccelVariance", 1.5) + realKey("tangentialAcceleration", -8) +
                 realKey("tangentialAccelVariance", 2) + realKey("sourcePositionx", 160) +
                 realKey("sourcePositiony", 240) + realKey("sourcePositionVariancex", 12) +
                 realKey("sourcePositionVariancey", 6) + realKey("startParticleSize", 32) +
                 realKey("startParticleSizeVariance", 4) + realKey("finishParticleSize", 8) +
                 realKey("finishParticleSizeVariance", 2) + realKey("rotationStart", 10) +
                 realKey("rotationStartVariance", 11) + realKey("rotationEnd", 180) + realKey("rotationEndVariance", 360) +
                 realKey("startColorRed", 0.9) + realKey("startColorGreen", 0.5) + realKey("startColorBlue", 0.1) +
                 realKey("startColorAlpha", 0.8) + realKey("startColorVarianceRed", 0.05) +
                 realKey("startColorVarianceGreen", 0.06) + realKey("startColorVarianceBlue", 0.07) +
                 realKey("startColorVarianceAlpha", 0.08) + realKey("finishColorRed", 0.2) +
                 realKey("finishColorGreen", 0.3) + realKey("finishColorBlue", 0.4) + realKey("finishColorAlpha", 0) +
                 realKey("finishColorVarianceRed", 0.01) + realKey("finishColorVarianceGreen", 0.02) +
                 realKey("finishColorVarianceBlue", 0.03) + realKey("finishColorVarianceAlpha", 0.04) +
                 intKey("blendFuncSource", 770) + intKey("blendFuncDestination", 1) + intKey("emitterType", 0) +
                 intKey("positionType", 1) + realKey("maxRadius", 90) + realKey("maxRadiusVariance", 9) +
                 realKey("minRadius", 15) + realKey("minRadiusVariance", 1.5) + realKey("rotatePerSecond", 45) +
                 realKey("rotatePerSecondVariance", 4.5) + stringKey("textureFileName", texture));
}

// The file holds decimal text and the system holds floats, so the components are compared with a
// small tolerance.
void expectColor(const Color4F& c, float r, float g, float b, float a) {
    EXPECT_NEAR(c.r, r, 1e-6);
    EXPECT_NEAR(c.g, g, 1e-6);
    EXPECT_NEAR(c.b, b, 1e-6);
    EXPECT_NEAR(c.a, a, 1e-6);
}

using ParticleFile = ParticleTest;

// Reads one file with all the keys and compares each getter with the number written, which catches
// a key that is skipped or stored in the wrong field. The silent log shows that none of them was
// rejected.
TEST_F(ParticleFile, LoadsEveryKey) {
    writeFile("keys/spark.png", pngBytes(8, 4));
    std::string path = writeFile("keys/every.plist", everyKey("spark.png"));
    // Starts after the files are written and before the load, so the captured lines belong to the
    // load.
    LogCapture log;
    ParticleSystem* ps = ParticleSystem::create(path);
    ASSERT_NE(ps, nullptr);
    EXPECT_TRUE(log.lines().empty()) << log.all();
    EXPECT_FLOAT_EQ(ps->getDuration(), 2.5f);
    EXPECT_FLOAT_EQ(ps->getLife(), 1.25f);
    EXPECT_FLOAT_EQ(ps->getLifeVar(), 0.25f);
    EXPECT_FLOAT_EQ(ps->getEmissionRate(), 40.f);
    EXPECT_EQ(ps->getTotalParticles(), 120);
    EXPECT_FLOAT_EQ(ps->getAngle(), 45.f);
    EXPECT_FLOAT_EQ(ps->getAngleVar(), 5.f);
    EXPECT_FLOAT_EQ(ps->getSpeed(), 150.f);
    EXPECT_FLOAT_EQ(ps->getSpeedVar(), 20.f);
    EXPECT_EQ(ps->getGravity(), Vec2(3, -400));
    EXPECT_FLOAT_EQ(ps->getRadialAccel(), 7.f);
    EXPECT_FLOAT_EQ(ps->getRadialAccelVar(), 1.5f);
    EXPECT_FLOAT_EQ(ps->getTangentialAccel(), -8.f);
    EXPECT_FLOAT_EQ(ps->getTangentialAccelVar(), 2.f);
    // The source position becomes the node's own position, while its variance stays a property of
    // the emitter.
    EXPECT_EQ(ps->getPosition(), Vec2(160, 240));
    EXPECT_EQ(ps->getPosVar(), Vec2(12, 6));
    EXPECT_FLOAT_EQ(ps->getStartSize(), 32.f);
    EXPECT_FLOAT_EQ(ps->getStartSizeVar(), 4.f);
    EXPECT_FLOAT_EQ(ps->getEndSize(), 8.f);
    EXPECT_FLOAT_EQ(ps->getEndSizeVar(), 2.f);
    EXPECT_FLOAT_EQ(ps->getStartSpin(), 10.f);
    EXPECT_FLOAT_EQ(ps->getStartSpinVar(), 11.f);
    EXPECT_FLOAT_EQ(ps->getEndSpin(), 180.f);
    EXPECT_FLOAT_EQ(ps->getEndSpinVar(), 360.f);
    expectColor(ps->getStartColor(), 0.9f, 0.5f, 0.1f, 0.8f);
    expectColor(ps->getStartColorVar(), 0.05f, 0.06f, 0.07f, 0.08f);
    expectColor(ps->getEndColor(), 0.2f, 0.3f, 0.4f, 0.f);
    expectColor(ps->getEndColorVar(), 0.01f, 0.02f, 0.03f, 0.04f);
    // The file gives the blend factors as OpenGL numbers: 770 is source alpha and 1 is one,
    // together the additive mode.
    EXPECT_EQ(ps->getBlendFunc(), BlendFunc({kBlendSrcAlpha, kBlendOne}));
    EXPECT_TRUE(ps->isBlendAdditive());
    EXPECT_EQ(ps->getEmitterMode(), ParticleEmitterMode::Gravity);
    EXPECT_EQ(ps->getPositionType(), ParticlePositionType::Relative);
    // The file speaks of a maximum and a minimum radius; the system takes them as the radius at
    // birth and at death.
    EXPECT_FLOAT_EQ(ps->getStartRadius(), 90.f);
    EXPECT_FLOAT_EQ(ps->getStartRadiusVar(), 9.f);
    EXPECT_FLOAT_EQ(ps->getEndRadius(), 15.f);
    EXPECT_FLOAT_EQ(ps->getEndRadiusVar(), 1.5f);
    EXPECT_FLOAT_EQ(ps->getRotatePerSecond(), 45.f);
    EXPECT_FLOAT_EQ(ps->getRotatePerSecondVar(), 4.5f);
    ASSERT_NE(ps->getTexture(), nullptr);
    EXPECT_EQ(ps->getTexture()->getPixelsWide(), 8);
    EXPECT_EQ(ps->getTexture()->getPixelsHigh(), 4);
    // A loaded system is switched on at once but has no particles before its first update.
    EXPECT_TRUE(ps->isActive());
    EXPECT_EQ(ps->getParticleCount(), 0);
}

TEST_F(ParticleFile, DefaultsWhenOptionalKeysAreLeftOut) {
    // No emission rate: total / life. No finish size: the start size is kept. No types: gravity, free.
    std::string path = writeFile("defaults.plist", plist(intKey("maxParticles", 90) + realKey("particleLifespan", 3) +
                                                        realKey("duration", -1)));
    LogCapture log;
    ParticleSystem* ps = ParticleSystem::create(path);
    ASSERT_NE(ps, nullptr);
    EXPECT_TRUE(log.lines().empty()) << log.all();
    // 90 particles over a life of 3 seconds give 30 a second, which keeps the system full without
    // running over.
    EXPECT_FLOAT_EQ(ps->getEmissionRate(), 30.f);
    EXPECT_EQ(ps->getDuration(), ParticleSystem::kDurationInfinity);
    // A marker value, not a size: it tells the system to keep the start size through a particle's
    // life.
    EXPECT_EQ(ps->getEndSize(), ParticleSystem::kStartSizeEqualToEndSize);
    EXPECT_EQ(ps->getEmitterMode(), ParticleEmitterMode::Gravity);
    EXPECT_EQ(ps->getPositionType(), ParticlePositionType::Free);
    EXPECT_EQ(ps->getTexture(), nullptr);
}

// The pictures differ in width, 2, 4 and 6 pixels, so the width of the loaded texture tells which
// file was found. "both.png" exists in two places to show which one wins.
TEST_F(ParticleFile, LooksForTheTextureBesideTheFileThenAtTheAssetRoot) {
    writeFile("assets/misc/both.png", pngBytes(2, 2));
    writeFile("assets/rootonly.png", pngBytes(6, 6));
    writeFile("beside/both.png", pngBytes(4, 4));
    struct Case {
        const char* plistName;
        const char* texture;
        int width;
    };
    const Case cases[] = {
        {"beside/a.plist", "both.png", 4},               // the file's own directory first
        {"beside/b.plist", "rootonly.png", 6},           // then the asset root
        {"beside/c.plist", "misc/both.png", 2},          // a path below the asset root
    };
    for (const Case& c : cases) {
        std::string path = writeFile(c.plistName, plist(intKey("maxParticles", 1) + stringKey("textureFileName", c.texture)));
        ParticleSystem* ps = ParticleSystem::create(path);
        ASSERT_NE(ps, nullptr) << c.plistName;
        ASSERT_NE(ps->getTexture(), nullptr) << c.plistName;
        EXPECT_EQ(ps->getTexture()->getPixelsWide(), c.width) << c.plistName;
    }
    // By asset name: "misc/x.plist" finds "both.png" in misc/ before anything else.
    writeFile("assets/misc/x.plist", plist(intKey("maxParticles", 1) + stringKey("textureFileName", "both.png")));
    // Loaded by asset name instead of by full path: the directory part of the name counts as the
    // file's own directory.
    ParticleSystem* ps = ParticleSystem::create("misc/x.plist");
    ASSERT_NE(ps, nullptr);
    ASSERT_NE(ps->getTexture(), nullptr);
    EXPECT_EQ(ps->getTexture()->getPixelsWide(), 2);
}

// The picture travels inside the definition as base64, either compressed or as it is. It takes the
// place of the named file, which does not exist here, and the missing file is not reported.
TEST_F(ParticleFile, ReadsATextureEmbeddedInTheFile) {
    const std::string png = pngBytes(5, 3);
    struct Case {
        const char* name;
        std::string data;
    };
    // The second argument is zlib's window setting: 15 writes a zlib header, and adding 16 to make
    // 31 writes a gzip header. The loader has to tell the three forms apart by the data.
    const Case cases[] = {
        {"gzip", base64(deflateBytes(png, 31))},
        {"zlib", base64(deflateBytes(png, 15))},
        {"plain", base64(png)},
    };
    for (const Case& c : cases) {
        std::string path = writeFile(std::string("embedded_") + c.name + ".plist",
                                     plist(intKey("maxParticles", 1) + stringKey("textureFileName", "not_on_disk.png") +
                                           stringKey("textureImageData", c.data)));
        LogCapture log;
        ParticleSystem* ps = ParticleSystem::create(path);
        ASSERT_NE(ps, nullptr) << c.name;
        EXPECT_TRUE(log.lines().empty()) << c.name << ": " << log.all();
        ASSERT_NE(ps->getTexture(), nullptr) << c.name;
        EXPECT_EQ(ps->getTexture()->getPixelsWide(), 5) << c.name;
        EXPECT_EQ(ps->getTexture()->getPixelsHigh(), 3) << c.name;
    }
}

// The file is parsed once and the dictionary then serves for several systems. The path is still
// passed along, because the texture is looked up beside it.
TEST_F(ParticleFile, MakesManySystemsFromOneDefinition) {
    writeFile("shared/dot.png", pngBytes(4, 4));
    std::string path = writeFile("shared/trail.plist", plist(intKey("maxParticles", 10) + realKey("particleLifespan", 2) +
                                                             stringKey("textureFileName", "dot.png")));
    PlistValue dict = readPropertyListDictionary(path);
    ASSERT_TRUE(dict.isDict());
    ParticleSystem* a = ParticleSystem::createWithDictionary(dict, path);
    ParticleSystem* b = ParticleSystem::createWithDictionary(dict, path);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->getTexture(), b->getTexture());  // one texture through the cache
    EXPECT_EQ(b->getTotalParticles(), 10);
    // No rate is given, so it is worked out again: 10 particles / 2 seconds = 5.
    EXPECT_FLOAT_EQ(b->getEmissionRate(), 5.f);
}

// A system that places still particles at its origin: easy to count and to locate.
ParticleSystem* stillEmitter(float rate, int total, float life = 100.f) {
    // Neither speed nor gravity is set, so the particles stay where they are born. The default
    // life of 100 seconds outlasts the frames run here, so the count equals the number of births
    // unless a test passes a shorter life. The size of 4 is relied on by the scale test.
    ParticleSystem* ps = ParticleSystem::createWithTotalParticles(total);
    ps->setEmissionRate(rate);
    ps->setLife(life);
    ps->setStartSize(4);
    return ps;
}

using ParticleEmission = ParticleTest;

// A frame is a sixtieth of a second, so 10 a second over 45 frames is 7.5, of which 7 have been
// born; the fraction waits for later frames. At 600 a second a single frame has to produce 10.
TEST_F(ParticleEmission, CountAfterFramesMatchesTheRate) {
    struct Case {
        float rate;
        int total;
        int frames;
        int expected;
    };
    const Case cases[] = {
        {30, 1000, 60, 30}, {60, 1000, 30, 30}, {10, 1000, 45, 7}, {100, 1000, 6, 10},
        {600, 1000, 1, 10},  // several per frame
        {100, 5, 60, 5},     // the total caps the count
        {0, 1000, 60, 0},    // an idle emitter
    };
    for (const Case& c : cases) {
        ParticleSystem* ps = stillEmitter(c.rate, c.total);
        step(ps, c.frames);
        EXPECT_EQ(ps->getParticleCount(), c.expected) << "rate " << c.rate << " frames " << c.frames;
    }
}

// With one birth a frame and a life of half a second, births and deaths balance at about 30.
TEST_F(ParticleEmission, ParticlesDieAfterTheirLife) {
    ParticleSystem* ps = stillEmitter(60, 1000, 0.5f);
    step(ps, 120);
    // In the steady state a particle born each frame lives 30 frames.
    EXPECT_NEAR(ps->getParticleCount(), 30, 1);
    ps->stopSystem();
    // The youngest particle needs 30 frames to die; one more absorbs the rounding of the summed
    // frame times.
    step(ps, 31);
    EXPECT_EQ(ps->getParticleCount(), 0);
}

TEST_F(ParticleEmission, DurationEndsEmission) {
    ParticleSystem* ps = stillEmitter(60, 1000);
    // 0.51 seconds is 30.6 frames, away from a frame border: after 30 frames the system is still
    // on, and the 31st takes it past the end. That frame still gives birth, hence 31 particles.
    ps->setDuration(0.51f);
    step(ps, 30);
    EXPECT_TRUE(ps->isActive());
    step(ps, 1);
    EXPECT_FALSE(ps->isActive());
    EXPECT_EQ(ps->getParticleCount(), 31);
    step(ps, 60);
    EXPECT_EQ(ps->getParticleCount(), 31);  // no more are born; the live ones stay their life
}

// Removal needs both conditions: emission over and no particle left. The second pass, without the
// flag, shows that the node then stays in the scene, finished but present.
TEST_F(ParticleEmission, AutoRemoveTakesTheNodeAwayAfterTheLastParticle) {
    for (bool autoRemove : {true, false}) {
        // The test's own reference keeps the system alive after the scene lets go of it, so it can
        // still be asked for its parent and its count.
        RefPtr<ParticleSystem> ps(stillEmitter(60, 1000, 0.5f));
        ps->setDuration(0.1f);
        ps->setAutoRemoveOnFinish(autoRemove);
        mScene->addChild(ps.get());
        // Ten frames are 0.17 seconds, past the duration of 0.1, so emission has stopped while the
        // particles live on.
        frames(10);
        EXPECT_FALSE(ps->isActive());
        EXPECT_GT(ps->getParticleCount(), 0);
        frames(20);  // the last particle was born at 0.1 s and lives to 0.6 s
        EXPECT_EQ(ps->getParent(), mScene.get()) << autoRemove;
        EXPECT_GT(ps->getParticleCount(), 0);
        // Forty frames in all make 0.67 seconds, past the last particle's end at 0.6.
        frames(10);
        EXPECT_EQ(ps->getParticleCount(), 0);
        EXPECT_EQ(ps->getParent(), autoRemove ? nullptr : mScene.get()) << autoRemove;
        EXPECT_EQ(mScene->getChildrenCount(), autoRemove ? 0u : 1u);
        // Clears away the system that was not removed by itself, so that the child count starts
        // from zero again.
        mScene->removeAllChildren();
    }
}

// The other emission tests mostly push the system by hand with step(); here the frames of the
// running scene must do it.
TEST_F(ParticleEmission, RunsFromTheSchedulerOnceInARunningScene) {
    RefPtr<ParticleSystem> ps(stillEmitter(60, 1000));
    frames(5);
    EXPECT_EQ(ps->getParticleCount(), 0);  // not in a scene: not updated
    mScene->addChild(ps.get());
    frames(5);
    EXPECT_EQ(ps->getParticleCount(), 5);
    // Taken out with cleanup and put back, it carries on.
    ps->removeFromParentAndCleanup(true);
    // Being removed with cleanup stops the updates, so going back into the scene has to start them
    // again. The five particles from before are kept: 5 + 5 = 10.
    mScene->addChild(ps.get());
    frames(5);
    EXPECT_EQ(ps->getParticleCount(), 10);
}

TEST_F(ParticleEmission, StopResetAndActive) {
    ParticleSystem* ps = stillEmitter(60, 1000, 1.f);
    ps->setDuration(2.f);
    EXPECT_TRUE(ps->isActive());
    step(ps, 30);
    ASSERT_EQ(ps->getParticleCount(), 30);

    ps->stopSystem();
    EXPECT_FALSE(ps->isActive());
    step(ps, 30);
    EXPECT_EQ(ps->getParticleCount(), 30) << "a stopped system lets its particles live";
    // Now 61 frames have passed since the stop, more than the life of 60 frames, so even the last
    // particle is gone.
    step(ps, 31);
    EXPECT_EQ(ps->getParticleCount(), 0);

    // Resetting works on a stopped system too: it switches emission back on and sets the elapsed
    // time to zero.
    ps->resetSystem();
    EXPECT_TRUE(ps->isActive());
    EXPECT_EQ(ps->getElapsed(), 0.f);
    step(ps, 6);
    EXPECT_EQ(ps->getParticleCount(), 6);
    ps->resetSystem();  // restarting drops what is alive
    EXPECT_EQ(ps->getParticleCount(), 0);
    // 119 frames are 1.98 seconds, just short of the duration of 2. Had the 6 frames before the
    // reset still counted, 125 frames would have passed the end.
    step(ps, 119);
    EXPECT_TRUE(ps->isActive()) << "reset gives the full duration again";
}

// Out-of-range settings are corrected, not refused: the total is held between 0 and the cap, and a
// negative or not-a-number rate becomes 0.
TEST_F(ParticleEmission, SettersKeepValuesInRange) {
    ParticleSystem* ps = stillEmitter(60, 100);
    step(ps, 30);
    // Lowering the total below the 30 living particles drops the surplus at once, without waiting
    // for them to die. The system is then full, so the next step adds none.
    ps->setTotalParticles(10);
    EXPECT_EQ(ps->getParticleCount(), 10);
    EXPECT_TRUE(ps->isFull());
    step(ps, 1);
    EXPECT_EQ(ps->getParticleCount(), 10);
    ps->setTotalParticles(1 << 30);
    EXPECT_EQ(ps->getTotalParticles(), ParticleSystem::kMaxTotalParticles);
    ps->setTotalParticles(-5);
    EXPECT_EQ(ps->getTotalParticles(), 0);
    ps->setEmissionRate(-3);
    EXPECT_EQ(ps->getEmissionRate(), 0.f);
    // Not-a-number compares false with everything, so a plain "less than zero" test would let it
    // through.
    ps->setEmissionRate(std::nanf(""));
    EXPECT_EQ(ps->getEmissionRate(), 0.f);
}

TEST_F(ParticleEmission, SameSeedSameParticles) {
    auto positions = [this]() {
        // Set again before each system is made, so both runs begin with the same seed. The
        // variances give the random numbers something to act on; without them still particles
        // would match under any seed.
        setParticleSeedSource(77);
        RefPtr<ParticleSystem> ps(stillEmitter(60, 100));
        ps->setPosVar({50, 50});
        ps->setSpeed(30);
        ps->setAngleVar(180);
        step(ps.get(), 20);
        return drawnCentres(ps.get());
    };
    std::vector<Vec2> a = positions();
    std::vector<Vec2> b = positions();
    // Twenty frames at 60 a second; the count also makes sure that the comparison is not between
    // two empty lists.
    ASSERT_EQ(a.size(), 20u);
    EXPECT_EQ(a, b);
    // A different seed gives different particles.
    RefPtr<ParticleSystem> other(stillEmitter(60, 100));
    other->setPosVar({50, 50});
    other->setRandomSeed(99);
    step(other.get(), 20);
    EXPECT_NE(drawnCentres(other.get()), a);
}

using ParticleMotion = ParticleTest;

// A single particle is followed for one second. Angles are in degrees, anticlockwise from the
// right: 90 is up and 180 is left.
TEST_F(ParticleMotion, GravitySpeedAndRadiusModes) {
    const Vec2 kAt(200, 160);  // on screen, so nothing is culled
    struct Case {
        const char* name;
        Vec2 gravity;
        float speed, angle;
        Vec2 after1s;  // particle position one second after birth
        float tolerance;
    };
    // Under gravity the exact fall is 100 / 2 = 50, but 60 separate steps give 49.2 or 50.8,
    // depending on whether speed or position is updated first. The tolerance of 1.5 covers both.
    const Case cases[] = {
        {"still", {0, 0}, 0, 90, {0, 0}, 1e-3f},
        {"up", {0, 0}, 60, 90, {0, 60}, 0.1f},
        {"left", {0, 0}, 30, 180, {-30, 0}, 0.1f},
        {"falling", {0, -100}, 0, 90, {0, -50}, 1.5f},
    };
    for (const Case& c : cases) {
        RefPtr<ParticleSystem> ps(stillEmitter(60, 1, 10));
        ps->setGravity(c.gravity);
        ps->setSpeed(c.speed);
        ps->setAngle(c.angle);
        ps->setPosition(kAt);
        step(ps.get(), 1);  // a particle ages in the frame it is born in
        ps->setEmissionRate(0);
        // 1 + 59 frames make the particle exactly one second old.
        step(ps.get(), 59);
        std::vector<Vec2> at = drawnCentres(ps.get());
        ASSERT_EQ(at.size(), 1u) << c.name;
        EXPECT_NEAR(at[0].x - kAt.x, c.after1s.x, c.tolerance) << c.name;
        EXPECT_NEAR(at[0].y - kAt.y, c.after1s.y, c.tolerance) << c.name;
    }
    // Radius mode: a particle circles the emitter at its radius.
    RefPtr<ParticleSystem> ps(stillEmitter(60, 1, 10));
    ps->setEmitterMode(ParticleEmitterMode::Radius);
    // Equal start and end radii keep the distance constant, so that any change in it is an error
    // and not a spiral.
    ps->setStartRadius(50);
    ps->setEndRadius(50);
    ps->setRotatePerSecond(90);
    ps->setPosition(kAt);
    std::vector<Vec2> seen;
    // Samples are taken every 20 frames, a third of a second, in which the particle turns by 30
    // degrees.
    for (int i = 0; i < 3; ++i) {
        step(ps.get(), 20);
        std::vector<Vec2> at = drawnCentres(ps.get());
        ASSERT_EQ(at.size(), 1u);
        EXPECT_NEAR(at[0].distance(kAt), 50.f, 1e-2f);
        seen.push_back(at[0]);
    }
    // The first and last samples are 60 degrees apart, a straight distance of 50 units, well above
    // the limit.
    EXPECT_GT(seen[0].distance(seen[2]), 10.f);  // it went round
}

// A particle is born at (110, 100) in the world, then the emitter moves right and its parent moves
// up. Free particles follow neither, relative ones follow the parent, grouped ones follow both.
TEST_F(ParticleMotion, PositionTypesDecideWhatParticlesMoveWith) {
    struct Case {
        ParticlePositionType type;
        Vec2 expected;  // world position after moving the emitter by (50, 0) and its parent by (0, 30)
    };
    const Case cases[] = {
        {ParticlePositionType::Free, {110, 100}},
        {ParticlePositionType::Relative, {110, 130}},
        {ParticlePositionType::Grouped, {160, 130}},
    };
    for (const Case& c : cases) {
        RefPtr<Node> holder(Node::create());
        holder->setPosition(100, 100);
        ParticleSystem* ps = stillEmitter(60, 1);
        ps->setPositionType(c.type);
        ps->setPosition(10, 0);
        // The emitter is attached before the step, so that the particle is born with the parent's
        // offset already in force: 100 + 10 = 110.
        holder->addChild(ps);
        step(ps, 1);
        std::vector<Vec2> before = drawnCentres(holder.get());
        ASSERT_EQ(before.size(), 1u);
        EXPECT_EQ(before[0], Vec2(110, 100));
        // There is no step between the two drawings, so the difference comes from the transforms
        // alone.
        ps->setPosition(60, 0);
        holder->setPosition(100, 130);
        std::vector<Vec2> after = drawnCentres(holder.get());
        ASSERT_EQ(after.size(), 1u);
        EXPECT_NEAR(after[0].x, c.expected.x, 1e-3f) << static_cast<int>(c.type);
        EXPECT_NEAR(after[0].y, c.expected.y, 1e-3f) << static_cast<int>(c.type);
    }
}

// The scale acts on the path as well as on the size: 10 units of travel appear as 20, which puts
// the centre at x = 120.
TEST_F(ParticleMotion, EmitterScaleAppliesToParticles) {
    RefPtr<ParticleSystem> ps(stillEmitter(60, 1));
    ps->setScale(2.f);
    ps->setPosition(100, 100);
    ps->setSpeed(10);
    ps->setAngle(0);
    step(ps.get(), 60);  // a particle ages in the frame it is born in: one second, 10 units
    const std::vector<DrawBatch>& b = draw(ps.get());
    ASSERT_EQ(b.size(), 1u);
    ASSERT_EQ(b[0].vertices.size(), 4u);
    EXPECT_NEAR(b[0].vertices[1].x - b[0].vertices[0].x, 8.f, 1e-3f);  // size 4 at scale 2
    // Vertices 0 and 1 are the ends of the bottom edge, so their mean is the particle's centre in
    // x.
    EXPECT_NEAR((b[0].vertices[0].x + b[0].vertices[1].x) / 2, 100 + 2 * 10.f, 0.05f);
}

using ParticleDrawing = ParticleTest;

// Systems with different textures cannot share a batch, so two systems make two draw calls, in
// child order, however many particles each has.
TEST_F(ParticleDrawing, OneDrawCallPerSystem) {
    writeFile("assets/a.png", pngBytes(4, 4));
    writeFile("assets/b.png", pngBytes(4, 4));
    ParticleSystem* first = stillEmitter(6000, 500);
    first->setTexture(TextureCache::getInstance().addImage("a.png"));
    first->setPosVar({200, 150});
    first->setPosition(240, 160);
    ParticleSystem* second = stillEmitter(6000, 300);
    second->setTexture(TextureCache::getInstance().addImage("b.png"));
    second->setPosition(240, 160);
    mScene->addChild(first);
    mScene->addChild(second);
    // Six frames at 6000 a second would give 600 particles, so both systems are filled to their
    // totals of 500 and 300.
    step(first, 6);
    step(second, 6);
    ASSERT_EQ(first->getParticleCount(), 500);
    ASSERT_EQ(second->getParticleCount(), 300);

    const std::vector<DrawBatch>& batches = draw(mScene.get());
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].texture, first->getTexture()->getHandle());
    // Each particle is a quad of two triangles, which takes 6 indices.
    EXPECT_EQ(batches[0].indices.size(), 500u * 6);
    EXPECT_EQ(batches[1].texture, second->getTexture()->getHandle());
    EXPECT_EQ(batches[1].indices.size(), 300u * 6);
    EXPECT_EQ(mRenderer.lastFrameStats().drawCalls, 2u);
    EXPECT_EQ(mRenderer.lastFrameStats().quads, 800u);
}

// The colour (1, 0.5, 0) at alpha 0.5 leaves as (0.5, 0.25, 0), in bytes 128, 64, 0. As alpha is
// already multiplied in, the source factor must change from source alpha to one, or it would be
// applied twice. An opacity of 128 halves all four components once more.
TEST_F(ParticleDrawing, ColoursArePremultipliedAndBlendFollowsIt) {
    struct Case {
        const char* name;
        BlendFunc set;
        BlendFunc issued;
        uint8_t opacity;
        Color4B vertex;
    };
    const Case cases[] = {
        {"additive", {kBlendSrcAlpha, kBlendOne}, {kBlendOne, kBlendOne}, 255, {128, 64, 0, 128}},
        {"normal", BlendFunc::straight(), BlendFunc::premultiplied(), 255, {128, 64, 0, 128}},
        {"premultiplied", BlendFunc::premultiplied(), BlendFunc::premultiplied(), 255, {128, 64, 0, 128}},
        {"half opacity", BlendFunc::straight(), BlendFunc::premultiplied(), 128, {64, 32, 0, 64}},
    };
    for (const Case& c : cases) {
        RefPtr<ParticleSystem> ps(stillEmitter(60, 1));
        ps->setStartColor({1, 0.5f, 0, 0.5f});
        // Start and end colours are the same, so the particle's age has no influence on the
        // result.
        ps->setEndColor({1, 0.5f, 0, 0.5f});
        ps->setBlendFunc(c.set);
        ps->setOpacity(c.opacity);
        step(ps.get(), 1);
        const std::vector<DrawBatch>& b = draw(ps.get());
        ASSERT_EQ(b.size(), 1u) << c.name;
        EXPECT_EQ(b[0].blend, c.issued) << c.name;
        const Color4B& v = b[0].vertices[0].color;
        EXPECT_NEAR(v.r, c.vertex.r, 1) << c.name;
        EXPECT_NEAR(v.g, c.vertex.g, 1) << c.name;
        EXPECT_NEAR(v.b, c.vertex.b, 1) << c.name;
        EXPECT_NEAR(v.a, c.vertex.a, 1) << c.name;
    }
}

TEST_F(ParticleDrawing, ColoursOutsideTheRangeAreClamped) {
    // Callers that hand byte values (255, 100, 100) get full-strength colour, not garbage.
    RefPtr<ParticleSystem> ps(stillEmitter(60, 1));
    ps->setStartColor({255, 100, 100, 0.8f});
    ps->setEndColor({255, 100, 100, 0.8f});
    step(ps.get(), 1);
    const std::vector<DrawBatch>& b = draw(ps.get());
    ASSERT_EQ(b.size(), 1u);
    // 255 and 100 are both cut to 1, then multiplied by alpha: 0.8 * 255 = 204 in each component.
    EXPECT_EQ(b[0].vertices[0].color, Color4B(204, 204, 204, 204));
}

// Size and spin run evenly from the start to the end value. Halfway through a life of one second,
// the size is (10 + 30) / 2 = 20 and the turn is 45 degrees.
TEST_F(ParticleDrawing, SizeAndSpinChangeOverLife) {
    RefPtr<ParticleSystem> ps(stillEmitter(60, 1, 1.f));
    ps->setStartSize(10);
    ps->setEndSize(30);
    ps->setStartSpin(0);
    ps->setEndSpin(90);
    step(ps.get(), 1);
    ps->setEmissionRate(0);
    step(ps.get(), 29);  // with the frame it was born in, half its life
    const std::vector<DrawBatch>& b = draw(ps.get());
    ASSERT_EQ(b.size(), 1u);
    const std::vector<Vertex>& v = b[0].vertices;
    // The length of the bottom edge is the size whatever the turn, which a difference in x alone
    // would not be.
    float side = std::hypot(v[1].x - v[0].x, v[1].y - v[0].y);
    EXPECT_NEAR(side, 20.f, 0.05f);
    // Clockwise: the bottom edge turns to point down-right.
    float angle = radToDeg(std::atan2(v[1].y - v[0].y, v[1].x - v[0].x));
    EXPECT_NEAR(angle, -45.f, 0.1f);
}

TEST_F(ParticleDrawing, NothingOnScreenIsCulled) {
    RefPtr<ParticleSystem> ps(stillEmitter(60, 10));
    ps->setPosition(-500, -500);
    step(ps.get(), 5);
    EXPECT_TRUE(draw(ps.get()).empty());
    // The system is counted as one culled item, not one for each of its five particles.
    EXPECT_EQ(mRenderer.lastFrameStats().culled, 1u);
}

// A damaged definition and what has to come of it: whether a system is made at all, and which file
// the log must name.
struct BadInput {
    const char* name;
    const char* file;          // under the scratch directory
    std::string contents;      // empty: the file is not written
    bool system;               // a system is made (without a texture)
    const char* lineNames;     // the file the one log line names
};

class ParticleBadInput : public ParticleTest, public ::testing::WithParamInterface<BadInput> {};

// Each fault is reported in a single line, even when a file has several. A file that cannot be
// read as a dictionary gives no system; faults inside a dictionary still give one, without a
// texture.
TEST_P(ParticleBadInput, OneLineNamingTheFileAndNoCrash) {
    const BadInput& c = GetParam();
    // Written for all cases, though just the one with a texture that is not a picture refers to
    // it.
    writeFile("bad/notapng.png", "this is not a picture");
    std::string path = scratchDir() + c.file;
    // For the missing-file case nothing is written, but the path is still built and loaded.
    if (!c.contents.empty()) writeFile(c.file, c.contents);
    LogCapture log;
    ParticleSystem* ps = ParticleSystem::create(path);
    EXPECT_EQ(ps != nullptr, c.system);
    ASSERT_EQ(log.lines().size(), 1u) << log.all();
    // Mostly the definition is named, also when its texture is missing; a texture that exists but
    // cannot be decoded is named itself.
    EXPECT_NE(log.lines()[0].find(c.lineNames), std::string::npos) << log.lines()[0];
    if (ps) {
        EXPECT_EQ(ps->getTexture(), nullptr);
        // On screen, so that drawing is not skipped by culling and really goes through the
        // particles.
        ps->setPosition(100, 100);
        step(ps, 10);  // a damaged definition still runs and draws
        draw(ps);
    }
}

// The cases go from files that give no dictionary to single bad entries. The damaged gzip is a
// valid stream cut after 30 bytes, so its header is right and the failure comes during unpacking.
INSTANTIATE_TEST_SUITE_P(
    Faults, ParticleBadInput,
    ::testing::Values(
        BadInput{"MalformedXml", "bad/malformed.plist", "<plist><dict><key>maxParticles</key><integer>5</dict>", false,
                 "malformed.plist"},
        BadInput{"RootNotDict", "bad/array.plist", "<plist><array><integer>5</integer></array></plist>", false,
                 "array.plist"},
        BadInput{"MissingPlist", "bad/nowhere.plist", "", false, "nowhere.plist"},
        BadInput{"WrongTypes", "bad/types.plist",
                 plist(intKey("maxParticles", 20) + stringKey("duration", "soon") + "<key>angle</key><dict/>\n" +
                       intKey("blendFuncSource", 12345) + intKey("emitterType", 7) + intKey("positionType", -1) +
                       "<key>textureFileName</key><integer>3</integer>\n"),
                 true, "types.plist"},
        BadInput{"HugeValues", "bad/huge.plist",
                 plist(realKey("maxParticles", 1e12) + realKey("particleLifespan", 1) + stringKey("speed", "1e300")),
                 true, "huge.plist"},
        BadInput{"NoMaxParticles", "bad/nomax.plist", plist(realKey("particleLifespan", 1)), true, "nomax.plist"},
        BadInput{"MissingTexture", "bad/missingtex.plist",
                 plist(intKey("maxParticles", 20) + stringKey("textureFileName", "gone.png")), true, "missingtex.plist"},
        BadInput{"TextureNotAPicture", "bad/notpicture.plist",
                 plist(intKey("maxParticles", 20) + stringKey("textureFileName", "notapng.png")), true, "notapng.png"},
        BadInput{"EmbeddedNotBase64", "bad/embedded.plist",
                 plist(intKey("maxParticles", 20) + stringKey("textureFileName", "gone.png") +
                       stringKey("textureImageData", "*** not base64 ***")),
                 true, "embedded.plist"},
        BadInput{"EmbeddedDamagedGzip", "bad/gzip.plist",
                 plist(intKey("maxParticles", 20) + stringKey("textureFileName", "gone.png") +
                       stringKey("textureImageData", base64(deflateBytes(pngBytes(4, 4), 31).substr(0, 30)))),
                 true, "gzip.plist"}),
    [](const ::testing::TestParamInfo<BadInput>& i) { return std::string(i.param.name); });

// Looks at the values behind the wrong-types case: each unusable entry leaves its own default in
// place, and the rest of the file is still applied.
TEST_F(ParticleFile, WrongTypedValuesFallBackToDefaults) {
    std::string path = writeFile("fallback.plist", plist(intKey("maxParticles", 20) + stringKey("duration", "soon") +
                                                         "<key>angle</key><dict/>\n" + stringKey("speed", "12.5") +
                                                         intKey("blendFuncSource", 12345) + intKey("emitterType", 7)));
    LogCapture log;
    ParticleSystem* ps = ParticleSystem::create(path);
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->getDuration(), ParticleSystem::kDurationInfinity);
    EXPECT_EQ(ps->getAngle(), 90.f);
    EXPECT_EQ(ps->getSpeed(), 12.5f);  // a number written as a string is still a number
    EXPECT_EQ(ps->getBlendFunc().src, BlendFunc::straight().src);
    EXPECT_EQ(ps->getEmitterMode(), ParticleEmitterMode::Gravity);
    ASSERT_EQ(log.lines().size(), 1u);
    // The one line lists all rejected keys together, so a single message is enough to mend the
    // file.
    for (const char* key : {"duration", "angle", "blendFuncSource", "emitterType"})
        EXPECT_NE(log.lines()[0].find(key), std::string::npos) << key << " in " << log.lines()[0];
    EXPECT_EQ(log.lines()[0].find("speed"), std::string::npos);
}

// 1e12 does not fit a 32-bit integer, so the value has to be limited before it is narrowed. The
// cap is reported, as the file does not get what it asked for.
TEST_F(ParticleFile, AHugeTotalIsCapped) {
    std::string path = writeFile("huge_total.plist", plist(realKey("maxParticles", 1e12) + realKey("particleLifespan", 1)));
    LogCapture log;
    ParticleSystem* ps = ParticleSystem::create(path);
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->getTotalParticles(), ParticleSystem::kMaxTotalParticles);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("capped"), std::string::npos) << log.lines()[0];
}

TEST_F(ParticleFile, ADefinitionThatIsNotADictionaryMakesNoSystem) {
    LogCapture log;
    // An array in place of a dictionary. No file is read here; the name passed in serves the log
    // line.
    EXPECT_EQ(ParticleSystem::createWithDictionary(PlistValue::makeArray(), "given.plist"), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("given.plist"), std::string::npos);
}

using StockFire = ParticleTest;

// Checks the ready-made fire that needs no file. Red above green above blue gives a warm colour,
// and added light makes overlapping particles brighter.
TEST_F(StockFire, IsAnEndlessAdditiveUpwardFlame) {
    ParticleFire* fire = ParticleFire::create();
    ASSERT_NE(fire, nullptr);
    EXPECT_TRUE(fire->isActive());
    EXPECT_EQ(fire->getDuration(), ParticleSystem::kDurationInfinity);
    EXPECT_EQ(fire->getEmitterMode(), ParticleEmitterMode::Gravity);
    EXPECT_FLOAT_EQ(fire->getAngle(), 90.f);
    EXPECT_FLOAT_EQ(fire->getSpeed(), 60.f);
    EXPECT_FLOAT_EQ(fire->getLife(), 3.f);
    EXPECT_TRUE(fire->isBlendAdditive());
    EXPECT_GT(fire->getStartColor().r, fire->getStartColor().g);
    EXPECT_GT(fire->getStartColor().g, fire->getStartColor().b);
    // A rate of total / life means that births and deaths balance when the system is full, so the
    // flame burns without gaps.
    EXPECT_FLOAT_EQ(fire->getEmissionRate(), fire->getTotalParticles() / fire->getLife());
    ASSERT_NE(fire->getTexture(), nullptr);
    EXPECT_EQ(fire->getTexture()->getPixelsWide(), 32);
    EXPECT_EQ(fire->getTexture()->getPixelsHigh(), 32);
    // The very same texture object as the shared soft dot, so several fires do not each hold a
    // picture of their own.
    EXPECT_EQ(fire->getTexture(), particleSoftDotTexture());
}

TEST_F(StockFire, EmitsAndRisesInAScene) {
    ParticleFire* fire = ParticleFire::create();
    fire->setPosition(240, 50);
    mScene->addChild(fire);
    frames(60);
    // After one second as many particles have been born as the rate says, and with a life of about
    // 3 seconds none of them has died yet.
    int expected = static_cast<int>(fire->getEmissionRate());
    EXPECT_NEAR(fire->getParticleCount(), expected, 1);
    std::vector<Vec2> at = drawnCentres(mScene.get());
    // One centre for each living particle: none is left out of the drawing.
    ASSERT_EQ(static_cast<int>(at.size()), fire->getParticleCount());
    float meanY = 0;
    for (const Vec2& p : at) meanY += p.y;
    meanY /= static_cast<float>(at.size());
    // Ages are spread from 0 to 1 second, so the mean rise is about 30 and the mean height about
    // 80. The limit of 65 leaves room for the random spread.
    EXPECT_GT(meanY, 50.f + 15.f);  // born within 20 below or above, rising at about 60 a second
    EXPECT_EQ(mRenderer.lastFrameStats().drawCalls, 1u);
}

TEST_F(StockFire, TakesAGivenTextureAndTotal) {
    writeFile("assets/misc/bluefire.png", pngBytes(16, 16));
    ParticleFire* fire = ParticleFire::createWithTotalParticles(200);
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->getTotalParticles(), 200);
    fire->setTexture(TextureCache::getInstance().addImage("misc/bluefire.png"));
    ASSERT_NE(fire->getTexture(), nullptr);
    // The built-in dot is 32 pixels wide, so a width of 16 proves that the given picture replaced
    // it.
    EXPECT_EQ(fire->getTexture()->getPixelsWide(), 16);
}

}  // namespace
