/*
 * Turns the bytes of a level document into checked lists of paths, sprites, joints and parallax
 * layers, plus the level's settings. LevelDocument::read parses the bytes and checks the header,
 * then runs readList over one array after another. readList hands an element to a reader function
 * that fills one item through its own ObjectReader, and a false result leaves that item out while
 * the list goes on. Names of items left out are collected on the way, so that a later item
 * referring to one of them goes quietly instead of logging a second line for the same cause.
 */
#include "LevelDocument.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "ShapeCheck.h"
#include "Units.h"

namespace levels {
namespace {

// These bounds hold for both ways of writing a scale. The lower one is above zero, so a scale can
// neither mirror a sprite nor flatten it to nothing. The fault text in readScale spells the same
// range out as 0.001 to 1000 and has to follow a change here.
constexpr float kMinScale = 1.0e-3f;
constexpr float kMaxScale = 1.0e3f;

// Stops at the first bad point, with the points before it already in 'out'. The callers ignore the
// result and ask r.ok() later, which works because a fault here fails their reader too.
bool readPointList(ObjectReader& r, const char* key, size_t maxCount, std::vector<engine::Vec2>& out) {
    const Json* list = nullptr;
    if (!r.array(key, list, true, maxCount)) return false;
    for (size_t i = 0; i < list->size(); ++i) {
        engine::Vec2 p;
        std::string why;
        if (!readVec2((*list)[i], p, why)) {
            r.fail(indexPath(r.pathOf(key), i), why);
            return false;
        }
        out.push_back(p);
    }
    return true;
}

// Accepts a single number for both axes or a pair: 2 gives {2, 2}, and [2, 0.5] is taken as it is.
// Without the member 'out' keeps the value it came with.
bool readScale(ObjectReader& r, engine::Vec2& out) {
    const Json* v = r.member("scale");
    // A missing scale counts as success, but a reader that failed earlier must still answer false.
    if (!v || !r.ok()) return r.ok();
    if (v->is_number()) {
        float s = 1.f;
        if (!r.number("scale", s, false, kMinScale, kMaxScale)) return false;
        out = {s, s};
        return true;
    }
    // The limit handed over caps the size of the numbers and sets no smallest scale, hence the
    // test that follows: [0.5, -1] is refused there for its y.
    if (!r.vec2("scale", out, false, kMaxScale)) return false;
    if (out.x < kMinScale || out.y < kMinScale) {
        r.fail(r.pathOf("scale"), "scales must be from 0.001 to 1000; use flipX and flipY to mirror");
        return false;
    }
    return true;
}

// Fills 'out' after the three parts have passed, so a faulty colour leaves the old one whole.
bool readColor(ObjectReader& r, engine::Color3B& out) {
    const Json* v = r.member("color");
    if (!v || !r.ok()) return r.ok();
    bool good = v->is_array() && v->size() == 3;
    int c[3] = {0, 0, 0};
    // Testing 'good' first keeps the index away from a value that is no array of three, where
    // operator[] could throw or read past the end.
    for (size_t i = 0; good && i < 3; ++i) {
        const Json& e = (*v)[i];
        // The parser stores whole numbers without a sign as unsigned, so -1 and 12.0 fail the type
        // test and 256 fails the range test.
        good = e.is_number_unsigned() && e.get<unsigned long long>() <= 255;
        if (good) c[i] = static_cast<int>(e.get<unsigned long long>());
    }
    if (!good) {
        r.fail(r.pathOf("color"), "expected [red, green, blue], each 0 to 255");
        return false;
    }
    out = engine::Color3B(static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]), static_cast<uint8_t>(c[2]));
    return true;
}

// The outline is checked as Box2D will get it: in metres, at the sprite's scale.
bool readTerrain(const Json& value, const std::string& path, engine::Vec2 scale, FaultLog& log,
                 TerrainDefinition& out) {
    ObjectReader r(value, path, log);
    // The results of these reads are ignored on purpose: the first fault stays in the reader, and
    // the r.ok() below asks for them together.
    readPointList(r, "points", kMaxTerrainPoints, out.points);
    r.assetName("fill", out.fillTexture, true);
    r.assetName("edge", out.edgeTexture);
    r.number("edgeHeight", out.edgeHeight, false, 0.f, kMaxMagnitude);
    // The default goes in before the material is read. Set afterwards, it would wipe out a
    // friction that came from the document.
    out.material.friction = 0.8f;
    readFixtureMaterial(r, out.material);
    if (!r.ok()) return false;
    if (out.points.size() < 3) {
        r.fail(r.pathOf("points"), std::to_string(out.points.size()) + " points, at least 3");
        return false;
    }
    // Scale matters to the check, because points 10 units apart are 0.1 apart at scale 0.01 and
    // may then count as too close. Flips are left out, since mirroring changes no distance.
    std::vector<b2Vec2> metres;
    metres.reserve(out.points.size());
    for (const engine::Vec2& p : out.points)
        metres.emplace_back(p.x * scale.x / kDesignUnitsPerMetre, p.y * scale.y / kDesignUnitsPerMetre);
    std::vector<size_t> kept;
    size_t dropped = 0;
    std::string problem = chainLoopProblem(metres, kept, dropped);
    if (!problem.empty()) {
        r.fail(r.pathOf("points"), problem);
        return false;
    }
    // This goes straight to the log and not through r.fail, which would cost the whole sprite.
    // Without dropped points the outline stays exactly as it was read.
    if (dropped > 0) {
        // Still a usable outline: say so once and go on without the doubled points.
        log.fault(r.pathOf("points"), std::to_string(dropped) + " points too close to their neighbour, left out");
        // The indices are sorted so that the cleaned outline follows the document's order,
        // whatever order the check lists them in: 4, 2, 0 gives points 0, 2 and 4.
        std::vector<size_t> inOrder(kept);
        std::sort(inOrder.begin(), inOrder.end());
        std::vector<engine::Vec2> cleaned;
        for (size_t k : inOrder) cleaned.push_back(out.points[k]);
        out.points = std::move(cleaned);
    }
    return true;
}

// Fills one sprite in stages, with an r.ok() between them, because what was read so far decides
// what is read next. It needs the settings and the finished path list, so both have to be read
// before the first sprite.
bool readSprite(const Json& value, const std::string& path, const LevelSettings& settings,
                const std::vector<LevelPath>& paths, const std::set<std::string>& skippedPaths, FaultLog& log,
                LevelSprite& out) {
    ObjectReader r(value, path, log);
    out.path = path;
    // The name comes first, because readList takes it from the half-filled item to remember which
    // sprite was left out.
    r.name("name", out.name, true);
    r.integer("tag", out.tag, false, -1000000, 1000000);
    r.boolean("template", out.isTemplate);
    const Json* terrain = nullptr;
    r.object("terrain", terrain);
    // Whether there is a terrain member decides which of the others are required, so a faulty one
    // has to end the sprite here.
    if (!r.ok()) return false;
    if (terrain) {
        out.isTerrain = true;
        if (r.has("sheet") || r.has("sprite")) {
            r.fail(path, "a sprite is either terrain or from a sheet, not both");
            return false;
        }
    } else {
        // The level's default goes in first and a sheetFile of the sprite's own replaces it. If
        // both are absent the string is still empty, which is reported below.
        out.sheetFile = settings.sheetFile;
        r.assetName("sheetFile", out.sheetFile);
        r.name("sheet", out.sheet, true);
        r.name("sprite", out.sprite, true);
        if (r.ok() && out.sheetFile.empty())
            r.fail(r.pathOf("sheetFile"), "missing, and the level names no sheet file");
    }
    r.vec2("position", out.position, true);
    r.number("rotation", out.rotation, false, -1.0e5f, 1.0e5f);
    readScale(r, out.scale);
    r.integer("z", out.z, false, -100000, 100000);
    r.string("layer", out.layer);
    r.boolean("flipX", out.flipX);
    r.boolean("flipY", out.flipY);
    r.boolean("visible", out.visible);
    r.integer("opacity", out.opacity, false, 0, 255);
    readColor(r, out.color);
    const Json* body = nullptr;
    r.object("body", body);
    const Json* pathRef = nullptr;
    r.object("path", pathRef);
    if (!r.ok()) return false;
    // The outline is checked at the sprite's scale, so this has to come after readScale and after
    // the r.ok() that vouches for it.
    if (terrain && !readTerrain(*terrain, r.pathOf("terrain"), out.scale, log, out.terrain)) return false;
    if (body) {
        if (out.isTerrain) {
            r.fail(r.pathOf("body"), "terrain has its own static body; set friction and filter on the terrain");
            return false;
        }
        if (!readBodyOverrides(*body, r.pathOf("body"), log, out.body)) return false;
        out.hasBodyOverrides = true;
    }
    if (pathRef) {
        ObjectReader pr(*pathRef, r.pathOf("path"), log);
        pr.name("name", out.pathName, true);
        pr.boolean("start", out.startPath);
        // The nested reader has logged its own fault by now; absorbing it fails the sprite without
        // a second line.
        if (!r.absorb(pr)) return false;
        // 'paths' holds the accepted paths alone. A name that is not there either belongs to a
        // path already reported, which costs the sprite its movement, or is a plain mistake, which
        // costs the sprite.
        bool known =
            std::any_of(paths.begin(), paths.end(), [&](const LevelPath& p) { return p.name == out.pathName; });
        if (!known && skippedPaths.count(out.pathName)) {
            out.pathName.clear();  // the path's fault was reported; the sprite just stands still
        } else if (!known) {
            r.fail(pr.pathOf("name"), "no path named " + inQuotes(out.pathName));
            return false;
        }
    }
    return true;
}

// The spelling has to match exactly, capitals included; an unknown type fails the reader and
// leaves 'out' alone. A new joint type needs a row here, a case in jointTypeName and one in
// LevelLoader::makeJoint.
bool readJointType(ObjectReader& r, JointType& out) {
    std::string s;
    if (!r.string("type", s, true)) return false;
    static const struct {
        const char* name;
        JointType type;
    } kTypes[] = {{"weld", JointType::Weld},
                  {"revolute", JointType::Revolute},
                  {"prismatic", JointType::Prismatic},
                  {"wheel", JointType::Wheel},
                  {"distance", JointType::Distance}};
    for (const auto& t : kTypes) {
        if (s == t.name) {
            out = t.type;
            return true;
        }
    }
    r.fail(r.pathOf("type"), inQuotes(s) + ", expected weld, revolute, prismatic, wheel or distance");
    return false;
}

// Reads the members first, then checks how they fit together, and looks the two sprites up last.
// The sprite list must be complete by then, or good joints would be refused.
bool readJoint(const Json& value, const std::string& path, const std::vector<LevelSprite>& sprites,
               const std::set<std::string>& skipped, FaultLog& log, LevelJoint& out) {
    ObjectReader r(value, path, log);
    out.path = path;
    r.name("name", out.name, true);
    r.integer("tag", out.tag, false, -1000000, 1000000);
    readJointType(r, out.type);
    r.name("spriteA", out.spriteA, true);
    r.name("spriteB", out.spriteB, true);
    r.vec2("anchorA", out.anchorA);
    r.vec2("anchorB", out.anchorB);
    r.vec2("axis", out.axis);
    r.boolean("collideConnected", out.collideConnected);
    r.boolean("enableLimit", out.enableLimit);
    r.number("lower", out.lower);
    r.number("upper", out.upper);
    r.boolean("enableMotor", out.enableMotor);
    r.number("motorSpeed", out.motorSpeed);
    r.number("maxMotorTorque", out.maxMotorTorque, false, 0.f, kMaxMagnitude);
    r.number("maxMotorForce", out.maxMotorForce, false, 0.f, kMaxMagnitude);
    r.number("frequency", out.frequency, false, 0.f, 1000.f);
    r.number("dampingRatio", out.dampingRatio, false, 0.f, 1000.f);
    // Negative lengths are refused in the document, which leaves the default of -1 free to mean
    // that none was given. The two limits below work the same way.
    r.number("length", out.length, false, 0.f, kMaxMagnitude);
    r.number("minLength", out.minLength, false, 0.f, kMaxMagnitude);
    r.number("maxLength", out.maxLength, false, 0.f, kMaxMagnitude);
    if (!r.ok()) return false;
    // A limit left out counts as 0, so a lower limit of 10 without an upper one is refused, while
    // -10 alone passes as -10 to 0.
    if (out.enableLimit && out.lower > out.upper) {
        r.fail(r.pathOf("lower"), "lower limit above the upper one");
        return false;
    }
    // The loader normalises the axis, and one of no length has no direction to keep. Leaving the
    // member out is fine, since the default points up.
    if ((out.type == JointType::Prismatic || out.type == JointType::Wheel) && out.axis.length() < 1.0e-6f) {
        r.fail(r.pathOf("axis"), "axis of no length");
        return false;
    }
    if (out.maxLength >= 0.f && out.minLength >= 0.f && out.maxLength < out.minLength) {
        r.fail(r.pathOf("maxLength"), "maximum length below the minimum");
        return false;
    }
    auto placed = [&](const char* key, const std::string& name) {
        auto it = std::find_if(sprites.begin(), sprites.end(), [&](const LevelSprite& s) { return s.name == name; });
        // A template is not placed with the level, so a joint cannot hold on to it, even though
        // its name is known.
        if (it != sprites.end() && !it->isTemplate) return true;
        if (skipped.count(name))
            r.skipQuietly();  // the sprite's own fault was reported
        else
            r.fail(r.pathOf(key), "no placed sprite named " + inQuotes(name));
        return false;
    };
    if (!placed("spriteA", out.spriteA) || !placed("spriteB", out.spriteB)) return false;
    // Sprite names are unique within the list, so equal names mean the same sprite and therefore
    // the same body.
    if (out.spriteA == out.spriteB) {
        r.fail(r.pathOf("spriteB"), "a joint needs two different sprites");
        return false;
    }
    return true;
}

// A malformed entry or an unknown name costs the whole layer, but an entry whose sprite was left
// out is merely passed over. A layer can therefore end up with no sprites and still be kept.
bool readParallax(const Json& value, const std::string& path, const std::vector<LevelSprite>& sprites,
                  const std::set<std::string>& skipped, FaultLog& log, LevelParallax& out) {
    ObjectReader r(value, path, log);
    out.path = path;
    r.name("name", out.name, true);
    const Json* list = nullptr;
    r.array("sprites", list, true, kMaxLevelObjects);
    if (!r.ok()) return false;
    for (size_t i = 0; i < list->size(); ++i) {
        ObjectReader er((*list)[i], indexPath(r.pathOf("sprites"), i), log);
        ParallaxSpriteEntry e;
        er.name("sprite", e.sprite, true);
        er.vec2("ratio", e.ratio, false, 1000.f);
        if (!r.absorb(er)) return false;
        auto it =
            std::find_if(sprites.begin(), sprites.end(), [&](const LevelSprite& s) { return s.name == e.sprite; });
        if (it == sprites.end() || it->isTemplate) {
            if (skipped.count(e.sprite)) continue;  // that sprite's fault was reported; the layer goes on
            r.fail(er.pathOf("sprite"), "no placed sprite named " + inQuotes(e.sprite));
            return false;
        }
        out.sprites.push_back(std::move(e));
    }
    return true;
}

bool readPath(const Json& value, const std::string& path, FaultLog& log, LevelPath& out) {
    ObjectReader r(value, path, log);
    out.path = path;
    r.name("name", out.name, true);
    readPointList(r, "points", kMaxPathPoints, out.points);
    r.boolean("closed", out.closed);
    r.number("speed", out.speed, false, 0.f, kMaxMagnitude);
    if (!r.ok()) return false;
    // A single point gives no stretch to move along. The loader also relies on this when it puts a
    // sprite on the first point without asking whether there is one.
    if (out.points.size() < 2) {
        r.fail(r.pathOf("points"), std::to_string(out.points.size()) + " points, at least 2");
        return false;
    }
    return true;
}

bool readSettings(const Json* value, FaultLog& log, LevelSettings& out) {
    // A document without a "level" member is valid and keeps the defaults.
    if (!value) return true;
    ObjectReader r(*value, "$.level", log);
    // Starts from the defaults, so that a missing size writes the same values back.
    engine::Vec2 size(out.size.width, out.size.height);
    if (r.vec2("size", size) && (size.x < 0 || size.y < 0)) r.fail(r.pathOf("size"), "negative size");
    out.size = engine::Size(size.x, size.y);
    // Remembers whether gravity was given at all, because the loader leaves the world's own
    // gravity alone when it was not.
    out.hasGravity = r.has("gravity");
    r.vec2("gravity", out.gravity, false, 1000.f);
    r.assetName("sheetFile", out.sheetFile);
    return r.ok();
}

// Names of items that were left out for a fault go into 'skipped'.
template <class T, class ReadOne>
void readList(ObjectReader& root, const char* key, FaultLog& log, std::vector<T>& out, std::set<std::string>& skipped,
              ReadOne readOne) {
    const Json* list = nullptr;
    // A missing list is an empty one. A member that is no array or is too long fails root, and
    // read() then gives up the whole document.
    if (!root.array(key, list, false, kMaxLevelObjects) || !list) return;
    std::set<std::string> names;
    for (size_t i = 0; i < list->size(); ++i) {
        T item;
        std::string itemPath = indexPath(root.pathOf(key), i);
        if (!readOne((*list)[i], itemPath, item)) {
            if (!item.name.empty()) skipped.insert(item.name);
            continue;
        }
        // The first item keeps the name and the later one is dropped. It is not added to
        // 'skipped', because the name still leads to the first. Items that failed to read do not
        // take a name, so a good one after a faulty one of the same name is accepted.
        if (!names.insert(item.name).second) {
            log.fault(itemPath + ".name", inQuotes(item.name) + " is used twice; unique names must be unique");
            continue;
        }
        out.push_back(std::move(item));
    }
}

}  // namespace

// Gives the spelling the document uses, the reverse of readJointType. The final return covers a
// value outside the enum.
const char* jointTypeName(JointType type) {
    switch (type) {
        case JointType::Weld:
            return "weld";
        case JointType::Revolute:
            return "revolute";
        case JointType::Prismatic:
            return "prismatic";
        case JointType::Wheel:
            return "wheel";
        case JointType::Distance:
            return "distance";
    }
    return "joint";
}

// Searches from the front and finds templates too. The pointer leads into mSprites, so dropSprite
// or another read can leave it dangling.
const LevelSprite* LevelDocument::findSprite(const std::string& name) const {
    for (const LevelSprite& s : mSprites)
        if (s.name == name) return &s;
    return nullptr;
}

const LevelPath* LevelDocument::findPath(const std::string& name) const {
    for (const LevelPath& p : mPaths)
        if (p.name == name) return &p;
    return nullptr;
}

// Moves the remaining sprites up, so pointers and references into the list go stale. The name must
// not be a reference into the list itself, since it is still compared while elements move. Joints
// and layers that name the sprite stay in the document, and the loader passes over them.
void LevelDocument::dropSprite(const std::string& name) {
    mSprites.erase(
        std::remove_if(mSprites.begin(), mSprites.end(), [&](const LevelSprite& s) { return s.name == name; }),
        mSprites.end());
}

// Can be called again on the same object; what an earlier document left is cleared first.
bool LevelDocument::read(const uint8_t* data, size_t size, const std::string& fileName) {
    mFileName = fileName;
    mSettings = LevelSettings();
    mSprites.clear();
    mJoints.clear();
    mParallaxes.clear();
    mPaths.clear();
    FaultLog log(fileName);
    // Whatever is thrown inside, a failed allocation for instance, ends as one fault and empty
    // lists instead of reaching the caller.
    try {
        Json root;
        if (!parseJson(data, size, log, root)) return false;
        if (!checkDocumentHeader(root, kLevelFormat, kLevelVersion, log)) return false;
        ObjectReader r(root, "$", log);
        const Json* level = nullptr;
        if (!r.object("level", level)) return false;
        if (!readSettings(level, log, mSettings)) {
            // Some members may have been taken over before the fault, so the defaults are put
            // back.
            mSettings = LevelSettings();
            return false;
        }
        // Paths first and sprites before joints and parallaxes: later lists name earlier ones.
        std::set<std::string> skippedPaths, skippedSprites, skippedOthers;
        readList(r, "paths", log, mPaths, skippedPaths,
                 [&](const Json& v, const std::string& p, LevelPath& out) { return readPath(v, p, log, out); });
        readList(r, "sprites", log, mSprites, skippedSprites,
                 [&](const Json& v, const std::string& p, LevelSprite& out) {
                     return readSprite(v, p, mSettings, mPaths, skippedPaths, log, out);
                 });
        // Joints and parallaxes share one set of skipped names, because nothing later in the
        // document refers to either.
        readList(r, "joints", log, mJoints, skippedOthers, [&](const Json& v, const std::string& p, LevelJoint& out) {
            return readJoint(v, p, mSprites, skippedSprites, log, out);
        });
        readList(r, "parallaxes", log, mParallaxes, skippedOthers,
                 [&](const Json& v, const std::string& p, LevelParallax& out) {
                     return readParallax(v, p, mSprites, skippedSprites, log, out);
                 });
        // Faulty items fail their own readers and not this one. It has failed here if one of the
        // four members was no usable array, and then the lists already read are given up as well.
        if (r.ok()) return true;
        mSprites.clear();
        mJoints.clear();
        mParallaxes.clear();
        mPaths.clear();
        return false;
    } catch (...) {
        log.fault("$", "could not be read");
        mSprites.clear();
        mJoints.clear();
        mParallaxes.clear();
        mPaths.clear();
        return false;
    }
}

}  // namespace levels
