/*
 * Turns body definitions into Box2D bodies in the given world. Both builders scale art-pixel
 * points to metres through the placement, test the scaled shape before Box2D gets it, and report a
 * refusal to the fault log. buildBody creates its body first and then skips just the refused
 * fixtures, while buildOutlineBody tests its outline before creating anything, so its null return
 * leaves no empty body in the world.
 */
#include "BodyBuilder.h"

#include <cmath>

#include "ShapeCheck.h"

namespace levels {
namespace {

b2FixtureDef fixtureDefFor(const FixtureDefinition& f) {
    b2FixtureDef fd;
    fd.density = f.density;
    fd.friction = f.friction;
    fd.restitution = f.restitution;
    fd.isSensor = f.sensor;
    fd.filter.categoryBits = f.filter.category;
    fd.filter.maskBits = f.filter.mask;
    fd.filter.groupIndex = f.filter.group;
    return fd;
}

b2Vec2 toMetres(const engine::Vec2& p, const BodyPlacement& at) {
    // Scales only; position and angle belong to the body, so the result is in body coordinates.
    // With factors of 1/64, (32, -64) becomes (0.5, -1).
    return {p.x * at.pixelToMetreX, p.y * at.pixelToMetreY};
}

}  // namespace

b2Body* buildBody(b2World& world, const BodyDefinition& definition, const BodyPlacement& at, FaultLog& log) {
    b2BodyDef bd;
    bd.type = definition.type;
    bd.position = at.position;
    bd.angle = at.angle;
    bd.fixedRotation = definition.fixedRotation;
    bd.bullet = definition.bullet;
    bd.linearDamping = definition.linearDamping;
    bd.angularDamping = definition.angularDamping;
    bd.gravityScale = definition.gravityScale;
    // The body exists from here on, so if all its fixtures are refused it is still returned, with
    // none.
    b2Body* body = world.CreateBody(&bd);
    for (const FixtureDefinition& f : definition.fixtures) {
        b2FixtureDef fd = fixtureDefFor(f);
        if (f.shape == FixtureShape::Polygon) {
            std::vector<b2Vec2> points;
            for (const engine::Vec2& v : f.vertices) points.push_back(toMetres(v, at));
            std::string problem = polygonProblem(points);
            if (!problem.empty()) {
                log.fault(f.path + ".vertices", problem + " at this sprite's scale");
                continue;
            }
            b2PolygonShape shape;
            shape.Set(points.data(), static_cast<int32>(points.size()));
            fd.shape = &shape;
            // Box2D clones the shape here, which is why a local one that dies at the end of this
            // pass will do.
            body->CreateFixture(&fd);
        } else {
            b2CircleShape shape;
            shape.m_p = toMetres(f.center, at);
            // A circle cannot be stretched, so its radius takes the mean of both factors without
            // their flips: radius 32 at 1/64 and -1/32 gives 32 * 0.5 * (1/64 + 1/32) = 0.75.
            shape.m_radius = f.radius * 0.5f * (std::fabs(at.pixelToMetreX) + std::fabs(at.pixelToMetreY));
            // Written as a negated comparison so that NaN is refused too.
            if (!(shape.m_radius > 0.f) || !std::isfinite(shape.m_radius)) {
                log.fault(f.path + ".radius", "no radius left at this sprite's scale");
                continue;
            }
            fd.shape = &shape;
            body->CreateFixture(&fd);
        }
    }
    return body;
}

b2Body* buildOutlineBody(b2World& world, const std::vector<engine::Vec2>& outline, const FixtureDefinition& material,
                         const BodyPlacement& at, FaultLog& log, const std::string& path) {
    std::vector<b2Vec2> points;
    points.reserve(outline.size());
    for (const engine::Vec2& v : outline) points.push_back(toMetres(v, at));
    std::vector<size_t> kept;
    size_t dropped = 0;
    std::string problem = chainLoopProblem(points, kept, dropped);
    if (!problem.empty()) {
        log.fault(path, problem + " at this sprite's scale");
        return nullptr;
    }
    std::vector<b2Vec2> loop;
    loop.reserve(kept.size());
    // kept holds indices into points; the loop uses just those, in the order the check gave them.
    for (size_t k : kept) loop.push_back(points[k]);
    b2BodyDef bd;
    bd.type = b2_staticBody;
    bd.position = at.position;
    bd.angle = at.angle;
    b2Body* body = world.CreateBody(&bd);
    b2ChainShape chain;
    // CreateLoop adds the edge from the last point back to the first itself.
    chain.CreateLoop(loop.data(), static_cast<int32>(loop.size()));
    b2FixtureDef fd = fixtureDefFor(material);
    fd.shape = &chain;
    body->CreateFixture(&fd);
    return body;
}

}  // namespace levels
