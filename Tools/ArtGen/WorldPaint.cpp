/*
 * Paints procedural world art with cairo, from seeded randomness to finished pixels. Path builders
 * turn points into outlines on a cairo context, and the fill and outline helpers then colour that
 * current path and keep it. Soft shapes take a detour: softFill draws into a temporary Canvas,
 * blurs its raw pixels and composites the result back. Noise and blob shapes draw their numbers
 * from Rng, so the same seed and the same order of calls give the same picture. The fixture
 * functions at the end convert picture coordinates into centred ones with y up.
 */
#include "WorldPaint.h"

#include <algorithm>
#include <cmath>

namespace art::world {

// Each call advances the state by a fixed step and mixes a copy of it, so one extra or missing
// call shifts every later value taken from this generator.
uint64_t Rng::bits() {
    uint64_t z = (mState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Rng::next() {
    // Dropping 11 of the 64 bits leaves 53, as many as a double holds exactly. Dividing by 2^53
    // then gives at most (2^53 - 1) / 2^53, so the result never reaches 1 and below(n) stays under
    // n for positive n.
    return static_cast<double>(bits() >> 11) * (1.0 / 9007199254740992.0);
}

Canvas::Canvas(int w, int h) : mW(w), mH(h) {
    mSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    mCr = cairo_create(mSurface);
}

Canvas::~Canvas() {
    cairo_destroy(mCr);
    cairo_surface_destroy(mSurface);
}

void Canvas::clear() {
    cairo_save(mCr);
    // The clear operator ignores the source colour and leaves transparent pixels. The save and
    // restore around it keep this operator from affecting later drawing on the same context.
    cairo_set_operator(mCr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(mCr);
    cairo_restore(mCr);
}

namespace {

// One box pass over 'len' values spaced 'step' apart, all four channels at once.
void boxPass(unsigned char* base, int len, int step, int radius, bool wrap, std::vector<int>& scratch) {
    // Results go to scratch first because the sliding window still needs the unblurred pixels
    // behind it. Writing in place would feed blurred values back into the sums.
    scratch.assign(static_cast<size_t>(len) * 4, 0);
    const int win = 2 * radius + 1;
    // Maps a position outside the line to a real pixel. With len 10, position -2 becomes 8 when
    // wrapping and 0 when clamping; adding len before the second modulo is needed because % keeps
    // the negative sign.
    auto px = [&](int i) -> unsigned char* {
        if (wrap)
            i = ((i % len) + len) % len;
        else
            i = std::clamp(i, 0, len - 1);
        return base + static_cast<size_t>(i) * step;
    };
    int sum[4] = {0, 0, 0, 0};
    // Fills the window around position 0. After this, each step adds one pixel and drops one, so
    // the cost per pixel does not grow with the radius.
    for (int i = -radius; i <= radius; ++i)
        for (int c = 0; c < 4; ++c) sum[c] += px(i)[c];
    for (int i = 0; i < len; ++i) {
        // Adding half the window rounds to the nearest value instead of down: with a window of 3,
        // a sum of 11 gives (11 + 1) / 3 = 4, where plain division would give 3.
        for (int c = 0; c < 4; ++c) scratch[i * 4 + c] = (sum[c] + win / 2) / win;
        unsigned char* out = px(i - radius);
        unsigned char* in = px(i + radius + 1);
        for (int c = 0; c < 4; ++c) sum[c] += in[c] - out[c];
    }
    for (int i = 0; i < len; ++i) {
        unsigned char* p = base + static_cast<size_t>(i) * step;
        for (int c = 0; c < 4; ++c) p[c] = static_cast<unsigned char>(scratch[i * 4 + c]);
    }
}

}  // namespace

// Three box passes in a row come close to a Gaussian. Colours are averaged in premultiplied form,
// so transparent pixels add no colour of their own to an edge.
void Canvas::blur(double radius, bool wrapX, bool wrapY) {
    // Each pass uses half the requested radius, rounded and at least 1. A radius of 5 gives r = 3
    // and a window of 7 pixels, so three passes can spread a pixel up to 9 pixels each way.
    int r = std::max(1, static_cast<int>(std::lround(radius / 2.0)));
    if (radius <= 0) return;
    // cairo may hold drawing back, so it must be flushed before the bytes are read, and marked
    // dirty afterwards so that cairo notices the direct changes.
    cairo_surface_flush(mSurface);
    unsigned char* data = cairo_image_surface_get_data(mSurface);
    const int stride = cairo_image_surface_get_stride(mSurface);
    std::vector<int> scratch;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < mH; ++y) boxPass(data + static_cast<size_t>(y) * stride, mW, 4, r, wrapX, scratch);
        // A column is the same kind of line as a row, only with its values one stride apart, so
        // boxPass serves both directions.
        for (int x = 0; x < mW; ++x) boxPass(data + static_cast<size_t>(x) * 4, mH, stride, r, wrapY, scratch);
    }
    cairo_surface_mark_dirty(mSurface);
}

void Canvas::paintOnto(cairo_t* target, double x, double y, double alpha) const {
    cairo_surface_flush(mSurface);
    cairo_save(target);
    cairo_set_source_surface(target, mSurface, x, y);
    if (alpha >= 1.0)
        cairo_paint(target);
    else
        cairo_paint_with_alpha(target, alpha);
    cairo_restore(target);
}

// Visits pixels row by row and writes back whatever fn leaves in its references. Values outside
// 0..1 are clamped before they are stored.
void Canvas::forEachPixel(const std::function<void(int, int, double&, double&, double&, double&)>& fn) {
    cairo_surface_flush(mSurface);
    unsigned char* data = cairo_image_surface_get_data(mSurface);
    const int stride = cairo_image_surface_get_stride(mSurface);
    for (int y = 0; y < mH; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < mW; ++x) {
            uint32_t v = row[x];
            double a = ((v >> 24) & 0xFF) / 255.0;
            double r = 0, g = 0, b = 0;
            if (a > 0) {
                // Stored colour is already multiplied by alpha. A red byte of 64 at alpha 128 is
                // handed to fn as 64 / 128 = 0.5. Fully transparent pixels skip the division and
                // arrive as black.
                r = ((v >> 16) & 0xFF) / 255.0 / a;
                g = ((v >> 8) & 0xFF) / 255.0 / a;
                b = (v & 0xFF) / 255.0 / a;
            }
            fn(x, y, r, g, b, a);
            // Alpha is clamped before the lambda copies it, so each colour is multiplied by the
            // alpha that is really stored. That keeps every channel no larger than alpha, as the
            // premultiplied format requires.
            a = clamp01(a);
            auto ch = [a](double c) { return static_cast<uint32_t>(std::lround(clamp01(c) * a * 255.0)); };
            row[x] = (static_cast<uint32_t>(std::lround(a * 255.0)) << 24) | (ch(r) << 16) | (ch(g) << 8) | ch(b);
        }
    }
    cairo_surface_mark_dirty(mSurface);
}

// w and h are the size of the temporary canvas in device pixels, and whatever falls outside it is
// cut off. The blur radius is also in device pixels, while dx and dy follow the caller's
// transform.
void softFill(cairo_t* cr, int w, int h, const PathFn& path, double blur, Rgb color, double alpha, double dx, double dy,
              bool wrapX) {
    Canvas c(w, h);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // Taking over the caller's matrix lets path use the same coordinates here as it would on cr.
    cairo_set_matrix(c.cr(), &m);
    cairo_translate(c.cr(), dx, dy);
    path(c.cr());
    setColor(c.cr(), color, 1.0);
    cairo_fill(c.cr());
    c.blur(blur, wrapX);
    cairo_save(cr);
    // The canvas already contains the transformed shape, so it is painted back one pixel to one
    // pixel. Leaving the caller's matrix active would apply its scale and offset twice.
    cairo_identity_matrix(cr);
    c.paintOnto(cr, 0, 0, alpha);
    cairo_restore(cr);
}

void polygonPath(cairo_t* cr, const std::vector<Pt>& pts) {
    if (pts.empty()) return;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, pts[0].x, pts[0].y);
    for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].x, pts[i].y);
    cairo_close_path(cr);
}

void smoothClosedPath(cairo_t* cr, const std::vector<Pt>& p, double tension) {
    const size_t n = p.size();
    // Fewer than three points cannot enclose an area, so they take the straight route, which also
    // handles an empty list.
    if (n < 3) return polygonPath(cr, p);
    cairo_new_sub_path(cr);
    cairo_move_to(cr, p[0].x, p[0].y);
    // A Catmull-Rom tangent is half the distance between a point's neighbours, and a Bézier
    // control point lies a third of the tangent away, hence 1/6. With tension 0 the control points
    // fall on the end points and the segments become straight.
    const double k = tension / 6.0;
    for (size_t i = 0; i < n; ++i) {
        // Indices wrap around so the seam is as smooth as the rest. Adding n before subtracting 1
        // keeps the unsigned index from underflowing: with n = 4 and i = 0 the four points are 3,
        // 0, 1 and 2.
        const Pt& p0 = p[(i + n - 1) % n];
        const Pt& p1 = p[i];
        const Pt& p2 = p[(i + 1) % n];
        const Pt& p3 = p[(i + 2) % n];
        cairo_curve_to(cr, p1.x + (p2.x - p0.x) * k, p1.y + (p2.y - p0.y) * k, p2.x - (p3.x - p1.x) * k,
                       p2.y - (p3.y - p1.y) * k, p2.x, p2.y);
    }
    cairo_close_path(cr);
}

// With fewer than two points nothing is added, not even a move, so a path being continued keeps
// its current point.
void smoothOpenPath(cairo_t* cr, const std::vector<Pt>& p, bool continuePath, double tension) {
    const size_t n = p.size();
    if (n < 2) return;
    if (continuePath)
        cairo_line_to(cr, p[0].x, p[0].y);
    else
        cairo_move_to(cr, p[0].x, p[0].y);
    const double k = tension / 6.0;
    for (size_t i = 0; i + 1 < n; ++i) {
        // The ends have no outer neighbour, so the end point stands in for it. On the first
        // segment p0 equals p1, and the curve sets off straight towards the second point.
        const Pt& p0 = p[i == 0 ? 0 : i - 1];
        const Pt& p1 = p[i];
        const Pt& p2 = p[i + 1];
        const Pt& p3 = p[i + 2 < n ? i + 2 : n - 1];
        cairo_curve_to(cr, p1.x + (p2.x - p0.x) * k, p1.y + (p2.y - p0.y) * k, p2.x - (p3.x - p1.x) * k,
                       p2.y - (p3.y - p1.y) * k, p2.x, p2.y);
    }
}

std::vector<Pt> blobPoints(double cx, double cy, double rx, double ry, double wobble, int n, Rng& rng) {
    std::vector<Pt> pts;
    for (int i = 0; i < n; ++i) {
        double a = 2 * M_PI * i / n;
        // One factor scales both radii, so a point moves only along its ray from the centre and
        // the angular order is kept. A wobble of 0.1 gives factors from 0.9 up to 1.1. Each point
        // uses one random number.
        double k = 1.0 + rng.range(-wobble, wobble);
        pts.push_back({cx + std::cos(a) * rx * k, cy + std::sin(a) * ry * k});
    }
    return pts;
}

// Past r1 the outer colour simply continues, as cairo pads gradients by default, so the path may
// be larger than the circle.
void fillRadial(cairo_t* cr, double cx, double cy, double r0, double r1, Rgb inner, Rgb outer, double aInner,
                double aOuter) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, r0, cx, cy, r1);
    cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, aInner);
    cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, aOuter);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    // The context keeps its own reference to the pattern, so this only gives up the local one.
    cairo_pattern_destroy(p);
}

void fillLinear(cairo_t* cr, double x0, double y0, double x1, double y1, Rgb a, Rgb b, double alphaA, double alphaB) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, a.r, a.g, a.b, alphaA);
    cairo_pattern_add_color_stop_rgba(p, 1, b.r, b.g, b.b, alphaB);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
}

// The colour, line width, join and cap stay set on the context after the call.
void outline(cairo_t* cr, double width) {
    setColor(cr, palette::outline);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke_preserve(cr);
}

// Keeps the part of the shape that its shifted copy does not cover. With dx 0 and dy 2 the copy
// sits 2 units lower, which leaves a band along the upper edges. Path is called three times and
// must build the same shape each time.
void innerRim(cairo_t* cr, const PathFn& path, Rgb color, double alpha, double dx, double dy) {
    cairo_save(cr);
    // The current path is not part of what cairo_save stores, so the caller's path is lost here
    // and none is left at the end. Steps that need the current path must run before this or build
    // it again.
    cairo_new_path(cr);
    path(cr);
    cairo_clip(cr);
    // The band between the shape and its shifted copy is the rim.
    cairo_push_group(cr);
    path(cr);
    setColor(cr, color, 1.0);
    cairo_fill(cr);
    cairo_translate(cr, dx, dy);
    path(cr);
    // Erases the group where the shifted copy lies. The operator and the translation are undone
    // when the group is popped, so the final paint is not affected by them.
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_fill(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
    cairo_new_path(cr);
}

// Eases from 0 at e0 to 1 at e1 and stays flat outside. For edges 10 and 20, x = 12.5 gives t =
// 0.25 and a result of 0.15625. Swapped edges give a falling curve; equal edges are not allowed
// for.
double smoothstep(double e0, double e1, double x) {
    double t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

double clamp01(double v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

namespace {
// Slope and curvature are zero at both ends, so neighbouring noise cells join without a visible
// crease.
double fade(double t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}
}  // namespace

// The octaves lie one after another in a single table. With 4 cells they take 4, 8, 16 and so on,
// 1020 values in total, and fractal walks the same layout.
LoopNoise::LoopNoise(int cells, uint64_t seed) : mCells(std::max(1, cells)) {
    Rng rng(seed);
    // Eight octaves at most, each with twice the cells.
    for (int o = 0, c = mCells; o < 8; ++o, c *= 2)
        for (int i = 0; i < c; ++i) mValues.push_back(rng.next());
}

double LoopNoise::fractal(double u, int octaves, double gain) const {
    double sum = 0, amp = 1, norm = 0;
    size_t offset = 0;
    int cells = mCells;
    // The table ends after eight octaves, so a larger request must be cut down before indexing.
    octaves = std::clamp(octaves, 1, 8);
    for (int o = 0; o < octaves; ++o) {
        // Only the fractional part of u counts, which gives the period of 1: u = 2.3 and u = 0.3
        // with 4 cells both land at x = 1.2, in cell 1.
        double x = (u - std::floor(u)) * cells;
        int i = static_cast<int>(std::floor(x));
        double t = fade(x - i);
        // The modulo ties the last cell to the first value, so the loop closes. It also catches a
        // tiny negative u whose fractional part rounds to exactly 1.
        double a = mValues[offset + static_cast<size_t>(i % cells)];
        double b = mValues[offset + static_cast<size_t>((i + 1) % cells)];
        sum += amp * (a + (b - a) * t);
        norm += amp;
        amp *= gain;
        offset += static_cast<size_t>(cells);
        cells *= 2;
    }
    // Dividing by the summed weights keeps the result in range. Three octaves at gain 0.5 weigh 1
    // + 0.5 + 0.25 = 1.75.
    return sum / norm;
}

LoopNoise2D::LoopNoise2D(int cellsX, int cellsY, uint64_t seed)
    : mCx(std::max(1, cellsX)), mCy(std::max(1, cellsY)), mSeed(seed) {}

// Recomputes a grid value from its position instead of storing a table, so the same octave, i and
// j give the same number on each call. The three are shifted to separate bit ranges, which stay
// apart while i and j are below 2^28.
double LoopNoise2D::lattice(int octave, int i, int j) const {
    Rng r(mSeed ^ (static_cast<uint64_t>(octave) << 56) ^ (static_cast<uint64_t>(static_cast<uint32_t>(i)) << 28) ^
          static_cast<uint64_t>(static_cast<uint32_t>(j)));
    return r.next();
}

double LoopNoise2D::fractal(double u, double v, int octaves, double gain) const {
    double sum = 0, amp = 1, norm = 0;
    u -= std::floor(u);
    v -= std::floor(v);
    for (int o = 0; o < std::max(1, octaves); ++o) {
        // Cells double per octave on both axes. No table limits the octave count here, but the
        // shifted counts must still fit an int.
        int cx = mCx << o, cy = mCy << o;
        double x = u * cx, y = v * cy;
        int i = static_cast<int>(std::floor(x)), j = static_cast<int>(std::floor(y));
        double tx = fade(x - i), ty = fade(y - j);
        int i1 = (i + 1) % cx, j1 = (j + 1) % cy;
        double a = lattice(o, i % cx, j % cy), b = lattice(o, i1, j % cy);
        double c = lattice(o, i % cx, j1), d = lattice(o, i1, j1);
        double top = a + (b - a) * tx, bottom = c + (d - c) * tx;
        sum += amp * (top + (bottom - top) * ty);
        norm += amp;
        amp *= gain;
    }
    return sum / norm;
}

Fixture polygonFixture(int w, int h, const std::vector<Pt>& picturePoints, float density, float friction,
                       float restitution, bool sensor) {
    Fixture f;
    f.kind = Fixture::Kind::Polygon;
    // Moves the origin to the centre and turns y upwards. In a 100 by 50 picture the corner (0, 0)
    // becomes (-50, 25) and (100, 50) becomes (50, -25).
    for (const Pt& p : picturePoints)
        f.vertices.emplace_back(static_cast<float>(p.x - w / 2.0), static_cast<float>(h / 2.0 - p.y));
    // The shoelace sum is twice the signed area, and with y up a negative value means clockwise.
    // The test has to use the converted points, since flipping y also flips the sign.
    double area2 = 0;
    for (size_t i = 0, n = f.vertices.size(); i < n; ++i) {
        const auto& a = f.vertices[i];
        const auto& b = f.vertices[(i + 1) % n];
        area2 += static_cast<double>(a.first) * b.second - static_cast<double>(b.first) * a.second;
    }
    if (area2 < 0) std::reverse(f.vertices.begin(), f.vertices.end());
    f.density = density;
    f.friction = friction;
    f.restitution = restitution;
    f.sensor = sensor;
    return f;
}

Fixture circleFixture(int w, int h, double cx, double cy, double r, float density, float friction, float restitution,
                      bool sensor) {
    Fixture f;
    f.kind = Fixture::Kind::Circle;
    f.centerX = static_cast<float>(cx - w / 2.0);
    f.centerY = static_cast<float>(h / 2.0 - cy);
    f.radius = static_cast<float>(r);
    f.density = density;
    f.friction = friction;
    f.restitution = restitution;
    f.sensor = sensor;
    return f;
}

Fixture boxFixture(int w, int h, double x0, double y0, double x1, double y1, float density, float friction,
                   float restitution, bool sensor) {
    // The corners may be given in either order, since polygonFixture settles the winding.
    return polygonFixture(w, h, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, density, friction, restitution, sensor);
}

}  // namespace art::world
