#pragma once
// A level document read back for checking and drawing: every sprite with its picture's corners
// and its solid shapes in level coordinates (design units). Bodies come from the sheet document
// when one is at hand, else from what the tool knows of the art.
#include <string>
#include <vector>

#include "Catalogue.h"
#include "Geometry.h"

namespace levelgen {

struct Solid {
    std::vector<Vec> polygon;  // closed outline; empty for a circle
    Vec centre;
    double radius = 0;
    bool sensor = false;
    int category = 1, mask = 0xFFFF;
    double density = 1, friction = 0.2, restitution = 0;
    bool collidesWithCar() const { return !sensor && (category & 0xFFFF) != 0 && (mask & 1) != 0; }
};

struct Item {
    std::string name, sheet, sprite, layer;
    int tag = 0, z = 0;
    bool terrain = false, isTemplate = false, visible = true, flipX = false, flipY = false;
    Vec position, scale{1, 1};
    double rotation = 0;
    BodyKind body = BodyKind::None;
    std::vector<Solid> solids;
    std::vector<Vec> picture;  // corners of the picture, or the terrain's outline
    std::string fill;
    bool known = true;  // its sheet sprite exists
    Box bounds() const { return boundsOf(picture); }
};

struct JointItem {
    std::string name, type, spriteA, spriteB;
    int tag = 0;
};

struct ParallaxItem {
    std::string name;
    std::vector<std::string> sprites;
};

struct LevelFile {
    std::string file;  // as given
    std::string baseName;
    Vec size;
    bool sheetDocument = false;  // bodies and names came from the sheet document
    std::vector<Item> items;
    std::vector<JointItem> joints;
    std::vector<ParallaxItem> parallaxes;
    std::vector<std::string> problems;  // what could not be read
    const Item* find(const std::string& name) const;
    const ParallaxItem* parallax(const std::string& name) const;
};

// Reads 'path'; the sheet document is looked for beside it unless 'sheetPath' names one. False
// (with 'error') when the file is no level document at all.
bool readLevelFile(const std::string& path, const std::string& sheetPath, LevelFile& out, std::string& error);

}  // namespace levelgen
