#pragma once
// The body of a sheet sprite as its document describes it, and the level's overrides of it.
// Fixture coordinates are art pixels measured from the centre of the sprite's picture, y up; the
// loader turns them into metres with the sprite's scale and flip (64 art pixels make a metre).
#include <box2d/box2d.h>

#include <cstdint>
#include <string>
#include <vector>

#include "JsonReader.h"
#include "Types.h"

namespace levels {

enum class FixtureShape { Polygon, Circle };

struct CollisionFilter {
    uint16_t category = 0x0001;
    uint16_t mask = 0xFFFF;
    int16_t group = 0;
};

struct FixtureDefinition {
    FixtureShape shape = FixtureShape::Polygon;
    std::vector<engine::Vec2> vertices;  // polygon, art pixels
    engine::Vec2 center;                 // circle, art pixels
    float radius = 0.f;                  // circle, art pixels
    float density = 1.f;
    float friction = 0.2f;
    float restitution = 0.f;
    bool sensor = false;
    CollisionFilter filter;
    std::string path;  // where it was read, for faults found when the shape is built
};

struct BodyDefinition {
    b2BodyType type = b2_dynamicBody;
    bool fixedRotation = false;
    bool bullet = false;
    float linearDamping = 0.f;
    float angularDamping = 0.f;
    float gravityScale = 1.f;
    std::vector<FixtureDefinition> fixtures;
};

// A level sprite's changes to its sheet body: any member present replaces the sheet's value, and
// "fixtures" replaces all of them.
struct BodyOverrides {
    bool removeBody = false;  // "type": "none"
    bool hasType = false;
    b2BodyType type = b2_dynamicBody;
    bool hasFixedRotation = false, fixedRotation = false;
    bool hasBullet = false, bullet = false;
    bool hasLinearDamping = false;
    float linearDamping = 0.f;
    bool hasAngularDamping = false;
    float angularDamping = 0.f;
    bool hasGravityScale = false;
    float gravityScale = 1.f;
    bool hasFixtures = false;
    std::vector<FixtureDefinition> fixtures;

    void applyTo(BodyDefinition& body) const;
};

constexpr size_t kMaxFixturesPerBody = 64;

// Read a body object. A fault in the body's own members fails the read; a faulty fixture is
// reported and left out.
bool readBodyDefinition(const Json& value, const std::string& path, FaultLog& log, BodyDefinition& out);
bool readBodyOverrides(const Json& value, const std::string& path, FaultLog& log, BodyOverrides& out);
bool readFixtureDefinition(const Json& value, const std::string& path, FaultLog& log, FixtureDefinition& out);
// Reads the filter, friction and the like shared by fixtures and terrain outlines.
bool readFixtureMaterial(ObjectReader& r, FixtureDefinition& out);

const char* bodyTypeName(b2BodyType type);

}  // namespace levels
