#pragma once
// Drawing helpers of the vehicles: shapes in design units (2 px each, y up), glossy paint,
// chrome, glass and lights, and the mechanical parts every car shares: tires, wheel wells,
// support bars, chassis, engines and exhausts.
#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Paint.h"
#include "Shapes.h"

namespace art::car {

constexpr double kPixelsPerUnit = 2.0;
constexpr double kOutline = 1.15;  // design units, the dark outline of the style

// A corner of an outline with the radius it is rounded by.
struct P {
    double x, y, r = 0;
};

// Puts (cx, cy) in design units at the centre of a w x h pixel picture, y up.
void unitFrame(cairo_t* cr, int w, int h, double cx, double cy, double pixelsPerUnit = kPixelsPerUnit);

void roundedPath(cairo_t* cr, const std::vector<P>& corners);
void polygonPath(cairo_t* cr, const std::vector<Pt>& corners);
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);
std::vector<Pt> flatten(const std::vector<P>& corners);

// Fill helpers keep the current path.
void paintFill(cairo_t* cr, double yBottom, double yTop, Rgb base);  // glossy car paint
void chromeFill(cairo_t* cr, double yBottom, double yTop);
void glassFill(cairo_t* cr, double yBottom, double yTop, double xLeft, double xRight);
void darkFill(cairo_t* cr, double yBottom, double yTop, Rgb base);  // rubber, plastic, grille
void outlinePath(cairo_t* cr, double width = kOutline);
void solid(cairo_t* cr, Rgb c, double alpha = 1.0);  // fills, keeps the path

// A soft white gloss streak along a band, clipped to what is already clipped.
void glossStreak(cairo_t* cr, double x0, double x1, double y, double thickness, double alpha);
// A thin dark line with a light line under it: a panel gap.
void seam(cairo_t* cr, const std::vector<Pt>& line, double width = 0.35);
void chromeLine(cairo_t* cr, const std::vector<Pt>& line, double width);
// A round lamp with bezel; 'glow' is the lens colour.
void lamp(cairo_t* cr, double cx, double cy, double rx, double ry, Rgb lens);
// A chrome bolt head.
void bolt(cairo_t* cr, double x, double y, double r);

// Deterministic noise for damage and tread.
class Rng {
public:
    explicit Rng(const std::string& seed);
    double next();  // [0, 1)
    double range(double a, double b) { return a + (b - a) * next(); }

private:
    uint64_t mState;
};

// Damage marks inside the current clip: dents, scratches, bare metal; heavy adds soot and folds.
void dents(cairo_t* cr, Rng& rng, double x0, double y0, double x1, double y1, int count, bool heavy, Rgb paint);
// A bite out of the shape at (cx, cy): clears it and outlines the torn edge within 'shape'.
void bite(cairo_t* cr, const std::vector<P>& shape, double cx, double cy, double rx, double ry, Rgb paint);
void soot(cairo_t* cr, double cx, double cy, double r, double alpha);
void cracks(cairo_t* cr, Rng& rng, double cx, double cy, double r, int rays);

// ---- shared mechanical parts, each drawn centred on (0, 0) in design units --------------------
enum class TireStyle { Offroad, Street, Monster };
enum class TireLook { Normal, Dark };
void drawTire(cairo_t* cr, double radius, TireStyle style, TireLook look, Rgb accent);
void drawTireGlow(cairo_t* cr, double radius, double spread);

// Wheel well: the dark opening; the picture is kWellWidth x kWellHeight design units.
constexpr double kWellWidth = 30, kWellHeight = 64;
constexpr double kWellBaseY = -8.5, kWellHalfWidth = 14.5, kWellRise = 11.5;
void wellOpeningPath(cairo_t* cr, double cx, double baseY, double halfWidth, double rise, double skirt);
void drawWell(cairo_t* cr);

constexpr double kBarLength = 46, kBarThickness = 5;
void drawSupportBar(cairo_t* cr);

// The chassis under lifted vehicles; drawn in the upper part of a tall picture so that it lands
// between the wheels where the assembly puts it.
constexpr double kBaseWidth = 92, kBaseHeight = 88, kBaseContentY = 31.9, kBaseContentX = -1;
void drawChassis(cairo_t* cr);

void drawEngine(cairo_t* cr, int level, bool hotrod);
void drawExhaust(cairo_t* cr, int sprite, bool hotrod, double w, double h);  // sprite: the 1, 2, 3 of its name
void drawPipeOutlet(cairo_t* cr);


// ---- vehicles -------------------------------------------------------------------------------
// A vehicle is drawn whole, in design units with its body's centre at (0, 0), x forwards and y
// up; each part's picture is that drawing clipped to the part's region and centred on the part's
// offset, so parts that overlap show the same pixels and join without a seam.
enum Part { kMiddle = 0, kFront, kBack, kRoof };
constexpr int kParts = 4;
extern const char* const kPartNames[kParts];  // "middle", "front", "back", "roof"

// A wheel opening: a half ellipse standing on its base line.
struct Arch {
    double cx = 0, baseY = 0, halfWidth = 0, rise = 0;
};
// The smallest opening over a well (placed and scaled as the assembly does) that also clears the
// tire by 'gap' wherever the tire rises above the opening's base.
Arch archOver(Pt well, double wellScale, Pt tire, double tireRadius, double gap);
// An opening for a tire no well sprite stands over, its base on baseY.
Arch archAroundTire(Pt tire, double tireRadius, double baseY, double gap);

struct Box {
    double x0, y0, x1, y1;
};

// Engine or exhaust placement per level: fractions of the body picture and a scale.
struct Placement {
    double x, y, scale;
};

struct Vehicle {
    std::string prefix;
    Rgb paint;
    Pt offset[kParts];     // the part offsets from the body, design units
    Pt tire[2];            // rear, front, at suspension level 0
    double tireRadius[2];  // of the tire sprites the assembly picks
    std::string tireSprite[2];
    Pt well[2];
    double wellScale[2] = {1, 1};
    bool rearWellShown = true;
    double width = 100, height = 28;  // the body picture, design units (engine and exhaust are placed by it)
    Pt wholeAt{0.5, 0.5};             // centre of the whole-car picture, fractions of the body picture
    Placement engine[3], exhaust[3];
    bool chassis = false;  // lifted: the assembly hangs the chassis picture under it
    double chassisDrop = 0.1;
    std::vector<Pt> region[kParts];  // where each part's picture is, car coordinates
    Box bounds{};                    // everything drawn, car coordinates
    // Outlines the physics follows: the lower body for middle, front and back, the cabin for the
    // roof; each part takes its piece inside its boxes.
    std::vector<Pt> lowerSolid, cabinSolid;
    std::vector<Box> solidBoxes[kParts];
    Arch arch[2];
    // Draws the whole car (no tires); 'stage' 0 clean, 1 and 2 wrecked, damage marks kept to 'focus'.
    std::function<void(cairo_t* cr, const Vehicle& v, int stage, Part part, const Box& focus)> draw;
};

// The eleven vehicles in the game's order.
const std::vector<Vehicle>& vehicles();

// Tire sprites: name, radius (design units), style.
struct TireArt {
    const char* name;
    double radius;
    TireStyle style;
};
extern const TireArt kTires[4];

}  // namespace art::car
