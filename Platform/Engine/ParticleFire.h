#pragma once
// The engine's stock fire emitter: an endless upward flame of additive orange particles, drawn
// with a soft round dot made at run time unless a texture is given.
#include "ParticleSystem.h"

namespace engine {

class ParticleFire : public ParticleSystem {
public:
    static constexpr int kDefaultTotalParticles = 250;

    static ParticleFire* create();
    static ParticleFire* createWithTotalParticles(int total);
    bool initFire(int total);
};

// A 32 x 32 white dot whose alpha falls smoothly from the centre to the rim; made once and kept
// in the texture cache.
Texture2D* particleSoftDotTexture();

}  // namespace engine
