/*
 * Reads a sheet document from JSON into sheets of sprites and frame animations, and finds them by
 * name. Reading goes from document to sheet to sprite or animation, and each level logs its faults
 * with the path of the value at fault. A faulty sprite, animation or sheet is left out while its
 * neighbours are still read. Sprites come before animations, because frames are checked against
 * the sprites already accepted.
 */
#include "SheetDocument.h"

#include <cmath>
#include <set>

#include "Image.h"

namespace levels {
namespace {

bool readSheetSprite(const Json& value, const std::string& path, const Sheet& sheet, FaultLog& log, SheetSprite& out) {
    ObjectReader r(value, path, log);
    out.path = path;
    r.name("name", out.name, true);
    const Json* rect = nullptr;
    r.array("rect", rect, true, 4);
    if (!r.ok()) return false;
    double v[4];
    for (size_t i = 0; i < 4; ++i) {
        // The count is tested before the element is indexed, so a short list is reported instead
        // of read past its end.
        if (rect->size() != 4 || !(*rect)[i].is_number()) {
            r.fail(r.pathOf("rect"), "expected [x, y, width, height]");
            return false;
        }
        v[i] = (*rect)[i].get<double>();
    }
    // Compared in double, before narrowing to float. The far edges may touch the border: in a
    // sheet 64 wide, x = 48 with width 16 fits and width 17 does not.
    bool inside = std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]) && std::isfinite(v[3]) &&
                  v[0] >= 0 && v[1] >= 0 && v[2] > 0 && v[3] > 0 && v[0] + v[2] <= sheet.size.width &&
                  v[1] + v[3] <= sheet.size.height;
    if (!inside) {
        r.fail(r.pathOf("rect"), "not a rectangle of some size inside the " +
                                     std::to_string(static_cast<int>(sheet.size.width)) + "x" +
                                     std::to_string(static_cast<int>(sheet.size.height)) + " sheet");
        return false;
    }
    out.rect = engine::Rect(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]),
                            static_cast<float>(v[3]));
    const Json* body = nullptr;
    // A sprite may have no body, in which case the pointer stays null and hasBody is left alone. A
    // body that is present but faulty costs the whole sprite.
    if (!r.object("body", body)) return false;
    if (body) {
        if (!readBodyDefinition(*body, r.pathOf("body"), log, out.body)) return false;
        out.hasBody = true;
    }
    return true;
}

bool readAnimation(const Json& value, const std::string& path, const Sheet& sheet, FaultLog& log,
                   FrameAnimationDefinition& out) {
    ObjectReader r(value, path, log);
    r.name("name", out.name, true);
    const Json* frames = nullptr;
    r.array("frames", frames, true, kMaxAnimationFrames);
    r.number("delay", out.delay, false, 0.f, 3600.f);
    r.boolean("loop", out.loop);
    // Checked before frames is used, since the pointer is still null if the array could not be
    // read.
    if (!r.ok()) return false;
    if (frames->empty()) {
        r.fail(r.pathOf("frames"), "no frames");
        return false;
    }
    for (size_t i = 0; i < frames->size(); ++i) {
        const Json& f = (*frames)[i];
        std::string framePath = indexPath(r.pathOf("frames"), i);
        if (!f.is_string()) {
            r.fail(framePath, "expected a sprite name");
            return false;
        }
        const std::string& frame = f.get_ref<const std::string&>();
        // Looks among the sprites accepted so far, so a frame naming a sprite that was left out
        // for a fault is refused too, and the animation with it.
        if (!sheet.findSprite(frame)) {
            r.fail(framePath, "no sprite " + inQuotes(frame) + " in sheet " + inQuotes(sheet.name));
            return false;
        }
        out.frames.push_back(frame);
    }
    return true;
}

bool readSheet(const Json& value, const std::string& path, FaultLog& log, Sheet& out) {
    ObjectReader r(value, path, log);
    out.path = path;
    r.name("name", out.name, true);
    r.assetName("file", out.file, true);
    engine::Vec2 size;
    r.vec2("size", size, true, static_cast<float>(engine::kMaxImageSide));
    // Tests the values only if the reads before succeeded, as size is otherwise not filled in. 64
    // by 32 passes; 64.5 or 0 does not. The arrays below are still looked up after a fault here,
    // and the return follows them.
    if (r.ok() && (size.x < 1 || size.y < 1 || size.x != std::floor(size.x) || size.y != std::floor(size.y)))
        r.fail(r.pathOf("size"), "expected whole pixel sizes of at least 1");
    const Json* sprites = nullptr;
    const Json* animations = nullptr;
    r.array("sprites", sprites, true, kMaxSheetSprites);
    r.array("animations", animations, false, kMaxSheetSprites);
    if (!r.ok()) return false;
    // Has to be set before the sprites are read, because their rectangles are checked against it.
    out.size = engine::Size(size.x, size.y);

    std::set<std::string> names;
    for (size_t i = 0; i < sprites->size(); ++i) {
        SheetSprite s;
        std::string spritePath = indexPath(r.pathOf("sprites"), i);
        if (!readSheetSprite((*sprites)[i], spritePath, out, log, s)) continue;
        // A name is claimed once its sprite has been read without fault. Of two good definitions
        // the first wins, but a faulty first one does not block a good second.
        if (!names.insert(s.name).second) {
            log.fault(spritePath + ".name",
                      "sprite " + inQuotes(s.name) + " defined twice in sheet " + inQuotes(out.name));
            continue;
        }
        out.sprites.push_back(std::move(s));
    }
    if (animations) {
        std::set<std::string> animationNames;
        for (size_t i = 0; i < animations->size(); ++i) {
            FrameAnimationDefinition a;
            std::string animationPath = indexPath(r.pathOf("animations"), i);
            if (!readAnimation((*animations)[i], animationPath, out, log, a)) continue;
            if (!animationNames.insert(a.name).second) {
                log.fault(animationPath + ".name", "animation " + inQuotes(a.name) + " defined twice");
                continue;
            }
            out.animations.push_back(std::move(a));
        }
    }
    return true;
}

}  // namespace

// The pointer refers into the sheet's own list, so it is valid only while that list is unchanged.
// Null when the name is unknown.
const SheetSprite* Sheet::findSprite(const std::string& spriteName) const {
    for (const SheetSprite& s : sprites)
        if (s.name == spriteName) return &s;
    return nullptr;
}

const FrameAnimationDefinition* Sheet::findAnimation(const std::string& animationName) const {
    for (const FrameAnimationDefinition& a : animations)
        if (a.name == animationName) return &a;
    return nullptr;
}

// The sheet belongs to this document; reading the document again clears the list and leaves
// earlier pointers dangling.
const Sheet* SheetDocument::findSheet(const std::string& sheetName) const {
    for (const Sheet& s : mSheets)
        if (s.name == sheetName) return &s;
    return nullptr;
}

// Replaces whatever was read before, even when the new read fails. False means the document as a
// whole could not be used: bad JSON, a wrong header, no usable sheet list or an exception. True
// can still come with sheets, sprites or animations left out, which show up as faults in the log.
bool SheetDocument::read(const uint8_t* data, size_t size, const std::string& fileName) {
    mFileName = fileName;
    mSheets.clear();
    FaultLog log(fileName);
    try {
        Json root;
        if (!parseJson(data, size, log, root)) return false;
        if (!checkDocumentHeader(root, kSheetFormat, kSheetVersion, log)) return false;
        ObjectReader r(root, "$", log);
        const Json* sheets = nullptr;
        if (!r.array("sheets", sheets, true, kMaxSheets)) return false;
        std::set<std::string> names;
        for (size_t i = 0; i < sheets->size(); ++i) {
            // A fresh sheet for each element, so what a faulty one had already filled in is thrown
            // away with it.
            Sheet sheet;
            std::string sheetPath = indexPath("$.sheets", i);
            if (!readSheet((*sheets)[i], sheetPath, log, sheet)) continue;
            if (!names.insert(sheet.name).second) {
                log.fault(sheetPath + ".name", "sheet " + inQuotes(sheet.name) + " defined twice");
                continue;
            }
            mSheets.push_back(std::move(sheet));
        }
        return true;
    } catch (...) {
        // Checked reads should leave nothing to throw; memory can still run out.
        log.fault("$", "could not be read");
        // Sheets stored before the exception go too, so a failed read never leaves part of a
        // document behind.
        mSheets.clear();
        return false;
    }
}

}  // namespace levels
