#pragma once
// The state of one TouchHistory: its path, its clocks and its two rings of trail effects.
#include "Types.h"

namespace engine {
class ParticleSystem;
class Sprite;
}  // namespace engine

struct TouchHistoryVariables {
    static constexpr int MAX_POINTS = 200;
    static constexpr int SPRITE_RING_SIZE = 50;
    static constexpr int PARTICLE_RING_SIZE = 50;
    // lastTrailPoint.x holds this while nothing has been placed in the current touch.
    static constexpr float NO_TRAIL_POINT = -1000.f;

    struct TrailSprite {
        engine::Sprite* sprite = nullptr;  // retained; also a child of the history
        float expiry = 0.f;                // on the history's clock
    };

    bool createSprites = false;
    bool touchEndedJustNow = false;
    bool touching = false;
    int pointCount = 0;
    // In scene points (origin bottom-left), so the burst spacing and the sprite spacing both
    // measure the same real distances.
    engine::Vec2 lastTrailPoint{NO_TRAIL_POINT, NO_TRAIL_POINT};
    float spriteScale = 0.f;
    float minSpriteDistance = 0.f;
    float extraPointDistance = 0.f;
    float clock = 0.f;
    float touchDuration = 0.f;
    int spriteRingIndex = 0;
    engine::Vec2 points[MAX_POINTS];  // window coordinates, oldest first
    TrailSprite sprites[SPRITE_RING_SIZE];
    engine::ParticleSystem* particles[PARTICLE_RING_SIZE] = {};  // retained; null when the file failed
    int particleRingIndex = 0;
    float particleBaseScale = 1.f;
};
