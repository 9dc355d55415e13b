#pragma once
// Makes Box2D bodies from body definitions. A shape Box2D would refuse at this scale is reported
// and left out; the rest of the body is still made.
#include <box2d/box2d.h>

#include <string>
#include <vector>

#include "BodyDefinition.h"
#include "JsonReader.h"

namespace levels {

// Where a body goes and how its art-pixel shapes become metres: x' = x * pixelToMetreX and the
// same for y. The factors carry the sprite's own scale and its flips (a negative factor).
struct BodyPlacement {
    b2Vec2 position{0.f, 0.f};  // metres
    float angle = 0.f;          // radians
    float pixelToMetreX = 1.f / 64.f;
    float pixelToMetreY = 1.f / 64.f;
};

b2Body* buildBody(b2World& world, const BodyDefinition& definition, const BodyPlacement& at, FaultLog& log);

// A static body whose only fixture is a chain loop along the outline (art pixels, any winding).
// Null, with a fault at 'path', when the outline is no usable loop at this scale.
b2Body* buildOutlineBody(b2World& world, const std::vector<engine::Vec2>& outline, const FixtureDefinition& material,
                         const BodyPlacement& at, FaultLog& log, const std::string& path);

}  // namespace levels
