#pragma once
// What the levels are made of: the game's tags, the names the world looks up, the sheet sprites
// the recipes place (their picture sizes and the bodies the art gives them) and the terrain
// pictures. Sizes are art pixels, 2 to a design unit.
#include <string>
#include <vector>

#include "Geometry.h"

namespace levelgen {

namespace tag {
constexpr int kGround = 4;
constexpr int kJump = 5;
constexpr int kDollar = 11;
constexpr int kFinish = 12;
constexpr int kFire = 13;
constexpr int kBox = 15;
constexpr int kShadowSurface = 17;
constexpr int kCarShadow = 21;
constexpr int kBodyGround = 45;
constexpr int kWreckCadillac = 47;
constexpr int kWreckWagon = 48;
constexpr int kWreckDodge = 49;
constexpr int kWreckedCadillac = 50;
constexpr int kWreckedWagon = 51;
constexpr int kWreckedDodge = 52;
constexpr int kBreakableJoint = 53;
}  // namespace tag

constexpr const char* kSheetFile = "Rallox2Miami.pshs";
constexpr const char* kWorldSheet = "Rallox2Sheet1";
constexpr const char* kArizonaSheet = "ArizonaSheet";
constexpr const char* kCarsSheet = "CarsSheet";

constexpr const char* kFinishName = "finish2_512";
constexpr const char* kShadowName = "dodge_shadow";
constexpr const char* kSkyLayer = "sky_parallax";
constexpr const char* kMountainsLayer = "mountains_parallax";
constexpr const char* kMountainsBackLayer = "mountains_back_parallax";
constexpr const char* kCloseLayer = "close_parallax";
constexpr const char* kFogPicture = "fog2";

constexpr const char* kGroundFill = "terrain/arizona_ground.png";
constexpr const char* kGroundEdge = "terrain/arizona_ground_edge.png";
constexpr const char* kRockFill = "terrain/arizona_rock.png";
constexpr const char* kRockEdge = "terrain/arizona_rock_edge.png";
constexpr const char* kGarageFill = "terrain/garage_floor.png";
constexpr const char* kGarageEdge = "terrain/garage_floor_edge.png";

// Collision categories of the bridge parts: planks never touch one another or the posts, and
// posts touch nothing, so a car that breaks through falls past them.
constexpr int kPlankCategory = 0x0002;
constexpr int kPostCategory = 0x0004;

enum class BodyKind { None, Static, Dynamic };

struct FixtureShape {
    std::vector<Vec> vertices;  // art pixels from the picture's centre, y up; empty for a circle
    Vec center;
    double radius = 0;
    bool sensor = false;
    double density = 1, friction = 0.2, restitution = 0;
};

struct SheetSpriteInfo {
    const char* name;
    const char* sheet;
    int width, height;
    BodyKind body;
    std::vector<FixtureShape> fixtures;
};

// The sprites the levels use, as the art defines them; null when the name is not one of them.
const SheetSpriteInfo* findSheetSprite(const std::string& name);
const std::vector<SheetSpriteInfo>& sheetSprites();

// A box fixture from picture coordinates (top-left origin, y down), as the art describes them.
FixtureShape pictureBox(int width, int height, double x0, double y0, double x1, double y1);

}  // namespace levelgen
