#pragma once
// A level as it is written: sprites (from the sheet, or terrain), joints and parallax layers, in
// design units. The course builder fills it, the writer turns it into the level document.
#include <string>
#include <utility>
#include <vector>

#include "Catalogue.h"
#include "Geometry.h"

namespace levelgen {

struct FixtureDef {
    FixtureShape shape;  // art pixels from the picture's centre
    int category = -1;   // -1: the default
    int mask = -1;
};

struct SpriteDef {
    std::string name;
    int tag = 0;
    // Sheet sprites.
    std::string sheet;
    std::string sprite;
    // Terrain.
    bool terrain = false;
    std::vector<Vec> points;  // from 'position'
    std::string fill, edge;
    double edgeHeight = 0;
    double friction = 0.8;
    int category = -1, mask = -1;

    Vec position;
    double rotation = 0;  // degrees clockwise
    Vec scale{1, 1};
    int z = 0;
    std::string layer;
    bool flipX = false;
    bool visible = true;
    int opacity = 255;
    bool tinted = false;
    int color[3] = {255, 255, 255};
    bool isTemplate = false;
    std::string bodyType;              // a replacement body type, or empty
    std::vector<FixtureDef> fixtures;  // replacement fixtures, or none
};

struct JointDef {
    std::string name;
    int tag = 0;
    std::string spriteA, spriteB;
    Vec anchorA, anchorB;  // design units from each sprite's position
    double length = 0;     // rest length, design units
    double minLength = 0, maxLength = 0;
    double frequency = 0, dampingRatio = 0;  // a spring, when frequency is above 0
};

struct ParallaxDef {
    std::string name;
    std::vector<std::pair<std::string, Vec>> sprites;  // unique name, ratio
};

struct LevelModel {
    Vec size{480, 320};
    std::vector<SpriteDef> sprites;
    std::vector<JointDef> joints;  // distance joints: all the bridges need
    std::vector<ParallaxDef> parallaxes;
};

// The level document's bytes: the same model gives the same bytes.
std::string writeLevelDocument(const LevelModel& level);

}  // namespace levelgen
