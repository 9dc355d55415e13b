/*
 * Sets up a particle system with fixed flame values and gives it a soft dot drawn in code. The
 * create functions build the emitter and hand it out autoreleased; initFire first sizes the pool
 * through the base class, then overwrites the motion, size and colour fields. The dot is made on
 * the first request and shared through the texture cache.
 */
#include "ParticleFire.h"

#include <algorithm>
#include <cmath>

#include "Image.h"
#include "TextureCache.h"

namespace engine {

namespace {
const char* const kSoftDotKey = "engine:particle-soft-dot";
constexpr int kSoftDotSide = 32;
}  // namespace

Texture2D* particleSoftDotTexture() {
    TextureCache& cache = TextureCache::getInstance();
    // Later calls end here, so the pixels are computed again only if the cache has lost the entry.
    if (Texture2D* t = cache.textureForKey(kSoftDotKey)) return t;
    Image image;
    image.width = image.height = kSoftDotSide;
    // All channels start at 255; the loop changes alpha alone, so the particle's colour tints pure
    // white.
    image.rgba.assign(static_cast<size_t>(kSoftDotSide) * kSoftDotSide * 4, 255);
    const float half = kSoftDotSide * 0.5f;
    for (int y = 0; y < kSoftDotSide; ++y)
        for (int x = 0; x < kSoftDotSide; ++x) {
            float dx = (x + 0.5f - half) / half, dy = (y + 0.5f - half) / half;
            // Corners lie outside the circle and are held at 1, which gives alpha 0. For a pixel
            // next to the centre, d2 is about 0.002 and alpha comes to 254.
            float d2 = std::min(1.f, dx * dx + dy * dy);
            float a = (1.f - d2) * (1.f - d2);  // smooth to zero at the rim, no hard edge
            image.rgba[(static_cast<size_t>(y) * kSoftDotSide + x) * 4 + 3] = static_cast<uint8_t>(a * 255.f + 0.5f);
        }
    Texture2D* t = Texture2D::createWithImage(image, true);  // kept: no file to reload it from
    if (!t) return nullptr;
    t->setName(kSoftDotKey);
    cache.addTexture(kSoftDotKey, t);
    return t;
}

ParticleFire* ParticleFire::create() { return createWithTotalParticles(kDefaultTotalParticles); }

ParticleFire* ParticleFire::createWithTotalParticles(int total) {
    auto* fire = new ParticleFire();
    if (!fire->initFire(total)) {
        delete fire;
        return nullptr;
    }
    fire->autorelease();
    return fire;
}

bool ParticleFire::initFire(int total) {
    if (!initWithTotalParticles(total)) return false;
    mDuration = kDurationInfinity;
    mEmitterMode = ParticleEmitterMode::Gravity;
    mPositionType = ParticlePositionType::Free;
    mGravity = Vec2(0, 0);
    mAngle = 90;
    mAngleVar = 10;
    mSpeed = 60;
    mSpeedVar = 20;
    mRadialAccel = 0;
    mRadialAccelVar = 0;
    mTangentialAccel = 0;
    mTangentialAccelVar = 0;
    mPosVar = Vec2(40, 20);
    mLife = 3;
    mLifeVar = 0.25f;
    mStartSize = 54;
    mStartSizeVar = 10;
    // Particles keep their starting size; the flame fades through its colour, which runs to black
    // and so adds nothing under additive blending.
    mEndSize = kStartSizeEqualToEndSize;
    mEndSizeVar = 0;
    mStartColor = Color4F(0.76f, 0.25f, 0.12f, 1.f);
    mStartColorVar = Color4F(0, 0, 0, 0);
    mEndColor = Color4F(0, 0, 0, 1.f);
    mEndColorVar = Color4F(0, 0, 0, 0);
    // Needs the clamped total and the life set above. With 250 particles living 3 s, about 83 are
    // born each second, which keeps the pool nearly full.
    setEmissionRate(mTotalParticles / mLife);
    setBlendAdditive(true);
    setTexture(particleSoftDotTexture());
    return true;
}

}  // namespace engine
