// Any bytes through both document readers, and what they accept on into Box2D the way the loader
// hands it over: bodies, chain outlines, a step of the world, and the terrain's triangulation.
#include <box2d/box2d.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "BodyBuilder.h"
#include "LevelDocument.h"
#include "Log.h"
#include "SheetDocument.h"
#include "Triangulation.h"
#include "Units.h"

namespace {

// Enough to reach every check without letting one input run for seconds.
constexpr size_t kMaxBodies = 128;
// Limits only the triangulation; a longer outline still becomes a body.
constexpr size_t kMaxTriangulatedPoints = 512;

// The body limit counts across all sheets of the document, not per sheet.
void buildSheetBodies(const levels::SheetDocument& doc, b2World& world, levels::FaultLog& log) {
    size_t made = 0;
    for (const levels::Sheet& sheet : doc.sheets()) {
        for (const levels::SheetSprite& s : sheet.sprites) {
            if (!s.hasBody || made >= kMaxBodies) continue;
            levels::BodyPlacement at;
            // Puts the bodies one metre apart in a row, in the order they are made.
            at.position.Set(static_cast<float>(made), 0.f);
            levels::buildBody(world, s.body, at, log);
            ++made;
        }
    }
}

// Every sprite counts towards the limit here, including one that ends up without a body.
void buildLevelBodies(const levels::LevelDocument& doc, b2World& world, levels::FaultLog& log) {
    size_t made = 0;
    for (const levels::LevelSprite& s : doc.sprites()) {
        if (made >= kMaxBodies) break;
        levels::BodyPlacement at;
        at.position.Set(s.position.x / levels::kDesignUnitsPerMetre, s.position.y / levels::kDesignUnitsPerMetre);
        at.angle = levels::rotationToAngle(s.rotation);
        // A flip becomes a negative factor, so the shape is mirrored about the sprite's own
        // origin. A single flip also reverses the order in which its vertices run round.
        at.pixelToMetreX = (s.flipX ? -1.f : 1.f) * s.scale.x / levels::kArtPixelsPerMetre;
        at.pixelToMetreY = (s.flipY ? -1.f : 1.f) * s.scale.y / levels::kArtPixelsPerMetre;
        if (s.isTerrain) {
            std::vector<engine::Vec2> outline;
            // Terrain points are in design units, while the factors in the placement turn art
            // pixels into metres, so the points are converted to art pixels first.
            for (const engine::Vec2& p : s.terrain.points)
                outline.emplace_back(p.x * levels::kArtPixelsPerDesignUnit, p.y * levels::kArtPixelsPerDesignUnit);
            levels::buildOutlineBody(world, outline, s.terrain.material, at, log, s.path);
            if (outline.size() <= kMaxTriangulatedPoints) {
                std::vector<uint16_t> indices;
                // Whatever comes back, every index must name a point of the outline.
                levels::triangulatePolygon(outline, indices);
                for (uint16_t i : indices)
                    if (i >= outline.size()) __builtin_trap();
            }
        } else if (s.hasBodyOverrides && s.body.hasFixtures) {
            // The sprite's overrides are applied to a default definition, as no sheet is at hand
            // to supply the original body.
            levels::BodyDefinition body;
            s.body.applyTo(body);
            levels::buildBody(world, body, at, log);
        }
        ++made;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::setLogSink([](engine::LogPriority, const std::string&) {});
        return true;
    }();
    (void)quiet;

    // Both readers' bodies report into this one log, which starts anew with each input.
    levels::FaultLog log("fuzz");
    {
        // The same bytes go to both readers, and each scope frees its document and world before
        // the next begins.
        levels::LevelDocument level;
        if (level.read(data, size, "fuzz.plhs")) {
            b2World world(b2Vec2(0.f, -10.f));
            buildLevelBodies(level, world, log);
            // Stepping makes Box2D run collision and solving on the new shapes, with 7 velocity
            // and 2 position iterations.
            world.Step(1.f / 60.f, 7, 2);
        }
    }
    {
        levels::SheetDocument sheet;
        if (sheet.read(data, size, "fuzz.pshs")) {
            b2World world(b2Vec2(0.f, -10.f));
            buildSheetBodies(sheet, world, log);
            world.Step(1.f / 60.f, 7, 2);
        }
    }
    return 0;
}
