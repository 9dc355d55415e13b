#pragma once
// Drawing helpers of the interface pictures: blurred shadows and glows, bevelled fills, stars,
// coins, tires, arrows and small icon shapes, all in the shared style of Paint.h.
#include <cairo.h>

#include <functional>
#include <string>

#include "Paint.h"

namespace art::ui {

// Builds a path in the current user space; used for shadows and glows of any shape.
using PathFn = std::function<void(cairo_t* cr)>;

// A real blurred drop shadow of 'path' on a canvas of w × h pixels, offset by (dx, dy) pixels.
void shapeShadow(cairo_t* cr, int w, int h, const PathFn& path, double dx, double dy, double blur, double alpha);
// A blurred halo of 'path' in 'color' (drawn before the shape, or after it for a light bloom).
void shapeGlow(cairo_t* cr, int w, int h, const PathFn& path, double blur, Rgb color, double alpha, double grow = 0);

// Fills 'path' with a vertical gradient of 'base' between y0 and y1 (lighter on top), adds a thin
// light rim inside its top and the dark outline of the style.
void bevelFill(cairo_t* cr, const PathFn& path, double y0, double y1, Rgb base, double outline);
// A soft white gloss band clipped to 'path', covering the band y0..y1.
void glossBand(cairo_t* cr, const PathFn& path, double y0, double y1, double alpha = 0.45);
// Adds a circle of radius r squeezed by (sx, sy) about its centre (cx, cy) to the path.
void ovalPath(cairo_t* cr, double cx, double cy, double sx, double sy, double r);
// Fills the current path with a radial gradient from 'inner' at (cx, cy) to 'outer' at radius r; keeps the path.
void fillRadial(cairo_t* cr, double cx, double cy, double r, Rgb inner, Rgb outer, double alpha = 1.0);

// A rounded glossy button body with shadow; 'pressed' is darker and sunk.
void glossyButton(cairo_t* cr, int w, int h, double x, double y, double bw, double bh, double radius, Rgb base,
                  bool pressed = false);
// A round glossy button with shadow.
void roundButton(cairo_t* cr, int w, int h, double cx, double cy, double r, Rgb base, bool pressed = false);

// A five-pointed star with softly rounded tips; only builds the path.
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, double rotation = 0);
enum class StarLook { Gold, Empty, Shadow };
// A complete star: gold with shine, an empty outlined slot, or a dark silhouette.
void drawStar(cairo_t* cr, int w, int h, double cx, double cy, double r, StarLook look, bool withShadow = true);

// A gold coin with an embossed star, no shadow.
void drawCoin(cairo_t* cr, double cx, double cy, double r);
// A side view of a tire with tread and a chrome rim.
void drawTire(cairo_t* cr, double cx, double cy, double r, double flatten = 0);

// A thick arrow pointing along +x from (x0, y) to (x1, y), shaft height t, head width hw and length hl.
void arrowPath(cairo_t* cr, double x0, double x1, double y, double t, double hw, double hl);
// A thick arc arrow around (cx, cy): angle a0 to a1 (radians, clockwise when a1 > a0), head at a1.
void arcArrowPath(cairo_t* cr, double cx, double cy, double r, double t, double a0, double a1);
// A gear of 'teeth' teeth with a hole.
void gearPath(cairo_t* cr, double cx, double cy, double outer, double inner, double hole, int teeth);
// A wrench lying along the angle 'angle' through (cx, cy), total length len.
void wrenchPath(cairo_t* cr, double cx, double cy, double len, double angle);
// A checkered flag on a pole; pole foot at (x, y), flag height fh.
void drawCheckeredFlag(cairo_t* cr, double x, double y, double poleH, double fw, double fh, double wave);

// Text with a thick dark outline and a gradient fill, centred at (cx, cy).
void boldText(cairo_t* cr, const std::string& text, double cx, double cy, double size, Rgb top, Rgb bottom,
              double outline, bool condensed = false);

// Deterministic pseudo-random numbers for scattered details (same seed, same picture).
class Dice {
public:
    explicit Dice(unsigned seed) : mState(seed * 2654435761u + 12345u) {}
    double next();  // 0 .. 1
    double range(double a, double b) { return a + (b - a) * next(); }

private:
    unsigned mState;
};

}  // namespace art::ui
