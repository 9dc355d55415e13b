/*
 * Reads body, override and fixture objects from parsed JSON into plain structs. Each object gets
 * its own ObjectReader, whose first fault makes later reads return false, so reads follow one
 * another unchecked and ok() is asked at the end. Fixtures come after the body's own members, and
 * a bad one is left out without failing the body. Overrides also record which members were
 * present, and applyTo copies just those onto a body.
 */
#include "BodyDefinition.h"

#include "ShapeCheck.h"

namespace levels {
namespace {

// Returns false on a fault alone: an absent member succeeds with present false and type untouched.
// none is set but not cleared here, so the caller must start it at false.
bool readBodyType(ObjectReader& r, bool allowNone, bool& present, b2BodyType& type, bool& none) {
    present = false;
    std::string s;
    if (!r.string("type", s)) return false;
    if (!r.has("type")) return true;
    present = true;
    if (s == "static")
        type = b2_staticBody;
    else if (s == "dynamic")
        type = b2_dynamicBody;
    else if (s == "kinematic")
        type = b2_kinematicBody;
    else if (allowNone && s == "none")
        none = true;
    else {
        r.fail(r.pathOf("type"),
               inQuotes(s) + ", expected static, dynamic or kinematic" + std::string(allowNone ? " or none" : ""));
        return false;
    }
    return true;
}

bool readFixtures(ObjectReader& r, std::vector<FixtureDefinition>& out) {
    const Json* list = nullptr;
    if (!r.array("fixtures", list, false, kMaxFixturesPerBody)) return false;
    // Cleared even when the member is absent, so fixtures already in out do not mix with those
    // read. A list that is refused returns earlier and leaves out as it was.
    out.clear();
    if (!list) return true;
    for (size_t i = 0; i < list->size(); ++i) {
        FixtureDefinition f;
        // The fixture shares the log but not the reader, so its fault does not mark r as failed
        // and the loop goes on. The path uses the index in the document, which differs from the
        // index in out once a fixture has been left out.
        if (readFixtureDefinition((*list)[i], indexPath(r.pathOf("fixtures"), i), r.log(), f))
            out.push_back(std::move(f));
    }
    return true;
}

// Checks the outline as it is drawn, at a scale of one; scaled copies are checked again when built.
std::string polygonProblemAtUnitScale(const std::vector<engine::Vec2>& pixels) {
    std::vector<b2Vec2> metres;
    metres.reserve(pixels.size());
    // A pixel point (128, 64) is tested as (2, 1) metres.
    for (const engine::Vec2& p : pixels) metres.emplace_back(p.x / 64.f, p.y / 64.f);
    return polygonProblem(metres);
}

}  // namespace

const char* bodyTypeName(b2BodyType type) {
    switch (type) {
        case b2_staticBody:
            return "static";
        case b2_kinematicBody:
            return "kinematic";
        default:
            return "dynamic";
    }
}

// Absent members keep the value already in out, so the caller's defaults stand. The single results
// can be ignored because a fault sticks in r and shows in ok().
bool readFixtureMaterial(ObjectReader& r, FixtureDefinition& out) {
    r.number("density", out.density, false, 0.f, 1.0e5f);
    r.number("friction", out.friction, false, 0.f, 1.0e3f);
    r.number("restitution", out.restitution, false, 0.f, 1.0e3f);
    r.boolean("sensor", out.sensor);
    const Json* filter = nullptr;
    // object() also returns true for an absent filter, with a null pointer, so both are tested.
    if (r.object("filter", filter) && filter) {
        ObjectReader fr(*filter, r.pathOf("filter"), r.log());
        // Read through ints that start at the current values, so an absent member writes its old
        // value back. The ranges below make the narrowing casts lossless: 0xFFFF fits uint16_t,
        // and -32768 to 32767 fits int16_t.
        int category = out.filter.category, mask = out.filter.mask, group = out.filter.group;
        fr.integer("category", category, false, 0, 0xFFFF);
        fr.integer("mask", mask, false, 0, 0xFFFF);
        fr.integer("group", group, false, -32768, 32767);
        // Stops before the copy, so a faulty filter changes none of the three fields. fr has
        // logged the fault; absorb only carries the failure over to r.
        if (!r.absorb(fr)) return false;
        out.filter.category = static_cast<uint16_t>(category);
        out.filter.mask = static_cast<uint16_t>(mask);
        out.filter.group = static_cast<int16_t>(group);
    }
    return r.ok();
}

bool readFixtureDefinition(const Json& value, const std::string& path, FaultLog& log, FixtureDefinition& out) {
    ObjectReader r(value, path, log);
    out.path = path;
    std::string shape = "polygon";
    // An absent shape leaves "polygon" in place.
    r.string("shape", shape);
    if (!r.ok()) return false;
    if (shape == "polygon") {
        out.shape = FixtureShape::Polygon;
        const Json* vertices = nullptr;
        // Longer lists are read far enough to say how long they are.
        if (!r.array("vertices", vertices, true, 1u << 20)) return false;
        if (vertices->size() > static_cast<size_t>(b2_maxPolygonVertices)) {
            r.fail(r.pathOf("vertices"),
                   std::to_string(vertices->size()) + " vertices, at most " + std::to_string(b2_maxPolygonVertices));
            return false;
        }
        for (size_t i = 0; i < vertices->size(); ++i) {
            engine::Vec2 p;
            std::string why;
            if (!readVec2((*vertices)[i], p, why)) {
                r.fail(indexPath(r.pathOf("vertices"), i), why);
                return false;
            }
            // Points are appended, so out must arrive without vertices. After a fault the earlier
            // ones stay in it, and the caller has to discard it.
            out.vertices.push_back(p);
        }
        std::string problem = polygonProblemAtUnitScale(out.vertices);
        if (!problem.empty()) {
            r.fail(r.pathOf("vertices"), problem);
            return false;
        }
    } else if (shape == "circle") {
        out.shape = FixtureShape::Circle;
        r.vec2("center", out.center);
        r.number("radius", out.radius, true, 0.f, kMaxMagnitude);
        // The range of number() includes its lower end, so a radius of 0 passes there and is
        // refused here.
        if (r.ok() && out.radius <= 0.f) r.fail(r.pathOf("radius"), "radius must be above 0");
    } else {
        r.fail(r.pathOf("shape"), inQuotes(shape) + ", expected polygon or circle");
    }
    // After a fault in the shape this reads and logs nothing, as r has already failed.
    readFixtureMaterial(r, out);
    return r.ok();
}

bool readBodyDefinition(const Json& value, const std::string& path, FaultLog& log, BodyDefinition& out) {
    ObjectReader r(value, path, log);
    bool present = false, none = false;
    // With allowNone false, "none" is a fault like any other unknown type, so neither flag needs a
    // look afterwards.
    readBodyType(r, false, present, out.type, none);
    r.boolean("fixedRotation", out.fixedRotation);
    r.boolean("bullet", out.bullet);
    r.number("linearDamping", out.linearDamping, false, 0.f, 1.0e4f);
    r.number("angularDamping", out.angularDamping, false, 0.f, 1.0e4f);
    r.number("gravityScale", out.gravityScale, false, -1.0e3f, 1.0e3f);
    // Asked before the fixtures, so a body that is refused anyway logs no fixture faults.
    if (!r.ok()) return false;
    return readFixtures(r, out.fixtures);
}

bool readBodyOverrides(const Json& value, const std::string& path, FaultLog& log, BodyOverrides& out) {
    ObjectReader r(value, path, log);
    readBodyType(r, true, out.hasType, out.type, out.removeBody);
    // "none" counts as present but sets no type, so hasType is taken back to keep applyTo from
    // copying the default.
    if (r.ok() && out.removeBody) out.hasType = false;
    // has() comes first because boolean() returns true for an absent optional member as well. The
    // other flags follow the same pattern.
    out.hasFixedRotation = r.has("fixedRotation") && r.boolean("fixedRotation", out.fixedRotation);
    out.hasBullet = r.has("bullet") && r.boolean("bullet", out.bullet);
    out.hasLinearDamping = r.has("linearDamping") && r.number("linearDamping", out.linearDamping, false, 0.f, 1.0e4f);
    out.hasAngularDamping =
        r.has("angularDamping") && r.number("angularDamping", out.angularDamping, false, 0.f, 1.0e4f);
    out.hasGravityScale = r.has("gravityScale") && r.number("gravityScale", out.gravityScale, false, -1.0e3f, 1.0e3f);
    if (!r.ok()) return false;
    // An empty list counts as present, so "fixtures": [] strips the sheet body of all its
    // fixtures.
    out.hasFixtures = r.has("fixtures");
    return readFixtures(r, out.fixtures);
}

// Does not look at removeBody; dropping the body is up to the caller.
void BodyOverrides::applyTo(BodyDefinition& body) const {
    if (hasType) body.type = type;
    if (hasFixedRotation) body.fixedRotation = fixedRotation;
    if (hasBullet) body.bullet = bullet;
    if (hasLinearDamping) body.linearDamping = linearDamping;
    if (hasAngularDamping) body.angularDamping = angularDamping;
    if (hasGravityScale) body.gravityScale = gravityScale;
    if (hasFixtures) body.fixtures = fixtures;
}

}  // namespace levels
