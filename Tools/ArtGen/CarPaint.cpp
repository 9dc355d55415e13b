/*
 * Paints the parts of a cartoon car with cairo: body finishes, lamps, damage, tires, wells,
 * chassis, engines and exhausts. Path helpers append shapes to the context's current path, and
 * fill helpers such as chromeFill and outlinePath keep that path so that several layers can share
 * it. A part is therefore built as clear, path, fill, outline, clear, and a path left behind would
 * leak into the next shape. Parts are layered back to front, so the order of calls decides what
 * hides what. Heights and highlights assume the y-up space that unitFrame sets, and line width,
 * cap and join persist between calls.
 */
#include "CarPaint.h"

#include <algorithm>
#include <cmath>

namespace art::car {
namespace {

// Channels run from 0 to 1, as cairo takes them.
constexpr Rgb kRubber{0.14, 0.14, 0.15};
constexpr Rgb kSteel{0.42, 0.44, 0.48};
constexpr Rgb kDarkSteel{0.22, 0.23, 0.26};
constexpr Rgb kEngineRed{0.80, 0.12, 0.10};
constexpr Rgb kBlack{0, 0, 0};

// Offsets run from 0 to 1 along the gradient. Alpha defaults to opaque, so only fading stops need
// to pass it.
void stopRgb(cairo_pattern_t* p, double offset, Rgb c, double alpha = 1.0) {
    cairo_pattern_add_color_stop_rgba(p, offset, c.r, c.g, c.b, alpha);
}

// Takes over the caller's reference to the pattern, which must not be used afterwards. The context
// holds its own reference from cairo_set_source, so destroying the pattern here is fine as long as
// the fill comes first in the caller's mind: the colours stay set until another source replaces
// them. The path survives for an outline on top.
void fillPattern(cairo_t* cr, cairo_pattern_t* p) {
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
}

// Appends an open polyline and neither clears the path first nor closes it, so a caller that
// strokes the result needs an empty path on entry. An empty list adds nothing.
void linePath(cairo_t* cr, const std::vector<Pt>& line) {
    for (size_t i = 0; i < line.size(); ++i) {
        if (i == 0)
            cairo_move_to(cr, line[i].x, line[i].y);
        else
            cairo_line_to(cr, line[i].x, line[i].y);
    }
}

// Lists the corners in ring order, since roundedPath rounds each one against its two neighbours. A
// radius above half the shorter side is cut down there, so a large r gives a pill shape instead of
// a broken outline.
void roundRect(cairo_t* cr, double x0, double y0, double x1, double y1, double r) {
    roundedPath(cr, {{x0, y0, r}, {x1, y0, r}, {x1, y1, r}, {x0, y1, r}});
}

// A tube along a polyline: dark outline, chrome body, a light line along its top.
void tube(cairo_t* cr, const std::vector<Pt>& line, double width, Rgb tint = palette::chrome) {
    // Butt caps end the tube exactly at its last points, where a pipeMouth or another part can
    // cover the flat cut. The cap is set here because outlinePath leaves round caps behind. The
    // path must be empty on entry, or its leftovers are stroked along with the tube.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    linePath(cr, line);
    setColor(cr, palette::outline);
    // Each stroke is narrower than the one before, so the earlier ones show as rims on both sides.
    // For width 2.0 the strokes are 3.1, 2.0 and 1.24 wide, which leaves 0.55 of outline visible
    // on each side.
    cairo_set_line_width(cr, width + 2 * 0.55);
    cairo_stroke_preserve(cr);
    setColor(cr, darker(tint, 0.35));
    cairo_set_line_width(cr, width);
    cairo_stroke_preserve(cr);
    setColor(cr, tint);
    cairo_set_line_width(cr, width * 0.62);
    cairo_stroke_preserve(cr);
    cairo_new_path(cr);
    cairo_save(cr);
    // The shift applies only while the path is built; cairo keeps the placed points, so restoring
    // the matrix before the stroke does not undo it. The light line covers 0.08 to 0.28 of the
    // width above the centre, inside the bright core that reaches 0.31.
    cairo_translate(cr, 0, width * 0.18);
    linePath(cr, line);
    cairo_restore(cr);
    setColor(cr, palette::white, 0.85);
    cairo_set_line_width(cr, width * 0.2);
    cairo_stroke(cr);
}

// The open end of a pipe seen at an angle.
void pipeMouth(cairo_t* cr, double cx, double cy, double rx, double ry, double angle) {
    // Works in a frame moved and turned to the mouth, so the chrome gradient tilts with the pipe.
    // The dark bore is a second ellipse at 0.62 of the size, laid over the filled one, and the
    // visible ring between them reads as the pipe wall.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    ellipsePath(cr, 0, 0, rx, ry);
    chromeFill(cr, -ry, ry);
    outlinePath(cr, 0.5);
    cairo_new_path(cr);
    ellipsePath(cr, 0, 0, rx * 0.62, ry * 0.62);
    solid(cr, Rgb{0.05, 0.04, 0.04});
    cairo_new_path(cr);
    cairo_restore(cr);
}

// Draws the damper rod as a tube, then a zigzag over it as the spring. The two ends must differ,
// because their distance divides the normal (nx, ny) that sets the coil's sideways swing.
void coilover(cairo_t* cr, Pt top, Pt bottom, Rgb spring) {
    tube(cr, {top, bottom}, 1.6, Rgb{0.75, 0.76, 0.8});
    double dx = bottom.x - top.x, dy = bottom.y - top.y, len = std::hypot(dx, dy);
    double nx = -dy / len, ny = dx / len;
    std::vector<Pt> coil;
    const int turns = 7;
    // Seven turns give 15 points, with t running from 0.15 to 0.85 so that bare rod shows at both
    // ends. Even points swing 1.6 to one side of the rod and odd points 1.6 to the other.
    for (int i = 0; i <= turns * 2; ++i) {
        double t = 0.15 + 0.7 * i / (turns * 2.0);
        double side = (i % 2 == 0) ? 1.6 : -1.6;
        coil.push_back({top.x + dx * t + nx * side, top.y + dy * t + ny * side});
    }
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    linePath(cr, coil);
    setColor(cr, palette::outline);
    cairo_set_line_width(cr, 1.3);
    cairo_stroke_preserve(cr);
    setColor(cr, spring);
    cairo_set_line_width(cr, 0.7);
    cairo_stroke(cr);
}

}  // namespace

// Drops whatever path was pending and ends with an empty one, so it must not be called halfway
// through building another shape. The outline width scales with r, which keeps small bolts from
// turning into dark blobs.
void bolt(cairo_t* cr, double x, double y, double r) {
    cairo_new_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    cairo_pattern_t* p = cairo_pattern_create_radial(x - r * 0.3, y + r * 0.3, 0, x, y, r);
    stopRgb(p, 0, palette::white);
    stopRgb(p, 1, Rgb{0.45, 0.47, 0.52});
    fillPattern(cr, p);
    setColor(cr, palette::outline, 0.8);
    cairo_set_line_width(cr, r * 0.35);
    cairo_stroke(cr);
}

// Maps the unit point (cx, cy) to the middle of a w by h picture and turns y upwards. The
// transforms apply to a point in reverse order of the calls: shift, scale and flip, then centre.
// With w 200, h 100, centre (10, 5) and 4 pixels per unit, (10, 5) lands on pixel (100, 50) and
// (10, 15) on (100, 10). It multiplies the current matrix, so a second call would stack on the
// first.
void unitFrame(cairo_t* cr, int w, int h, double cx, double cy, double pixelsPerUnit) {
    cairo_translate(cr, w / 2.0, h / 2.0);
    cairo_scale(cr, pixelsPerUnit, -pixelsPerUnit);
    cairo_translate(cr, -cx, -cy);
}

// Walks the closed ring of corners, drawing a line to where each curve starts and then the curve
// to where it ends. It appends to the current path without clearing it, and the first point moves
// instead of drawing, so the shape does not join onto earlier ones.
void roundedPath(cairo_t* cr, const std::vector<P>& c) {
    size_t n = c.size();
    for (size_t i = 0; i < n; ++i) {
        // Adding n before subtracting keeps the unsigned index from wrapping below zero at the
        // first corner.
        const P& prev = c[(i + n - 1) % n];
        const P& cur = c[i];
        const P& next = c[(i + 1) % n];
        double d1 = std::hypot(prev.x - cur.x, prev.y - cur.y), d2 = std::hypot(next.x - cur.x, next.y - cur.y);
        // Capping at half of each neighbouring edge lets two curves meet at the midpoint but never
        // overlap. On a square with side 4, a requested radius of 3 becomes 2.
        double r = std::min({cur.r, d1 / 2, d2 / 2});
        // Sharp corners and coinciding points go in as plain points. This also keeps the divisions
        // by d1 and d2 below away from zero.
        if (r <= 1e-6 || d1 < 1e-9 || d2 < 1e-9) {
            if (i == 0)
                cairo_move_to(cr, cur.x, cur.y);
            else
                cairo_line_to(cr, cur.x, cur.y);
            continue;
        }
        double ax = cur.x + (prev.x - cur.x) / d1 * r, ay = cur.y + (prev.y - cur.y) / d1 * r;
        double bx = cur.x + (next.x - cur.x) / d2 * r, by = cur.y + (next.y - cur.y) / d2 * r;
        if (i == 0)
            cairo_move_to(cr, ax, ay);
        else
            cairo_line_to(cr, ax, ay);
        // The control points sit 62 percent of the way from the curve's ends to the corner. A
        // quarter circle needs about 55 percent, so a right angle comes out slightly fuller than a
        // true arc.
        cairo_curve_to(cr, ax + (cur.x - ax) * 0.62, ay + (cur.y - ay) * 0.62, bx + (cur.x - bx) * 0.62,
                       by + (cur.y - by) * 0.62, bx, by);
    }
    cairo_close_path(cr);
}

// Like linePath, but closed. Each call forms its own subpath, which bite relies on when it cuts
// the polygon out of a rectangle.
void polygonPath(cairo_t* cr, const std::vector<Pt>& c) {
    for (size_t i = 0; i < c.size(); ++i) {
        if (i == 0)
            cairo_move_to(cr, c[i].x, c[i].y);
        else
            cairo_line_to(cr, c[i].x, c[i].y);
    }
    cairo_close_path(cr);
}

// Scales a unit circle and restores the matrix before returning, so a later stroke has the same
// thickness all the way round. The new subpath stops cairo from drawing a line from an earlier
// point to the start of the arc. Both radii must be non-zero, since a zero scale puts the context
// into an error state.
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
}

// Reuses roundedPath, so the points follow the same rounded outline that gets painted, including
// the capped radii.
std::vector<Pt> flatten(const std::vector<P>& corners) {
    return flattenPath([&](cairo_t* cr) { roundedPath(cr, corners); });
}

// Offset 0 lies at yTop, so colours run from light at the top to dark at the bottom. The quick
// drop between 0.56 and 0.60 makes a reflected horizon: for a shape from 0 to 10 it falls between
// y 4.4 and 4.0. Parts of the path beyond the two bounds take the nearest end colour.
void paintFill(cairo_t* cr, double yBottom, double yTop, Rgb base) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, yTop, 0, yBottom);
    stopRgb(p, 0.0, lighter(base, 0.55));
    stopRgb(p, 0.10, lighter(base, 0.22));
    stopRgb(p, 0.42, base);
    stopRgb(p, 0.56, darker(base, 0.08));
    stopRgb(p, 0.60, darker(base, 0.22));
    stopRgb(p, 1.0, darker(base, 0.52));
    fillPattern(cr, p);
}

// The darkest stop sits at the middle with a bright one below it, which is what makes the surface
// read as polished metal. The bounds should span the shape being filled, or the dark band moves
// off its centre.
void chromeFill(cairo_t* cr, double yBottom, double yTop) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, yTop, 0, yBottom);
    stopRgb(p, 0.0, Rgb{0.98, 0.99, 1.0});
    stopRgb(p, 0.42, Rgb{0.74, 0.78, 0.85});
    stopRgb(p, 0.50, Rgb{0.36, 0.39, 0.46});
    stopRgb(p, 0.72, Rgb{0.84, 0.86, 0.90});
    stopRgb(p, 1.0, Rgb{0.55, 0.58, 0.64});
    fillPattern(cr, p);
}

void glassFill(cairo_t* cr, double yBottom, double yTop, double xLeft, double xRight) {
    // Clipping consumes the current path, so a copy is kept and put back at the end. The caller
    // can then outline the glass as after any other fill helper. The copy belongs to this function
    // and is destroyed once appended.
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, yTop, 0, yBottom);
    stopRgb(p, 0.0, Rgb{0.82, 0.95, 1.0});
    stopRgb(p, 0.45, Rgb{0.52, 0.76, 0.90});
    stopRgb(p, 1.0, Rgb{0.20, 0.36, 0.56});
    fillPattern(cr, p);
    cairo_save(cr);
    // Limits the reflections to the glass. The enclosing save and restore lift this clip again
    // without bringing the path back.
    cairo_clip(cr);
    // Two slanted reflections, as glass catches the sky.
    double h = yTop - yBottom, w = xRight - xLeft;
    for (int i = 0; i < 2; ++i) {
        // For glass from x 0 to 20, the bands start at 4.4 and 12, and are 3.2 and 1.4 wide at the
        // bottom. Both lean right by 0.7 of the height and run one unit past the top and bottom,
        // so their flat ends fall outside the clip.
        double x = xLeft + w * (0.22 + 0.38 * i), band = w * (i == 0 ? 0.16 : 0.07);
        cairo_move_to(cr, x, yBottom - 1);
        cairo_line_to(cr, x + band, yBottom - 1);
        cairo_line_to(cr, x + band + h * 0.7, yTop + 1);
        cairo_line_to(cr, x + h * 0.7, yTop + 1);
        cairo_close_path(cr);
        setColor(cr, palette::white, i == 0 ? 0.42 : 0.3);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    cairo_path_destroy(path);
}

// A two-stop version of paintFill for matte parts, with no horizon band. The bounds come bottom
// first, and swapping them would light the part from below.
void darkFill(cairo_t* cr, double yBottom, double yTop, Rgb base) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, yTop, 0, yBottom);
    stopRgb(p, 0, lighter(base, 0.25));
    stopRgb(p, 1, darker(base, 0.35));
    fillPattern(cr, p);
}

// The stroke is centred on the path, so half of the width falls outside the shape: a 0.6 outline
// adds 0.3 to each side. It covers the edge of the fill, so it comes after it. Round caps and
// joins stay set on the context afterwards.
void outlinePath(cairo_t* cr, double width) {
    setColor(cr, palette::outline);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke_preserve(cr);
}

// Keeps the path like the gradient fills do, so callers clear it before starting the next shape.
void solid(cairo_t* cr, Rgb c, double alpha) {
    setColor(cr, c, alpha);
    cairo_fill_preserve(cr);
}

// The light fades out at both ends, so no edge shows. From x 0 to 10 it reaches full alpha at 2,
// eases to 0.8 of it by 7.5 and is gone at 10. Unlike the fill helpers it uses up the path, and it
// discards a pending one on entry.
void glossStreak(cairo_t* cr, double x0, double x1, double y, double thickness, double alpha) {
    cairo_new_path(cr);
    roundRect(cr, x0, y - thickness / 2, x1, y + thickness / 2, thickness / 2);
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, 0, x1, 0);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(p, 0.2, 1, 1, 1, alpha);
    cairo_pattern_add_color_stop_rgba(p, 0.75, 1, 1, 1, alpha * 0.8);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void seam(cairo_t* cr, const std::vector<Pt>& line, double width) {
    cairo_new_path(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_save(cr);
    // The light copy is moved right and down and drawn first, so the dark line lies over it and a
    // thin lit edge remains beside the groove. Both strokes have the same width, so the offset
    // alone decides how much light shows.
    cairo_translate(cr, 0.3, -0.15);
    linePath(cr, line);
    cairo_restore(cr);
    setColor(cr, palette::white, 0.3);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
    linePath(cr, line);
    setColor(cr, palette::outline, 0.7);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// Layers an outline, a grey body and a highlight. The highlight is 0.4 of the width and raised by
// 0.2, so it runs from the centre line up to 0.4 of the width, leaving a grey sliver of 0.1 at the
// top.
void chromeLine(cairo_t* cr, const std::vector<Pt>& line, double width) {
    cairo_new_path(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    linePath(cr, line);
    setColor(cr, palette::outline, 0.9);
    cairo_set_line_width(cr, width + 0.6);
    cairo_stroke_preserve(cr);
    setColor(cr, Rgb{0.70, 0.73, 0.79});
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, 0, width * 0.2);
    linePath(cr, line);
    cairo_restore(cr);
    setColor(cr, palette::white, 0.95);
    cairo_set_line_width(cr, width * 0.4);
    cairo_stroke(cr);
}

// Paints a chrome disc first and the lens over it, so the extra 0.55 of radius stays visible as a
// bezel. The glow starts up and left of the centre, matching the small reflection added last. The
// path is empty on return.
void lamp(cairo_t* cr, double cx, double cy, double rx, double ry, Rgb lens) {
    cairo_new_path(cr);
    ellipsePath(cr, cx, cy, rx + 0.55, ry + 0.55);
    chromeFill(cr, cy - ry, cy + ry);
    outlinePath(cr, 0.45);
    cairo_new_path(cr);
    ellipsePath(cr, cx, cy, rx, ry);
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - rx * 0.25, cy + ry * 0.25, 0, cx, cy, std::max(rx, ry));
    stopRgb(p, 0, lighter(lens, 0.75));
    stopRgb(p, 0.6, lens);
    stopRgb(p, 1, darker(lens, 0.35));
    fillPattern(cr, p);
    cairo_new_path(cr);
    ellipsePath(cr, cx - rx * 0.3, cy + ry * 0.35, rx * 0.28, ry * 0.22);
    solid(cr, palette::white, 0.85);
    cairo_new_path(cr);
}

// Folds each seed byte into the state by xor and multiply, so the same string gives the same
// sequence and the same picture. Reading bytes as unsigned char keeps values above 127 from being
// sign-extended where char is signed.
Rng::Rng(const std::string& seed) : mState(1469598103934665603ull) {
    for (unsigned char c : seed) mState = (mState ^ c) * 1099511628211ull;
    // Zero must be avoided: the shifts and xors in next would keep it at zero forever, and every
    // number drawn would be 0.
    if (mState == 0) mState = 0x9E3779B97F4A7C15ull;
}

// An xorshift step followed by a multiply that scrambles the output but not the stored state.
// Dropping 11 bits leaves 53, the precision of a double, and dividing by 2 to the 53rd gives a
// value from 0 up to but not including 1.
double Rng::next() {
    mState ^= mState >> 12;
    mState ^= mState << 25;
    mState ^= mState >> 27;
    return static_cast<double>((mState * 2685821657736338717ull) >> 11) / 9007199254740992.0;
}

// Scatters dents with scratches, and bare metal on some heavy ones. Each light dent makes 13 range
// calls and each heavy one 17, plus 2 when it is scraped. Adding, removing or reordering a call
// therefore changes everything drawn later from the same generator.
void dents(cairo_t* cr, Rng& rng, double x0, double y0, double x1, double y1, int count, bool heavy, Rgb paint) {
    for (int i = 0; i < count; ++i) {
        // The rectangle bounds the centres only. Dents, scratches and scrapes can reach past it,
        // and nothing here clips them, so a caller that needs a clean edge has to set a clip
        // first.
        double cx = rng.range(x0, x1), cy = rng.range(y0, y1);
        double rx = heavy ? rng.range(2.2, 4.5) : rng.range(1.4, 3.0), ry = rx * rng.range(0.45, 0.8);
        double tilt = rng.range(-0.6, 0.6);
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, tilt);
        cairo_new_path(cr);
        ellipsePath(cr, 0, 0, rx, ry);
        // The darkest point sits low and right, on the side away from the lit rim, so the ellipse
        // reads as pushed in. The last stop has alpha 0, letting the shade melt into the paint
        // along the long axis.
        cairo_pattern_t* p = cairo_pattern_create_radial(rx * 0.3, -ry * 0.3, 0, 0, 0, rx);
        stopRgb(p, 0, darker(paint, 0.6), 0.7);
        stopRgb(p, 0.7, darker(paint, 0.35), 0.45);
        stopRgb(p, 1, darker(paint, 0.2), 0.0);
        fillPattern(cr, p);
        cairo_new_path(cr);
        // The lit rim of the dent.
        cairo_arc(cr, 0, 0, 1, M_PI * 0.55, M_PI * 1.15);
        cairo_restore(cr);
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, tilt);
        cairo_scale(cr, rx * 0.85, ry * 0.85);
        cairo_arc(cr, 0, 0, 1, M_PI * 0.55, M_PI * 1.15);
        cairo_restore(cr);
        setColor(cr, lighter(paint, 0.6), 0.8);
        cairo_set_line_width(cr, 0.45);
        cairo_stroke(cr);
        // Scratches.
        int scratches = heavy ? 3 : 2;
        for (int s = 0; s < scratches; ++s) {
            double sx = cx + rng.range(-rx, rx), sy = cy + rng.range(-ry, ry);
            double len = rng.range(2.5, heavy ? 7 : 5), angle = rng.range(-0.35, 0.35);
            cairo_move_to(cr, sx, sy);
            cairo_line_to(cr, sx + std::cos(angle) * len, sy + std::sin(angle) * len);
            setColor(cr, Rgb{0.92, 0.92, 0.9}, 0.85);
            cairo_set_line_width(cr, 0.28);
            cairo_stroke(cr);
        }
        // Scrapes fall on dents 0, 2, 4 and so on, so five heavy dents get three.
        if (heavy && i % 2 == 0) {
            // Paint scraped to the metal.
            cairo_new_path(cr);
            double mx = cx + rng.range(-1, 1), my = cy + rng.range(-1, 1);
            cairo_move_to(cr, mx - rx * 0.7, my);
            cairo_line_to(cr, mx - rx * 0.2, my + ry * 0.6);
            cairo_line_to(cr, mx + rx * 0.6, my + ry * 0.3);
            cairo_line_to(cr, mx + rx * 0.4, my - ry * 0.5);
            cairo_line_to(cr, mx - rx * 0.3, my - ry * 0.4);
            cairo_close_path(cr);
            chromeFill(cr, my - ry, my + ry);
            setColor(cr, Rgb{0.55, 0.3, 0.15}, 0.35);  // a first bloom of rust
            cairo_fill_preserve(cr);
            outlinePath(cr, 0.3);
            cairo_new_path(cr);
        }
    }
}

// Erases a ragged hole and then draws its rim on the remaining bodywork. The shape must be the
// outline of the part being bitten, since it keeps the rim from being drawn outside the part where
// the hole crosses its edge.
void bite(cairo_t* cr, const std::vector<P>& shape, double cx, double cy, double rx, double ry, Rgb paint) {
    cairo_save(cr);
    cairo_new_path(cr);
    // A bite is jagged, not a clean ellipse.
    const int n = 14;
    std::vector<Pt> edge;
    // Points alternate between the full radius and 0.82 of it, so 14 points make seven teeth.
    for (int i = 0; i < n; ++i) {
        double a = 2 * M_PI * i / n, k = (i % 2 == 0) ? 1.0 : 0.82;
        edge.push_back({cx + std::cos(a) * rx * k, cy + std::sin(a) * ry * k});
    }
    polygonPath(cr, edge);
    // Clearing removes colour and alpha together, so whatever lies behind the finished picture
    // shows through the hole. The operator is part of the saved state, and the restore below
    // returns to normal painting.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_save(cr);
    roundedPath(cr, shape);
    cairo_clip(cr);
    cairo_new_path(cr);
    // With the even-odd rule, the polygon inside the large rectangle counts as a hole, so this
    // clip keeps everything except the bite. It combines with the clip on the shape, leaving only
    // bodywork around the hole. The rectangle has to reach beyond the whole drawing.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cr, -1000, -1000, 2000, 2000);
    polygonPath(cr, edge);
    cairo_clip(cr);
    cairo_new_path(cr);
    polygonPath(cr, edge);
    setColor(cr, darker(paint, 0.55), 0.55);
    // Half of each stroke falls inside the hole and is clipped away. The 4.0 shade therefore shows
    // as 2.0, and the outline is doubled so that a full kOutline remains.
    cairo_set_line_width(cr, 4.0);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    setColor(cr, palette::outline);
    cairo_set_line_width(cr, kOutline * 2);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Alpha reaches 0 exactly at r, so the circle's edge is invisible and several patches can overlap
// without rings. The path is used up by the fill.
void soot(cairo_t* cr, double cx, double cy, double r, double alpha) {
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.05, 0.04, 0.03, alpha);
    cairo_pattern_add_color_stop_rgba(p, 0.55, 0.12, 0.08, 0.05, alpha * 0.6);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.2, 0.12, 0.06, 0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Draws the same star of cracks twice, a wide dark pass and a thin white one over it, so the white
// lines keep a shadow on both sides. The path has to be empty on entry, because the rays are
// appended to it.
void cracks(cairo_t* cr, Rng& rng, double cx, double cy, double r, int rays) {
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    for (int pass = 0; pass < 2; ++pass) {
        // Both passes start from a copy of the same state, so their rays match exactly. Drawing
        // from rng directly would give the white pass a different star.
        Rng local = rng;
        for (int i = 0; i < rays; ++i) {
            // Jitter is at most 0.3 of the step between rays, so neighbours keep their order. With
            // 9 rays the step is 40 degrees and the shift up to 12.
            double a = 2 * M_PI * (i + local.range(-0.3, 0.3)) / rays;
            double len = r * local.range(0.55, 1.0);
            double x = cx, y = cy;
            cairo_move_to(cr, x, y);
            for (int s = 1; s <= 3; ++s) {
                // Each joint varies around the ray's own angle and is placed from the centre, so
                // bends do not add up and the ray cannot curl away.
                double aa = a + local.range(-0.35, 0.35);
                x = cx + std::cos(aa) * len * s / 3;
                y = cy + std::sin(aa) * len * s / 3;
                cairo_line_to(cr, x, y);
            }
        }
        // Starts the ring separately, or a line would join it to the tip of the last ray.
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy, r * 0.3, 0, 2 * M_PI);
        if (pass == 0) {
            setColor(cr, Rgb{0.1, 0.15, 0.2}, 0.5);
            cairo_set_line_width(cr, 0.5);
        } else {
            setColor(cr, palette::white, 0.95);
            cairo_set_line_width(cr, 0.25);
        }
        cairo_stroke(cr);
    }
    // The copies left the caller's generator where it was. Moving it on here keeps another star
    // drawn with the same generator from repeating this one.
    for (int i = 0; i < rays; ++i) rng.next();
}

// ---- tires ---------------------------------------------------------------------------------

namespace {

// Paints a rim of radius r around the origin, from the lip inwards: windows, hub, lugs and last
// the light sweep. Sizes are mostly fractions of r so that one drawing suits different wheels,
// while outline widths stay fixed.
void drawRim(cairo_t* cr, double r, TireStyle style, Rgb accent) {
    // Rim lip.
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
    if (style == TireStyle::Offroad) {
        darkFill(cr, -r, r, Rgb{0.25, 0.26, 0.29});
    } else {
        cairo_pattern_t* p = cairo_pattern_create_radial(-r * 0.3, r * 0.35, r * 0.1, 0, 0, r);
        stopRgb(p, 0, palette::white);
        stopRgb(p, 0.7, Rgb{0.72, 0.75, 0.82});
        stopRgb(p, 1, Rgb{0.42, 0.45, 0.52});
        fillPattern(cr, p);
    }
    outlinePath(cr, 0.6);
    cairo_new_path(cr);
    int spokes = style == TireStyle::Street ? 5 : (style == TireStyle::Offroad ? 6 : 8);
    double inner = r * 0.82;
    if (style == TireStyle::Offroad) {
        // Beadlock ring with bolts.
        for (int i = 0; i < 12; ++i) {
            double a = 2 * M_PI * i / 12;
            bolt(cr, std::cos(a) * r * 0.9, std::sin(a) * r * 0.9, r * 0.06);
        }
    }
    // Dark windows between the spokes.
    cairo_new_path(cr);
    for (int i = 0; i < spokes; ++i) {
        // Each window gives up a margin on both sides, and what is left between two windows is a
        // spoke. With 5 spokes the step is 72 degrees, the margin about 13.7, the window about
        // 44.6 and the spoke about 27.4.
        double a0 = 2 * M_PI * i / spokes + M_PI / spokes * 0.38, a1 = 2 * M_PI * (i + 1) / spokes - M_PI / spokes * 0.38;
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, inner, a0, a1);
        // Returns along the inner radius in the opposite direction, so the outline closes as a
        // ring segment without crossing itself. Trimming 0.12 radians at each end narrows the
        // window towards the hub.
        cairo_arc_negative(cr, 0, 0, r * 0.36, a1 - 0.12, a0 + 0.12);
        cairo_close_path(cr);
    }
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, r * 0.3, 0, 0, inner);
    stopRgb(p, 0, Rgb{0.02, 0.02, 0.03});
    stopRgb(p, 1, Rgb{0.18, 0.18, 0.2});
    fillPattern(cr, p);
    setColor(cr, palette::outline, 0.8);
    cairo_set_line_width(cr, 0.35);
    cairo_stroke(cr);
    // Hub cap in the tire's accent.
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, r * 0.3, 0, 2 * M_PI);
    // Street tires carry the accent as a stripe on the sidewall, so their hub stays chrome. The
    // other styles have a grey sidewall line and show the accent here.
    Rgb hub = style == TireStyle::Street ? palette::chrome : accent;
    cairo_pattern_t* hp = cairo_pattern_create_radial(-r * 0.1, r * 0.1, 0, 0, 0, r * 0.3);
    stopRgb(hp, 0, lighter(hub, 0.7));
    stopRgb(hp, 1, darker(hub, 0.3));
    fillPattern(cr, hp);
    outlinePath(cr, 0.4);
    cairo_new_path(cr);
    int lugs = style == TireStyle::Monster ? 8 : 5;
    for (int i = 0; i < lugs; ++i) {
        double a = 2 * M_PI * i / lugs + 0.3;
        bolt(cr, std::cos(a) * r * 0.2, std::sin(a) * r * 0.2, r * 0.045);
    }
    // A sweep of light across the rim.
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, r * 0.95, M_PI * 0.55, M_PI * 0.95);
    setColor(cr, palette::white, 0.6);
    cairo_set_line_width(cr, r * 0.07);
    cairo_stroke(cr);
}

// Builds the tire from the outside in: tread blocks, carcass, tread marks, sidewall and rim. Each
// layer hides the inner edge of the one before it, so the order matters.
void drawTireNormal(cairo_t* cr, double R, TireStyle style, Rgb accent) {
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Pulls the edge in by half an outline, so the stroke's outer side ends at R and the tire
    // keeps its nominal size.
    const double edge = R - kOutline / 2;
    double body = style == TireStyle::Street ? edge : edge - (style == TireStyle::Monster ? 2.6 : 1.7);
    int lugs = style == TireStyle::Offroad ? 18 : 14;
    if (style != TireStyle::Street) {
        // Tread blocks standing out of the carcass.
        for (int i = 0; i < lugs; ++i) {
            double a = 2 * M_PI * i / lugs;
            // Half the angle of one block, as a share of half the step. For Monster, 14 blocks
            // stand about 25.7 degrees apart and each spans about 16, leaving a gap of roughly 9.8
            // at the outer edge.
            double half = M_PI / lugs * (style == TireStyle::Monster ? 0.62 : 0.55);
            cairo_new_path(cr);
            cairo_arc(cr, 0, 0, edge, a - half, a + half);
            double inset = style == TireStyle::Monster ? 0.12 : 0.06;
            // The foot is wider than the top and reaches 0.5 below the carcass edge. The carcass
            // is painted afterwards and covers the lower outline, so block and tire look like one
            // piece.
            cairo_arc_negative(cr, 0, 0, body - 0.5, a + half + inset, a - half - inset);
            cairo_close_path(cr);
            darkFill(cr, -R, R, kRubber);
            outlinePath(cr, kOutline * 0.8);
            cairo_new_path(cr);
        }
    }
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, body, 0, 2 * M_PI);
    cairo_pattern_t* p = cairo_pattern_create_radial(-R * 0.15, R * 0.15, R * 0.3, 0, 0, body);
    stopRgb(p, 0, Rgb{0.30, 0.30, 0.32});
    stopRgb(p, 0.75, Rgb{0.17, 0.17, 0.18});
    stopRgb(p, 1, Rgb{0.07, 0.07, 0.08});
    fillPattern(cr, p);
    outlinePath(cr, kOutline);
    cairo_new_path(cr);
    if (style == TireStyle::Street) {
        // Fine tread notches on the running surface.
        for (int i = 0; i < 36; ++i) {
            double a = 2 * M_PI * i / 36;
            cairo_move_to(cr, std::cos(a) * (edge - 0.2), std::sin(a) * (edge - 0.2));
            cairo_line_to(cr, std::cos(a + 0.05) * (edge - 1.4), std::sin(a + 0.05) * (edge - 1.4));
        }
        setColor(cr, Rgb{0.03, 0.03, 0.03}, 0.9);
        cairo_set_line_width(cr, 0.35);
        cairo_stroke(cr);
    } else {
        // Sipes inside the tread band.
        for (int i = 0; i < lugs; ++i) {
            // The half step puts each sipe midway between two blocks.
            double a = 2 * M_PI * (i + 0.5) / lugs;
            cairo_move_to(cr, std::cos(a) * (body - 0.3), std::sin(a) * (body - 0.3));
            cairo_line_to(cr, std::cos(a) * (body - 2.0), std::sin(a) * (body - 2.0));
        }
        setColor(cr, Rgb{0.02, 0.02, 0.02}, 0.9);
        cairo_set_line_width(cr, 0.45);
        cairo_stroke(cr);
    }
    // Sidewall: a bulge of light and the stripe or raised letters band.
    double wall = style == TireStyle::Monster ? 0.5 : (style == TireStyle::Offroad ? 0.6 : 0.68);
    double stripe = body * (wall + 0.16);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, stripe, 0, 2 * M_PI);
    if (style == TireStyle::Street) {
        setColor(cr, accent, 0.95);
        cairo_set_line_width(cr, 0.7);
    } else {
        setColor(cr, Rgb{0.36, 0.36, 0.38}, 0.8);
        cairo_set_line_width(cr, 0.5);
    }
    cairo_stroke(cr);
    cairo_arc(cr, 0, 0, body * 0.9, M_PI * 0.6, M_PI * 0.9);
    setColor(cr, palette::white, 0.22);
    cairo_set_line_width(cr, body * 0.09);
    cairo_stroke(cr);
    drawRim(cr, body * wall, style, accent);
}

}  // namespace

void drawTire(cairo_t* cr, double radius, TireStyle style, TireLook look, Rgb accent) {
    if (look == TireLook::Normal) {
        drawTireNormal(cr, radius, style, accent);
        return;
    }
    // The far-side tire: the same tire in shade.
    cairo_push_group(cr);
    // Painted into a separate group so that its transparency is known on its own, apart from what
    // is already in the picture. The group also saves the drawing state, so line settings do not
    // leak out of it.
    drawTireNormal(cr, radius, style, accent);
    cairo_pattern_t* tire = cairo_pop_group(cr);
    cairo_set_source(cr, tire);
    cairo_paint(cr);
    cairo_set_source_rgba(cr, 0.02, 0.02, 0.04, 0.62);
    // Uses the tire as a mask for a dark tint, so the background around it is not darkened. At
    // 0.62 opacity, 38 percent of the tire's own colour remains. The group pattern is needed up to
    // this call and released after it.
    cairo_mask(cr, tire);
    cairo_pattern_destroy(tire);
}

// Paints a ring of fire that is clear at the hub, brightest one unit inside the tire's edge and
// clear again at radius plus spread.
void drawTireGlow(cairo_t* cr, double radius, double spread) {
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, radius + spread, 0, 2 * M_PI);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, radius * 0.45, 0, 0, radius + spread);
    double inner = radius * 0.45, total = radius + spread - inner;
    // Converts a distance from the centre into a gradient offset, since the gradient begins at
    // 0.45 of the radius and not at 0. For radius 20 and spread 6, inner is 9 and total 17, so the
    // bright ring at 19 lands at about 0.59. The clamp keeps offsets valid for small tires.
    auto at = [&](double r) { return std::clamp((r - inner) / total, 0.0, 1.0); };
    cairo_pattern_add_color_stop_rgba(p, 0, 1.0, 0.8, 0.3, 0.0);
    cairo_pattern_add_color_stop_rgba(p, at(radius * 0.7), 1.0, 0.75, 0.25, 0.25);
    cairo_pattern_add_color_stop_rgba(p, at(radius - 1.0), 1.0, 0.9, 0.45, 0.95);
    cairo_pattern_add_color_stop_rgba(p, at(radius + spread * 0.3), 1.0, 0.45, 0.05, 0.7);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.9, 0.15, 0.0, 0.0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// ---- wells, bars, chassis ----------------------------------------------------------------

void wellOpeningPath(cairo_t* cr, double cx, double baseY, double halfWidth, double rise, double skirt) {
    // Goes up the right side, over a half ellipse and down the left, with the skirt lengthening
    // the opening below baseY. The arc begins where the line ended, so there is no step. It
    // appends to the path, and halfWidth and rise must not be zero.
    cairo_move_to(cr, cx + halfWidth, baseY - skirt);
    cairo_line_to(cr, cx + halfWidth, baseY);
    cairo_save(cr);
    cairo_translate(cr, cx, baseY);
    cairo_scale(cr, halfWidth, rise);
    cairo_arc(cr, 0, 0, 1, 0, M_PI);
    cairo_restore(cr);
    cairo_line_to(cr, cx - halfWidth, baseY - skirt);
    cairo_close_path(cr);
}

void drawWell(cairo_t* cr) {
    // The game tints it black; only its shape shows. Depth shading keeps it readable here.
    cairo_new_path(cr);
    wellOpeningPath(cr, 0, kWellBaseY, kWellHalfWidth, kWellRise, 0.3);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, kWellBaseY, 2, 0, kWellBaseY, kWellRise + 2);
    stopRgb(p, 0, Rgb{0.02, 0.02, 0.03});
    stopRgb(p, 0.8, Rgb{0.10, 0.10, 0.12});
    stopRgb(p, 1, Rgb{0.20, 0.20, 0.22});
    fillPattern(cr, p);
    cairo_new_path(cr);
}

void drawSupportBar(cairo_t* cr) {
    const double hx = kBarLength / 2, hy = kBarThickness / 2;
    cairo_new_path(cr);
    // Inset by 0.5 because the 0.8 outline adds 0.4 outside the path. The drawn bar thus stays 0.1
    // within its nominal length and thickness.
    roundRect(cr, -hx + 0.5, -hy + 0.5, hx - 0.5, hy - 0.5, hy * 0.8);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, hy, 0, -hy);
    stopRgb(p, 0, Rgb{0.70, 0.72, 0.76});
    stopRgb(p, 0.5, kSteel);
    stopRgb(p, 1, kDarkSteel);
    fillPattern(cr, p);
    outlinePath(cr, 0.8);
    cairo_new_path(cr);
    bolt(cr, -hx + 2.6, 0, 1.1);
    bolt(cr, hx - 2.6, 0, 1.1);
}

// Coordinates are local to the chassis centre, and parts are painted back to front. The frame rail
// comes after the shocks and covers their upper ends, which sit at y 4 within its span of 2.5 to
// 6.5.
void drawChassis(cairo_t* cr) {
    const double cx = kBaseContentX, cy = kBaseContentY;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // Coil-over shocks at both axles, the springs in a bright colour.
    coilover(cr, {-33, 4}, {-38, -9}, Rgb{1.0, 0.78, 0.1});
    coilover(cr, {33, 4}, {38, -9}, Rgb{1.0, 0.78, 0.1});
    // Trailing links to the hubs.
    tube(cr, {{-14, -2}, {-40, -7}}, 1.5, kDarkSteel);
    tube(cr, {{14, -2}, {40, -7}}, 1.5, kDarkSteel);
    // Drive shaft from the gearbox to the differential.
    tube(cr, {{-34, -5}, {14, 0}}, 1.8, Rgb{0.6, 0.62, 0.66});
    // Differential.
    cairo_new_path(cr);
    // Covers the shaft's rear end at x -34, as the gearbox below covers its front end at x 14.
    // Moving either part would expose a flat cut end.
    ellipsePath(cr, -36, -5.5, 3.6, 3.0);
    darkFill(cr, -8.5, -2.5, Rgb{0.35, 0.36, 0.4});
    outlinePath(cr, 0.6);
    cairo_new_path(cr);
    // Gearbox and oil pan.
    cairo_new_path(cr);
    roundedPath(cr, {{12, -1.5, 1.5}, {27, -3.5, 1.5}, {31, 2.5, 1}, {12, 3.5, 1}});
    darkFill(cr, -3.5, 3.5, Rgb{0.32, 0.33, 0.37});
    outlinePath(cr, 0.6);
    cairo_new_path(cr);
    // Frame rail along the top, mostly hidden by the body.
    cairo_new_path(cr);
    roundRect(cr, -42, 2.5, 42, 6.5, 1.2);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 6.5, 0, 2.5);
    stopRgb(p, 0, Rgb{0.40, 0.42, 0.46});
    stopRgb(p, 1, Rgb{0.12, 0.12, 0.14});
    fillPattern(cr, p);
    outlinePath(cr, 0.7);
    cairo_new_path(cr);
    // Seven bolts, from -36 to 36, along the middle of the rail.
    for (double x = -36; x <= 36; x += 12) bolt(cr, x, 4.5, 0.7);
    cairo_restore(cr);
}

// ---- engines ------------------------------------------------------------------------------

namespace {

// Has to be drawn before the intake parts, which then stand in front of the dark opening and seem
// to rise out of it.
void hoodHole(cairo_t* cr, double y, double halfWidth) {
    cairo_new_path(cr);
    ellipsePath(cr, 0, y, halfWidth, 1.4);
    solid(cr, Rgb{0.05, 0.05, 0.06});
    chromeLine(cr, {{-halfWidth, y}, {halfWidth, y}}, 0.7);
}

// A tapered block given by its half widths at the bottom and top. The streak sits 0.6 below the
// upper edge, so y1 must be above y0 for it to land on the metal.
void manifold(cairo_t* cr, double y0, double y1, double halfBottom, double halfTop, Rgb color) {
    cairo_new_path(cr);
    roundedPath(cr, {{-halfBottom, y0, 0.6}, {halfBottom, y0, 0.6}, {halfTop, y1, 0.8}, {-halfTop, y1, 0.8}});
    darkFill(cr, y0, y1, color);
    outlinePath(cr, 0.6);
    cairo_new_path(cr);
    glossStreak(cr, -halfTop * 0.8, halfTop * 0.8, y1 - 0.6, 0.5, 0.5);
}

void airCleaner(cairo_t* cr, double y0, double y1, double half, Rgb band) {
    cairo_new_path(cr);
    roundRect(cr, -half, y0, half, y1, (y1 - y0) * 0.45);
    chromeFill(cr, y0, y1);
    outlinePath(cr, 0.6);
    cairo_new_path(cr);
    roundRect(cr, -half + 1.2, y0 + (y1 - y0) * 0.36, half - 1.2, y0 + (y1 - y0) * 0.64, 0.3);
    solid(cr, band);
    cairo_new_path(cr);
    // Wing nut.
    roundRect(cr, -1.4, y1 - 0.2, 1.4, y1 + 1.0, 0.4);
    chromeFill(cr, y1, y1 + 1);
    outlinePath(cr, 0.4);
    cairo_new_path(cr);
}

// A trumpet that is 0.6 r wide to each side at the foot, 0.7 r at the neck and 1.25 r at the lip.
// The gradient runs across instead of down, which makes it look round, and the lip's overhang
// takes the end colours.
void velocityStack(cairo_t* cr, double x, double y0, double y1, double r) {
    cairo_new_path(cr);
    roundedPath(cr, {{x - r * 0.6, y0, 0}, {x + r * 0.6, y0, 0}, {x + r * 0.7, y1 - 1.2, 0.8}, {x + r * 1.25, y1, 0.3},
                     {x - r * 1.25, y1, 0.3}, {x - r * 0.7, y1 - 1.2, 0.8}});
    cairo_pattern_t* p = cairo_pattern_create_linear(x - r, 0, x + r, 0);
    stopRgb(p, 0, Rgb{0.55, 0.58, 0.64});
    stopRgb(p, 0.35, palette::white);
    stopRgb(p, 0.6, Rgb{0.70, 0.74, 0.80});
    stopRgb(p, 1, Rgb{0.40, 0.42, 0.48});
    fillPattern(cr, p);
    outlinePath(cr, 0.45);
    cairo_new_path(cr);
}

// Draws the case, belt and scoop around x 0, but the result is larger than its arguments: the belt
// hangs 4.5 below y0 and reaches 3.2 past half on the right, and the scoop rises 5.5 or 6.5 above
// y1. Picture sizes have to allow for that.
void blower(cairo_t* cr, double y0, double y1, double half, bool hotrod) {
    // Rib-cased supercharger with its drive belt at the front and a scoop on top.
    cairo_new_path(cr);
    roundRect(cr, -half, y0, half, y1, 1.6);
    chromeFill(cr, y0, y1);
    outlinePath(cr, 0.7);
    cairo_new_path(cr);
    // For half 9 the ribs start at -7 and step by 2.2 to 6.2, giving seven. The next, at 8.4,
    // would crowd the belt side.
    for (double x = -half + 2; x < half - 1; x += 2.2) {
        cairo_move_to(cr, x, y0 + 0.8);
        cairo_line_to(cr, x, y1 - 0.8);
    }
    setColor(cr, Rgb{0.3, 0.32, 0.38}, 0.7);
    cairo_set_line_width(cr, 0.35);
    cairo_stroke(cr);
    // Belt and pulleys at the front (right).
    cairo_new_path(cr);
    roundRect(cr, half - 1, y0 - 4.5, half + 3.2, y1 - 1, 2);
    solid(cr, Rgb{0.08, 0.08, 0.09});
    outlinePath(cr, 0.5);
    cairo_new_path(cr);
    bolt(cr, half + 1.1, y1 - 3, 1.3);
    bolt(cr, half + 1.1, y0 - 2.5, 1.0);
    // Scoop ("bug catcher") with its dark mouth facing forwards.
    double sy0 = y1, sy1 = y1 + (hotrod ? 6.5 : 5.5);
    cairo_new_path(cr);
    roundedPath(cr, {{-half * 0.75, sy0, 0.4}, {half * 0.55, sy0, 0.4}, {half * 0.9, sy1, 0.6}, {-half * 0.45, sy1, 0.6}});
    paintFill(cr, sy0, sy1, hotrod ? Rgb{0.95, 0.7, 0.1} : kEngineRed);
    outlinePath(cr, 0.6);
    cairo_new_path(cr);
    // The mouth leans with the scoop's slanted front edge, narrower than the scoop so that a
    // painted rim stays around it.
    cairo_move_to(cr, half * 0.52, sy0 + 0.7);
    cairo_line_to(cr, half * 0.84, sy1 - 0.6);
    cairo_line_to(cr, half * 0.62, sy1 - 0.6);
    cairo_line_to(cr, half * 0.36, sy0 + 0.7);
    cairo_close_path(cr);
    solid(cr, Rgb{0.05, 0.05, 0.05});
    cairo_new_path(cr);
    // Butterfly linkage.
    chromeLine(cr, {{-half * 0.2, sy1 + 0.3}, {half * 0.4, sy1 + 0.3}}, 0.5);
}

}  // namespace

// Levels 1 and 2 have their own engines, and any other value gets the blower. Without hotrod, just
// the parts above the hood are drawn, starting with the hole; with it, the block and heads come
// first and the intake is stacked on them.
void drawEngine(cairo_t* cr, int level, bool hotrod) {
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (!hotrod) {
        if (level == 1) {  // 20 x 15
            hoodHole(cr, -5.6, 8.5);
            manifold(cr, -6.2, -1.5, 5.5, 4.2, kEngineRed);
            airCleaner(cr, -1.8, 3.6, 8.2, Rgb{0.15, 0.35, 0.85});
        } else if (level == 2) {  // 24 x 17
            hoodHole(cr, -6.6, 10);
            manifold(cr, -7.3, -2.5, 7.5, 6.5, kEngineRed);
            cairo_new_path(cr);
            roundRect(cr, -7, -2.8, 7, 0.5, 0.6);
            darkFill(cr, -2.8, 0.5, Rgb{0.2, 0.2, 0.22});
            outlinePath(cr, 0.5);
            cairo_new_path(cr);
            // Each lip is 1.75 to a side while the stacks stand 3.3 or 3.4 apart, so neighbouring
            // lips overlap slightly and the one further right lies on top.
            for (double x : {-5.0, -1.7, 1.7, 5.0}) velocityStack(cr, x, 0.2, 6.8, 1.4);
        } else {  // 28 x 28
            hoodHole(cr, -11.6, 10.5);
            manifold(cr, -12.2, -7.5, 8.5, 7.5, kEngineRed);
            blower(cr, -7.8, 3.2, 9.0, false);
        }
        return;
    }
    // The hot rod shows its whole engine: block, heads, valve covers and the top.
    double top;
    cairo_new_path(cr);
    // The layers overlap a little to hide the joints: the heads start at -3.5, below the block's
    // top at -3, and the manifolds start at 0.6, below the heads' top at 0.8.
    roundedPath(cr, {{-9, -9.5, 1.5}, {8, -9.5, 1.5}, {9.5, -3, 1}, {-10, -3, 1}});
    darkFill(cr, -9.5, -3, Rgb{0.22, 0.22, 0.26});
    outlinePath(cr, 0.7);
    cairo_new_path(cr);
    roundedPath(cr, {{-10.5, -3.5, 0.8}, {10, -3.5, 0.8}, {9.5, 0.8, 1.5}, {-10, 0.8, 1.5}});
    chromeFill(cr, -3.5, 0.8);
    outlinePath(cr, 0.6);
    cairo_new_path(cr);
    cairo_move_to(cr, -8, -1.2);
    cairo_line_to(cr, 8, -1.2);
    setColor(cr, kEngineRed);
    cairo_set_line_width(cr, 0.9);
    cairo_stroke(cr);
    // Fan and pulley at the front.
    cairo_new_path(cr);
    cairo_arc(cr, 10.2, -6, 2.4, 0, 2 * M_PI);
    solid(cr, Rgb{0.1, 0.1, 0.1});
    outlinePath(cr, 0.5);
    cairo_new_path(cr);
    bolt(cr, 10.2, -6, 1.1);
    if (level == 1) {  // 24 x 20
        manifold(cr, 0.6, 2.8, 6, 5, kEngineRed);
        airCleaner(cr, 2.5, 6.5, 7, kEngineRed);
        top = 6.5;
    } else if (level == 2) {
        manifold(cr, 0.6, 3.0, 7, 6.5, kEngineRed);
        for (double x : {-5.2, -1.8, 1.8, 5.2}) velocityStack(cr, x, 2.8, 8.6, 1.4);
        top = 8.6;
    } else {
        manifold(cr, 0.6, 2.6, 8, 7.5, kEngineRed);
        blower(cr, 2.4, 9.5, 8.0, true);
        top = 9.5;
    }
    (void)top;
}

// ---- exhausts -----------------------------------------------------------------------------

void drawExhaust(cairo_t* cr, int sprite, bool hotrod, double w, double h) {
    // The origin is the middle of a w by h picture, with the open ends towards the left. Each
    // matched pair of hotrod and sprite draws its pipes and returns, so combinations matching none
    // of the tests reach the long side pipe at the end.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    const double left = -w / 2, right = w / 2, bottom = -h / 2, top = h / 2;
    if (!hotrod && sprite == 3) {
        // Side-exit headers: three pipes out of a fender vent, open ends at the outlet.
        double ox = -0.4 * w, oy = 0.1 * h;
        cairo_new_path(cr);
        roundRect(cr, right - 6.5, bottom + 0.8, right - 0.8, top - 0.8, 2.2);
        solid(cr, Rgb{0.06, 0.06, 0.07});
        chromeLine(cr, {{right - 6.5, top - 0.9}, {right - 0.8, top - 0.9}}, 0.5);
        for (int i = 0; i < 3; ++i) {
            // Centres the three pipes on oy, 2.5 apart. The first tube point uses 0.6 of that
            // height, so they bunch together at the vent and fan out towards the open ends.
            double y = oy + (1 - i) * 2.5;
            tube(cr, {{right - 3.5, y * 0.6}, {right - 9, y}, {ox + 2.5, y + (1 - i) * 0.4}, {ox + 0.8, y + (1 - i) * 0.4}},
                 2.0);
            // Drawn after its tube and slightly past the tube's end, so the ellipse hides the flat
            // butt cap.
            pipeMouth(cr, ox + 0.4, y + (1 - i) * 0.4, 0.7, 1.2, 0);
        }
        return;
    }
    if (!hotrod && sprite == 1) {
        // Two pipes up the fender from a collector at the sill, tips turned up and back; the
        // lower part of the picture stays empty so the pipes start where the body ends.
        double ox = left + 0.28 * w, oy = top, base = -6;
        cairo_new_path(cr);
        roundRect(cr, right - 7, base - 3.2, right - 0.6, base + 1.2, 1.4);
        chromeFill(cr, base - 3.2, base + 1.2);
        outlinePath(cr, 0.5);
        cairo_new_path(cr);
        bolt(cr, right - 5.4, base - 1, 0.5);
        bolt(cr, right - 2.2, base - 1, 0.5);
        // The second pipe starts left of the first at the collector and ends right of it at the
        // tips, so the two cross. Counting down draws pipe 0 last and puts it in front.
        for (int i = 1; i >= 0; --i) {
            double dx = i * 3.2;
            tube(cr, {{right - 2.6 - dx * 0.8, base + 0.6}, {right - 3.6 - dx, base + 8}, {ox + 2.8 + dx, oy - 9},
                      {ox + 1.3 + dx, oy - 2.4}},
                 2.1);
            pipeMouth(cr, ox + 1.05 + dx, oy - 1.6, 1.35, 0.62, -0.35);
        }
        cairo_new_path(cr);
        // The strap goes on after both pipes so that it appears to hold them.
        roundRect(cr, ox + 0.2, oy - 15.5, ox + 8.6, oy - 14, 0.5);
        chromeFill(cr, oy - 15.5, oy - 14);
        outlinePath(cr, 0.4);
        cairo_new_path(cr);
        return;
    }
    if (!hotrod && sprite == 2) {
        // Side pipe along the rocker with a perforated heat shield; the open end at the outlet.
        double ox = -0.4 * w;
        tube(cr, {{ox + 0.5, 0}, {right - 6, 0}, {right - 3, 1.5}, {right - 1.5, top - 0.6}}, 3.4);
        cairo_new_path(cr);
        // The half height of 2.3 just covers the tube, which takes 1.7 plus 0.55 of outline.
        roundRect(cr, ox + 8, -2.3, right - 10, 2.3, 2.0);
        chromeFill(cr, -2.3, 2.3);
        outlinePath(cr, 0.6);
        cairo_new_path(cr);
        // Two staggered rows, the lower one 1.2 further on. Stopping at right - 12 keeps that
        // second hole within the shield, which ends at right - 10.
        for (double x = ox + 10.5; x < right - 12; x += 2.4) {
            // Separate subpaths keep the holes from being joined by lines, so one fill can paint
            // them all.
            cairo_new_sub_path(cr);
            cairo_arc(cr, x, 0.6, 0.45, 0, 2 * M_PI);
            cairo_new_sub_path(cr);
            cairo_arc(cr, x + 1.2, -0.7, 0.45, 0, 2 * M_PI);
        }
        solid(cr, Rgb{0.12, 0.12, 0.14});
        cairo_new_path(cr);
        pipeMouth(cr, ox, 0, 0.8, 1.8, 0);
        return;
    }
    if (hotrod && sprite == 3) {
        // Four zoomie headers sweeping down and back from the engine.
        double ox = -0.4 * w, oy = 0.1 * h;
        for (int i = 0; i < 4; ++i) {
            // Each further pipe starts 3.2 to the left and bends 1.2 lower, while the mouths move
            // just 0.5 to the right. Later pipes therefore pass in front of earlier ones.
            double x = right - 3 - i * 3.2, y = oy + 1.5 - i * 1.2;
            tube(cr, {{x, top - 1.5}, {x - 1, y + 1.5}, {ox + 4 + i * 0.5, y - 0.5}, {ox + 1 + i * 0.5, y - 0.2}}, 1.7,
                 Rgb{0.95, 0.80, 0.55});
            pipeMouth(cr, ox + 0.8 + i * 0.5, y - 0.2, 0.6, 1.0, 0);
        }
        return;
    }
    if (hotrod && sprite == 1) {
        // Four straight stacks standing up, open at the top.
        for (int i = 0; i < 4; ++i) {
            // Gives -4.5, -1.5, 1.5 and 4.5, which is symmetric about the picture's centre. The
            // feet lean 1.5 to the right of the tops.
            double x = -4.5 + i * 3.0;
            tube(cr, {{x + 1.5, bottom + 1}, {x + 0.5, bottom + 5}, {x, top - 1.5}}, 2.0, Rgb{0.95, 0.80, 0.55});
            pipeMouth(cr, x, top - 1.2, 1.2, 0.55, 0);
        }
        return;
    }
    // hotrod sprite 2: a long side pipe with a turned-out tip at the outlet.
    double ox = -0.3 * w;
    tube(cr, {{ox + 0.5, -0.4}, {right - 8, -0.4}, {right - 4, 1.2}, {right - 2, top - 0.5}}, 3.0, Rgb{0.95, 0.80, 0.55});
    cairo_new_path(cr);
    // The shield spans -2.2 to 1.4, so its middle is -0.4, the same height as the straight run of
    // the pipe.
    roundRect(cr, ox + 6, -2.2, right - 12, 1.4, 1.8);
    chromeFill(cr, -2.2, 1.4);
    outlinePath(cr, 0.5);
    cairo_new_path(cr);
    for (double x = ox + 8; x < right - 13; x += 3) {
        cairo_move_to(cr, x, -1.6);
        cairo_line_to(cr, x + 1.2, 0.9);
    }
    setColor(cr, Rgb{0.25, 0.25, 0.3}, 0.8);
    cairo_set_line_width(cr, 0.35);
    cairo_stroke(cr);
    pipeMouth(cr, ox, -0.4, 0.7, 1.6, 0);
    // The bracket that holds it.
    cairo_new_path(cr);
    // Fills the space left of the outlet. For w 40 the picture starts at -20 and the outlet is at
    // -12, so the bracket runs from -19 to -12.5.
    roundRect(cr, left + 1, -1.4, ox - 0.5, 0.6, 0.4);
    chromeFill(cr, -1.4, 0.6);
    outlinePath(cr, 0.35);
    cairo_new_path(cr);
}

void drawPipeOutlet(cairo_t* cr) {
    // Equal radii make this a pipe seen straight on, with a bore of about 1.43 inside the chrome
    // ring.
    pipeMouth(cr, 0, 0, 2.3, 2.3, 0);
}

}  // namespace art::car
