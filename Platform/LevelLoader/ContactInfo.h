#pragma once
// What a contact handler gets: the two sprites in the order of the registered tag pair (sprite A
// carries the first tag, whatever order Box2D reports the fixtures in) and Box2D's own data.
#include <box2d/box2d.h>

namespace levels {

class LoadedSprite;

enum class ContactKind {
    BeforeSolve,  // b2ContactListener::PreSolve; the contact may be disabled for this step
    AfterSolve,   // PostSolve, with the impulses the solver applied
    BeginEnd,     // BeginContact and EndContact (sensors report only these)
};

struct ContactInfo {
    ContactKind kind = ContactKind::BeginEnd;
    LoadedSprite* spriteA = nullptr;
    LoadedSprite* spriteB = nullptr;
    b2Fixture* fixtureA = nullptr;  // sprite A's fixture
    b2Fixture* fixtureB = nullptr;
    b2Contact* contact = nullptr;
    bool began = false;                         // BeginEnd: true at the begin, false at the end
    const b2Manifold* oldManifold = nullptr;    // BeforeSolve
    const b2ContactImpulse* impulse = nullptr;  // AfterSolve
    // AfterSolve: the largest normal impulse of the manifold's points, 0 when none is positive.
    float maxNormalImpulse = 0.f;

    LoadedSprite* getSpriteA() const { return spriteA; }
    LoadedSprite* getSpriteB() const { return spriteB; }
    b2Contact* getContact() const { return contact; }
    float getImpulse() const { return maxNormalImpulse; }
};

}  // namespace levels
