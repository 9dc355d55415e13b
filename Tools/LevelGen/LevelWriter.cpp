// Writes the level document. Numbers are rounded to hundredths of a design unit and written as
// whole numbers when they are, so the text is short and the same on every build.
#include <cmath>
#include <nlohmann/json.hpp>

#include "LevelModel.h"

namespace levelgen {
namespace {

using Json = nlohmann::ordered_json;

// Halves round away from zero after scaling: 12.346 becomes 1234.6, then 1235, then 12.35, while
// 3.001 becomes the integer 3 and prints without a decimal point.
Json num(double v) {
    double r = std::round(v * 100.0) / 100.0;
    if (r == 0) r = 0;  // no "-0"
    // An infinity also equals its own floor, so the 1e15 bound is what keeps it, and values too
    // large for long long, out of the cast.
    if (r == std::floor(r) && std::fabs(r) < 1e15) return Json(static_cast<long long>(r));
    return Json(r);
}

Json pair(const Vec& v) {
    return Json::array({num(v.x), num(v.y)});
}

// An empty vertex list selects a circle; with vertices present, center and radius are not written.
Json fixture(const FixtureDef& f) {
    Json j;
    if (f.shape.vertices.empty()) {
        j["shape"] = "circle";
        j["center"] = pair(f.shape.center);
        j["radius"] = num(f.shape.radius);
    } else {
        Json v = Json::array();
        for (const Vec& p : f.shape.vertices) v.push_back(pair(p));
        j["vertices"] = v;
    }
    j["density"] = num(f.shape.density);
    j["friction"] = num(f.shape.friction);
    if (f.shape.restitution != 0) j["restitution"] = num(f.shape.restitution);
    if (f.shape.sensor) j["sensor"] = true;
    // -1 is left out, but 0 is a real value: category 0 with mask -1 gives a filter holding only
    // category.
    if (f.category >= 0 || f.mask >= 0) {
        Json filter;
        if (f.category >= 0) filter["category"] = f.category;
        if (f.mask >= 0) filter["mask"] = f.mask;
        j["filter"] = filter;
    }
    return j;
}

// Outside the terrain block, optional fields are written only when they differ from the SpriteDef
// defaults, so a reader has to assume the same ones, such as opacity 255 and scale 1. Changing a
// default there changes what an absent key means.
Json sprite(const SpriteDef& s) {
    Json j;
    j["name"] = s.name;
    if (s.tag != 0) j["tag"] = s.tag;
    if (!s.terrain) {
        j["sheet"] = s.sheet;
        j["sprite"] = s.sprite;
    }
    j["position"] = pair(s.position);
    if (s.rotation != 0) j["rotation"] = num(s.rotation);
    if (s.scale.x != 1 || s.scale.y != 1) {
        // Equal factors shrink to one number: (2, 2) is written as 2, (2, 1) as [2,1].
        if (s.scale.x == s.scale.y)
            j["scale"] = num(s.scale.x);
        else
            j["scale"] = pair(s.scale);
    }
    if (s.z != 0) j["z"] = s.z;
    if (!s.layer.empty()) j["layer"] = s.layer;
    if (s.flipX) j["flipX"] = true;
    if (!s.visible) j["visible"] = false;
    if (s.opacity != 255) j["opacity"] = s.opacity;
    if (s.tinted) j["color"] = Json::array({s.color[0], s.color[1], s.color[2]});
    if (s.isTemplate) j["template"] = true;
    if (!s.bodyType.empty() || !s.fixtures.empty()) {
        Json body;
        if (!s.bodyType.empty()) body["type"] = s.bodyType;
        if (!s.fixtures.empty()) {
            Json list = Json::array();
            for (const FixtureDef& f : s.fixtures) list.push_back(fixture(f));
            body["fixtures"] = list;
        }
        j["body"] = body;
    }
    if (s.terrain) {
        Json t;
        Json pts = Json::array();
        for (const Vec& p : s.points) pts.push_back(pair(p));
        t["points"] = pts;
        t["fill"] = s.fill;
        if (!s.edge.empty()) t["edge"] = s.edge;
        if (s.edgeHeight > 0) t["edgeHeight"] = num(s.edgeHeight);
        t["friction"] = num(s.friction);
        if (s.category >= 0 || s.mask >= 0) {
            Json filter;
            if (s.category >= 0) filter["category"] = s.category;
            if (s.mask >= 0) filter["mask"] = s.mask;
            t["filter"] = filter;
        }
        j["terrain"] = t;
    }
    return j;
}

}  // namespace

// Builds the document as a JSON tree, then lays out the top level by hand and leaves the inner
// values to dump(). ordered_json keeps keys in insertion order, so the order of these statements
// is the order in the file, and moving one changes the bytes.
std::string writeLevelDocument(const LevelModel& level) {
    Json doc;
    doc["format"] = "rallox2-level";
    doc["version"] = 1;
    // When each element of a braced list is a two-item list starting with a string, the library
    // builds an object, not an array.
    doc["level"] = Json{{"size", pair(level.size)}, {"sheetFile", kSheetFile}};
    Json sprites = Json::array();
    for (const SpriteDef& s : level.sprites) sprites.push_back(sprite(s));
    doc["sprites"] = sprites;
    Json joints = Json::array();
    for (const JointDef& jd : level.joints) {
        Json j;
        j["name"] = jd.name;
        if (jd.tag != 0) j["tag"] = jd.tag;
        j["type"] = "distance";
        j["spriteA"] = jd.spriteA;
        j["spriteB"] = jd.spriteB;
        j["anchorA"] = pair(jd.anchorA);
        j["anchorB"] = pair(jd.anchorB);
        // A length of 0 or less is left out, while both limits are written even when they are 0.
        if (jd.length > 0) j["length"] = num(jd.length);
        j["minLength"] = num(jd.minLength);
        j["maxLength"] = num(jd.maxLength);
        if (jd.frequency > 0) {
            j["frequency"] = num(jd.frequency);
            j["dampingRatio"] = num(jd.dampingRatio);
        }
        joints.push_back(j);
    }
    doc["joints"] = joints;
    Json parallaxes = Json::array();
    for (const ParallaxDef& p : level.parallaxes) {
        Json list = Json::array();
        for (const auto& e : p.sprites) list.push_back(Json{{"sprite", e.first}, {"ratio", pair(e.second)}});
        parallaxes.push_back(Json{{"name", p.name}, {"sprites", list}});
    }
    doc["parallaxes"] = parallaxes;
    // One sprite per line keeps the files readable and their diffs small.
    std::string out = "{\n";
    size_t i = 0;
    for (auto it = doc.begin(); it != doc.end(); ++it, ++i) {
        out += "  \"" + it.key() + "\": ";
        // An empty array takes the other branch and comes out as [] on its key's line.
        if (it->is_array() && !it->empty()) {
            out += "[\n";
            for (size_t k = 0; k < it->size(); ++k) {
                // dump() without an indent keeps the element on one line; it throws if a string is
                // not valid UTF-8.
                out += "    " + (*it)[k].dump();
                out += k + 1 < it->size() ? ",\n" : "\n";
            }
            out += "  ]";
        } else {
            out += it->dump();
        }
        out += i + 1 < doc.size() ? ",\n" : "\n";
    }
    out += "}\n";
    return out;
}

}  // namespace levelgen
