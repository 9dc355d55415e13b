/*
 * Reads a JSON level document into a LevelFile whose shapes are already in level coordinates, so
 * that checks and drawing need no knowledge of the sheet art. readLevelFile wraps readUnchecked
 * and turns exceptions into an error text. readUnchecked first obtains a map of sheet sprites,
 * from the sheet document or else from the built-in catalogue, because each sprite's size, body
 * and fixtures are looked up there. Terrain brings its own outline, while sheet art goes through
 * place. Fields that are absent or of the wrong type mostly fall back to defaults.
 */
#include "LevelFile.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

namespace levelgen {
namespace {

using Json = nlohmann::json;

// What a level needs to know about one piece of art, in art pixels. fixtures and filters are
// parallel lists: entry i of one belongs to entry i of the other, so they must grow and be cleared
// together.
struct SheetSprite {
    int width = 0, height = 0;
    BodyKind body = BodyKind::None;
    std::vector<FixtureShape> fixtures;
    std::vector<std::pair<int, int>> filters;  // category, mask per fixture
};

using SheetMap = std::map<std::string, SheetSprite>;  // "sheet/sprite"

// False only when the file cannot be opened. An empty file gives true and an empty string, which
// the JSON parser then rejects.
bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// A value of the wrong type counts as absent here and in the helpers below, so one odd field
// yields a default instead of an exception.
double numberOr(const Json& j, const char* key, double fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<double>() : fallback;
}

// Accepts only a list of exactly two numbers. Anything else gives the fallback as a whole, never
// half of a pair.
Vec vecOr(const Json& j, const char* key, Vec fallback) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        return fallback;
    return {(*it)[0].get<double>(), (*it)[1].get<double>()};
}

std::string stringOr(const Json& j, const char* key, const std::string& fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
}

bool boolOr(const Json& j, const char* key, bool fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

// Kinematic bodies are treated as dynamic. An unknown or empty word gives the fallback, which lets
// callers keep the kind they already have.
BodyKind bodyKind(const std::string& s, BodyKind fallback) {
    if (s == "static") return BodyKind::Static;
    if (s == "dynamic" || s == "kinematic") return BodyKind::Dynamic;
    if (s == "none") return BodyKind::None;
    return fallback;
}

// Appends one shape and one filter for each object in the list, which keeps the two lists in step.
// It does not clear them first; a caller that wants to replace fixtures must do that.
void readFixtures(const Json& list, std::vector<FixtureShape>& out, std::vector<std::pair<int, int>>& filters) {
    if (!list.is_array()) return;
    for (const Json& f : list) {
        if (!f.is_object()) continue;
        FixtureShape s;
        // Circles leave the vertex list empty, and readUnchecked later tells the two kinds of
        // shape apart by that.
        if (stringOr(f, "shape", "polygon") == "circle") {
            s.center = vecOr(f, "center", {});
            s.radius = numberOr(f, "radius", 0);
        } else if (f.contains("vertices") && f["vertices"].is_array()) {
            for (const Json& v : f["vertices"])
                if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number())
                    s.vertices.push_back({v[0].get<double>(), v[1].get<double>()});
        }
        s.sensor = boolOr(f, "sensor", false);
        s.density = numberOr(f, "density", 1);
        s.friction = numberOr(f, "friction", 0.2);
        s.restitution = numberOr(f, "restitution", 0);
        // Without a filter the fixture is in category 1 and its mask accepts all sixteen
        // categories.
        int category = 1, mask = 0xFFFF;
        if (f.contains("filter") && f["filter"].is_object()) {
            category = static_cast<int>(numberOr(f["filter"], "category", 1));
            mask = static_cast<int>(numberOr(f["filter"], "mask", 0xFFFF));
        }
        out.push_back(s);
        filters.push_back({category, mask});
    }
}

bool readSheetDocument(const std::string& path, SheetMap& out) {
    try {
        std::string text;
        if (!readFile(path, text)) return false;
        // With exceptions switched off, a syntax error comes back as a discarded value, which the
        // next test catches.
        Json doc = Json::parse(text, nullptr, false);
        if (doc.is_discarded() || !doc.is_object() || !doc.contains("sheets") || !doc["sheets"].is_array())
            return false;
        for (const Json& sheet : doc["sheets"]) {
            std::string sheetName = stringOr(sheet, "name", "");
            if (!sheet.contains("sprites") || !sheet["sprites"].is_array()) continue;
            for (const Json& sp : sheet["sprites"]) {
                SheetSprite s;
                if (sp.contains("rect") && sp["rect"].is_array() && sp["rect"].size() == 4) {
                    // get throws if the entry is not a number. The handler below then gives up the
                    // whole sheet document, not just this sprite.
                    s.width = sp["rect"][2].get<int>();
                    s.height = sp["rect"][3].get<int>();
                }
                if (sp.contains("body") && sp["body"].is_object()) {
                    s.body = bodyKind(stringOr(sp["body"], "type", "dynamic"), BodyKind::Dynamic);
                    if (sp["body"].contains("fixtures")) readFixtures(sp["body"]["fixtures"], s.fixtures, s.filters);
                }
                // A later sprite with the same sheet and name replaces the earlier one.
                out[sheetName + "/" + stringOr(sp, "name", "")] = s;
            }
        }
        return true;
    } catch (const std::exception&) {
        // Sheets read before the failure are dropped, so that the caller never works with half a
        // document.
        out.clear();
        return false;  // a broken sheet document is as good as none
    }
}

// Builds the same map from the built-in list of art. Each fixture gets the default filter, which
// also keeps filters as long as fixtures.
SheetMap catalogueSheet() {
    SheetMap m;
    for (const SheetSpriteInfo& info : sheetSprites()) {
        SheetSprite s;
        s.width = info.width;
        s.height = info.height;
        s.body = info.body;
        s.fixtures = info.fixtures;
        s.filters.assign(info.fixtures.size(), {1, 0xFFFF});
        m[std::string(info.sheet) + "/" + info.name] = s;
    }
    return m;
}

// Art pixels from the picture's centre to level coordinates.
Vec place(const Item& it, const Vec& px) {
    // Two art pixels make one design unit, hence the halving: a corner 32 pixels from the centre
    // at scale 1 lies 16 units away. Flip and scale come before the rotation, so they act along
    // the art's own axes. The document's angle is negated for rotated.
    Vec p{px.x * (it.flipX ? -1 : 1) * it.scale.x / 2, px.y * (it.flipY ? -1 : 1) * it.scale.y / 2};
    return it.position + rotated(p, -degToRad(it.rotation));
}

}  // namespace

// The first item with the name wins, and null means none has it. The pointer goes into items, so
// it is good only until that list changes.
const Item* LevelFile::find(const std::string& name) const {
    for (const Item& i : items)
        if (i.name == name) return &i;
    return nullptr;
}

const ParallaxItem* LevelFile::parallax(const std::string& name) const {
    for (const ParallaxItem& p : parallaxes)
        if (p.name == name) return &p;
    return nullptr;
}

namespace {

// Starts from an empty LevelFile, so nothing survives from an earlier read. False means the
// document as a whole is unusable; smaller faults in the sprite list are noted in out.problems and
// reading goes on.
bool readUnchecked(const std::string& path, const std::string& sheetPath, LevelFile& out, std::string& error) {
    out = LevelFile();
    out.file = path;
    size_t slash = path.find_last_of('/');
    out.baseName = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string text;
    if (!readFile(path, text)) {
        error = path + ": cannot be read";
        return false;
    }
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = out.baseName + ": not a JSON document";
        return false;
    }
    if (stringOr(doc, "format", "") != "rallox2-level" || numberOr(doc, "version", 0) != 1) {
        error = out.baseName + ": not a level document (format rallox2-level, version 1)";
        return false;
    }
    // A missing level block is replaced by an empty object, so the size and sheet file defaults
    // below still apply.
    Json level = doc.contains("level") && doc["level"].is_object() ? doc["level"] : Json::object();
    out.size = vecOr(level, "size", {480, 320});
    std::string sheetFile = stringOr(level, "sheetFile", kSheetFile);
    std::string sheetDoc = sheetPath;
    // An explicit sheet path wins. Otherwise the folder is kept with its slash and the sheet
    // file's name is added: "levels/a.plhs" looks in "levels/".
    if (sheetDoc.empty())
        sheetDoc = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + sheetFile;
    SheetMap sheets;
    out.sheetDocument = readSheetDocument(sheetDoc, sheets);
    // The flag set above lets callers tell which source the bodies came from.
    if (!out.sheetDocument) sheets = catalogueSheet();

    // A document without sprites reads as an empty list, but a value of another type is an error.
    const Json sprites = doc.value("sprites", Json::array());
    if (!sprites.is_array()) {
        error = out.baseName + ": 'sprites' is not a list";
        return false;
    }
    for (size_t i = 0; i < sprites.size(); ++i) {
        const Json& s = sprites[i];
        if (!s.is_object()) {
            out.problems.push_back("sprite " + std::to_string(i) + " is not an object");
            continue;
        }
        Item it;
        it.name = stringOr(s, "name", "");
        it.tag = static_cast<int>(numberOr(s, "tag", 0));
        it.z = static_cast<int>(numberOr(s, "z", 0));
        it.layer = stringOr(s, "layer", "");
        it.isTemplate = boolOr(s, "template", false);
        it.visible = boolOr(s, "visible", true);
        it.flipX = boolOr(s, "flipX", false);
        it.flipY = boolOr(s, "flipY", false);
        it.position = vecOr(s, "position", {});
        it.rotation = numberOr(s, "rotation", 0);
        // Scale may be one number for both axes or a pair.
        if (s.contains("scale") && s["scale"].is_number())
            it.scale = {s["scale"].get<double>(), s["scale"].get<double>()};
        else
            it.scale = vecOr(s, "scale", {1, 1});
        if (it.name.empty()) out.problems.push_back("sprite " + std::to_string(i) + " has no name");
        if (s.contains("terrain") && s["terrain"].is_object()) {
            const Json& t = s["terrain"];
            it.terrain = true;
            it.body = BodyKind::Static;
            it.fill = stringOr(t, "fill", "");
            Solid solid;
            // Terrain points are offsets from the item's position in design units, so unlike art
            // pixels they are not halved. With position (100, 50) and scale 1, the point (20, -10)
            // becomes (120, 40).
            if (t.contains("points") && t["points"].is_array())
                for (const Json& p : t["points"])
                    if (p.is_array() && p.size() == 2 && p[0].is_number() && p[1].is_number())
                        solid.polygon.push_back(it.position +
                                                Vec{p[0].get<double>() * it.scale.x * (it.flipX ? -1 : 1),
                                                    p[1].get<double>() * it.scale.y * (it.flipY ? -1 : 1)});
            solid.sensor = boolOr(t, "sensor", false);
            solid.friction = numberOr(t, "friction", 0.8);
            if (t.contains("filter") && t["filter"].is_object()) {
                solid.category = static_cast<int>(numberOr(t["filter"], "category", 1));
                solid.mask = static_cast<int>(numberOr(t["filter"], "mask", 0xFFFF));
            }
            // Terrain has no art here, so its outline doubles as the picture. It has exactly one
            // solid, even if no point could be read.
            it.picture = solid.polygon;
            it.solids.push_back(solid);
        } else {
            it.sheet = stringOr(s, "sheet", "");
            it.sprite = stringOr(s, "sprite", "");
            auto found = sheets.find(it.sheet + "/" + it.sprite);
            SheetSprite art;
            if (found == sheets.end()) {
                it.known = false;
                art.width = art.height = 32;
            } else {
                art = found->second;
            }
            // Copies, since the level may replace them for this item while other items still use
            // the sheet's own.
            std::vector<FixtureShape> fixtures = art.fixtures;
            std::vector<std::pair<int, int>> filters = art.filters;
            it.body = art.body;
            if (s.contains("body") && s["body"].is_object()) {
                const Json& b = s["body"];
                // The level's own body type goes first. Without a recognised type the art's kind
                // stays, or dynamic if the art has none.
                it.body = bodyKind(stringOr(b, "type", ""), it.body == BodyKind::None ? BodyKind::Dynamic : it.body);
                if (b.contains("fixtures")) {
                    // Fixtures in the level replace the art's entirely; the two sets are not
                    // merged.
                    fixtures.clear();
                    filters.clear();
                    readFixtures(b["fixtures"], fixtures, filters);
                    if (!b.contains("type") && art.body == BodyKind::None) it.body = BodyKind::Dynamic;
                }
            }
            const double hw = art.width / 2.0, hh = art.height / 2.0;
            for (Vec c : {Vec{-hw, -hh}, Vec{hw, -hh}, Vec{hw, hh}, Vec{-hw, hh}}) it.picture.push_back(place(it, c));
            // An item without a body gets no solids, even if fixtures are listed.
            if (it.body != BodyKind::None) {
                for (size_t f = 0; f < fixtures.size(); ++f) {
                    Solid solid;
                    solid.sensor = fixtures[f].sensor;
                    solid.density = fixtures[f].density;
                    solid.friction = fixtures[f].friction;
                    solid.restitution = fixtures[f].restitution;
                    solid.category = filters[f].first;
                    solid.mask = filters[f].second;
                    if (fixtures[f].vertices.empty()) {
                        solid.centre = place(it, fixtures[f].center);
                        // The two scales are averaged and the pixels halved, which together divide
                        // by 4: radius 16 at scale 1 gives 16 * 2 / 4 = 8 units. A circle stays a
                        // circle even when the scales differ.
                        solid.radius = fixtures[f].radius * (it.scale.x + it.scale.y) / 4;
                        // The circle also gets an outline of 16 points, 22.5 degrees apart, so
                        // that drawLevel can paint it like any other polygon.
                        for (int k = 0; k < 16; ++k)
                            solid.polygon.push_back(solid.centre + rotated({solid.radius, 0}, 2 * kPi * k / 16));
                    } else {
                        for (const Vec& v : fixtures[f].vertices) solid.polygon.push_back(place(it, v));
                    }
                    it.solids.push_back(solid);
                }
            }
        }
        out.items.push_back(it);
    }
    const Json joints = doc.value("joints", Json::array());
    // Unlike sprites, a joint list of the wrong type is passed over without an error.
    if (joints.is_array())
        for (const Json& j : joints) {
            if (!j.is_object()) continue;
            // The values fill JointItem by position, so their order must follow its fields.
            out.joints.push_back({stringOr(j, "name", ""), stringOr(j, "type", ""), stringOr(j, "spriteA", ""),
                                  stringOr(j, "spriteB", ""), static_cast<int>(numberOr(j, "tag", 0))});
        }
    const Json parallaxes = doc.value("parallaxes", Json::array());
    if (parallaxes.is_array())
        for (const Json& p : parallaxes) {
            if (!p.is_object()) continue;
            ParallaxItem item{stringOr(p, "name", ""), {}};
            if (p.contains("sprites") && p["sprites"].is_array())
                for (const Json& e : p["sprites"])
                    if (e.is_object()) item.sprites.push_back(stringOr(e, "sprite", ""));
            out.parallaxes.push_back(item);
        }
    return true;
}

}  // namespace

// The entry point for callers. On false, out may be partly filled and only error is meaningful.
bool readLevelFile(const std::string& path, const std::string& sheetPath, LevelFile& out, std::string& error) {
    try {
        return readUnchecked(path, sheetPath, out, error);
    } catch (const std::exception& e) {
        error = path + ": unreadable: " + e.what();
        return false;
    }
}

}  // namespace levelgen
