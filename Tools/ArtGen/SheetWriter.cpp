/*
 * Builds the JSON text of the sheet document from descriptions in memory. The main function walks
 * the sheets, then each sheet's sprites with their bodies and fixtures, then its animations, while
 * small helpers turn single values into JSON. The ordered JSON type keeps keys as inserted, so the
 * order of the assignments is the order in the text.
 */
#include "SheetWriter.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace art {
namespace {

using Json = nlohmann::ordered_json;

// Hundredths of a pixel are plenty, and short numbers keep the document small and stable.
double rounded(double v) {
    // For example, 1.2345 becomes 123.45, then 123, and ends as 1.23.
    double r = std::round(v * 100.0) / 100.0;
    return r == 0.0 ? 0.0 : r;  // no "-0.0"
}

// Floats as the short decimals they were written as (0.15, not 0.15000000596).
double clean(float v) {
    double r = std::round(static_cast<double>(v) * 1e6) / 1e6;
    return r == 0.0 ? 0.0 : r;
}

Json pointJson(double x, double y) { return Json::array({rounded(x), rounded(y)}); }

// A type of None would come out as "dynamic" here; the caller filters it out first.
const char* bodyTypeText(Body::Type type) {
    switch (type) {
        case Body::Type::Static: return "static";
        case Body::Type::Kinematic: return "kinematic";
        default: return "dynamic";
    }
}

Json fixtureJson(const Fixture& f) {
    Json j;
    if (f.kind == Fixture::Kind::Circle) {
        j["shape"] = "circle";
        j["center"] = pointJson(f.centerX, f.centerY);
        j["radius"] = rounded(f.radius);
    } else {
        j["shape"] = "polygon";
        Json vertices = Json::array();
        for (const auto& v : f.vertices) vertices.push_back(pointJson(v.first, v.second));
        j["vertices"] = vertices;
    }
    j["density"] = clean(f.density);
    j["friction"] = clean(f.friction);
    j["restitution"] = clean(f.restitution);
    // Written only when set, so other fixtures have no such key.
    if (f.sensor) j["sensor"] = true;
    j["filter"] = Json{{"category", f.category}, {"mask", f.mask}, {"group", f.group}};
    return j;
}

}  // namespace

std::string sheetDocumentText(const std::vector<WrittenSheet>& sheets) {
    Json root;
    root["format"] = "rallox2-sheets";
    root["version"] = 1;
    Json list = Json::array();
    for (const WrittenSheet& sheet : sheets) {
        Json s;
        s["name"] = sheet.name;
        s["file"] = sheet.file;
        s["size"] = Json::array({sheet.width, sheet.height});
        Json sprites = Json::array();
        for (const WrittenSprite& sprite : sheet.sprites) {
            Json j;
            j["name"] = sprite.name;
            j["rect"] = Json::array({sprite.x, sprite.y, sprite.width, sprite.height});
            // A missing body and one of type None both leave the key out. The pointer test must
            // stay first.
            if (sprite.body && sprite.body->type != Body::Type::None) {
                Json body;
                body["type"] = bodyTypeText(sprite.body->type);
                Json fixtures = Json::array();
                for (const Fixture& f : sprite.body->fixtures) fixtures.push_back(fixtureJson(f));
                body["fixtures"] = fixtures;
                j["body"] = body;
            }
            sprites.push_back(j);
        }
        s["sprites"] = sprites;
        Json animations = Json::array();
        for (const Animation* a : sheet.animations) {
            Json frames = Json::array();
            for (const std::string& f : a->frames) frames.push_back(f);
            // The pointer is used unchecked, so the list must hold no null entries.
            animations.push_back(Json{{"name", a->name}, {"frames", frames}, {"delay", clean(a->delay)}, {"loop", a->loop}});
        }
        s["animations"] = animations;
        list.push_back(s);
    }
    root["sheets"] = list;
    // Indents by one space per level and ends with a line break.
    return root.dump(1) + "\n";
}

}  // namespace art
