#pragma once
// Drawing helpers of the world art: offscreen canvases with blur, smooth outlines through points,
// seamless noise for tiling pictures, a seeded random source (the output must be the same bytes
// on every build) and body fixtures given in picture coordinates.
#include <cairo.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "Art.h"
#include "Paint.h"

namespace art::world {

struct Pt {
    double x, y;
};

// splitmix64: tiny, fast and identical everywhere, unlike the standard distributions.
class Rng {
public:
    explicit Rng(uint64_t seed) : mState(seed) {}
    uint64_t bits();
    double next();  // [0, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * next(); }
    int below(int n) { return static_cast<int>(next() * n); }

private:
    uint64_t mState;
};

// An ARGB32 surface of its own, so blurs and pixel work never touch the caller's target.
class Canvas {
public:
    Canvas(int w, int h);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return mCr; }
    cairo_surface_t* surface() const { return mSurface; }
    int width() const { return mW; }
    int height() const { return mH; }
    void clear();
    // Box-blurs the whole canvas (three passes); 'wrapX' keeps a horizontally tiling picture seamless.
    void blur(double radius, bool wrapX = false, bool wrapY = false);
    // Paints this canvas onto 'target' at (x, y) with the given opacity.
    void paintOnto(cairo_t* target, double x = 0, double y = 0, double alpha = 1.0) const;
    // Per-pixel access in straight (not premultiplied) colour, 0..1.
    void forEachPixel(const std::function<void(int x, int y, double& r, double& g, double& b, double& a)>& fn);

private:
    int mW, mH;
    cairo_surface_t* mSurface;
    cairo_t* mCr;
};

using PathFn = std::function<void(cairo_t* cr)>;

// A blurred copy of a filled path in 'color', drawn onto 'cr' (shadows, glows, soft blobs).
void softFill(cairo_t* cr, int w, int h, const PathFn& path, double blur, Rgb color, double alpha, double dx = 0,
              double dy = 0, bool wrapX = false);

// Path builders (they only build the path).
void polygonPath(cairo_t* cr, const std::vector<Pt>& pts);
// A closed smooth curve through every point (Catmull-Rom as Béziers); 'tension' 1 is the usual look.
void smoothClosedPath(cairo_t* cr, const std::vector<Pt>& pts, double tension = 1.0);
// An open smooth curve through the points, continuing the current path when 'continuePath'.
void smoothOpenPath(cairo_t* cr, const std::vector<Pt>& pts, bool continuePath = false, double tension = 1.0);
// A wobbly blob around (cx, cy): radii rx, ry varied by 'wobble' (fraction), n points.
std::vector<Pt> blobPoints(double cx, double cy, double rx, double ry, double wobble, int n, Rng& rng);

// Fills the current path with a radial gradient (inner colour at the centre), keeping it.
void fillRadial(cairo_t* cr, double cx, double cy, double r0, double r1, Rgb inner, Rgb outer, double aInner = 1.0,
                double aOuter = 1.0);
// Fills the current path with a linear gradient between two points, keeping it.
void fillLinear(cairo_t* cr, double x0, double y0, double x1, double y1, Rgb a, Rgb b, double alphaA = 1.0,
                double alphaB = 1.0);
// The dark outline of the style, keeping the path.
void outline(cairo_t* cr, double width);
// A light rim: strokes the current path with a light line clipped to the path, shifted by (dx, dy).
void innerRim(cairo_t* cr, const PathFn& path, Rgb color, double alpha, double dx, double dy);

// Noise that repeats exactly over [0, 1): value noise with smooth steps, summed in octaves.
class LoopNoise {
public:
    LoopNoise(int cells, uint64_t seed);
    double fractal(double u, int octaves, double gain = 0.5) const;  // [0, 1], period 1

private:
    int mCells;
    std::vector<double> mValues;  // one lattice per octave, doubling
};

class LoopNoise2D {
public:
    LoopNoise2D(int cellsX, int cellsY, uint64_t seed);
    double fractal(double u, double v, int octaves, double gain = 0.5) const;  // [0, 1], period 1 on both axes

private:
    double lattice(int octave, int i, int j) const;
    int mCx, mCy;
    uint64_t mSeed;
};

double smoothstep(double e0, double e1, double x);
double clamp01(double v);

// Body fixtures from picture coordinates (top-left origin, y down) to sprite pixels (centre
// origin, y up), ordered counter-clockwise.
Fixture polygonFixture(int w, int h, const std::vector<Pt>& picturePoints, float density, float friction,
                       float restitution = 0.f, bool sensor = false);
Fixture circleFixture(int w, int h, double cx, double cy, double r, float density, float friction,
                      float restitution = 0.f, bool sensor = false);
Fixture boxFixture(int w, int h, double x0, double y0, double x1, double y1, float density, float friction,
                   float restitution = 0.f, bool sensor = false);

}  // namespace art::world
