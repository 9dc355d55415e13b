#pragma once
// The level document (.plhs): sprites (from sheets, or terrain), joints, parallax layers, paths
// and the level's settings. Positions and lengths are design units. Reading checks everything
// that can be checked without the sheet documents; the loader checks the sheet names.
#include <cstdint>
#include <string>
#include <vector>

#include "BodyDefinition.h"
#include "Types.h"

namespace levels {

struct TerrainDefinition {
    // Design units from the sprite's position, before scale and flip; checked as a chain outline
    // and cleaned of points too close together.
    std::vector<engine::Vec2> points;
    std::string fillTexture;     // repeating fill picture
    std::string edgeTexture;     // strip along the top edges; empty for none
    float edgeHeight = 0.f;      // design units; 0 takes the edge picture's own height
    FixtureDefinition material;  // friction, restitution, sensor and filter of the outline
};

struct LevelSprite {
    std::string name;
    int tag = 0;
    bool isTerrain = false;
    std::string sheetFile;  // sheet sprites
    std::string sheet;
    std::string sprite;
    TerrainDefinition terrain;
    engine::Vec2 position;  // design units
    float rotation = 0.f;   // degrees, clockwise
    engine::Vec2 scale{1.f, 1.f};
    int z = 0;
    std::string layer;
    bool flipX = false;
    bool flipY = false;
    bool visible = true;
    int opacity = 255;
    engine::Color3B color;
    bool hasBodyOverrides = false;
    BodyOverrides body;
    std::string pathName;  // attached to this path at load
    bool startPath = true;
    bool isTemplate = false;  // only made on request, by unique name
    std::string path;
};

enum class JointType { Weld, Revolute, Prismatic, Wheel, Distance };

struct LevelJoint {
    std::string name;
    int tag = 0;
    JointType type = JointType::Weld;
    std::string spriteA;
    std::string spriteB;
    engine::Vec2 anchorA;  // design units from each sprite's position, level axes
    engine::Vec2 anchorB;
    engine::Vec2 axis{0.f, 1.f};  // prismatic, wheel
    bool collideConnected = false;
    bool enableLimit = false;
    float lower = 0.f;  // revolute: degrees counter-clockwise; prismatic, wheel: design units
    float upper = 0.f;
    bool enableMotor = false;
    float motorSpeed = 0.f;      // revolute, wheel: radians/s; prismatic: metres/s
    float maxMotorTorque = 0.f;  // revolute, wheel: N·m
    float maxMotorForce = 0.f;   // prismatic: N
    float frequency = 0.f;       // weld, wheel, distance: Hz; 0 is rigid (weld) or no spring
    float dampingRatio = 0.f;
    // Distance joints, design units. Below 0 means not given: the length is then the anchors'
    // distance; the limits are the length itself (a rigid rod), or free with a spring.
    float length = -1.f;
    float minLength = -1.f;
    float maxLength = -1.f;
    std::string path;
};

struct ParallaxSpriteEntry {
    std::string sprite;
    engine::Vec2 ratio{1.f, 1.f};
};

struct LevelParallax {
    std::string name;
    std::vector<ParallaxSpriteEntry> sprites;
    std::string path;
};

struct LevelPath {
    std::string name;
    std::vector<engine::Vec2> points;  // design units, in the level
    bool closed = false;
    float speed = 32.f;  // design units per second
    std::string path;
};

struct LevelSettings {
    engine::Size size{kDesignWidthDefault, kDesignHeightDefault};
    bool hasGravity = false;
    engine::Vec2 gravity{0.f, -10.f};  // m/s²
    std::string sheetFile;             // default sheet document of the sprites
    static constexpr float kDesignWidthDefault = 480.f;
    static constexpr float kDesignHeightDefault = 320.f;
};

constexpr const char* kLevelFormat = "rallox2-level";
constexpr int kLevelVersion = 1;
constexpr size_t kMaxLevelObjects = 100000;
constexpr size_t kMaxTerrainPoints = 4096;
constexpr size_t kMaxPathPoints = 4096;

const char* jointTypeName(JointType type);

class LevelDocument {
public:
    // A document that cannot be used at all gives one fault and false; faulty objects in an
    // otherwise good document are reported and left out.
    bool read(const uint8_t* data, size_t size, const std::string& fileName);

    const std::string& fileName() const { return mFileName; }
    const LevelSettings& settings() const { return mSettings; }
    const std::vector<LevelSprite>& sprites() const { return mSprites; }
    const std::vector<LevelJoint>& joints() const { return mJoints; }
    const std::vector<LevelParallax>& parallaxes() const { return mParallaxes; }
    const std::vector<LevelPath>& paths() const { return mPaths; }
    const LevelSprite* findSprite(const std::string& name) const;
    const LevelPath* findPath(const std::string& name) const;
    // Leaves a sprite out after reading (the loader does so when its sheet names are wrong).
    void dropSprite(const std::string& name);

private:
    std::string mFileName;
    LevelSettings mSettings;
    std::vector<LevelSprite> mSprites;
    std::vector<LevelJoint> mJoints;
    std::vector<LevelParallax> mParallaxes;
    std::vector<LevelPath> mPaths;
};

}  // namespace levels
