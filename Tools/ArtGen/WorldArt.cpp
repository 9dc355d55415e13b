// The world's art: sky, mountain ranges, near hills and fog of the Arizona desert, the ground and
// rock textures the terrain repeats, and the props, boxes, wrecks, coins and effects of the levels.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Art.h"
#include "Paint.h"
#include "WorldPaint.h"

namespace art {
namespace {

using world::Canvas;
using world::clamp01;
using world::LoopNoise;
using world::LoopNoise2D;
using world::Pt;
using world::Rng;
using world::smoothstep;

// Registration and the track preview both use these names, so a sprite moved to another sheet has
// to be moved in both places.
const char* const kWorldSheet = "Rallox2Sheet1";
constexpr int kWorldBackdropHeight = 508;
const char* const kArizonaSheet = "ArizonaSheet";
const char* const kCarsSheet = "CarsSheet";

Rgb lerp(Rgb a, Rgb b, double t) {
    // The clamp lets callers pass raw noise or distance terms: a weight beyond 0 or 1 gives one of
    // the two colours.
    return mix(a, b, std::clamp(t, 0.0, 1.0));
}

// ---------------------------------------------------------------------------------------------
// Sky and distant ranges
// ---------------------------------------------------------------------------------------------

// Cartoon cumulus: a flat-bottomed heap of round puffs.
void cloudPath(cairo_t* cr, double cx, double baseY, double width, double height, Rng& rng) {
    // The count comes from the generator before any puff does, so a cloud is reproducible only as
    // a whole: the same seed has to meet the same order of draws.
    int puffs = 5 + rng.below(3);
    for (int i = 0; i < puffs; ++i) {
        double t = (i + 0.5) / puffs;
        double x = cx - width / 2 + t * width;
        double bump = std::sin(t * M_PI);
        // Puffs swell towards the middle. With five of them the middle one has a base radius of
        // 0.9 of the height and the outer ones about 0.52, before the random factor of 0.8 to 1.1.
        double r = height * (0.35 + 0.55 * bump) * rng.range(0.8, 1.1);
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, baseY - r * 0.8, r, 0, 2 * M_PI);
    }
    // A rounded slab under the puffs closes the gaps between them. It sticks out by a fifth of the
    // height on both sides and ends at baseY.
    roundedRectPath(cr, cx - width / 2 - height * 0.2, baseY - height * 0.45, width + height * 0.4, height * 0.45,
                    height * 0.22);
}

// Works on a canvas of its own and hands the finished picture over at the end, since the grain
// pass has to touch the pixels of all layers together. The layers are gradient, glow, horizon
// light, sun, clouds, wisps and grain, from back to front.
void drawSky(cairo_t* cr, int w, int h) {
    Canvas c(w, h);
    cairo_t* g = c.cr();
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    const Rgb top = darker(palette::skyTop, 0.15);
    const Rgb upper = mix(palette::skyTop, palette::skyHorizon, 0.35);
    const Rgb lower = mix(palette::skyTop, palette::skyHorizon, 0.75);
    const Rgb horizon = palette::skyHorizon;
    const Rgb warm = mix(palette::skyHorizon, palette::haze, 0.5);
    cairo_pattern_add_color_stop_rgb(p, 0.0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 0.30, upper.r, upper.g, upper.b);
    cairo_pattern_add_color_stop_rgb(p, 0.52, lower.r, lower.g, lower.b);
    cairo_pattern_add_color_stop_rgb(p, 0.70, horizon.r, horizon.g, horizon.b);
    cairo_pattern_add_color_stop_rgb(p, 0.86, warm.r, warm.g, warm.b);
    cairo_pattern_add_color_stop_rgb(p, 1.0, palette::haze.r, palette::haze.g, palette::haze.b);
    cairo_set_source(g, p);
    cairo_paint(g);
    cairo_pattern_destroy(p);

    // Warm glow of the low sun: golden near it, thinning fast into the blue; then the sun itself.
    const double sx = w * 0.72, sy = h * 0.42;
    cairo_pattern_t* glow = cairo_pattern_create_radial(sx, sy, 0, sx, sy, h * 0.7);
    const Rgb gold{1.0, 0.88, 0.6};
    // Most of the glow is gone by a third of the radius. At a height of 508 the radius is about
    // 356, so the opacity falls from 0.95 to 0.7 within the first 43 pixels. The last stop keeps
    // the gold tone and drops only the opacity.
    cairo_pattern_add_color_stop_rgba(glow, 0.0, 1, 0.97, 0.85, 0.95);
    cairo_pattern_add_color_stop_rgba(glow, 0.12, gold.r, gold.g, gold.b, 0.7);
    cairo_pattern_add_color_stop_rgba(glow, 0.35, gold.r, gold.g * 0.95, gold.b, 0.28);
    cairo_pattern_add_color_stop_rgba(glow, 1.0, gold.r, gold.g, gold.b, 0.0);
    cairo_set_source(g, glow);
    cairo_paint(g);
    cairo_pattern_destroy(glow);
    // The horizon warms under the sun.
    cairo_pattern_t* band = cairo_pattern_create_radial(sx, h * 1.05, 0, sx, h * 1.05, h * 0.6);
    cairo_pattern_add_color_stop_rgba(band, 0, palette::sunGlow.r, palette::sunGlow.g, palette::sunGlow.b, 0.55);
    cairo_pattern_add_color_stop_rgba(band, 1, palette::sunGlow.r, palette::sunGlow.g, palette::sunGlow.b, 0.0);
    cairo_save(g);
    cairo_scale(g, 1.8, 1);
    // Keeps the stretch centred on the sun: without this shift a scale of 1.8 would move the glow
    // to the right. At a width of 1024, sx is 737.28, the shift is -327.68, and 1.8 * 409.6 gives
    // 737.28 again.
    cairo_translate(g, -sx * (1 - 1 / 1.8), 0);
    cairo_set_source(g, band);
    cairo_paint(g);
    cairo_restore(g);
    cairo_pattern_destroy(band);
    cairo_arc(g, sx, sy, h * 0.055, 0, 2 * M_PI);
    world::fillRadial(g, sx, sy, 0, h * 0.055, Rgb{1, 1, 0.95}, Rgb{1, 0.93, 0.7}, 1.0, 1.0);
    cairo_new_path(g);

    // Clouds: lit from the sun's side, lavender underneath.
    Rng rng(0x5C1E5);
    struct Cloud {
        // Position and size are fractions of the picture, so the clouds keep their places when the
        // sprite size changes.
        double x, y, wd, ht;
    };
    const Cloud clouds[] = {{0.16, 0.26, 0.20, 0.07},
                            {0.43, 0.14, 0.16, 0.05},
                            {0.90, 0.22, 0.18, 0.06},
                            {0.60, 0.31, 0.12, 0.035},
                            {0.30, 0.40, 0.10, 0.03}};
    for (const Cloud& cl : clouds) {
        double cx = cl.x * w, by = cl.y * h, cw = cl.wd * w, ch = cl.ht * h;
        // One number per cloud seeds its shape. A change to how one cloud is drawn then leaves the
        // shapes of the others alone.
        uint64_t seed = rng.bits();
        auto path = [&](cairo_t* t) {
            Rng r(seed);
            cloudPath(t, cx, by, cw, ch, r);
        };
        // A canvas per cloud makes the overlapping puffs one evenly translucent shape and lets the
        // blur soften this cloud alone, not the sky behind it.
        Canvas cloud(w, h);
        path(cloud.cr());
        double lit = cx > sx ? -1 : 1;
        cairo_pattern_t* cp = cairo_pattern_create_linear(cx - lit * cw * 0.5, by - ch * 1.6, cx + lit * cw * 0.3, by);
        const Rgb hi = Rgb{1, 0.98, 0.93};
        const Rgb lo = mix(Rgb{0.80, 0.78, 0.92}, palette::skyHorizon, 0.3);
        cairo_pattern_add_color_stop_rgba(cp, 0, hi.r, hi.g, hi.b, 0.95);
        cairo_pattern_add_color_stop_rgba(cp, 1, lo.r, lo.g, lo.b, 0.85);
        cairo_set_source(cloud.cr(), cp);
        cairo_fill(cloud.cr());
        cairo_pattern_destroy(cp);
        cloud.blur(2.5);
        cloud.paintOnto(g, 0, 0, 0.9);
    }
    // Thin high wisps.
    for (int i = 0; i < 4; ++i) {
        double cx = w * (0.1 + 0.25 * i + rng.range(0, 0.08)), cy = h * rng.range(0.06, 0.2);
        double len = w * rng.range(0.12, 0.2);
        world::softFill(
            g, w, h,
            [&](cairo_t* t) {
                cairo_save(t);
                cairo_translate(t, cx, cy);
                cairo_scale(t, len, h * 0.008);
                cairo_arc(t, 0, 0, 1, 0, 2 * M_PI);
                cairo_restore(t);
            },
            6, Rgb{1, 1, 1}, 0.2);
    }

    // A trace of grain keeps the long gradient from banding when it is stretched.
    Rng grain(0x6A41);
    c.forEachPixel([&](int, int, double& r, double& gg, double& b, double&) {
        // The noise spans 0.8 of an 8-bit step up and down. That is enough to break up the bands
        // where the gradient crosses a step, and too little to be seen as texture. The three
        // channels get the same value, so the hue does not flicker.
        double n = (grain.next() - 0.5) / 255.0 * 1.6;
        r += n;
        gg += n;
        b += n;
    });
    c.paintOnto(cr);
}

// Mountain pictures are built from single peaks and mesas, each two-toned by the low sun on the
// right, layered back to front, then washed with haze towards the bottom. Every shape is drawn
// again one width to the left and right, so a picture tiles without a seam.
struct Tone {
    // 'mid' is the body colour, 'lit' goes on the side towards the sun, and 'shade' into gullies,
    // the left cliffs and, darkened, the outlines.
    Rgb lit, mid, shade;
};

void wrapped(int w, const std::function<void(double dx)>& fn) {
    // 'fn' runs three times and has to draw the same shape each time. The callers therefore draw
    // their random values and a seed beforehand and pass them in. In a picture 1024 wide, a flank
    // ending at 1200 is cut at the right border, and the copy one width to the left supplies its
    // end at 176.
    for (double dx : {0.0, -static_cast<double>(w), static_cast<double>(w)}) fn(dx);
}

// Concave flanks: steep under the summit, easing out towards the foot.
std::vector<Pt> flank(double x0, double y0, double x1, double y1, int steps, double wobble, Rng& rng) {
    std::vector<Pt> pts;
    for (int i = 0; i <= steps; ++i) {
        double t = static_cast<double>(i) / steps;
        // The height falls faster than the distance grows: halfway out, 1 - 0.5^1.35 is about 0.61
        // of the drop.
        double ty = 1 - std::pow(1 - t, 1.35);
        // The first and last points stay exact, because the summit and the foot have to meet the
        // other flank and the base line. The result has steps + 1 points.
        double jitter = (i == 0 || i == steps) ? 0 : rng.range(-wobble, wobble);
        pts.push_back({x0 + (x1 - x0) * t + jitter, y0 + (y1 - y0) * ty + jitter * 0.5});
    }
    return pts;
}

// Strokes the current path of a rock face in color when width > 0; keeps the path.
void rockOutline(cairo_t* g, Rgb color, double alpha, double width) {
    // The distant ranges pass a width of 0 and get no edge, which keeps them soft. The path
    // survives in both cases, so callers can clip with it afterwards.
    if (width > 0) {
        setColor(g, color, alpha);
        cairo_set_line_width(g, width);
        cairo_set_line_join(g, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(g);
    }
}

void peakShape(cairo_t* g, double cx, double topY, double baseY, double wl, double wr, const Tone& tone, uint64_t seed,
               double rim, double outlineWidth) {
    // The generator starts from the seed on every call, so the copies that 'wrapped' draws to the
    // left and right match the original. Drawing from a shared generator here would open a seam.
    Rng rng(seed);
    std::vector<Pt> left = flank(cx, topY, cx - wl, baseY, 7, (baseY - topY) * 0.03, rng);
    std::vector<Pt> right = flank(cx, topY, cx + wr, baseY, 7, (baseY - topY) * 0.03, rng);
    // A rounded summit instead of a needle point.
    const double cap = std::min(wl, wr) * 0.08;
    // Replaces the top of both flanks by shoulders beside and slightly below the summit. With a
    // narrower flank of 150 the cap is 12, so the shoulders sit 12 to the side and 4.2 lower.
    left[0] = {cx - cap, topY + cap * 0.35};
    right[0] = {cx + cap, topY + cap * 0.35};
    auto shape = [&](cairo_t* t) {
        cairo_new_path(t);
        cairo_move_to(t, left.back().x, left.back().y);
        // The left flank was built downwards, so it is reversed to lead from its foot up to the
        // summit. The right flank then continues down, and closing the path draws the base.
        std::vector<Pt> up(left.rbegin(), left.rend());
        up.push_back({cx, topY});
        world::smoothOpenPath(t, up, true, 0.6);
        world::smoothOpenPath(t, right, true, 0.6);
        cairo_close_path(t);
    };
    shape(g);
    world::fillLinear(g, 0, topY, 0, baseY, tone.mid, darker(tone.mid, 0.1));
    rockOutline(g, darker(tone.shade, 0.5), 0.6, outlineWidth);
    cairo_save(g);
    cairo_clip(g);
    // The spine wanders down from the summit; right of it faces the sun.
    std::vector<Pt> spine;
    // The ridge leans to the right more often than to the left, by up to 0.35 of the right flank
    // against 0.15.
    double x = cx, drift = rng.range(-0.15, 0.35) * wr;
    for (int i = 0; i <= 6; ++i) {
        double t = i / 6.0;
        // The scatter grows with t, so the spine starts exactly at the summit and wanders only
        // further down.
        spine.push_back({x + drift * t + rng.range(-3, 3) * t, topY + (baseY - topY) * t});
    }
    cairo_new_path(g);
    cairo_move_to(g, spine[0].x, spine[0].y);
    for (const Pt& p : spine) cairo_line_to(g, p.x, p.y);
    // The sunlit area is closed well outside the mountain. The clip gives it the real contour, so
    // it needs no copy of the flank.
    cairo_line_to(g, cx + wr + 10, baseY + 2);
    cairo_line_to(g, cx + wr + 10, topY - 2);
    cairo_close_path(g);
    world::fillLinear(g, 0, topY, 0, baseY, tone.lit, tone.mid);
    cairo_new_path(g);
    // A shadowed gully or two on each side adds facets.
    for (int k = 0; k < 3; ++k) {
        // Two gullies fall on the left, one on the right. The right one uses the body colour at
        // less opacity, since a full shadow would look wrong in the sun.
        bool litSide = k == 2;
        double sx = cx + (litSide ? rng.range(0.25, 0.55) * wr : -rng.range(0.2, 0.6) * wl);
        double sy = topY + (baseY - topY) * rng.range(0.15, 0.35);
        double ex = sx + (litSide ? 1 : -1) * rng.range(0.1, 0.3) * (litSide ? wr : wl);
        double ey = baseY;
        double wd = rng.range(4, 9);
        // A gully starts as a point and widens to twice 'wd' at the foot. Both sides use nearly
        // the same control points, which keeps it slim in between.
        cairo_move_to(g, sx, sy);
        cairo_curve_to(g, sx + (ex - sx) * 0.3, sy + (ey - sy) * 0.4, ex - wd, ey - (ey - sy) * 0.3, ex - wd, ey);
        cairo_line_to(g, ex + wd, ey);
        cairo_curve_to(g, ex + wd, ey - (ey - sy) * 0.3, sx + (ex - sx) * 0.3 + 2, sy + (ey - sy) * 0.4, sx, sy);
        setColor(g, litSide ? tone.mid : tone.shade, litSide ? 0.45 : 0.55);
        cairo_fill(g);
    }
    cairo_restore(g);
    // The light edge follows the right flank alone. It is stroked after the clip has ended, so its
    // full width shows.
    if (rim > 0) {
        cairo_new_path(g);
        world::smoothOpenPath(g, right, false, 0.6);
        setColor(g, lighter(tone.lit, 0.45), rim);
        cairo_set_line_width(g, 1.6);
        cairo_set_line_cap(g, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(g);
    }
    cairo_new_path(g);
}

// A rounded hill lit from the upper right, with a dark cartoon edge.
void hillShape(cairo_t* g, double cx, double topY, double baseY, double wl, double wr, const Tone& tone, uint64_t seed,
               double rim, double outlineWidth) {
    Rng rng(seed);
    std::vector<Pt> pts;
    const int n = 16;
    for (int i = 0; i <= n; ++i) {
        double t = -1 + 2.0 * i / n;
        double x = cx + (t < 0 ? t * wl : t * wr);
        // A raised cosine gives a flat top and flat feet, and the exponent below 1 fills out the
        // slopes: halfway down the side the height is 0.59 instead of 0.5.
        double bump = std::pow((std::cos(M_PI * t) + 1) / 2, 0.75);
        double jitter = (i == 0 || i == n) ? 0 : rng.range(-1.5, 1.5);
        pts.push_back({x, baseY - (baseY - topY) * bump + jitter});
    }
    cairo_new_path(g);
    world::smoothOpenPath(g, pts, false, 1.0);
    cairo_close_path(g);
    // The gradient runs from the upper right to the lower left, across the hill, so one fill gives
    // both the sunny and the shaded side.
    world::fillLinear(g, cx + wr * 0.45, topY, cx - wl * 0.5, baseY, tone.lit, tone.shade);
    rockOutline(g, darker(tone.shade, 0.55), 0.7, outlineWidth);
    cairo_new_path(g);
    if (rim > 0) {
        // Takes points 6 to 12 of the 17, from just left of the top to halfway down the right
        // side, where the sun hits. They are moved down a little so the line lies on the hill and
        // not on its edge.
        std::vector<Pt> lit(pts.begin() + n / 2 - 2, pts.begin() + n - 3);
        for (Pt& p : lit) p.y += 1.2;
        world::smoothOpenPath(g, lit, false, 1.0);
        setColor(g, lighter(tone.lit, 0.45), rim);
        cairo_set_line_width(g, 1.6);
        cairo_set_line_cap(g, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(g);
    }
}

// A mesa or butte: talus feet, cliffs, a nearly flat top, strata bands across its face.
void mesaShape(cairo_t* g, double x0, double x1, double topY, double baseY, double cliffDepth, double foot,
               const Tone& tone, uint64_t seed, int strata, double rim, double outlineWidth, double round) {
    Rng rng(seed);
    // Splits the height into cliff and talus. With a top of 52, a base of 235 and a depth of 0.42
    // the cliff ends at about 129 and the loose slope begins there.
    const double cliffBase = topY + (baseY - topY) * cliffDepth;
    std::vector<Pt> pts;
    // The contour runs from the left foot over the top to the right foot. Five points come before
    // the flat top and five end it, counting its two corners, and the rim at the end of the
    // function relies on these positions.
    pts.push_back({x0 - foot, baseY});
    pts.push_back({x0 - foot * 0.45, cliffBase + (baseY - cliffBase) * 0.35});
    pts.push_back({x0 - foot * 0.08, cliffBase});
    pts.push_back({x0 + rng.range(-2, 2), topY + (cliffBase - topY) * 0.5});
    pts.push_back({x0 + round, topY + rng.range(0, 1.5)});
    // About one point per 30 units of width makes the top uneven. At least two sections keep a
    // middle point even on a narrow spire.
    int topPts = std::max(2, static_cast<int>((x1 - x0) / 30));
    for (int i = 1; i < topPts; ++i)
        pts.push_back({x0 + round + (x1 - x0 - 2 * round) * i / topPts, topY + rng.range(-1.8, 1.2)});
    pts.push_back({x1 - round, topY + rng.range(0, 1.5)});
    pts.push_back({x1 + rng.range(-2, 2), topY + (cliffBase - topY) * 0.5});
    pts.push_back({x1 + foot * 0.08, cliffBase});
    pts.push_back({x1 + foot * 0.45, cliffBase + (baseY - cliffBase) * 0.35});
    pts.push_back({x1 + foot, baseY});
    auto shape = [&](cairo_t* t) {
        cairo_new_path(t);
        world::smoothOpenPath(t, pts, false, 0.45);
        cairo_close_path(t);
    };
    shape(g);
    world::fillLinear(g, 0, topY, 0, baseY, tone.mid, darker(tone.mid, 0.12));
    rockOutline(g, darker(tone.shade, 0.55), 0.7, outlineWidth);
    cairo_save(g);
    cairo_clip(g);
    // Strata: irregular bands across the cliff face.
    for (int i = 0; i < strata; ++i) {
        // The factors keep the bands between about a fifth of the cliff height and its foot, so
        // none of them crosses the top edge. The random part moves a band within its own share and
        // keeps the order.
        double y = topY + (cliffBase - topY) * (0.2 + 0.75 * (i + rng.range(0.1, 0.6)) / strata);
        double th = rng.range(1.5, 4.0);
        cairo_new_path(g);
        cairo_move_to(g, x0 - foot, y);
        for (double xx = x0 - foot; xx <= x1 + foot; xx += 12) cairo_line_to(g, xx, y + rng.range(-0.8, 0.8));
        // Runs back along the lower side with fresh scatter, so the thickness of a band varies
        // along its length.
        for (double xx = x1 + foot; xx >= x0 - foot; xx -= 12) cairo_line_to(g, xx, y + th + rng.range(-0.8, 0.8));
        cairo_close_path(g);
        bool dark = i % 2 == 0;
        setColor(g, dark ? tone.shade : lighter(tone.mid, 0.2), dark ? 0.45 : 0.35);
        cairo_fill(g);
    }
    // Sunlit right cliff and the shadowed left one.
    double litW = std::max(6.0, (x1 - x0) * rng.range(0.18, 0.3));
    cairo_new_path(g);
    cairo_move_to(g, x1 - litW, topY - 3);
    cairo_line_to(g, x1 - litW * 0.7, cliffBase);
    cairo_line_to(g, x1 - litW * 0.2, baseY + 2);
    // The area reaches past the right foot and above the top. The clip set earlier trims it to the
    // mesa.
    cairo_line_to(g, x1 + foot + 4, baseY + 2);
    cairo_line_to(g, x1 + foot + 4, topY - 3);
    cairo_close_path(g);
    world::fillLinear(g, 0, topY, 0, baseY, tone.lit, mix(tone.lit, tone.mid, 0.6), 0.9, 0.6);
    double shW = std::max(4.0, (x1 - x0) * 0.12);
    cairo_new_path(g);
    cairo_move_to(g, x0 - foot - 4, topY - 3);
    cairo_line_to(g, x0 + shW, topY - 3);
    // The shaded left side steps in and out at the foot of the cliff, so cliff and talus look like
    // separate surfaces.
    cairo_line_to(g, x0 + shW * 0.6, cliffBase);
    cairo_line_to(g, x0 + shW * 1.2, baseY + 2);
    cairo_line_to(g, x0 - foot - 4, baseY + 2);
    cairo_close_path(g);
    setColor(g, tone.shade, 0.55);
    cairo_fill(g);
    // Gullies down the talus.
    for (int k = 0; k < (x1 - x0) / 25 + 2; ++k) {
        // Wider mesas get more gullies: a top 120 wide gives 7, one of 28 gives 4. They start near
        // the foot of the cliff and spread as they go down.
        double gx = rng.range(x0 - foot * 0.5, x1 + foot * 0.5);
        cairo_new_path(g);
        cairo_move_to(g, gx, cliffBase + rng.range(-4, 4));
        cairo_curve_to(g, gx + rng.range(-4, 4), cliffBase + (baseY - cliffBase) * 0.4, gx + rng.range(-6, 6),
                       baseY - 10, gx + rng.range(-8, 8), baseY);
        setColor(g, tone.shade, 0.35);
        cairo_set_line_width(g, rng.range(1.5, 3.0));
        cairo_stroke(g);
    }
    cairo_restore(g);
    if (rim > 0) {
        cairo_new_path(g);
        cairo_move_to(g, pts[4].x - round * 0.5, pts[4].y + 0.8);
        // Follows the flat top only. The condition stops at the fifth point from the end, which is
        // the right corner; the last four belong to the right side.
        for (size_t i = 5; i + 4 < pts.size(); ++i) cairo_line_to(g, pts[i].x, pts[i].y + 0.8);
        setColor(g, lighter(tone.lit, 0.5), rim);
        cairo_set_line_width(g, 1.5);
        cairo_set_line_cap(g, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(g);
    }
    cairo_new_path(g);
}

// Washes what is already drawn with a vertical haze gradient (only where there is paint), and
// fills the picture down to its bottom edge so no sky shows under a range.
void hazeWash(Canvas& c, double y0, double y1, Rgb haze, double a0, double a1) {
    cairo_t* g = c.cr();
    cairo_save(g);
    // The gradient would continue its first opacity above y0, so the area is limited to the part
    // below. Below y1 it continues with a1, which is how the calls with 1.0 cover the rest
    // completely.
    cairo_rectangle(g, 0, y0, c.width(), c.height() - y0);
    cairo_clip(g);
    // This operator keeps the existing alpha: transparent sky between the peaks stays transparent
    // while the painted shapes take the haze. The restore brings back normal drawing.
    cairo_set_operator(g, CAIRO_OPERATOR_ATOP);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, haze.r, haze.g, haze.b, a0);
    cairo_pattern_add_color_stop_rgba(p, 1, haze.r, haze.g, haze.b, a1);
    cairo_set_source(g, p);
    cairo_paint(g);
    cairo_pattern_destroy(p);
    cairo_restore(g);
}

Tone toneOf(Rgb base, double warmth) {
    // The sunny side is lightened first and then warmed, by 'warmth'. The shaded side gets a
    // quarter of blue before it is darkened, as shadows in open air are cool.
    Rgb lit = mix(lighter(base, 0.3), palette::sunGlow, warmth);
    return {lit, base, darker(mix(base, palette::mountainBlue, 0.25), 0.22)};
}

void drawMountainsBack(cairo_t* cr, int w, int h) {
    Canvas c(w, h);
    cairo_t* g = c.cr();
    Rng rng(0xBAC4);
    // The foot line of the far row, in pixels from the top. It is fixed, not derived from h, so it
    // fits the registered height of 448 and has to be changed together with it.
    const double base = 300;
    // Far ranges keep their blue: light faces only a little paler than the shaded ones.
    const Rgb farBase = mix(palette::mountainBlue, palette::haze, 0.3);
    const Tone farTone{mix(farBase, palette::sunGlow, 0.18), farBase, darker(farBase, 0.12)};
    const Rgb nearBase = mix(mix(palette::mountainPurple, palette::mountainBlue, 0.45), palette::haze, 0.12);
    const Tone nearTone{mix(lighter(nearBase, 0.15), palette::sunGlow, 0.2), nearBase, darker(nearBase, 0.18)};
    // A strip of colour goes down before the peaks, so no gap opens where two feet meet. The later
    // wash recolours it together with them.
    setColor(g, mix(palette::mountainBlue, palette::skyHorizon, 0.5));
    cairo_rectangle(g, 0, base - 20, w, h - base + 20);
    cairo_fill(g);
    // Far row: tall, thin, pale.
    for (int i = 0; i < 9; ++i) {
        // The nine peaks stand about 114 apart at a width of 1024 and move by at most a fifth of
        // that, so the row looks irregular but has no large hole. The first one straddles the seam
        // and depends on the wrapping.
        double cx = (i + rng.range(-0.2, 0.2)) * w / 9.0;
        double top = rng.range(8, 70);
        double wl = rng.range(150, 240), wr = rng.range(150, 240);
        uint64_t seed = rng.bits();
        wrapped(w, [&](double dx) { peakShape(g, cx + dx, top, base, wl, wr, farTone, seed, 0.35, 0); });
    }
    // Distance haze is the colour of the sky low down, a cool light blue.
    const Rgb airBlue = mix(palette::skyHorizon, lighter(palette::mountainBlue, 0.45), 0.55);
    // Washed before the nearer row is drawn, so this haze lies between the two rows and gives them
    // distance. Moving it below the next loop would flatten both into one.
    hazeWash(c, 0, base, airBlue, 0.05, 0.55);
    // Nearer row: lower, bluer purple.
    for (int i = 0; i < 8; ++i) {
        double cx = (i + 0.5 + rng.range(-0.2, 0.2)) * w / 8.0;
        double top = rng.range(60, 110);
        double wl = rng.range(150, 230), wr = rng.range(150, 230);
        uint64_t seed = rng.bits();
        // The nearer row stands 30 pixels lower, so its feet cover those of the far one.
        wrapped(w, [&](double dx) { peakShape(g, cx + dx, top, base + 30, wl, wr, nearTone, seed, 0.4, 0); });
    }
    const Rgb foot = mix(airBlue, palette::haze, 0.35);
    // The wash reaches full opacity at base + 30, and the plain rectangle below starts there in
    // the same colour, so no edge shows between mountains and foot.
    hazeWash(c, 60, base + 30, foot, 0.0, 1.0);
    setColor(g, foot);
    cairo_rectangle(g, 0, base + 30, w, h);
    cairo_fill(g);
    c.paintOnto(cr);
}

void drawMountains(cairo_t* cr, int w, int h) {
    Canvas c(w, h);
    cairo_t* g = c.cr();
    Rng rng(0x3E5A);
    // As in the range behind, this foot line is a fixed pixel row and belongs to the registered
    // height of 320.
    const double base = 235;
    const Rgb purple = mix(palette::mountainPurple, palette::rust, 0.22);
    const Tone peakTone = toneOf(darker(mix(purple, palette::mountainBlue, 0.45), 0.1), 0.1);
    const Tone mesaTone = toneOf(purple, 0.3);
    const Tone nearTone = toneOf(mix(purple, palette::rust, 0.2), 0.3);
    setColor(g, mix(purple, palette::haze, 0.5));
    // The rectangle is as tall as the picture and runs over its lower border, where it is cut off.
    // That saves working out the remaining height.
    cairo_rectangle(g, 0, base - 10, w, h);
    cairo_fill(g);
    // Pointed peaks between the mesas, behind them.
    const double peaks[] = {0.22, 0.42, 0.63, 0.95};
    for (double px : peaks) {
        double cx = px * w, top = rng.range(70, 110);
        double wl = rng.range(150, 220), wr = rng.range(150, 220);
        uint64_t seed = rng.bits();
        wrapped(w, [&](double dx) { peakShape(g, cx + dx, top, base, wl, wr, peakTone, seed, 0.4, 0); });
    }
    // Pushes the pointed peaks back before the mesas are drawn in front of them. Mesas and ridges
    // get their own, later washes, so nearer rows receive less haze.
    hazeWash(c, 40, base, palette::haze, 0.15, 0.5);
    struct M {
        // The centre is a fraction of the width, 'cliff' a fraction of the height, and the
        // remaining values are pixels. A mesa at 0.09 with a half top of 60 spans 32 to 152 at a
        // width of 1024.
        double x, halfTop, top, cliff, foot;
    };
    const M mesas[] = {{0.09, 60, 52, 0.42, 45},
                       {0.33, 26, 78, 0.5, 30},
                       {0.53, 80, 60, 0.4, 50},
                       {0.735, 14, 44, 0.55, 26},
                       {0.86, 42, 88, 0.45, 38}};
    for (const M& m : mesas) {
        uint64_t seed = rng.bits();
        wrapped(w, [&](double dx) {
            mesaShape(g, m.x * w - m.halfTop + dx, m.x * w + m.halfTop + dx, m.top, base, m.cliff, m.foot, mesaTone,
                      seed, 3, 0.5, 0, 3);
        });
    }
    hazeWash(c, 60, base + 10, palette::haze, 0.0, 0.45);
    // A low front row of rolling ridges.
    for (int i = 0; i < 8; ++i) {
        // A ridge may stand anywhere within its eighth of the width, so neighbours can overlap
        // almost fully or leave a dip. With flanks of 110 to 170 against a spacing of 128 the row
        // still closes up.
        double cx = (i + rng.range(0, 1)) * w / 8.0, top = rng.range(150, 185);
        double wl = rng.range(110, 170), wr = rng.range(110, 170);
        uint64_t seed = rng.bits();
        wrapped(w, [&](double dx) { hillShape(g, cx + dx, top, base + 40, wl, wr, nearTone, seed, 0.35, 0); });
    }
    const Rgb foot = mix(palette::haze, purple, 0.15);
    // Fades the ridges into the foot colour by row 275. The range stands behind the hills, so the
    // lower part needs no detail.
    hazeWash(c, 150, base + 40, foot, 0.0, 1.0);
    setColor(g, foot);
    cairo_rectangle(g, 0, base + 40, w, h);
    cairo_fill(g);
    c.paintOnto(cr);
}

void saguaroSilhouette(cairo_t* g, double x, double baseY, double height, Rgb colour) {
    // All parts follow from the height: at 15 the trunk is 2.4 thick. The trunk reaches 2 below
    // the base so that no gap shows on an uneven hill.
    double t = height * 0.16;
    cairo_new_path(g);
    roundedRectPath(g, x - t / 2, baseY - height, t, height + 2, t / 2);
    // Each arm is an upright bar and a short cross bar that overlaps the trunk. They are filled
    // together in one colour, so the joints disappear.
    roundedRectPath(g, x - t * 2.1, baseY - height * 0.72, t * 0.85, height * 0.4, t * 0.42);
    roundedRectPath(g, x - t * 2.1, baseY - height * 0.38, t * 1.9, t * 0.85, t * 0.42);
    roundedRectPath(g, x + t * 1.2, baseY - height * 0.85, t * 0.85, height * 0.45, t * 0.42);
    roundedRectPath(g, x + t * 0.2, baseY - height * 0.48, t * 1.8, t * 0.85, t * 0.42);
    setColor(g, colour);
    cairo_fill(g);
}

void drawHillsClose(cairo_t* cr, int w, int h) {
    Canvas c(w, h);
    cairo_t* g = c.cr();
    Rng rng(0xC105E);
    // The foot line of the buttes, a fixed row in a picture registered 384 high. The hills end 40
    // lower, and from there down the picture is a plain colour.
    const double base = 190;
    const Tone butteTone = toneOf(mix(palette::rust, palette::ochre, 0.3), 0.35);
    const Tone hillTone{mix(palette::ochre, palette::sunGlow, 0.3), mix(palette::rust, palette::ochre, 0.55),
                        darker(mix(palette::rust, palette::mountainPurple, 0.2), 0.15)};
    setColor(g, mix(palette::ochre, palette::haze, 0.4));
    cairo_rectangle(g, 0, base - 10, w, h);
    cairo_fill(g);
    struct M {
        double x, halfTop, top, cliff, foot;
    };
    const M buttes[] = {{0.07, 36, 22, 0.55, 30},
                        {0.29, 70, 48, 0.5, 42},
                        {0.485, 12, 14, 0.6, 22},
                        {0.56, 26, 38, 0.55, 28},
                        {0.80, 54, 30, 0.5, 40}};
    for (const M& m : buttes) {
        uint64_t seed = rng.bits();
        wrapped(w, [&](double dx) {
            mesaShape(g, m.x * w - m.halfTop + dx, m.x * w + m.halfTop + dx, m.top, base, m.cliff, m.foot, butteTone,
                      seed, 4, 0.7, 1.4, 5);
        });
    }
    hazeWash(c, 30, base, mix(palette::haze, palette::ochre, 0.2), 0.0, 0.35);
    // Rolling hills in front, with cacti and scrub on them.
    struct Hill {
        double x, top, wl, wr;
    };
    // The hills are stored first because cacti and scrub need their tops and widths after the
    // hills have been painted.
    std::vector<Hill> hills;
    for (int i = 0; i < 10; ++i)
        hills.push_back(
            {(i + rng.range(0, 0.8)) * w / 10.0, rng.range(78, 112), rng.range(140, 230), rng.range(140, 230)});
    // Painting in list order lets a hill overlap the one before it. Its seed is drawn outside
    // 'wrapped', so the copies across the border keep the same bumps.
    for (size_t i = 0; i < hills.size(); ++i) {
        const Hill& hl = hills[i];
        uint64_t seed = rng.bits();
        // Every other hill sits a step back, a little hazier.
        Tone tone = i % 2 ? hillTone
                          : Tone{mix(hillTone.lit, palette::haze, 0.2), mix(hillTone.mid, palette::haze, 0.2),
                                 mix(hillTone.shade, palette::haze, 0.2)};
        wrapped(w, [&](double dx) { hillShape(g, hl.x + dx, hl.top, base + 40, hl.wl, hl.wr, tone, seed, 0.5, 1.3); });
    }
    // Saguaro silhouettes stand on the hill tops, scrub sits on their slopes.
    for (size_t i = 0; i < hills.size(); i += 2) {
        // The step of two puts a cactus on the even hills, the hazier ones. It is set 3 pixels
        // right of and below the top, so it stands in the hill and not on its outline.
        double hgt = rng.range(12, 20);
        const Hill& hl = hills[i];
        wrapped(w, [&](double dx) {
            saguaroSilhouette(g, hl.x + dx + 3, hl.top + 3, hgt,
                              darker(mix(palette::rust, Rgb{0.2, 0.32, 0.18}, 0.5), 0.3));
        });
    }
    for (int i = 0; i < 60; ++i) {
        const Hill& hl = hills[static_cast<size_t>(rng.below(static_cast<int>(hills.size())))];
        double t = rng.range(-0.6, 0.6);
        // The two flanks differ in width, so the side is chosen by the sign of t: -0.5 with a left
        // flank of 200 lies 100 to the left of the top.
        double x = hl.x + t * (t < 0 ? hl.wl : hl.wr);
        double y = hl.top + std::abs(t) * 50 + rng.range(4, 20);
        double r = rng.range(1.5, 3.2);
        wrapped(w, [&](double dx) {
            // The angles from pi to 2 pi give the upper half of a circle, as y grows downwards.
            // Closing it draws the flat underside of the bush, and the small light circle marks
            // its sunny side.
            cairo_new_path(g);
            cairo_arc(g, x + dx, y, r * 1.3, M_PI, 2 * M_PI);
            cairo_close_path(g);
            setColor(g, darker(Rgb{0.45, 0.45, 0.22}, 0.3), 0.85);
            cairo_fill(g);
            cairo_arc(g, x + dx - r * 0.3, y - r * 0.5, r * 0.55, 0, 2 * M_PI);
            setColor(g, Rgb{0.66, 0.66, 0.36}, 0.6);
            cairo_fill(g);
        });
    }
    const Rgb foot = mix(palette::haze, palette::ochre, 0.45);
    // The last wash covers buttes, hills and plants alike, so their feet disappear in the same
    // haze that the rectangle below continues.
    hazeWash(c, 120, base + 40, foot, 0.0, 1.0);
    setColor(g, foot);
    cairo_rectangle(g, 0, base + 40, w, h);
    cairo_fill(g);
    c.paintOnto(cr);
}

// A band of warm haze; 'tileX' keeps it seamless left to right, otherwise it fades at the ends.
void drawFog(cairo_t* cr, int w, int h, bool tileX, uint64_t seed, double peak, double strength) {
    Canvas c(w, h);
    LoopNoise2D noise(6, 2, seed);
    const Rgb top = lighter(palette::haze, 0.3);
    const Rgb bottom = mix(palette::haze, palette::sand, 0.25);
    c.forEachPixel([&](int x, int y, double& r, double& g, double& b, double& a) {
        double u = static_cast<double>(x) / w, v = static_cast<double>(y) / h;
        // The band fades in from the top down to 'peak' and out over the last 30%. With a peak of
        // 0.3 it is at full strength between 30% and 70% of the height.
        double rise = smoothstep(0.0, peak, v);
        double fall = 1 - smoothstep(0.7, 1.0, v);
        double n = noise.fractal(u, v * 0.5, 4, 0.55);
        // Noise from 0 to 1 maps to a density of 0.55 to 1, so the fog has billows but no holes.
        double billow = 0.55 + 0.45 * n;
        // The single bank fades over 30% of the width at both ends. The tiling one must keep its
        // full strength there, since a fade would show as a gap at each repeat.
        double ends = tileX ? 1.0 : smoothstep(0.0, 0.3, u) * smoothstep(0.0, 0.3, 1 - u);
        a = clamp01(strength * rise * fall * billow * ends);
        Rgb col = lerp(top, bottom, v);
        r = col.r;
        g = col.g;
        b = col.b;
    });
    c.paintOnto(cr);
}

// ---------------------------------------------------------------------------------------------
// Terrain: repeating fills and the strips along their top edges
// ---------------------------------------------------------------------------------------------

// Draws 'fn' at every offset that keeps a tiling picture seamless on the wrapping axes.
void tiled(int w, int h, bool wrapY, const std::function<void(double dx, double dy)>& fn) {
    // Nine offsets when both axes wrap, three when only x does. 'fn' is called for each of them
    // and has to draw the same shape, so random values are fixed before the call. Something
    // crossing a corner then returns at the three other corners.
    for (double dx : {0.0, -static_cast<double>(w), static_cast<double>(w)})
        for (double dy : {0.0, -static_cast<double>(h), static_cast<double>(h)})
            if (wrapY || dy == 0.0) fn(dx, dy);
}

// A small stone: shadow, shaded body, outline and a glint.
void pebble(cairo_t* g, double x, double y, double rx, double ry, double angle, Rgb col, Rng& rng) {
    // The outline is built around the origin and moved into place by 'path', which is why shadow
    // and body have the same form. The generator is used here alone, so a caller who passes a
    // freshly seeded one gets the same stone again.
    std::vector<Pt> pts = world::blobPoints(0, 0, rx, ry, 0.18, 7, rng);
    auto path = [&](cairo_t* t, double ox, double oy) {
        cairo_save(t);
        cairo_translate(t, x + ox, y + oy);
        cairo_rotate(t, angle);
        world::smoothClosedPath(t, pts);
        cairo_restore(t);
    };
    // The shadow lies to the lower right by a share of the stone's own size, which suits large and
    // small stones alike.
    path(g, rx * 0.25, ry * 0.35);
    setColor(g, Rgb{0.2, 0.1, 0.05}, 0.3);
    cairo_fill(g);
    path(g, 0, 0);
    world::fillLinear(g, x - rx, y - ry, x + rx * 0.6, y + ry, lighter(col, 0.35), darker(col, 0.3));
    setColor(g, darker(col, 0.6), 0.7);
    cairo_set_line_width(g, 0.8);
    cairo_stroke(g);
    // A minimum radius of half a pixel keeps the glint of the smallest stones visible.
    cairo_arc(g, x - rx * 0.35, y - ry * 0.35, std::max(0.5, std::min(rx, ry) * 0.28), 0, 2 * M_PI);
    setColor(g, Rgb{1, 0.97, 0.9}, 0.55);
    cairo_fill(g);
}

// Describes one repeating ground picture. The styles further down list their values by position,
// so the order of the members must not change without changing those lists.
struct FillStyle {
    Rgb light, dark;          // mottling
    Rgb bandLight, bandDark;  // strata
    int bands;                // strata per picture height (whole, so it tiles)
    double bandStrength;
    std::vector<Rgb> stones;
    int stoneCount;
    double stoneMin, stoneMax;
    double cracks;  // number of cracks (rock)
    uint64_t seed;
};

void drawFillTexture(cairo_t* cr, int w, int h, const FillStyle& s) {
    Canvas c(w, h);
    // Three noise fields from coarse to fine: patches of colour, the bending of the strata, and
    // grain. Seeds next to each other give them different patterns from one style seed.
    LoopNoise2D big(3, 3, s.seed), mid(8, 2, s.seed + 1), fine(64, 64, s.seed + 2);
    c.forEachPixel([&](int x, int y, double& r, double& g, double& b, double& a) {
        double u = static_cast<double>(x) / w, v = static_cast<double>(y) / h;
        double m = big.fractal(u, v, 3, 0.5);
        Rgb col = lerp(s.dark, s.light, smoothstep(0.25, 0.75, m));
        // Bends the strata so they do not run like ruled lines. The sine makes one full wave over
        // the width and returns to its start, so the seam stays closed. The noise part at its
        // upper end of 1 shifts a band by 0.08 of the height, about 20 rows in 256.
        double warp = 0.015 * std::sin(2 * M_PI * u) + 0.16 * (mid.fractal(u, v, 3) - 0.5);
        double band = std::sin(2 * M_PI * (s.bands * (v + warp)));
        // The sixth power narrows the bands: a sine of 0.9 still gives 0.53, one of 0.5 only
        // 0.016. The sign is lost in this, so the next line asks 'band' itself whether the stripe
        // is light or dark.
        double edge = std::pow(std::abs(band), 6.0);
        col = lerp(col, band > 0 ? s.bandLight : s.bandDark, edge * s.bandStrength);
        double f = fine.fractal(u, v, 2, 0.5) - 0.5;
        // The grain works in both directions around the colour, a little stronger to the dark
        // side.
        col = f > 0 ? lighter(col, f * 0.18) : darker(col, -f * 0.22);
        r = col.r;
        g = col.g;
        b = col.b;
        a = 1;
    });
    cairo_t* g = c.cr();
    // Cracks, stones and specks draw from one sequence. A change in the number of cracks therefore
    // moves the stones and specks that come after.
    Rng rng(s.seed * 7 + 3);
    // Cracks in rock: short jagged dark lines with a light lip below.
    for (int i = 0; i < s.cracks; ++i) {
        double x = rng.range(0, w), y = rng.range(0, h);
        std::vector<Pt> pts{{x, y}};
        // A crack starts roughly level or roughly upright with equal chance, then turns a little
        // at each of its five sections, which gives a jagged line with a clear direction.
        double ang = rng.range(-0.6, 0.6) + (rng.next() < 0.5 ? 0 : M_PI / 2);
        for (int k = 0; k < 5; ++k) {
            ang += rng.range(-0.7, 0.7);
            double len = rng.range(5, 14);
            pts.push_back({pts.back().x + std::cos(ang) * len, pts.back().y + std::sin(ang) * len});
        }
        tiled(w, h, true, [&](double dx, double dy) {
            // The light lip goes down first, one pixel lower, and the dark crack covers most of
            // it. What remains looks like an edge catching light.
            for (int pass = 0; pass < 2; ++pass) {
                cairo_new_path(g);
                for (size_t k = 0; k < pts.size(); ++k) {
                    double px = pts[k].x + dx, py = pts[k].y + dy + (pass == 0 ? 1.0 : 0.0);
                    k == 0 ? cairo_move_to(g, px, py) : cairo_line_to(g, px, py);
                }
                setColor(g, pass == 0 ? lighter(s.light, 0.4) : darker(s.dark, 0.55), pass == 0 ? 0.35 : 0.7);
                cairo_set_line_width(g, pass == 0 ? 1.0 : 1.3);
                cairo_set_line_cap(g, CAIRO_LINE_CAP_ROUND);
                cairo_set_line_join(g, CAIRO_LINE_JOIN_ROUND);
                cairo_stroke(g);
            }
        });
    }
    for (int i = 0; i < s.stoneCount; ++i) {
        double x = rng.range(0, w), y = rng.range(0, h);
        double rx = rng.range(s.stoneMin, s.stoneMax), ry = rx * rng.range(0.55, 0.85);
        double ang = rng.range(-0.4, 0.4);
        // Picks from the style's list of colours, which must not be empty when stones are asked
        // for.
        Rgb col = s.stones[static_cast<size_t>(rng.below(static_cast<int>(s.stones.size())))];
        uint64_t seed = rng.bits();
        tiled(w, h, true, [&](double dx, double dy) {
            // A new generator from the stored seed for every copy, so the stone that leaves at one
            // border comes back with the same outline at the opposite one.
            Rng shape(seed);
            pebble(g, x + dx, y + dy, rx, ry, ang, col, shape);
        });
    }
    // Fine specks.
    for (int i = 0; i < w * h / 90; ++i) {
        // The number follows the area: 256 x 256 gives 728 specks. Position, tone and size are
        // drawn once and shared by the nine copies.
        double x = rng.range(0, w), y = rng.range(0, h);
        bool dark = rng.next() < 0.6;
        double rad = rng.range(0.4, 1.0);
        tiled(w, h, true, [&](double dx, double dy) {
            cairo_arc(g, x + dx, y + dy, rad, 0, 2 * M_PI);
            setColor(g, dark ? darker(s.dark, 0.45) : lighter(s.light, 0.5), dark ? 0.45 : 0.5);
            cairo_fill(g);
        });
    }
    c.paintOnto(cr);
}

// The top-edge strip: a dark surface line, a light crust with grain and embedded grit, a shadow
// under the crust and a soft fade into the fill below.
struct EdgeStyle {
    // The colours run from the surface downwards: lit crust, deeper crust, the dark line below it,
    // and the tone that fades into the fill. As with the fill styles, the values are listed by
    // position.
    Rgb crustTop, crust, underLine, fade;
    double crustDepth, crustWobble;  // pixels
    double fadeAlpha;
    std::vector<Rgb> grit;
    uint64_t seed;
};

void drawEdgeTexture(cairo_t* cr, int w, int h, const EdgeStyle& s) {
    Canvas c(w, h);
    LoopNoise edge(8, s.seed), grain2(32, s.seed + 1);
    LoopNoise2D grain(64, 8, s.seed + 2), patches(6, 1, s.seed + 3);
    // The depth of the crust per column, worked out once because the pixel loop needs it for all
    // rows of that column.
    std::vector<double> bottom(w);
    for (int x = 0; x < w; ++x) {
        double u = static_cast<double>(x) / w;
        // Noise and a sine of six whole waves make the lower edge wavy. For the ground style that
        // is 22 pixels, give or take up to 5 from the noise and 1.2 from the sine. Whole waves let
        // the strip repeat along x.
        bottom[x] =
            s.crustDepth + s.crustWobble * (edge.fractal(u, 4, 0.5) - 0.5) * 2 + 1.2 * std::sin(2 * M_PI * 6 * u);
    }
    c.forEachPixel([&](int x, int y, double& r, double& g, double& b, double& a) {
        double u = static_cast<double>(x) / w, v = static_cast<double>(y) / h;
        // The pixel's centre is compared with the limits. From top to bottom a column has two dark
        // rows, the crust, three pixels of dark line, and the fade.
        double yc = y + 0.5;
        double crustEdge = bottom[x];
        Rgb col;
        if (yc < 2.0) {
            col = palette::outline;
            col = mix(col, s.underLine, 0.35);
            a = 1;
        } else if (yc < crustEdge) {
            // The crust's depth runs from 0 to 1 here. The lower limit of 1 for the divisor
            // protects a column where the crust would be thinner than the surface line.
            double t = (yc - 2) / std::max(1.0, crustEdge - 2);
            col = lerp(s.crustTop, s.crust, smoothstep(0.0, 0.5, t));
            if (yc < 4.0) col = lighter(col, 0.35);
            double gr = grain.fractal(u, v, 2) - 0.5;
            col = gr > 0 ? lighter(col, gr * 0.3) : darker(col, -gr * 0.25);
            // Blend into the under line over its last pixel.
            double blend = clamp01(yc - (crustEdge - 1));
            // Softens the step to the dark line. With the crust ending at 22.4, the row centred on
            // 21.5 takes 10% of the line's colour and the next row is fully dark.
            col = lerp(col, s.underLine, blend);
            a = 1;
        } else {
            double d = yc - crustEdge;
            if (d < 3.0) {
                col = s.underLine;
                a = 1;
            } else {
                // Runs from 0 just below the dark line to 1 at the lower border, where the opacity
                // reaches zero. The strip therefore ends without an edge on the fill.
                double t = (d - 3) / std::max(1.0, h - crustEdge - 3);
                col = s.fade;
                double p = patches.fractal(u, 0.2, 3) * 0.5 + 0.5 * grain2.fractal(u, 3);
                // The patches vary the fade between 60% and 100% of its strength, so it looks like
                // soil and not like a gradient.
                a = s.fadeAlpha * std::pow(1 - clamp01(t), 1.6) * (0.6 + 0.4 * p);
                // A soft second shadow right under the line.
                col = lerp(s.underLine, s.fade, smoothstep(0.0, 6.0, d - 3));
                // Takes the stronger of the two opacities. The short shadow starts at 0.9 and is
                // gone 8 pixels below the crust, after which the longer fade decides.
                a = std::max(a, (1 - smoothstep(3.0, 8.0, d)) * 0.9);
            }
        }
        r = col.r;
        g = col.g;
        b = col.b;
    });
    cairo_t* g = c.cr();
    Rng rng(s.seed * 13 + 5);
    // Grit set into the crust, and bright sand sparkle along the surface.
    for (int i = 0; i < w / 5; ++i) {
        double x = rng.range(0, w);
        // Keeps the grit below the bright surface rows and above the dark line. The inner limit of
        // 5 keeps the range the right way round for a thin crust.
        double y = rng.range(4, std::max(5.0, s.crustDepth - 3));
        double rx = rng.range(0.8, 2.6), ry = rx * rng.range(0.5, 0.8);
        Rgb col = s.grit[static_cast<size_t>(rng.below(static_cast<int>(s.grit.size())))];
        uint64_t seed = rng.bits();
        // Wraps along x only: the strip hangs from the ground's edge and does not repeat
        // downwards, so a copy from below would be a stray stone.
        tiled(w, h, false, [&](double dx, double) {
            Rng shape(seed);
            pebble(g, x + dx, y, rx, ry, 0, col, shape);
        });
    }
    c.paintOnto(cr);
}

void drawGroundFill(cairo_t* cr, int w, int h) {
    // Sand with three soft bands, 26 stones of 2 to 6.5 pixels and no cracks. It shares its sand
    // and ochre tones with the edge strip below, so the two blend.
    FillStyle s{lighter(palette::sand, 0.08),
                mix(palette::sand, palette::ochre, 0.6),
                lighter(palette::sand, 0.3),
                mix(palette::ochre, palette::rust, 0.35),
                3,
                0.55,
                {palette::rust, mix(palette::ochre, palette::rockDark, 0.3), Rgb{0.78, 0.72, 0.64},
                 mix(palette::sand, palette::rust, 0.5)},
                26,
                2.0,
                6.5,
                0,
                0x6A0D};
    drawFillTexture(cr, w, h, s);
}

void drawGroundEdge(cairo_t* cr, int w, int h) {
    // The crust is 22 deep with a wobble of 5. The fade takes over a darkened ochre, the colour
    // that the ground fill is mixed from.
    EdgeStyle s{lighter(palette::crust, 0.25),
                palette::crust,
                mix(palette::ochre, palette::rockDark, 0.45),
                mix(palette::ochre, palette::rockDark, 0.15),
                22,
                5,
                0.55,
                {mix(palette::ochre, palette::rust, 0.4), palette::sand, Rgb{0.75, 0.68, 0.6}},
                0xED6E};
    drawEdgeTexture(cr, w, h, s);
}

void drawRockFill(cairo_t* cr, int w, int h) {
    // Rock has more and stronger strata than sand, fewer stones, and 16 cracks. Its band tones
    // reach from sandy rust to the dark rock colour, which gives the layers their contrast.
    FillStyle s{mix(palette::rust, palette::ochre, 0.35),
                mix(palette::rust, palette::rockDark, 0.35),
                mix(palette::rust, palette::sand, 0.45),
                palette::rockDark,
                4,
                0.7,
                {palette::rockDark, mix(palette::rust, palette::sand, 0.3), mix(palette::rust, palette::ochre, 0.6)},
                12,
                2.0,
                5.0,
                16,
                0x20C4};
    drawFillTexture(cr, w, h, s);
}

void drawRockEdge(cairo_t* cr, int w, int h) {
    // A thinner and calmer crust than on sand, with a darker line below it, so rock edges look
    // harder.
    EdgeStyle s{lighter(mix(palette::rust, palette::sand, 0.55), 0.2),
                mix(palette::rust, palette::sand, 0.3),
                darker(palette::rockDark, 0.2),
                darker(palette::rust, 0.35),
                18,
                4,
                0.5,
                {palette::rockDark, mix(palette::rust, palette::sand, 0.5)},
                0x20C5};
    drawEdgeTexture(cr, w, h, s);
}

void drawGarageFloorFill(cairo_t* cr, int w, int h) {
    // Greys with two faint bands and four cracks. The same routine makes a worn slab out of them
    // because the band strength is only 0.25.
    FillStyle s{Rgb{0.62, 0.62, 0.64},
                Rgb{0.48, 0.48, 0.51},
                Rgb{0.66, 0.66, 0.68},
                Rgb{0.42, 0.42, 0.45},
                2,
                0.25,
                {Rgb{0.55, 0.55, 0.57}, Rgb{0.7, 0.7, 0.7}},
                10,
                1.0,
                2.2,
                4,
                0x6A6A};
    drawFillTexture(cr, w, h, s);
}

void drawGarageFloorEdge(cairo_t* cr, int w, int h) {
    EdgeStyle s{Rgb{0.86, 0.86, 0.88},
                Rgb{0.7, 0.7, 0.72},
                Rgb{0.3, 0.3, 0.33},
                Rgb{0.35, 0.35, 0.38},
                10,
                0.5,
                0.4,
                {Rgb{0.6, 0.6, 0.62}},
                0x6A6B};
    // The strip is drawn on a canvas of its own, so the stripe can be laid over the finished crust
    // before both go to the target together.
    Canvas c(w, h);
    drawEdgeTexture(c.cr(), w, h, s);
    // A painted hazard stripe on the slab's face.
    cairo_t* g = c.cr();
    cairo_save(g);
    cairo_rectangle(g, 0, 16, w, 9);
    cairo_clip(g);
    setColor(g, Rgb{0.95, 0.75, 0.1});
    cairo_paint(g);
    // The slanted bars repeat every 16 pixels, which fits 16 times into a width of 256 and so
    // tiles. The loop starts one bar before the left border because the slant carries that bar
    // into the picture.
    for (int x = -16; x < w + 16; x += 16) {
        cairo_move_to(g, x, 25);
        cairo_line_to(g, x + 8, 25);
        cairo_line_to(g, x + 17, 16);
        cairo_line_to(g, x + 9, 16);
        cairo_close_path(g);
    }
    setColor(g, Rgb{0.12, 0.11, 0.12});
    cairo_fill(g);
    cairo_restore(g);
    c.paintOnto(cr);
}

// ---------------------------------------------------------------------------------------------
// Coins and effects
// ---------------------------------------------------------------------------------------------

// One frame of the spinning coin: 'turn' is the spin angle in radians (0 shows the face).
void drawCoinFrame(cairo_t* cr, int w, int h, double turn) {
    const double cx = w / 2.0, cy = h / 2.0;
    // The margin leaves room for the dark outline, whose 2.4 pixels stick out by half. In a frame
    // of 32 x 32 the radius is 14.4.
    const double R = std::min(w, h) / 2.0 - 1.6;
    const double c = std::cos(turn), s = std::sin(turn);
    // Seen from the side the face narrows to nothing. The lower limit keeps the scale in 'ellipse'
    // above zero, as cairo rejects a matrix that cannot be inverted.
    const double rx = std::max(0.01, R * std::abs(c));
    const double thick = R * 0.26 * std::abs(s);
    const double dir = c >= 0 ? 1.0 : -1.0;
    // Face and back are moved apart by the visible thickness, in a direction that changes once the
    // coin has passed its edge. At 45 degrees the half width is 10.2, the thickness 2.6, and the
    // two centres lie at 17.3 and 14.7.
    const double faceX = cx + dir * thick / 2, backX = cx - dir * thick / 2;
    const Rgb gold = palette::gold, goldDark = palette::goldDark;

    auto ellipse = [&](cairo_t* t, double x, double rxx) {
        cairo_save(t);
        cairo_translate(t, x, cy);
        cairo_scale(t, rxx, R);
        cairo_new_sub_path(t);
        cairo_arc(t, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(t);
    };
    // Two ellipses and the rectangle between their centres form the outline of a short cylinder
    // seen at an angle.
    auto silhouette = [&](cairo_t* t) {
        ellipse(t, faceX, rx);
        ellipse(t, backX, rx);
        cairo_rectangle(t, std::min(faceX, backX), cy - R, std::abs(faceX - backX), 2 * R);
    };
    // Dark outline under everything, then the reeded edge.
    cairo_new_path(cr);
    silhouette(cr);
    setColor(cr, palette::outline);
    cairo_set_line_width(cr, 2.4);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    // The parts of the silhouette overlap. This rule fills the overlaps instead of cutting them
    // out.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    world::fillLinear(cr, cx - R, 0, cx + R, 0, goldDark, darker(goldDark, 0.3));
    cairo_new_path(cr);
    if (thick > 0.6) {
        cairo_save(cr);
        silhouette(cr);
        cairo_clip(cr);
        for (int i = -8; i <= 8; ++i) {
            // Rows at equal angles around the coin, 10 degrees apart, crowd together towards top
            // and bottom like ridges on a round edge. They run as far as the middle of the face,
            // which covers the surplus later.
            double y = cy + R * std::sin(i * M_PI / 18);
            cairo_move_to(cr, backX - dir * rx, y);
            cairo_line_to(cr, faceX, y);
        }
        setColor(cr, lighter(gold, 0.2), 0.45);
        cairo_set_line_width(cr, 0.7);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    // The frame seen exactly from the side ends here: it consists of the edge alone, and there is
    // no face to paint.
    if (rx < 0.6) return;
    // The face: bright gold dome, raised rim, embossed dollar sign, a glint.
    auto face = [&](cairo_t* t) { ellipse(t, faceX, rx); };
    cairo_new_path(cr);
    face(cr);
    cairo_save(cr);
    cairo_translate(cr, faceX, cy);
    cairo_scale(cr, std::max(0.05, std::abs(c)), 1);
    cairo_pattern_t* p = cairo_pattern_create_radial(-R * 0.35, -R * 0.4, R * 0.1, 0, 0, R * 1.05);
    cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 0.99, 0.8);
    cairo_pattern_add_color_stop_rgb(p, 0.35, 1.0, 0.88, 0.35);
    cairo_pattern_add_color_stop_rgb(p, 0.75, gold.r, gold.g, gold.b);
    cairo_pattern_add_color_stop_rgb(p, 1, goldDark.r, goldDark.g, goldDark.b);
    cairo_restore(cr);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_save(cr);
    face(cr);
    cairo_clip(cr);
    cairo_translate(cr, faceX, cy);
    // From here the face is drawn as if seen from the front and squeezed by the transform, so rim,
    // sign and glint narrow together with the turn. The lower limit keeps the scale usable on
    // nearly closed frames.
    cairo_scale(cr, std::max(0.05, std::abs(c)), 1);
    // Raised rim: dark inner line with a light one beside it.
    cairo_arc(cr, 0, 0, R * 0.76, 0, 2 * M_PI);
    setColor(cr, goldDark, 0.9);
    cairo_set_line_width(cr, 1.3);
    cairo_stroke(cr);
    cairo_arc(cr, 0.5, 0.6, R * 0.76 + 1.1, 0, 2 * M_PI);
    setColor(cr, Rgb{1, 0.95, 0.65}, 0.7);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    // Dollar sign, embossed.
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, R * 1.25);
    cairo_text_extents_t e;
    cairo_text_extents(cr, "$", &e);
    for (int pass = 0; pass < 2; ++pass) {
        // The first pass is dark and moved to the lower right, the second light and in place, so
        // the sign seems to stand out from the metal.
        double off = pass == 0 ? 0.9 : 0;
        cairo_move_to(cr, -e.width / 2 - e.x_bearing + off, -e.height / 2 - e.y_bearing + off);
        cairo_text_path(cr, "$");
        if (pass == 0) {
            setColor(cr, darker(goldDark, 0.25), 0.9);
            cairo_fill(cr);
        } else {
            cairo_pattern_t* tp = cairo_pattern_create_linear(0, -R * 0.6, 0, R * 0.6);
            cairo_pattern_add_color_stop_rgb(tp, 0, 1, 0.96, 0.62);
            cairo_pattern_add_color_stop_rgb(tp, 1, gold.r * 0.95, gold.g * 0.8, gold.b);
            cairo_set_source(cr, tp);
            cairo_fill(cr);
            cairo_pattern_destroy(tp);
        }
    }
    // Glint sweeping with the turn.
    double gx = -R * 0.3 + c * R * 0.2;
    // A slanted stripe across the whole face. Its position depends on the signed cosine and moves
    // left as the coin turns, from -0.1 R at the start towards -0.5 R, so it looks like a
    // reflection.
    cairo_move_to(cr, gx - R * 0.25, -R);
    cairo_line_to(cr, gx + R * 0.05, -R);
    cairo_line_to(cr, gx - R * 0.45, R);
    cairo_line_to(cr, gx - R * 0.75, R);
    cairo_close_path(cr);
    setColor(cr, palette::white, 0.35 * std::abs(c));
    cairo_fill(cr);
    cairo_restore(cr);
    // The face's own outline reads as the front edge when turned.
    if (thick > 0.6) {
        face(cr);
        setColor(cr, darker(goldDark, 0.4), 0.8);
        cairo_set_line_width(cr, 0.9);
        cairo_stroke(cr);
    }
    // A sparkle on the front-facing frames.
    if (std::abs(c) > 0.9) {
        double sx = faceX - R * 0.45, sy = cy - R * 0.5, a = R * 0.42;
        // Four arcs with their control points at the centre make a star with thin points. It
        // appears where the cosine exceeds 0.9, on frames 1, 2 and 8, and is drawn after the
        // restore so it is not squeezed.
        cairo_move_to(cr, sx, sy - a);
        cairo_curve_to(cr, sx, sy, sx, sy, sx + a, sy);
        cairo_curve_to(cr, sx, sy, sx, sy, sx, sy + a);
        cairo_curve_to(cr, sx, sy, sx, sy, sx - a, sy);
        cairo_curve_to(cr, sx, sy, sx, sy, sx, sy - a);
        setColor(cr, palette::white, 0.95);
        cairo_fill(cr);
    }
}

// A ball of fire: soft red rim, orange body, yellow-white core, ragged edge.
void drawExplosionCore(cairo_t* cr, int w, int h) {
    Canvas c(w, h);
    cairo_t* g = c.cr();
    Rng rng(0xE4C0);
    // Three pixels stay free at the sides for the ragged edge and the blur, which would otherwise
    // be cut off by the sprite's border.
    const double cx = w / 2.0, cy = h / 2.0, R = w / 2.0 - 3;
    struct Layer {
        double radius, wobble;
        Rgb inner, outer;
        double aIn, aOut;
    };
    // From the outer layer inwards: radius, raggedness, two colours and two opacities. The outer
    // layer fades to nothing, while the inner ones stay partly opaque at their rims and therefore
    // show as separate rings of heat.
    const Layer layers[] = {{1.0, 0.16, Rgb{1, 0.45, 0.08}, Rgb{0.75, 0.1, 0.04}, 0.95, 0.0},
                            {0.72, 0.14, Rgb{1, 0.78, 0.2}, Rgb{1, 0.4, 0.05}, 1.0, 0.6},
                            {0.42, 0.1, Rgb{1, 1, 0.9}, Rgb{1, 0.85, 0.3}, 1.0, 0.8}};
    for (const Layer& l : layers) {
        // The three outlines draw from one generator, so their bulges differ and the layers do not
        // look like copies of each other.
        std::vector<Pt> pts = world::blobPoints(cx, cy, R * l.radius, R * l.radius, l.wobble, 13, rng);
        world::smoothClosedPath(g, pts);
        world::fillRadial(g, cx, cy, 0, R * l.radius * 1.1, l.inner, l.outer, l.aIn, l.aOut);
        cairo_new_path(g);
    }
    c.blur(2.0);
    c.paintOnto(cr);
}

// A flame tongue shooting right from the picture's left edge (its anchor).
void drawExplosionRay(cairo_t* cr, int w, int h) {
    Canvas c(w, h);
    cairo_t* g = c.cr();
    // Half the thickness of the flame, less a margin for the blur: 5.5 in a picture 16 high.
    const double cy = h / 2.0, t = h / 2.0 - 2.5;
    cairo_move_to(g, 2, cy - t * 0.7);
    cairo_curve_to(g, w * 0.3, cy - t * 1.05, w * 0.7, cy - t * 0.6, w - 2, cy);
    cairo_curve_to(g, w * 0.7, cy + t * 0.6, w * 0.3, cy + t * 1.05, 2, cy + t * 0.7);
    cairo_arc_negative(g, 2, cy, t * 0.7, M_PI / 2, -M_PI / 2);
    cairo_close_path(g);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, 0);
    cairo_pattern_add_color_stop_rgba(p, 0.0, 1, 1, 0.85, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.3, 1, 0.82, 0.25, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.7, 1, 0.42, 0.06, 0.9);
    cairo_pattern_add_color_stop_rgba(p, 1.0, 0.7, 0.12, 0.04, 0.2);
    cairo_set_source(g, p);
    cairo_fill(g);
    cairo_pattern_destroy(p);
    // A hot white streak along the middle.
    cairo_move_to(g, 2, cy - t * 0.25);
    // The streak ends at 62% of the length, so the tip of the flame stays orange and fades on its
    // own.
    cairo_curve_to(g, w * 0.3, cy - t * 0.3, w * 0.5, cy - t * 0.1, w * 0.62, cy);
    cairo_curve_to(g, w * 0.5, cy + t * 0.1, w * 0.3, cy + t * 0.3, 2, cy + t * 0.25);
    cairo_close_path(g);
    setColor(g, Rgb{1, 1, 0.92}, 0.8);
    cairo_fill(g);
    c.blur(1.2);
    c.paintOnto(cr);
}

// Desert dust kicked up by the tires: a soft heap of round puffs.
void drawDustPuff(cairo_t* cr, int w, int h, uint64_t seed) {
    Canvas c(w, h);
    cairo_t* g = c.cr();
    Rng rng(seed);
    const double cx = w / 2.0, cy = h / 2.0 + 2;
    std::vector<Pt> centres;
    std::vector<double> radii;
    for (int i = 0; i < 7; ++i) {
        // The first puff sits in the middle and is 1.4 times as large. The other six stand around
        // it at a distance of 0.1 to 0.18 of the width, with enough scatter to hide the even
        // spacing.
        double a = 2 * M_PI * i / 7 + rng.range(-0.4, 0.4), d = i == 0 ? 0 : rng.range(w * 0.1, w * 0.18);
        // The ring is wider than high, as dust spreads along the ground.
        centres.push_back({cx + std::cos(a) * d * 1.2, cy + std::sin(a) * d * 0.8});
        radii.push_back(rng.range(w * 0.12, w * 0.18) * (i == 0 ? 1.4 : 1.0));
    }
    const Rgb light{0.98, 0.92, 0.8}, dark = mix(palette::sand, palette::ochre, 0.5);
    // The circles go into one path and are filled once. Filled one by one, their overlaps would
    // add up and show as darker lenses.
    for (size_t i = 0; i < centres.size(); ++i) {
        cairo_new_sub_path(g);
        cairo_arc(g, centres[i].x, centres[i].y, radii[i], 0, 2 * M_PI);
    }
    world::fillLinear(g, cx - w * 0.2, cy - h * 0.3, cx + w * 0.15, cy + h * 0.3, light, dark, 0.9, 0.85);
    cairo_new_path(g);
    // Lit tops of the puffs.
    for (size_t i = 0; i < centres.size(); ++i) {
        // The bright spots sit to the upper left within their puffs. These are painted one by one,
        // so where two of them overlap the top becomes brighter.
        cairo_arc(g, centres[i].x - radii[i] * 0.25, centres[i].y - radii[i] * 0.3, radii[i] * 0.55, 0, 2 * M_PI);
        setColor(g, Rgb{1, 0.97, 0.9}, 0.35);
        cairo_fill(g);
    }
    c.blur(3.0);
    c.paintOnto(cr);
}

void drawSkidmark(cairo_t* cr, int w, int h) {
    Canvas c(w, h);
    cairo_t* g = c.cr();
    roundedRectPath(g, 1, 1, w - 2, h - 2, (h - 2) / 2.0);
    setColor(g, Rgb{0.1, 0.08, 0.07}, 0.85);
    cairo_fill(g);
    // Tread blocks leave lighter gaps.
    cairo_set_operator(g, CAIRO_OPERATOR_DEST_OUT);
    // With this operator the fill takes away existing paint, 45% of it, and its colour does not
    // count. The slots repeat every 4 pixels like the tread that left them.
    for (int x = 3; x < w - 2; x += 4) {
        cairo_rectangle(g, x, 1.5, 1.2, h - 3);
        cairo_set_source_rgba(g, 0, 0, 0, 0.45);
        cairo_fill(g);
    }
    // Normal drawing has to be back before the canvas is used further.
    cairo_set_operator(g, CAIRO_OPERATOR_OVER);
    c.blur(0.8);
    c.paintOnto(cr);
}

void drawCarShadow(cairo_t* cr, int w, int h) {
    world::softFill(
        cr, w, h,
        [&](cairo_t* t) {
            cairo_save(t);
            cairo_translate(t, w / 2.0, h / 2.0);
            // An ellipse smaller than the picture, 12 pixels at the sides and 6 above and below.
            // The space is for the soft edge, which would otherwise end in a straight cut.
            cairo_scale(t, w / 2.0 - 12, h / 2.0 - 6);
            cairo_arc(t, 0, 0, 1, 0, 2 * M_PI);
            cairo_restore(t);
        },
        10, Rgb{0.05, 0.03, 0.02}, 0.75);
}

// ---------------------------------------------------------------------------------------------
// Wood: boxes, their pieces, bridge planks
// ---------------------------------------------------------------------------------------------

struct Wood {
    // 'light' to 'base' is the gradient across a board, 'dark' colours knots and edges, and
    // 'grain' the fine lines.
    Rgb light, base, dark, grain;
};

const Wood kPine{Rgb{0.96, 0.78, 0.5}, Rgb{0.86, 0.62, 0.34}, Rgb{0.62, 0.4, 0.19}, Rgb{0.55, 0.33, 0.15}};
const Wood kRedWood{Rgb{0.85, 0.52, 0.33}, Rgb{0.7, 0.38, 0.22}, Rgb{0.45, 0.22, 0.12}, Rgb{0.38, 0.17, 0.09}};
const Wood kWeathered{Rgb{0.8, 0.7, 0.56}, Rgb{0.64, 0.53, 0.4}, Rgb{0.42, 0.33, 0.24}, Rgb{0.36, 0.28, 0.2}};

// A board between (x0, y0) and (x1, y1) along 'horizontal' grain: gradient, grain lines, knots,
// a thin dark edge. The current path is left empty.
void board(cairo_t* g, double x0, double y0, double x1, double y1, const Wood& wood, bool horizontal, Rng& rng,
           double edge = 0.9) {
    roundedRectPath(g, x0, y0, x1 - x0, y1 - y0, 1.2);
    if (horizontal)
        world::fillLinear(g, 0, y0, 0, y1, wood.light, wood.base);
    else
        world::fillLinear(g, x0, 0, x1, 0, wood.light, wood.base);
    cairo_save(g);
    cairo_clip_preserve(g);
    cairo_new_path(g);
    // Length and width of the board seen along its grain. With these two the same loops serve
    // upright and level boards, and the direction matters only when a point is placed.
    const double len = horizontal ? x1 - x0 : y1 - y0, across = horizontal ? y1 - y0 : x1 - x0;
    // One grain line per 2.2 pixels of width and at least two: a plank 10 wide gets four.
    int lines = std::max(2, static_cast<int>(across / 2.2));
    for (int i = 0; i < lines; ++i) {
        double off = (i + 0.5) / lines * across + rng.range(-0.6, 0.6);
        double amp = rng.range(0.3, 1.1), freq = rng.range(0.08, 0.2), ph = rng.range(0, 6.28);
        // The lines start before the board and end after it, so their ends lie outside the clip
        // and the grain seems to run through.
        for (double s = -2; s <= len + 2; s += 1.5) {
            double o = off + amp * std::sin(s * freq + ph);
            double x = horizontal ? x0 + s : x0 + o, y = horizontal ? y0 + o : y0 + s;
            // Begins the line at the first step, which is exactly the start value of -2.
            s <= -2 ? cairo_move_to(g, x, y) : cairo_line_to(g, x, y);
        }
        setColor(g, wood.grain, rng.range(0.25, 0.45));
        cairo_set_line_width(g, rng.range(0.45, 0.8));
        cairo_stroke(g);
    }
    // Short boards get no knot. The random number is drawn only when the length suffices, so a
    // board crossing that limit also changes what follows from the same generator.
    if (len > 20 && rng.next() < 0.7) {
        double k = rng.range(0.2, 0.8) * len, o = rng.range(0.3, 0.7) * across;
        double kx = horizontal ? x0 + k : x0 + o, ky = horizontal ? y0 + o : y0 + k;
        cairo_save(g);
        cairo_translate(g, kx, ky);
        // Stretches the knot along the grain, as in sawn wood.
        cairo_scale(g, horizontal ? 2.2 : 1.2, horizontal ? 1.2 : 2.2);
        cairo_arc(g, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(g);
        setColor(g, wood.dark, 0.8);
        cairo_fill(g);
    }
    // Light top edge and dark bottom edge give each board some thickness.
    if (horizontal) {
        cairo_rectangle(g, x0, y0, x1 - x0, 0.9);
        setColor(g, palette::white, 0.3);
        cairo_fill(g);
    } else {
        cairo_rectangle(g, x0, y0, 0.9, y1 - y0);
        setColor(g, palette::white, 0.22);
        cairo_fill(g);
    }
    cairo_restore(g);
    // The edge is drawn after the clip has ended, so both halves of the line show. An edge width
    // of 0 leaves it out.
    roundedRectPath(g, x0, y0, x1 - x0, y1 - y0, 1.2);
    setColor(g, wood.dark, 0.95);
    cairo_set_line_width(g, edge);
    cairo_stroke(g);
}

void nail(cairo_t* g, double x, double y, double r = 1.1) {
    // Needs an empty path, because cairo would join the arc to an existing point with a line.
    cairo_arc(g, x, y, r, 0, 2 * M_PI);
    setColor(g, Rgb{0.25, 0.22, 0.22});
    cairo_fill(g);
    cairo_arc(g, x - r * 0.3, y - r * 0.3, r * 0.45, 0, 2 * M_PI);
    setColor(g, Rgb{0.85, 0.85, 0.9}, 0.8);
    cairo_fill(g);
}

// The finish of a crate w x h with margin m: soft light from the top left and the outline of the style.
void plankFinish(cairo_t* g, double m, double w, double h) {
    roundedRectPath(g, m, m, w - 2 * m, h - 2 * m, 2.5);
    // A faint veil over all boards, from white at the upper left to brown at the lower right. It
    // ties parts together that were shaded one by one.
    world::fillLinear(g, 0, 0, w, h, palette::white, Rgb{0.2, 0.1, 0}, 0.12, 0.12);
    world::outline(g, 1.6);
    cairo_new_path(g);
}

// The classic crate: frame rails and stiles, planks behind, a diagonal brace.
void drawCrate(cairo_t* cr, int w, int h) {
    Canvas c(w, h);
    cairo_t* g = c.cr();
    Rng rng(0xB0C5);
    // The frame takes 16% of the width. At 48 pixels a rail is 7.68 wide, so the opening inside
    // the frame reaches from 9.18 to 38.82.
    const double m = 1.5, rail = w * 0.16;
    // Planks behind the brace, in shadow of the frame.
    const double ix0 = m + rail, iy0 = m + rail, ix1 = w - m - rail, iy1 = h - m - rail;
    int planks = 3;
    for (int i = 0; i < planks; ++i) {
        double y0 = iy0 + (iy1 - iy0) * i / planks, y1 = iy0 + (iy1 - iy0) * (i + 1) / planks;
        // The planks go one pixel under the frame at both sides, so no gap shows at the joint.
        // They are darker than the frame, since they lie behind it.
        board(g, ix0 - 1, y0, ix1 + 1, y1,
              Wood{darker(kPine.light, 0.08), darker(kPine.base, 0.1), kPine.dark, kPine.grain}, true, rng, 0.7);
    }
    cairo_rectangle(g, ix0, iy0, ix1 - ix0, iy1 - iy0);
    // Five pixels of fading shadow under the upper rail set the planks back.
    world::fillLinear(g, 0, iy0, 0, iy0 + 5, Rgb{0.2, 0.1, 0.03}, Rgb{0.2, 0.1, 0.03}, 0.45, 0.0);
    cairo_new_path(g);
    // Diagonal brace, clipped to the opening.
    cairo_save(g);
    cairo_rectangle(g, ix0, iy0, ix1 - ix0, iy1 - iy0);
    cairo_clip(g);
    double ang = std::atan2(iy1 - iy0, ix1 - ix0);
    double len = std::hypot(ix1 - ix0, iy1 - iy0);
    // Puts the origin in the lower left corner of the opening and turns the x axis towards the
    // upper right one. The brace can then be drawn as a level board with 'len' as the length of
    // the diagonal.
    cairo_translate(g, ix0, iy1);
    cairo_rotate(g, -ang);
    // The brace's shadow, moved 2.5 to the side. Both run past the corners by a few pixels, and
    // the clip cuts them along the frame.
    cairo_rectangle(g, -2, -rail * 0.55 + 2.5, len + 4, rail * 1.1);
    setColor(g, Rgb{0.15, 0.08, 0.02}, 0.35);
    cairo_fill(g);
    board(g, -2, -rail * 0.55, len + 4, rail * 0.55, kPine, true, rng);
    cairo_restore(g);
    // Frame: stiles first, rails over them.
    board(g, m, m + rail - 1, m + rail, h - m - rail + 1, kPine, false, rng);
    board(g, w - m - rail, m + rail - 1, w - m, h - m - rail + 1, kPine, false, rng);
    // The rails cover the ends of the stiles, which reach one pixel beneath them.
    board(g, m, m, w - m, m + rail, kPine, true, rng);
    board(g, m, h - m - rail, w - m, h - m, kPine, true, rng);
    for (double x : {m + rail * 0.5, w - m - rail * 0.5})
        for (double y : {m + rail * 0.5, h - m - rail * 0.5}) nail(g, x, y, std::max(0.9, w / 44.0));
    plankFinish(g, m, w, h);
    c.paintOnto(cr);
}

// The shipping crate: red planks, steel corners with rivets, "this way up" arrows.
void drawShippingCrate(cairo_t* cr, int w, int h) {
    Canvas c(w, h);
    cairo_t* g = c.cr();
    Rng rng(0xB0C6);
    const double m = 1.5;
    const int planks = 4;
    for (int i = 0; i < planks; ++i) {
        double y0 = m + (h - 2 * m) * i / planks, y1 = m + (h - 2 * m) * (i + 1) / planks;
        board(g, m, y0, w - m, y1, kRedWood, true, rng);
    }
    // Stencilled arrows.
    for (int k = 0; k < 2; ++k) {
        // Two arrows at 38% and 62% of the width. The contour starts at the tip and goes clockwise
        // around head and shaft, with s as half the width of the head.
        double ax = w * (0.38 + 0.24 * k), ay = h * 0.3, s = w * 0.09;
        cairo_move_to(g, ax, ay - s * 1.3);
        cairo_line_to(g, ax + s, ay);
        cairo_line_to(g, ax + s * 0.4, ay);
        cairo_line_to(g, ax + s * 0.4, ay + s * 2.2);
        cairo_line_to(g, ax - s * 0.4, ay + s * 2.2);
        cairo_line_to(g, ax - s * 0.4, ay);
        cairo_line_to(g, ax - s, ay);
        cairo_close_path(g);
        setColor(g, Rgb{0.12, 0.06, 0.04}, 0.55);
        cairo_fill(g);
    }
    cairo_rectangle(g, w * 0.25, h * 0.72, w * 0.5, h * 0.07);
    setColor(g, Rgb{0.12, 0.06, 0.04}, 0.45);
    cairo_fill(g);
    // Steel corner brackets.
    const double b = w * 0.26;
    for (int corner = 0; corner < 4; ++corner) {
        // The two bits of the number choose the side: 0 is the upper left corner, 1 the upper
        // right, 2 the lower left, 3 the lower right.
        bool right = corner % 2, bottom = corner / 2;
        cairo_save(g);
        cairo_translate(g, right ? w - m : m, bottom ? h - m : m);
        // Negative factors mirror the bracket, so one drawing made for the upper left corner
        // serves all four. Gradient and rivets are mirrored with it.
        cairo_scale(g, right ? -1 : 1, bottom ? -1 : 1);
        cairo_move_to(g, 0, 0);
        cairo_line_to(g, b, 0);
        cairo_line_to(g, b, b * 0.28);
        cairo_line_to(g, b * 0.28, b);
        cairo_line_to(g, 0, b);
        cairo_close_path(g);
        world::fillLinear(g, 0, 0, b, b, Rgb{0.82, 0.84, 0.88}, Rgb{0.42, 0.44, 0.5});
        setColor(g, Rgb{0.18, 0.18, 0.22});
        cairo_set_line_width(g, 0.9);
        cairo_stroke(g);
        nail(g, b * 0.3, b * 0.3, std::max(0.9, w / 48.0));
        nail(g, b * 0.75, b * 0.14, std::max(0.8, w / 56.0));
        nail(g, b * 0.14, b * 0.75, std::max(0.8, w / 56.0));
        cairo_restore(g);
    }
    plankFinish(g, m, w, h);
    c.paintOnto(cr);
}

// A board with one end snapped off in splinters.
void splinteredBoard(cairo_t* g, double x0, double y0, double x1, double y1, const Wood& wood, bool brokenRight,
                     Rng& rng) {
    // Jagged end as a clip: teeth across the broken end.
    cairo_save(g);
    cairo_new_path(g);
    const double th = y1 - y0;
    // 'dir' points from the broken end into the board, so the same code works for a break on
    // either side.
    const double endX = brokenRight ? x1 : x0, dir = brokenRight ? -1 : 1;
    cairo_move_to(g, brokenRight ? x0 - 1 : x1 + 1, y0 - 1);
    std::vector<Pt> teeth;
    int n = 4;
    for (int i = 0; i <= n; ++i) {
        double y = y0 + th * i / n;
        // Even points lie near the end and odd ones deep in the board, which makes the zigzag. On
        // a board 10 thick they are 0 to 4 and 8 to 16 pixels from the end.
        double depth = (i % 2 == 0) ? rng.range(0, th * 0.4) : rng.range(th * 0.8, th * 1.6);
        teeth.push_back({endX + dir * depth, y});
    }
    for (const Pt& p : teeth) cairo_line_to(g, p.x, p.y);
    cairo_line_to(g, brokenRight ? x0 - 1 : x1 + 1, y1 + 1);
    cairo_close_path(g);
    cairo_clip(g);
    // A complete board is drawn and the clip breaks it off. Grain and edge lines stop at the teeth
    // as they would in real wood.
    board(g, x0, y0, x1, y1, wood, true, rng);
    cairo_restore(g);
    // Pale fresh wood at the break, outlined.
    cairo_new_path(g);
    cairo_move_to(g, teeth[0].x, teeth[0].y);
    for (const Pt& p : teeth) cairo_line_to(g, p.x, p.y);
    setColor(g, lighter(wood.light, 0.3));
    cairo_set_line_width(g, 1.6);
    cairo_stroke(g);
    cairo_move_to(g, teeth[0].x, teeth[0].y);
    // The dark line runs 0.8 outside the pale one, so the fresh wood is seen inside the outline.
    for (const Pt& p : teeth) cairo_line_to(g, p.x - dir * 0.8, p.y);
    setColor(g, wood.dark);
    cairo_set_line_width(g, 0.7);
    cairo_stroke(g);
}

void drawCratePlank(cairo_t* cr, int w, int h) {
    Canvas c(w, h);
    cairo_t* g = c.cr();
    Rng rng(0x05A5);
    // The break is on the right and takes up to 1.6 times the height of the board, so the nail at
    // the left end stays clear of it.
    splinteredBoard(g, 1.2, 1.2, w - 1.2, h - 1.2, kPine, true, rng);
    nail(g, 5, h / 2.0, 1.1);
    c.paintOnto(cr);
}

void drawCrateCorner(cairo_t* cr, int w, int h) {
    Canvas c(w, h);
    cairo_t* g = c.cr();
    Rng rng(0x05A3);
    const double t = w * 0.3;
    // The upright stile, snapped at the top; the rail along the bottom, snapped at the right.
    cairo_save(g);
    // After the quarter turn the board's length runs down and its thickness to the left, so it
    // covers x from 1.2 to t + 1.2. Its left end becomes the top, which is why the break is asked
    // for on that side.
    cairo_translate(g, t + 1.2, 1.2);
    cairo_rotate(g, M_PI / 2);
    // The stile ends halfway into the rail. In a picture of 32 it reaches down to 26 while the
    // rail starts at 21.2, and the rail is drawn over it.
    splinteredBoard(g, 0, 0, h - 2.4 - t * 0.5, t, kPine, false, rng);
    cairo_restore(g);
    splinteredBoard(g, 1.2, h - 1.2 - t, w - 1.2, h - 1.2, kPine, true, rng);
    nail(g, 1.2 + t * 0.5, h - 1.2 - t * 0.5, 1.1);
    c.paintOnto(cr);
}

void drawBridgePlank(cairo_t* cr, int w, int h) {
    Canvas c(w, h);
    cairo_t* g = c.cr();
    Rng rng(0x97A4);
    board(g, 1, 1, w - 1, h - 1, kWeathered, true, rng, 1.0);
    // A split and nails at both ends where the rope holds it.
    cairo_move_to(g, w * 0.55, 1.5);
    cairo_curve_to(g, w * 0.6, h * 0.3, w * 0.62, h * 0.35, w * 0.7, h * 0.45);
    setColor(g, kWeathered.dark, 0.9);
    cairo_set_line_width(g, 0.8);
    cairo_stroke(g);
    // Two nails at either end, 4 pixels from the border, at a third and two thirds of the height.
    for (double x : {4.0, w - 4.0}) {
        nail(g, x, h * 0.32, 1.0);
        nail(g, x, h * 0.68, 1.0);
    }
    roundedRectPath(g, 1, 1, w - 2, h - 2, 1.5);
    world::outline(g, 1.4);
    cairo_new_path(g);
    c.paintOnto(cr);
}

void drawBridgePost(cairo_t* cr, int w, int h) {
    Canvas c(w, h);
    cairo_t* g = c.cr();
    Rng rng(0x9057);
    const double x0 = w * 0.18, x1 = w * 0.82;
    cairo_move_to(g, x0, h - 1);
    cairo_line_to(g, x0, 7);
    // The curve between the two sides makes the rounded top of the post.
    cairo_curve_to(g, x0, 2, x1, 2, x1, 7);
    cairo_line_to(g, x1, h - 1);
    cairo_close_path(g);
    cairo_save(g);
    cairo_clip_preserve(g);
    cairo_new_path(g);
    // The board is longer than the post, so its lower end falls outside the clip. It gets no edge
    // of its own because the outline follows below.
    board(g, x0, 1, x1, h + 2, kWeathered, false, rng, 0);
    cairo_restore(g);
    // The contour once more, this time left open at the bottom: the outline then has no line
    // across the foot, and the post seems to go into the ground.
    cairo_move_to(g, x0, h - 1);
    cairo_line_to(g, x0, 7);
    cairo_curve_to(g, x0, 2, x1, 2, x1, 7);
    cairo_line_to(g, x1, h - 1);
    world::outline(g, 1.4);
    cairo_new_path(g);
    // Rope lashings: twisted bands.
    for (double y : {h * 0.16, h * 0.3}) {
        roundedRectPath(g, 1, y, w - 2, 6, 3);
        world::fillLinear(g, 0, y, 0, y + 6, Rgb{0.93, 0.82, 0.58}, Rgb{0.62, 0.5, 0.3});
        world::outline(g, 1.0);
        cairo_new_path(g);
        // Short slanted strokes every 2.5 pixels suggest the twist of the rope.
        for (double x = 2; x < w - 2; x += 2.5) {
            cairo_move_to(g, x, y + 0.8);
            cairo_line_to(g, x + 1.8, y + 5.2);
        }
        setColor(g, Rgb{0.45, 0.34, 0.18}, 0.7);
        cairo_set_line_width(g, 0.7);
        cairo_stroke(g);
    }
    c.paintOnto(cr);
}

// ---------------------------------------------------------------------------------------------
// Finish flag, fire pits, rocks, cacti, signs
// ---------------------------------------------------------------------------------------------

// A tire lying flat, seen from the side: a squat rounded band with tread blocks.
void flatTire(cairo_t* g, double cx, double y, double w, double h) {
    // 'cx' is the middle and 'y' the upper edge, so tires are stacked by changing y alone.
    roundedRectPath(g, cx - w / 2, y, w, h, h * 0.45);
    world::fillLinear(g, 0, y, 0, y + h, Rgb{0.32, 0.32, 0.34}, Rgb{0.08, 0.08, 0.09});
    world::outline(g, 1.2);
    cairo_new_path(g);
    for (double x = cx - w / 2 + 3; x < cx + w / 2 - 2; x += 4) {
        cairo_rectangle(g, x, y + h * 0.25, 1.6, h * 0.5);
    }
    setColor(g, Rgb{0.02, 0.02, 0.02}, 0.6);
    cairo_fill(g);
    cairo_rectangle(g, cx - w / 2 + 2, y + 1, w - 4, 1);
    setColor(g, palette::white, 0.25);
    cairo_fill(g);
}

void drawFinishFlag(cairo_t* cr, int w, int h) {
    Canvas c(w, h);
    cairo_t* g = c.cr();
    const double poleX = 15, poleW = 5, top = 10, bottom = h - 12;
    // Flag: a waving checker grid, folds shaded.
    const double fx0 = poleX + poleW / 2, fx1 = w - 3, fy0 = top + 3, fh = 46;
    const int cols = 7, rows = 5;
    auto flagPoint = [&](double u, double v) -> Pt {
        // The factor u holds the cloth still at the pole and lets the wave grow to 4.5 pixels at
        // the free end.
        double wave = std::sin(2 * M_PI * (u * 1.15) - 0.6) * 4.5 * u;
        // The quadratic term draws the free edge back a little, and the last one lets the lower
        // corner hang. In a picture 80 wide the lower free corner comes to x = 74.5 and y = 63.5.
        return {fx0 + u * (fx1 - fx0) - 2.5 * u * u, fy0 + v * fh + wave + 3 * u * v};
    };
    auto shadeAt = [&](double u) { return std::cos(2 * M_PI * (u * 1.15) - 0.6) * u; };
    auto cellPath = [&](double u0, double v0, double u1, double v1) {
        // Each side of a cell is split into four steps, so it follows the wave. Neighbouring cells
        // compute the same points on their common side and fit together.
        const int sub = 4;
        Pt p = flagPoint(u0, v0);
        cairo_move_to(g, p.x, p.y);
        for (int i = 1; i <= sub; ++i) {
            p = flagPoint(u0 + (u1 - u0) * i / sub, v0);
            cairo_line_to(g, p.x, p.y);
        }
        for (int i = 1; i <= sub; ++i) {
            p = flagPoint(u1, v0 + (v1 - v0) * i / sub);
            cairo_line_to(g, p.x, p.y);
        }
        for (int i = sub - 1; i >= 0; --i) {
            p = flagPoint(u0 + (u1 - u0) * i / sub, v1);
            cairo_line_to(g, p.x, p.y);
        }
        for (int i = sub - 1; i > 0; --i) {
            p = flagPoint(u0, v0 + (v1 - v0) * i / sub);
            cairo_line_to(g, p.x, p.y);
        }
        cairo_close_path(g);
    };
    // Shadow of the flag cloth.
    cellPath(0, 0, 1, 1);
    setColor(g, Rgb{0, 0, 0}, 0.0);
    cairo_new_path(g);
    for (int i = 0; i < cols; ++i)
        for (int j = 0; j < rows; ++j) {
            double u0 = static_cast<double>(i) / cols, u1 = static_cast<double>(i + 1) / cols;
            double v0 = static_cast<double>(j) / rows, v1 = static_cast<double>(j + 1) / rows;
            cellPath(u0, v0, u1, v1);
            double shade = shadeAt((u0 + u1) / 2);
            bool dark = (i + j) % 2 == 1;
            Rgb base = dark ? Rgb{0.12, 0.12, 0.14} : Rgb{0.97, 0.97, 0.97};
            // Light squares are only darkened, as they are nearly white already. Dark ones are
            // lightened on the sunny side of a fold, where darkening alone would not show.
            Rgb col = shade > 0 ? lighter(base, shade * (dark ? 0.25 : 0.0)) : darker(base, -shade * 0.3);
            setColor(g, col);
            cairo_set_line_width(g, 0.5);
            // Fill and a thin stroke in the same colour: the stroke covers the hairlines that
            // smoothed edges leave between neighbouring cells.
            cairo_fill_preserve(g);
            cairo_stroke(g);
        }
    cellPath(0, 0, 1, 1);
    world::outline(g, 1.4);
    cairo_new_path(g);
    // The pole: chrome with red bands, a gold knob on top.
    roundedRectPath(g, poleX - poleW / 2, top, poleW, bottom - top, poleW / 2);
    world::fillLinear(g, poleX - poleW / 2, 0, poleX + poleW / 2, 0, Rgb{0.95, 0.96, 0.98}, Rgb{0.5, 0.52, 0.58});
    cairo_save(g);
    cairo_clip_preserve(g);
    cairo_new_path(g);
    for (double y = top + fh + 14; y < bottom - 4; y += 18) {
        // The red bands start 14 pixels below the hanging cloth and repeat every 18. They are
        // wider than the pole, and the clip gives them its shape.
        cairo_rectangle(g, poleX - poleW, y, poleW * 2, 9);
        world::fillLinear(g, poleX - poleW / 2, 0, poleX + poleW / 2, 0, Rgb{1, 0.35, 0.3}, Rgb{0.6, 0.08, 0.06});
        cairo_new_path(g);
    }
    cairo_restore(g);
    world::outline(g, 1.3);
    cairo_new_path(g);
    cairo_arc(g, poleX, top - 1, 4.5, 0, 2 * M_PI);
    world::fillRadial(g, poleX - 1.5, top - 2.5, 0.5, 5, Rgb{1, 0.97, 0.7}, palette::goldDark);
    world::outline(g, 1.2);
    cairo_new_path(g);
    // Two tires stacked at its foot hold it up.
    flatTire(g, poleX + 2, h - 11, 28, 5.5);
    // Drawn after the upper tire and a little wider, so it looks nearer to the ground. Both cover
    // the lower end of the pole.
    flatTire(g, poleX + 2, h - 6, 30, 5.5);
    c.paintOnto(cr);
}

// A glowing coal: a small lump with a hot centre.
void coal(cairo_t* g, double x, double y, double r, double heat) {
    cairo_arc(g, x, y, r, 0, 2 * M_PI);
    // 'heat' moves the centre from dark red at 0 to yellow at 1. The rim stays dark in both cases,
    // so even hot coals remain separate.
    Rgb hot = lerp(Rgb{0.8, 0.15, 0.05}, Rgb{1, 0.85, 0.3}, heat);
    world::fillRadial(g, x - r * 0.2, y - r * 0.2, 0, r, hot, Rgb{0.25, 0.06, 0.03});
    cairo_new_path(g);
}

void stone(cairo_t* g, double x, double y, double rx, double ry, Rgb col, Rng& rng) {
    // The outline takes random values from the caller's generator, so the stones of a row differ
    // from one another.
    std::vector<Pt> pts = world::blobPoints(x, y, rx, ry, 0.12, 8, rng);
    world::smoothClosedPath(g, pts);
    world::fillLinear(g, x - rx * 0.4, y - ry, x + rx * 0.3, y + ry, lighter(col, 0.3), darker(col, 0.35));
    world::outline(g, 1.2);
    cairo_new_path(g);
    cairo_arc(g, x - rx * 0.3, y - ry * 0.45, std::min(rx, ry) * 0.3, 0, 2 * M_PI);
    setColor(g, palette::white, 0.3);
    cairo_fill(g);
}

void drawFirePit(cairo_t* cr, int w, int h, uint64_t seed) {
    Canvas c(w, h);
    cairo_t* g = c.cr();
    Rng rng(seed);
    // The row the pit stands on and the height its bed aims for. At 160 x 40 these are 38 and 12.
    const double ground = h - 2, bedTop = h * 0.3;
    // Heat glow over the bed.
    world::softFill(
        g, w, h,
        [&](cairo_t* t) {
            cairo_save(t);
            cairo_translate(t, w / 2.0, ground - h * 0.3);
            cairo_scale(t, w * 0.4, h * 0.42);
            cairo_arc(t, 0, 0, 1, 0, 2 * M_PI);
            cairo_restore(t);
        },
        8, Rgb{1, 0.55, 0.15}, 0.6);
    // A heap of embers, glowing through cracks in the ash.
    auto bed = [&](cairo_t* t) {
        // The two control points lie at bedTop, and the curve itself only gets three quarters of
        // the way there: with 38 and 12 the top of the heap is at 18.5.
        cairo_move_to(t, w * 0.05, ground);
        cairo_curve_to(t, w * 0.12, bedTop, w * 0.88, bedTop, w * 0.95, ground);
        cairo_close_path(t);
    };
    bed(g);
    world::fillLinear(g, 0, bedTop, 0, ground, Rgb{0.45, 0.16, 0.08}, Rgb{0.14, 0.07, 0.05});
    cairo_save(g);
    cairo_clip(g);
    for (int i = 0; i < w / 3; ++i) {
        double x = rng.range(w * 0.08, w * 0.92), y = rng.range(bedTop + 1, ground);
        // Coals are hottest near the top and cool down towards the ground, where the first factor
        // has fallen to 0.1. The random factor keeps dark ones among the bright.
        double heat = clamp01(1.1 - (y - bedTop) / (ground - bedTop)) * rng.range(0.4, 1.0);
        coal(g, x, y, rng.range(1.6, 3.4), heat);
    }
    cairo_restore(g);
    bed(g);
    world::outline(g, 1.3);
    cairo_new_path(g);
    // Two charred logs crossed over the heap, ends still glowing.
    for (int k = 0; k < 2; ++k) {
        double lx = w * (0.42 + 0.16 * k), ly = bedTop + (ground - bedTop) * 0.42;
        double ang = k == 0 ? 0.22 : -0.22, len = w * 0.42, th = h * 0.17;
        cairo_save(g);
        cairo_translate(g, lx, ly);
        cairo_rotate(g, ang);
        roundedRectPath(g, -len / 2, -th / 2, len, th, th / 2);
        world::fillLinear(g, 0, -th / 2, 0, th / 2, Rgb{0.38, 0.26, 0.18}, Rgb{0.1, 0.06, 0.04});
        world::outline(g, 1.1);
        cairo_new_path(g);
        for (double x = -len / 2 + 4; x < len / 2 - 3; x += 4.5) {
            cairo_move_to(g, x, -th / 2 + 1);
            cairo_line_to(g, x + 1.5, th / 2 - 1);
        }
        setColor(g, Rgb{1, 0.5, 0.12}, 0.75);
        cairo_set_line_width(g, 0.8);
        cairo_stroke(g);
        // The glowing end is the outer one: left on the first log, right on the second. The inner
        // ends cross over the heap.
        const double endX = (k == 0 ? -1 : 1) * (len / 2 - th * 0.3);
        cairo_save(g);
        cairo_translate(g, endX, 0);
        cairo_scale(g, th * 0.35, th * 0.45);
        cairo_arc(g, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(g);
        world::fillRadial(g, endX, 0, 0, th * 0.45, Rgb{1, 0.92, 0.45}, Rgb{0.9, 0.3, 0.05});
        cairo_new_path(g);
        cairo_restore(g);
    }
    // Little tongues of flame licking up from the heap, soft at the edges.
    Canvas flames(w, h);
    // The flames get a canvas of their own, so the blur softens them and leaves logs and coals
    // sharp.
    cairo_t* f = flames.cr();
    for (int i = 0; i < 6; ++i) {
        double fx = w * (0.22 + 0.112 * i) + rng.range(-3, 3), fy = bedTop + (ground - bedTop) * 0.45;
        double fh = h * rng.range(0.3, 0.5), fw = w * rng.range(0.03, 0.045), lean = rng.range(-1, 1) * fw;
        for (int layer = 0; layer < 2; ++layer) {
            // The second layer is the same flame at 55% of its size, in yellow, and forms the hot
            // core of the first.
            double k = layer == 0 ? 1.0 : 0.55;
            double by = fy + 2, tipX = fx + lean * k, tipY = fy - fh * k;
            cairo_move_to(f, fx - fw * k, by);
            cairo_curve_to(f, fx - fw * k * 1.2, by - fh * k * 0.45, tipX - fw * k * 0.2, tipY + fh * k * 0.35, tipX,
                           tipY);
            cairo_curve_to(f, tipX + fw * k * 0.5, tipY + fh * k * 0.4, fx + fw * k * 1.2, by - fh * k * 0.4,
                           fx + fw * k, by);
            cairo_close_path(f);
            if (layer == 0)
                world::fillLinear(f, 0, tipY, 0, by, Rgb{1, 0.3, 0.05}, Rgb{1, 0.6, 0.1}, 0.6, 0.95);
            else
                world::fillLinear(f, 0, tipY, 0, by, Rgb{1, 0.85, 0.3}, Rgb{1, 1, 0.8}, 0.8, 1.0);
            cairo_new_path(f);
        }
    }
    flames.blur(1.5);
    flames.paintOnto(g);
    // Stones round the front, low enough to show the embers.
    int stones = std::max(5, w / 16);
    // A row of stones across the front: ten in the large pit, six in the small one. Painted last,
    // they stand in front of fire and logs.
    for (int i = 0; i < stones; ++i) {
        double t = (i + 0.5) / stones;
        double x = w * (0.03 + 0.94 * t);
        // Distance from the middle, from 0 to 1. Stones at the ends grow by up to 60%, as if the
        // ring came round there, and the low ones in the middle leave the embers visible.
        double edge = std::abs(t - 0.5) * 2;
        double ry = h * rng.range(0.08, 0.11) * (1 + edge * 0.6), rx = ry * rng.range(1.3, 1.7);
        Rgb col = rng.next() < 0.5 ? Rgb{0.62, 0.58, 0.54} : mix(palette::rust, Rgb{0.62, 0.58, 0.54}, 0.5);
        stone(g, x, ground - ry + 1, rx, ry, col, rng);
    }
    c.paintOnto(cr);
}

// A rusty oil drum burning inside: glowing rim and punched holes.
void drawFireBarrel(cairo_t* cr, int w, int h) {
    Canvas c(w, h);
    cairo_t* g = c.cr();
    Rng rng(0xBA77);
    // The drum stands in from the border, with more space at the top for the glow.
    const double x0 = 3, x1 = w - 3, y0 = 8, y1 = h - 2;
    // The glow is painted before the drum, which then hides its lower half.
    world::softFill(
        g, w, h,
        [&](cairo_t* t) {
            cairo_save(t);
            cairo_translate(t, w / 2.0, y0);
            cairo_scale(t, w * 0.45, 8);
            cairo_arc(t, 0, 0, 1, 0, 2 * M_PI);
            cairo_restore(t);
        },
        5, Rgb{1, 0.55, 0.1}, 0.8);
    auto body = [&](cairo_t* t) { roundedRectPath(t, x0, y0, x1 - x0, y1 - y0, 4); };
    body(g);
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, 0, x1, 0);
    const Rgb paint{0.72, 0.3, 0.16};
    cairo_pattern_add_color_stop_rgb(p, 0, darker(paint, 0.45).r, darker(paint, 0.45).g, darker(paint, 0.45).b);
    // The brightest stripe is at 65% of the width, right of the middle, so the drum looks round
    // and lit from that side.
    cairo_pattern_add_color_stop_rgb(p, 0.65, lighter(paint, 0.2).r, lighter(paint, 0.2).g, lighter(paint, 0.2).b);
    cairo_pattern_add_color_stop_rgb(p, 1, darker(paint, 0.2).r, darker(paint, 0.2).g, darker(paint, 0.2).b);
    cairo_set_source(g, p);
    cairo_fill_preserve(g);
    cairo_pattern_destroy(p);
    cairo_save(g);
    cairo_clip(g);
    // Rust blotches.
    for (int i = 0; i < 9; ++i) {
        // Blotches may lie partly outside the drum. The clip set above cuts them at its edge.
        std::vector<Pt> pts =
            world::blobPoints(rng.range(x0, x1), rng.range(y0, y1), rng.range(2, 6), rng.range(2, 5), 0.35, 7, rng);
        world::smoothClosedPath(g, pts);
        setColor(g, mix(palette::rockDark, palette::rust, 0.4), 0.75);
        cairo_fill(g);
    }
    // Ribs.
    for (double y : {y0 + (y1 - y0) * 0.33, y0 + (y1 - y0) * 0.66}) {
        cairo_rectangle(g, x0, y - 1.5, x1 - x0, 3);
        world::fillLinear(g, 0, y - 1.5, 0, y + 1.5, lighter(paint, 0.3), darker(paint, 0.5));
        cairo_new_path(g);
    }
    // Punched holes glowing.
    for (int i = 0; i < 4; ++i) {
        // Four holes in a row at about 25, 43, 61 and 79% of the width, with a little scatter so
        // they look punched by hand.
        double hx = x0 + (x1 - x0) * (0.25 + 0.18 * i) + rng.range(-1, 1), hy = y0 + (y1 - y0) * rng.range(0.45, 0.58);
        cairo_arc(g, hx, hy, 1.8, 0, 2 * M_PI);
        world::fillRadial(g, hx, hy, 0, 1.8, Rgb{1, 0.95, 0.55}, Rgb{1, 0.4, 0.05});
        cairo_new_path(g);
    }
    cairo_restore(g);
    body(g);
    world::outline(g, 1.5);
    cairo_new_path(g);
    // The open top: glowing embers inside the rim.
    cairo_save(g);
    cairo_translate(g, w / 2.0, y0 + 1);
    // The opening is a circle pressed flat to 3.2 pixels. The scale is undone before painting, so
    // its outline keeps an even width.
    cairo_scale(g, (x1 - x0) / 2, 3.2);
    cairo_arc(g, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(g);
    world::fillRadial(g, w / 2.0, y0 + 1, 0, (x1 - x0) / 2, Rgb{1, 0.95, 0.6}, Rgb{0.9, 0.3, 0.05});
    world::outline(g, 1.3);
    cairo_new_path(g);
    c.paintOnto(cr);
}

// Red sandstone: a rounded lump from convex points, lit from the upper right, with layers and cracks.
void drawRock(cairo_t* cr, int w, int h, const std::vector<Pt>& hull, uint64_t seed, int layers) {
    Canvas c(w, h);
    cairo_t* g = c.cr();
    Rng rng(seed);
    // The points passed in here also make the rock's collision shape during registration, so the
    // picture and the solid form belong together.
    auto shape = [&](cairo_t* t) { world::smoothClosedPath(t, hull, 0.55); };
    shape(g);
    const Rgb base = mix(palette::rust, palette::ochre, 0.25);
    world::fillLinear(g, w * 0.75, 0, w * 0.2, h, lighter(mix(base, palette::sunGlow, 0.3), 0.15),
                      darker(mix(base, palette::rockDark, 0.5), 0.1));
    cairo_save(g);
    cairo_clip(g);
    for (int i = 0; i < layers; ++i) {
        double y = h * (0.3 + 0.6 * (i + 0.5) / layers) + rng.range(-2, 2);
        cairo_move_to(g, -2, y);
        // The layers tilt slightly: on a slab 224 wide the left end lies about 3.4 higher than the
        // middle and the right end as much lower.
        for (double x = 0; x <= w + 4; x += 8) cairo_line_to(g, x, y + rng.range(-1.2, 1.2) + (x - w / 2) * 0.03);
        setColor(g, darker(base, 0.45), 0.55);
        cairo_set_line_width(g, 1.2);
        cairo_stroke(g);
    }
    // Big facets: a lit plane on the upper right, shade low on the left.
    cairo_move_to(g, w * 0.55, -2);
    // The facets reach beyond the picture on their outer sides. Only the curve inside the rock is
    // meant to be seen, and the clip handles the rest.
    cairo_curve_to(g, w * 0.5, h * 0.35, w * 0.7, h * 0.5, w + 2, h * 0.55);
    cairo_line_to(g, w + 2, -2);
    cairo_close_path(g);
    setColor(g, lighter(mix(base, palette::sunGlow, 0.4), 0.2), 0.45);
    cairo_fill(g);
    cairo_move_to(g, -2, h * 0.45);
    cairo_curve_to(g, w * 0.2, h * 0.6, w * 0.35, h * 0.75, w * 0.4, h + 2);
    cairo_line_to(g, -2, h + 2);
    cairo_close_path(g);
    setColor(g, darker(palette::rockDark, 0.2), 0.35);
    cairo_fill(g);
    for (int i = 0; i < 3; ++i) {
        double x = rng.range(w * 0.2, w * 0.8), y = rng.range(h * 0.2, h * 0.6);
        cairo_move_to(g, x, y);
        for (int k = 0; k < 3; ++k) {
            // The crack walks downwards in three steps of 3 to 8 pixels with small moves to the
            // side.
            x += rng.range(-5, 5);
            y += rng.range(3, 8);
            cairo_line_to(g, x, y);
        }
        setColor(g, darker(palette::rockDark, 0.3), 0.7);
        cairo_set_line_width(g, 1.0);
        cairo_stroke(g);
    }
    // Grainy sandstone and the shade where it meets the ground.
    for (int i = 0; i < w * h / 40; ++i) {
        // One grain per 40 pixels of area, 201 on the large boulder. Many fall outside the rock
        // and are dropped by the clip.
        double x = rng.range(0, w), y = rng.range(0, h);
        bool light = rng.next() < 0.5;
        cairo_arc(g, x, y, rng.range(0.4, 0.9), 0, 2 * M_PI);
        setColor(g, light ? lighter(base, 0.5) : darker(base, 0.5), 0.35);
        cairo_fill(g);
    }
    // The darkening covers the last 30% of the height and ties the rock to the ground.
    cairo_rectangle(g, 0, 0, w, h);
    world::fillLinear(g, 0, h * 0.7, 0, h, Rgb{0.15, 0.05, 0.02}, Rgb{0.15, 0.05, 0.02}, 0.0, 0.45);
    cairo_new_path(g);
    cairo_restore(g);
    shape(g);
    world::outline(g, 1.8);
    cairo_new_path(g);
    // Rim light along the sunlit top.
    world::innerRim(g, shape, Rgb{1, 0.9, 0.7}, 0.45, -2.0, 2.0);
    c.paintOnto(cr);
}

// A saguaro: ribbed trunk and two arms, lit from the right, spines and a blossom on top.
void drawSaguaro(cairo_t* cr, int w, int h) {
    Canvas c(w, h);
    cairo_t* g = c.cr();
    // Trunk and arm width follow from the picture: 21.6 and 14.4 at a width of 72.
    const double tw = w * 0.3, aw = w * 0.2;
    const double cx = w * 0.5, base = h - 3;
    struct Limb {
        // A limb is a centre line drawn with a thick, round pen. The pen's round joins and ends
        // give the bends of the arms and the crowns.
        std::vector<Pt> pts;
        double width;
    };
    const std::vector<Limb> limbs = {
        {{{cx, base}, {cx, tw / 2 + 2}}, tw},
        {{{cx, h * 0.62}, {w * 0.16, h * 0.62}, {w * 0.16, h * 0.34}}, aw},
        {{{cx, h * 0.5}, {w * 0.84, h * 0.5}, {w * 0.84, h * 0.2}}, aw},
    };
    // Draws a limb with any width, colour and sideways shift. Outline, body, light and ribs are
    // the same line with different settings.
    auto stroke = [&](const Limb& l, double width, Rgb col, double alpha, double dx) {
        cairo_new_path(g);
        for (size_t i = 0; i < l.pts.size(); ++i) {
            double x = l.pts[i].x + dx, y = l.pts[i].y;
            i == 0 ? cairo_move_to(g, x, y) : cairo_line_to(g, x, y);
        }
        setColor(g, col, alpha);
        cairo_set_line_width(g, width);
        cairo_set_line_cap(g, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(g, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(g);
    };
    const Rgb green{0.36, 0.6, 0.28}, dark{0.16, 0.36, 0.16}, light{0.62, 0.82, 0.42};
    // Each layer is finished for all limbs before the next begins. If a limb were completed at
    // once, its outline would cut across the trunk where the arm joins. The extra 3.2 leaves 1.6
    // of dark edge at both sides.
    for (const Limb& l : limbs) stroke(l, l.width + 3.2, palette::outline, 1, 0);
    for (const Limb& l : limbs) stroke(l, l.width, dark, 1, 0);
    // Narrower strokes, moved to the right by a share of the limb's width, leave the dark green
    // visible mainly on the left and so model a round body.
    for (const Limb& l : limbs) stroke(l, l.width * 0.72, green, 1, l.width * 0.1);
    for (const Limb& l : limbs) stroke(l, l.width * 0.3, light, 0.8, l.width * 0.22);
    // Ribs.
    for (const Limb& l : limbs)
        for (double off : {-0.28, 0.0}) stroke(l, 0.9, dark, 0.6, l.width * off);
    // Spines: tiny light ticks along the trunk edges.
    for (double y = tw; y < base - 4; y += 5) {
        for (double side : {-1.0, 1.0}) {
            double x = cx + side * (tw / 2 + 0.8);
            cairo_move_to(g, x, y);
            cairo_line_to(g, x + side * 2.2, y - 1.2);
        }
    }
    setColor(g, Rgb{1, 0.96, 0.8}, 0.9);
    cairo_set_line_width(g, 0.7);
    cairo_stroke(g);
    // Blossom on the crown.
    for (int i = 0; i < 3; ++i) {
        // Three blossoms side by side, the middle one two pixels higher.
        double fx = cx - 4 + i * 4, fy = tw / 2 + 1 - (i == 1 ? 2 : 0);
        cairo_arc(g, fx, fy, 2.4, 0, 2 * M_PI);
        setColor(g, Rgb{1, 0.95, 0.85});
        cairo_fill_preserve(g);
        world::outline(g, 0.8);
        cairo_new_path(g);
        cairo_arc(g, fx, fy, 0.9, 0, 2 * M_PI);
        setColor(g, palette::gold);
        cairo_fill(g);
    }
    // A little sand heaped at its foot.
    cairo_move_to(g, cx - tw, base + 3);
    // The heap covers the round lower end of the trunk, which would otherwise show as a ball on
    // the ground.
    cairo_curve_to(g, cx - tw * 0.6, base - 3, cx + tw * 0.6, base - 3, cx + tw, base + 3);
    cairo_close_path(g);
    world::fillLinear(g, 0, base - 3, 0, base + 3, palette::crust, palette::sand);
    world::outline(g, 1.0);
    cairo_new_path(g);
    c.paintOnto(cr);
}

// Prickly pear: oval pads stacked on each other, spine dots, magenta fruit on the top edges.
void drawPricklyPear(cairo_t* cr, int w, int h) {
    Canvas c(w, h);
    cairo_t* g = c.cr();
    Rng rng(0x9EA2);
    struct Pad {
        // Position and radii are fractions of the picture, the angle is in radians. Negative
        // angles lean to the left.
        double x, y, rx, ry, angle;
    };
    // Flat paddles growing from each other's rims, the oldest at the foot.
    const Pad pads[] = {{0.5, 0.7, 0.15, 0.27, 0.05}, {0.3, 0.42, 0.11, 0.2, -0.55}, {0.7, 0.4, 0.12, 0.21, 0.5},
                        {0.52, 0.2, 0.09, 0.16, 0.1}, {0.2, 0.8, 0.11, 0.17, -1.1},  {0.82, 0.8, 0.1, 0.16, 1.1}};
    // The order in the list is the order of painting, so later pads cover the rims of earlier
    // ones.
    for (const Pad& p : pads) {
        double x = p.x * w, y = p.y * h, rx = p.rx * w, ry = p.ry * h;
        auto pad = [&](cairo_t* t) {
            cairo_save(t);
            cairo_translate(t, x, y);
            cairo_rotate(t, p.angle);
            cairo_scale(t, rx, ry);
            cairo_new_sub_path(t);
            cairo_arc(t, 0, 0, 1, 0, 2 * M_PI);
            cairo_restore(t);
        };
        pad(g);
        world::fillRadial(g, x + rx * 0.3, y - ry * 0.35, 0, std::max(rx, ry) * 1.2, Rgb{0.6, 0.8, 0.4},
                          Rgb{0.2, 0.42, 0.2});
        world::outline(g, 1.3);
        cairo_new_path(g);
        for (int i = 0; i < 7; ++i) {
            // The distance stays at or below 0.75 of the radii, so the dots keep clear of the
            // pad's edge.
            double a = rng.range(0, 2 * M_PI), d = rng.range(0.2, 0.75);
            double sx = x + std::cos(a) * rx * d, sy = y + std::sin(a) * ry * d;
            cairo_arc(g, sx, sy, 0.8, 0, 2 * M_PI);
            setColor(g, Rgb{1, 0.95, 0.75}, 0.9);
            cairo_fill(g);
        }
    }
    for (const Pad& p : {pads[1], pads[2], pads[3]}) {
        // The upper end of the turned oval: its long axis, rotated by the pad's angle. For the
        // second pad at 64 x 56 that is about (13.9, 14.4), up and to the left of its centre. The
        // factors just below 1 sink the fruit into the rim.
        double fx = p.x * w + std::sin(p.angle) * p.ry * h * 0.9, fy = p.y * h - std::cos(p.angle) * p.ry * h * 0.95;
        cairo_save(g);
        cairo_translate(g, fx, fy);
        cairo_scale(g, 2.6, 3.4);
        cairo_arc(g, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(g);
        world::fillRadial(g, fx - 1, fy - 1, 0, 3.4, Rgb{1, 0.5, 0.7}, Rgb{0.65, 0.08, 0.35});
        world::outline(g, 1.0);
        cairo_new_path(g);
    }
    c.paintOnto(cr);
}

// A wooden post, weathered and a little crooked.
void woodenPost(cairo_t* g, double cx, double top, double bottom, double wd, Rng& rng) {
    cairo_save(g);
    cairo_translate(g, cx, bottom);
    // The post turns about its foot, so the foot stays in place and the top leans. On the arrow
    // sign it is 66 high and leans 2 pixels to the right.
    cairo_rotate(g, 0.03);
    board(g, -wd / 2, top - bottom, wd / 2, 0, kWeathered, false, rng, 0.9);
    roundedRectPath(g, -wd / 2, top - bottom, wd, bottom - top, 1.2);
    world::outline(g, 1.3);
    cairo_new_path(g);
    cairo_restore(g);
}

void drawArrowSign(cairo_t* cr, int w, int h) {
    Canvas c(w, h);
    cairo_t* g = c.cr();
    Rng rng(0x5167);
    woodenPost(g, w * 0.42, h * 0.2, h - 1, 7, rng);
    // The board: an arrow pointing on down the track.
    const double y0 = 5, y1 = 30, x0 = 3, x1 = w - 3, tip = 14;
    // The contour is needed for the clip, the paint and the final outline, since each of these
    // uses it up. Two corners at the left are rounded by curves whose control points lie on the
    // corner.
    auto arrow = [&](cairo_t* t) {
        cairo_move_to(t, x0 + 3, y0);
        cairo_line_to(t, x1 - tip, y0);
        cairo_line_to(t, x1, (y0 + y1) / 2);
        cairo_line_to(t, x1 - tip, y1);
        cairo_line_to(t, x0 + 3, y1);
        cairo_curve_to(t, x0, y1, x0, y1, x0, y1 - 3);
        cairo_line_to(t, x0, y0 + 3);
        cairo_curve_to(t, x0, y0, x0, y0, x0 + 3, y0);
        cairo_close_path(t);
    };
    arrow(g);
    cairo_save(g);
    cairo_clip(g);
    // Two boards meet at half height and run past the arrow at both ends. The clip cuts them into
    // its shape.
    board(g, x0 - 2, y0, x1 + 2, (y0 + y1) / 2, kWeathered, true, rng);
    board(g, x0 - 2, (y0 + y1) / 2, x1 + 2, y1, kWeathered, true, rng);
    // Faded red paint, chipped.
    arrow(g);
    // The paint covers at 75%, so the grain of the boards shows through. The chips painted next
    // use the wood's own colour.
    setColor(g, Rgb{0.85, 0.25, 0.15}, 0.75);
    cairo_fill(g);
    for (int i = 0; i < 6; ++i) {
        std::vector<Pt> chip = world::blobPoints(rng.range(x0, x1), rng.range(y0, y1), rng.range(1.5, 3.5),
                                                 rng.range(1, 2.5), 0.4, 6, rng);
        world::smoothClosedPath(g, chip);
        setColor(g, kWeathered.base, 0.9);
        cairo_fill(g);
    }
    // Two white chevrons.
    for (int k = 0; k < 2; ++k) {
        double ax = w * 0.3 + k * 13, ay = (y0 + y1) / 2, s = 7;
        cairo_move_to(g, ax - s * 0.6, ay - s);
        cairo_line_to(g, ax + s * 0.4, ay);
        cairo_line_to(g, ax - s * 0.6, ay + s);
        setColor(g, Rgb{0.98, 0.95, 0.88});
        cairo_set_line_width(g, 3.2);
        cairo_set_line_cap(g, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(g, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(g);
    }
    cairo_restore(g);
    arrow(g);
    world::outline(g, 1.6);
    cairo_new_path(g);
    nail(g, w * 0.42, y0 + 6, 1.1);
    nail(g, w * 0.42, y1 - 6, 1.1);
    c.paintOnto(cr);
}

void drawWarningSign(cairo_t* cr, int w, int h) {
    Canvas c(w, h);
    cairo_t* g = c.cr();
    Rng rng(0x5168);
    // The plate takes the square at the top of the picture. At 56 x 96 its centre is (28, 29) and
    // its radius 25, and the post fills the rest below.
    const double cx = w / 2.0, cy = w / 2.0 + 1, r = w / 2.0 - 3;
    // Metal post.
    roundedRectPath(g, cx - 2.5, cy, 5, h - cy - 1, 1.5);
    world::fillLinear(g, cx - 2.5, 0, cx + 2.5, 0, Rgb{0.8, 0.82, 0.86}, Rgb{0.4, 0.42, 0.48});
    world::outline(g, 1.2);
    cairo_new_path(g);
    auto diamond = [&](cairo_t* t, double rr) {
        // Pulls the corners in by 3. The stroke of 6.5 with round joins adds about that much again
        // outside, so the sign keeps its size and gets rounded corners.
        const double k = 3.0;
        cairo_move_to(t, cx, cy - rr + k);
        cairo_line_to(t, cx + rr - k, cy);
        cairo_line_to(t, cx, cy + rr - k);
        cairo_line_to(t, cx - rr + k, cy);
        cairo_close_path(t);
    };
    cairo_set_line_join(g, CAIRO_LINE_JOIN_ROUND);
    diamond(g, r);
    setColor(g, palette::outline);
    cairo_set_line_width(g, 6.5);
    // Stroke first, then the yellow fill over its inner half, which leaves the dark rim outside
    // the plate.
    cairo_stroke_preserve(g);
    world::fillLinear(g, cx + r * 0.5, cy - r, cx - r * 0.5, cy + r, Rgb{1, 0.88, 0.3}, Rgb{0.92, 0.62, 0.08});
    cairo_new_path(g);
    diamond(g, r - 4);
    setColor(g, Rgb{0.12, 0.1, 0.1});
    cairo_set_line_width(g, 1.6);
    cairo_stroke(g);
    // Pictogram: a car leaping off a ramp.
    cairo_move_to(g, cx - r * 0.5, cy + r * 0.38);
    cairo_line_to(g, cx - r * 0.05, cy + r * 0.38);
    cairo_line_to(g, cx - r * 0.05, cy + r * 0.1);
    cairo_close_path(g);
    setColor(g, Rgb{0.12, 0.1, 0.1});
    cairo_fill(g);
    cairo_save(g);
    cairo_translate(g, cx + r * 0.18, cy - r * 0.12);
    // Turns the car nose up, away from the ramp. Body, cabin and wheels are drawn around its own
    // centre, and the dark colour set for the ramp still applies.
    cairo_rotate(g, -0.35);
    roundedRectPath(g, -r * 0.3, -r * 0.09, r * 0.6, r * 0.16, 2);
    roundedRectPath(g, -r * 0.12, -r * 0.2, r * 0.3, r * 0.14, 2);
    cairo_fill(g);
    cairo_arc(g, -r * 0.17, r * 0.08, r * 0.085, 0, 2 * M_PI);
    cairo_fill(g);
    cairo_arc(g, r * 0.18, r * 0.08, r * 0.085, 0, 2 * M_PI);
    cairo_fill(g);
    cairo_restore(g);
    // Gloss and a couple of bullet dents.
    cairo_move_to(g, cx, cy - r + 5);
    cairo_line_to(g, cx + r * 0.5 - 2, cy - r * 0.5 + 2);
    cairo_line_to(g, cx - r * 0.5 + 2, cy - r * 0.5 + 2);
    cairo_close_path(g);
    setColor(g, palette::white, 0.25);
    cairo_fill(g);
    for (int i = 0; i < 2; ++i) {
        // The dents stay in the lower half of the plate, where they do not fall into the gloss.
        double bx = cx + rng.range(-r * 0.35, r * 0.35), by = cy + rng.range(r * 0.1, r * 0.45);
        cairo_arc(g, bx, by, 1.6, 0, 2 * M_PI);
        setColor(g, Rgb{0.95, 0.95, 0.9});
        cairo_fill(g);
        cairo_arc(g, bx, by, 0.9, 0, 2 * M_PI);
        setColor(g, Rgb{0.15, 0.12, 0.12});
        cairo_fill(g);
    }
    c.paintOnto(cr);
}

void drawCowSkull(cairo_t* cr, int w, int h) {
    Canvas c(w, h);
    cairo_t* g = c.cr();
    const Rgb bone{0.97, 0.93, 0.84}, boneDark{0.72, 0.64, 0.52};
    const double cx = w / 2.0;
    // Horns sweeping out and up.
    for (double side : {-1.0, 1.0}) {
        // 'side' mirrors the x offsets, so one contour gives both horns. Their roots lie under the
        // skull, which is painted afterwards.
        cairo_move_to(g, cx + side * 5, h * 0.32);
        cairo_curve_to(g, cx + side * w * 0.3, h * 0.28, cx + side * w * 0.42, h * 0.2, cx + side * (w / 2.0 - 2), 2);
        cairo_curve_to(g, cx + side * w * 0.36, h * 0.32, cx + side * w * 0.25, h * 0.48, cx + side * 5, h * 0.5);
        cairo_close_path(g);
        world::fillLinear(g, 0, 0, 0, h * 0.5, lighter(bone, 0.2), boneDark);
        world::outline(g, 1.2);
        cairo_new_path(g);
    }
    // Skull and snout.
    cairo_move_to(g, cx - 9, h * 0.22);
    cairo_curve_to(g, cx - 4, h * 0.12, cx + 4, h * 0.12, cx + 9, h * 0.22);
    cairo_curve_to(g, cx + 10, h * 0.5, cx + 6, h * 0.7, cx + 4.5, h - 2);
    cairo_curve_to(g, cx + 2, h - 0.5, cx - 2, h - 0.5, cx - 4.5, h - 2);
    cairo_curve_to(g, cx - 6, h * 0.7, cx - 10, h * 0.5, cx - 9, h * 0.22);
    cairo_close_path(g);
    world::fillLinear(g, cx + 6, 0, cx - 6, h, lighter(bone, 0.3), boneDark);
    world::outline(g, 1.3);
    cairo_new_path(g);
    for (double side : {-1.0, 1.0}) {
        cairo_save(g);
        // The eye sockets are drawn as unit circles stretched in height. The nostril further down
        // uses the same dark colour, which is still set.
        cairo_translate(g, cx + side * 4, h * 0.42);
        cairo_scale(g, 2.6, 3.2);
        cairo_arc(g, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(g);
        setColor(g, Rgb{0.2, 0.13, 0.1});
        cairo_fill(g);
        cairo_arc(g, cx + side * 1.6, h * 0.84, 1.1, 0, 2 * M_PI);
        cairo_fill(g);
    }
    c.paintOnto(cr);
}

// ---------------------------------------------------------------------------------------------
// Standalone effect pictures
// ---------------------------------------------------------------------------------------------

void drawSplinter(cairo_t* cr, int w, int h) {
    Canvas c(w, h);
    cairo_t* g = c.cr();
    const std::vector<Pt> shard{
        {w * 0.1, h * 0.55}, {w * 0.45, h * 0.12}, {w * 0.9, h * 0.3}, {w * 0.7, h * 0.62}, {w * 0.4, h * 0.9}};
    world::polygonPath(g, shard);
    // A neutral grey shard, light at the upper left, with a dark edge so it stays visible against
    // bright ground.
    world::fillLinear(g, w * 0.3, 0, w * 0.7, h, Rgb{1, 1, 1}, Rgb{0.62, 0.64, 0.7});
    setColor(g, Rgb{0.2, 0.2, 0.25}, 0.9);
    cairo_set_line_width(g, 1.0);
    cairo_set_line_join(g, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(g);
    cairo_move_to(g, w * 0.35, h * 0.45);
    cairo_line_to(g, w * 0.6, h * 0.32);
    setColor(g, palette::white, 0.9);
    cairo_set_line_width(g, 1.0);
    cairo_stroke(g);
    c.paintOnto(cr);
}

// A soft round glow: 'core' in the middle falling off to 'edge' and nothing.
void drawGlow(cairo_t* cr, int w, int h, Rgb core, Rgb edge, double coreSize, double stretchUp, double strength = 1.0) {
    Canvas c(w, h);
    const double cx = w / 2.0, cy = h / 2.0, R = w / 2.0;
    c.forEachPixel([&](int x, int y, double& r, double& g, double& b, double& a) {
        // Distances are measured in half widths from the centre, taken at the middle of the pixel,
        // so 1 is the edge of the circle.
        double dx = (x + 0.5 - cx) / R, dy = (y + 0.5 - cy) / R;
        // Above the centre, distances are shortened, which pulls the glow upwards like a flame.
        // With 0.6 a pixel 0.8 above the centre counts as 0.5 away.
        if (stretchUp > 0 && dy < 0) dy /= 1 + stretchUp;
        double d = std::sqrt(dx * dx + dy * dy);
        double fall = 1 - smoothstep(0.0, 1.0, d);
        a = std::pow(fall, 1.6) * strength;
        // The colour changes from core to edge over a range around 'coreSize': with 0.35 it starts
        // at 0.175 and is complete at 0.56. Opacity falls separately, so a glow can stay coloured
        // to its rim.
        Rgb col = lerp(core, edge, smoothstep(coreSize * 0.5, coreSize * 1.6, d));
        r = col.r;
        g = col.g;
        b = col.b;
    });
    c.paintOnto(cr);
}

void drawSmokePuff(cairo_t* cr, int w, int h) {
    Canvas c(w, h);
    cairo_t* g = c.cr();
    Rng rng(0x5407E);
    const double cx = w / 2.0, cy = h / 2.0;
    for (int i = 0; i < 8; ++i) {
        double a = 2 * M_PI * i / 8 + rng.range(-0.3, 0.3), d = w * rng.range(0.1, 0.18);
        // The ring of puffs and the middle one are collected in a single path, which gives an even
        // opacity without visible overlaps.
        cairo_new_sub_path(g);
        cairo_arc(g, cx + std::cos(a) * d, cy + std::sin(a) * d, w * rng.range(0.15, 0.2), 0, 2 * M_PI);
    }
    cairo_new_sub_path(g);
    cairo_arc(g, cx, cy, w * 0.22, 0, 2 * M_PI);
    world::fillRadial(g, cx - w * 0.08, cy - h * 0.1, 0, w * 0.42, Rgb{1, 1, 1}, Rgb{0.72, 0.72, 0.74}, 0.95, 0.75);
    cairo_new_path(g);
    // A stronger blur than for the dust puffs, which leaves hardly any outline of the single
    // circles.
    c.blur(4.0);
    c.paintOnto(cr);
}

// ---------------------------------------------------------------------------------------------
// Parked wrecks and their crushed remains
// ---------------------------------------------------------------------------------------------

// A wreck's side view in its own units: x to the right (front on the right), y up from the ground.
struct WreckModel {
    Rgb paint;
    std::vector<Pt> outline;               // closed, starting at the rear bottom
    // The order counts: drawWreck gives the first window a star crack and shows the second one
    // smashed.
    std::vector<std::vector<Pt>> windows;  // side windows
    double rearWheelX, frontWheelX, wheelR;
    double beltY;    // the belt line, where trim and stripes run
    double bumperY;  // bumper centre height
    bool whitewalls = false, woodPanel = false, stripe = false;
    uint64_t seed = 1;
};

// Crushing flattens the cabin far more than the body below the belt line, and crumples it.
Pt crushPoint(const WreckModel& m, Pt p) {
    const double lower = 0.72;
    // Below the belt line the height shrinks to 72%, above it to 40%. Both parts meet at the belt,
    // so the outline has no step. With a belt at 40, a roof at 70 comes down to 28.8 + 12 = 40.8.
    double y = p.y <= m.beltY ? p.y * lower : m.beltY * lower + (p.y - m.beltY) * 0.4;
    // The crumple starts above 60% of the belt height, so sills and wheels stay level. It depends
    // on x alone, so outline, windows and panel lines at the same x move together. The two sines
    // add at most 2.6.
    if (p.y > m.beltY * 0.6) y += 1.6 * std::sin(p.x * 0.21) + 1.0 * std::sin(p.x * 0.53 + 1.0);
    return {p.x, std::max(0.0, y)};
}

std::vector<Pt> convexHull(std::vector<Pt> pts) {
    // Sorted from left to right, and by height where x is equal. Both sweeps below depend on this
    // order.
    std::sort(pts.begin(), pts.end(), [](const Pt& a, const Pt& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    auto cross = [](const Pt& o, const Pt& a, const Pt& b) {
        // Positive when the three points turn left in a system with y upwards. Zero means a
        // straight line or a repeated point, and the loops drop those as well.
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    // Both sweeps together can hold up to twice the number of points for a moment, hence the size.
    // At least one point is expected, since the second loop counts down from size() - 1.
    std::vector<Pt> hull(2 * pts.size());
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    // The second sweep goes back from right to left. 't' protects the finished first half from
    // being taken apart.
    for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0) --k;
        hull[k++] = pts[i - 1];
    }
    // The second sweep ends on the point the first began with, so that repetition is cut off.
    hull.resize(k > 1 ? k - 1 : k);
    return hull;
}

// Drops the hull points that matter least until at most 'maxPoints' remain (physics allows 8).
std::vector<Pt> simplifyHull(std::vector<Pt> hull, size_t maxPoints) {
    while (hull.size() > maxPoints) {
        size_t best = 0;
        double bestArea = 1e300;
        for (size_t i = 0; i < hull.size(); ++i) {
            const Pt& a = hull[(i + hull.size() - 1) % hull.size()];
            const Pt& b = hull[i];
            const Pt& c = hull[(i + 1) % hull.size()];
            // Twice the area of the triangle between a point and its two neighbours, which is what
            // the hull loses if the point goes. The factor does not matter, since the values are
            // only compared.
            double area = std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
            if (area < bestArea) {
                bestArea = area;
                best = i;
            }
        }
        // One point goes per round and the areas are measured anew, because its neighbours now
        // have other partners. The remaining points are a subset, so the hull stays convex and
        // does not grow.
        hull.erase(hull.begin() + static_cast<long>(best));
    }
    return hull;
}

// Turns model units into picture pixels for one state of the car. Drawing and collision shapes
// both use it, so they agree. It keeps a reference to the model, which has to outlive it.
struct WreckView {
    const WreckModel& m;
    bool crushed;
    int w, h;
    Pt map(Pt p) const {
        if (crushed) p = crushPoint(m, p);
        // Flips the y axis and leaves a margin of 2 at the left and at the bottom. In a picture 84
        // high the model point (4, 8) lands on (6, 74).
        return {p.x + 2, h - 2 - p.y};
    }
    std::vector<Pt> map(const std::vector<Pt>& pts) const {
        std::vector<Pt> out;
        for (const Pt& p : pts) out.push_back(map(p));
        return out;
    }
    // Parked tires are a little flat at 88% of their radius, crushed ones at 55%.
    double tireRy() const { return m.wheelR * (crushed ? 0.55 : 0.88); }
    // Places the wheel by the ground and not by the crushed body, so the tire touches the ground
    // line in both states.
    Pt wheel(double x) const { return {x + 2, h - 2 - tireRy()}; }
    // The gap around the tire is smaller on a crushed car, where the body has come down on the
    // wheels.
    double archR() const { return m.wheelR + (crushed ? 1.0 : 2.5); }
};

void wreckTire(cairo_t* g, const WreckView& v, Pt c) {
    const double rx = v.m.wheelR, ry = v.tireRy();
    // Adds an ellipse as a share of the tire's size. Rubber, whitewall and hub use the same one
    // and so are flattened alike.
    auto tire = [&](double sx, double sy) {
        cairo_save(g);
        cairo_translate(g, c.x, c.y);
        cairo_scale(g, rx * sx, ry * sy);
        cairo_arc(g, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(g);
    };
    tire(1, 1);
    world::fillRadial(g, c.x - rx * 0.3, c.y - ry * 0.4, 0, rx, Rgb{0.3, 0.3, 0.32}, Rgb{0.07, 0.07, 0.08});
    world::outline(g, 1.4);
    cairo_new_path(g);
    if (v.m.whitewalls) {
        tire(0.72, 0.72);
        setColor(g, Rgb{0.82, 0.8, 0.74});
        cairo_fill(g);
    }
    // A rusted hub where the hubcap fell off.
    tire(0.48, 0.48);
    world::fillRadial(g, c.x - rx * 0.15, c.y - ry * 0.15, 0, rx * 0.5, mix(palette::rust, palette::ochre, 0.3),
                      palette::rockDark);
    setColor(g, palette::outline);
    cairo_set_line_width(g, 1.0);
    cairo_stroke(g);
    for (int i = 0; i < 4; ++i) {
        double a = i * M_PI / 2 + 0.4;
        // The bolts follow the two radii separately, so their circle is pressed flat together with
        // the hub.
        cairo_arc(g, c.x + std::cos(a) * rx * 0.3, c.y + std::sin(a) * ry * 0.3, 1.0, 0, 2 * M_PI);
        setColor(g, Rgb{0.2, 0.15, 0.12});
        cairo_fill(g);
    }
}

// A dent: a soft shadowed hollow with light catching its lower lip.
void wreckDent(cairo_t* g, double x, double y, double size, const Rgb& paint) {
    cairo_save(g);
    cairo_translate(g, x, y);
    cairo_scale(g, size, size * 0.55);
    cairo_arc(g, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(g);
    // Ends at zero opacity in the paint's own colour, so the hollow has no visible edge.
    world::fillRadial(g, x - size * 0.2, y - size * 0.2, 0, size, darker(paint, 0.45), paint, 0.55, 0.0);
    cairo_new_path(g);
    // This stretch of the circle is its lower part, as y grows downwards: light from above falls
    // on the lower lip of a dent.
    cairo_arc(g, x, y - size * 0.25, size * 0.8, M_PI * 0.2, M_PI * 0.8);
    setColor(g, lighter(paint, 0.6), 0.5);
    cairo_set_line_width(g, 1.0);
    cairo_stroke(g);
}

void chromeBar(cairo_t* g, double x, double y, double w, double h, Rng& rng) {
    roundedRectPath(g, x, y, w, h, h / 2);
    world::fillLinear(g, 0, y, 0, y + h, Rgb{0.95, 0.95, 0.97}, Rgb{0.45, 0.45, 0.5});
    cairo_save(g);
    cairo_clip_preserve(g);
    // Three rust spots anywhere on the bar, cut to its shape. They come from the caller's
    // generator, so the two bumpers of a car differ.
    for (int i = 0; i < 3; ++i) {
        cairo_new_path(g);
        cairo_arc(g, x + rng.range(0, w), y + rng.range(0, h), rng.range(1, 2.5), 0, 2 * M_PI);
        setColor(g, mix(palette::rust, palette::rockDark, 0.3), 0.8);
        cairo_fill(g);
    }
    cairo_restore(g);
    world::outline(g, 1.2);
    cairo_new_path(g);
}

void drawWreck(cairo_t* cr, int w, int h, const WreckModel& m, bool crushed) {
    const WreckView v{m, crushed, w, h};
    // The crushed state gets another sequence, so its dents do not repeat those of the parked car.
    Rng rng(m.seed * 31 + (crushed ? 7 : 0));
    const std::vector<Pt> body = v.map(m.outline);
    const Pt rear = v.wheel(m.rearWheelX), front = v.wheel(m.frontWheelX);
    // Clip, fill and outline each use up the path, so the body contour is rebuilt from the same
    // mapped points wherever it is needed.
    auto bodyPath = [&](cairo_t* t) { world::smoothClosedPath(t, body, 0.5); };
    auto archPath = [&](cairo_t* t) {
        for (const Pt& c : {rear, front}) {
            cairo_new_sub_path(t);
            cairo_arc(t, c.x, c.y + (crushed ? 1 : 0), v.archR(), 0, 2 * M_PI);
        }
    };

    // The body is painted on its own canvas, because wheel arches have to be cut out of it and
    // rust applied to it alone. Tires and outlines are added later on a second canvas.
    Canvas paint(w, h);
    cairo_t* g = paint.cr();
    bodyPath(g);
    // The gradient starts at a height of 80 model units, above all three roofs. For a crushed car
    // this height goes through the same deformation and comes to about 46 for a belt of 40.
    const double top = h - 2 - (crushed ? crushPoint(m, {0, 80}).y : 80);
    world::fillLinear(g, 0, top, 0, h, lighter(m.paint, 0.25), darker(m.paint, 0.25));
    cairo_new_path(g);
    // Faded, sun-bleached top and a light crease along the belt line.
    const double belt = v.map({0, m.beltY}).y;
    cairo_save(g);
    bodyPath(g);
    cairo_clip(g);
    cairo_rectangle(g, 0, belt - 2.5, w, 2.2);
    setColor(g, lighter(m.paint, 0.55), 0.7);
    cairo_fill(g);
    cairo_rectangle(g, 0, belt, w, 1.2);
    setColor(g, darker(m.paint, 0.4), 0.6);
    cairo_fill(g);
    if (m.woodPanel) {
        const double y0 = v.map({0, m.beltY - 4}).y, y1 = v.map({0, m.bumperY + 5}).y;
        // A generator of its own for the panel: the panelled wagon then uses up no numbers from
        // the one that places cracks, shards and dents.
        Rng wood(m.seed + 99);
        board(g, 10, y0, w - 40, y1, kRedWood, true, wood, 0.8);
        roundedRectPath(g, 10, y0, w - 50, y1 - y0, 2);
        setColor(g, Rgb{0.95, 0.88, 0.7}, 0.8);
        cairo_set_line_width(g, 1.4);
        cairo_stroke(g);
    }
    // Roundness: shade along the sills, desert dust settled on them.
    cairo_rectangle(g, 0, 0, w, h);
    // Each of these veils covers the whole clip, and its gradient decides where it shows: darkness
    // below the belt, dust on the last rows, and bleached paint towards the roof.
    world::fillLinear(g, 0, belt + 4, 0, h - 2, Rgb{0, 0, 0}, Rgb{0, 0, 0}, 0.0, 0.35);
    cairo_new_path(g);
    cairo_rectangle(g, 0, 0, w, h);
    world::fillLinear(g, 0, h - 16, 0, h - 2, palette::ochre, palette::sand, 0.0, 0.45);
    cairo_new_path(g);
    cairo_rectangle(g, 0, 0, w, belt - 2);
    world::fillLinear(g, 0, top, 0, belt, Rgb{1, 1, 1}, Rgb{1, 1, 1}, 0.25, 0.0);
    cairo_new_path(g);
    if (m.stripe) {
        cairo_rectangle(g, 0, belt + 3, w, 3);
        setColor(g, Rgb{0.12, 0.1, 0.1}, 0.7);
        cairo_fill(g);
    }
    cairo_restore(g);
    // Wheel arches open onto the tires behind.
    cairo_save(g);
    archPath(g);
    // Clearing removes paint and opacity, which opens real holes for the tires. The restore
    // afterwards brings back normal drawing.
    cairo_set_operator(g, CAIRO_OPERATOR_CLEAR);
    cairo_fill(g);
    cairo_restore(g);

    // Rust eats in from the bottom edges and around the arches.
    LoopNoise2D rustNoise(7, 3, m.seed + (crushed ? 3 : 0)), pits(40, 16, m.seed + 5);
    paint.forEachPixel([&](int x, int y, double& r, double& gg, double& b, double& a) {
        // Leaves out pixels without paint, so no rust appears around the car or in the arches.
        // This relies on the arches having been cut before.
        if (a <= 0) return;
        double u = static_cast<double>(x) / w, vv = static_cast<double>(y) / h;
        double n = rustNoise.fractal(u, vv, 4, 0.55);
        // Rust shows where the noise exceeds this threshold. It falls towards the bottom of the
        // picture, from 0.70 to 0.54 on a parked car, so the sills rust first. Crushed cars start
        // lower and rust more.
        double t = (crushed ? 0.66 : 0.7) - 0.16 * vv * vv;
        for (const Pt& c : {rear, front}) {
            double d = std::hypot(x - c.x, y - c.y);
            // Within 10 pixels of an arch the threshold falls further, by up to 0.12 at its edge.
            if (d < v.archR() + 10) t -= 0.12 * (1 - (d - v.archR()) / 10);
        }
        Rgb col{r, gg, b};
        // Soft thresholds keep the rust edges smooth: a darker lip of paint, a dark rim, the rust.
        const double e = 0.006;
        double p = pits.fractal(u, vv, 2);
        Rgb rust = lerp(mix(palette::rust, palette::ochre, 0.2), palette::rockDark, p);
        Rgb rim = darker(palette::rockDark, 0.3);
        // Three thresholds one after the other: a dark lip of paint, the rim, then the rust. At
        // half height on a parked car, away from the arches, they lie at 0.64, 0.66 and 0.68. They
        // are applied from the widest to the narrowest, so each covers the middle of the one
        // before.
        double inRust = smoothstep(t + 0.02 - e, t + 0.02 + e, n);
        double inRim = smoothstep(t - e, t + e, n);
        double inLip = smoothstep(t - 0.02 - e, t - 0.02 + e, n);
        col = lerp(col, darker(m.paint, 0.35), inLip * 0.6);
        col = lerp(col, rim, inRim);
        col = lerp(col, rust, inRust);
        r = col.r;
        gg = col.g;
        b = col.b;
    });

    // Windows: dusty glass, cracked; crushed cars keep only shards in dark holes.
    g = paint.cr();
    for (size_t i = 0; i < m.windows.size(); ++i) {
        std::vector<Pt> win = v.map(m.windows[i]);
        world::smoothClosedPath(g, win, 0.25);
        // The second window is broken out on parked cars too. On a crushed car all of them are.
        if (crushed || i == 1) {
            setColor(g, Rgb{0.1, 0.08, 0.09});
            cairo_fill_preserve(g);
        } else {
            // The gradient is placed by the window's first corner, which the models give as the
            // lower left one, and reaches 20 pixels up from it.
            world::fillLinear(g, 0, win[0].y - 20, 0, win[0].y + 5, Rgb{0.58, 0.7, 0.75}, Rgb{0.3, 0.38, 0.45});
        }
        setColor(g, palette::outline);
        cairo_set_line_width(g, 1.2);
        cairo_stroke_preserve(g);
        cairo_save(g);
        cairo_clip(g);
        // The box around the window places streak, crack, seat and shards by shares, so the same
        // code suits windows of different size and also crushed ones.
        double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
        for (const Pt& p : win) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        if (!crushed && i != 1) {
            // A reflection streak and a star crack.
            cairo_move_to(g, minX + (maxX - minX) * 0.2, maxY);
            cairo_line_to(g, minX + (maxX - minX) * 0.45, minY);
            cairo_line_to(g, minX + (maxX - minX) * 0.6, minY);
            cairo_line_to(g, minX + (maxX - minX) * 0.35, maxY);
            cairo_close_path(g);
            setColor(g, palette::white, 0.3);
            cairo_fill(g);
            if (i == 0) {
                double cx = minX + (maxX - minX) * 0.7, cy = minY + (maxY - minY) * 0.45;
                for (int k = 0; k < 6; ++k) {
                    double a = k * M_PI / 3 + rng.range(-0.3, 0.3), len = rng.range(5, 11);
                    cairo_move_to(g, cx, cy);
                    // Each crack ray has a bend halfway, moved at random by up to a pixel, which
                    // makes it look like glass and not like a drawn star.
                    cairo_line_to(g, cx + std::cos(a) * len * 0.5 + rng.range(-1, 1),
                                  cy + std::sin(a) * len * 0.5 + rng.range(-1, 1));
                    cairo_line_to(g, cx + std::cos(a) * len, cy + std::sin(a) * len);
                }
                setColor(g, palette::white, 0.8);
                cairo_set_line_width(g, 0.7);
                cairo_stroke(g);
            }
        } else {
            // Seat back seen through the hole, and broken glass teeth.
            if (!crushed) {
                // The seat back is taller than the space below it, and the window clip cuts it off
                // at the sill.
                roundedRectPath(g, minX + (maxX - minX) * 0.3, minY + (maxY - minY) * 0.35, (maxX - minX) * 0.35,
                                (maxY - minY) * 0.9, 3);
                setColor(g, Rgb{0.45, 0.3, 0.22});
                cairo_fill(g);
            }
            for (int k = 0; k < 4; ++k) {
                // One shard per quarter of the width, taking turns between the upper and the lower
                // edge.
                double x = minX + (maxX - minX) * (k + rng.range(0.1, 0.9)) / 4;
                bool fromTop = k % 2 == 0;
                double y = fromTop ? minY : maxY;
                cairo_move_to(g, x - 3, y);
                // The tip points into the opening and reaches 30 to 60% of its height.
                cairo_line_to(g, x + rng.range(-1, 1), y + (fromTop ? 1 : -1) * (maxY - minY) * rng.range(0.3, 0.6));
                cairo_line_to(g, x + 3, y);
                cairo_close_path(g);
                setColor(g, Rgb{0.6, 0.75, 0.8}, 0.75);
                cairo_fill(g);
            }
        }
        cairo_restore(g);
        cairo_new_path(g);
    }

    // Panel gaps, handle, dents and creases, all on the body only.
    cairo_save(g);
    bodyPath(g);
    cairo_clip(g);
    // The door gaps lie at 30 and 68% of the wheelbase. On the luxury sedan with wheels at 58 and
    // 196 that is about 99 and 152.
    const double doorA = m.rearWheelX + (m.frontWheelX - m.rearWheelX) * 0.3;
    const double doorB = m.rearWheelX + (m.frontWheelX - m.rearWheelX) * 0.68;
    for (double x : {doorA, doorB}) {
        // The gaps are given in model units and mapped, so they bend and shrink with the body when
        // it is crushed.
        Pt p0 = v.map({x, m.beltY + 8}), p1 = v.map({x - 1, m.bumperY - 2});
        cairo_move_to(g, p0.x, p0.y);
        cairo_line_to(g, p1.x, p1.y);
    }
    setColor(g, darker(m.paint, 0.6), 0.75);
    cairo_set_line_width(g, 1.0);
    cairo_stroke(g);
    // The handle sits 10 units behind the front gap and just below the belt line.
    Pt handle = v.map({doorB - 10, m.beltY - 4});
    roundedRectPath(g, handle.x - 4, handle.y - 1, 7, 2.2, 1);
    setColor(g, Rgb{0.85, 0.85, 0.88});
    cairo_fill(g);
    const int dents = crushed ? 6 : 3;
    for (int i = 0; i < dents; ++i) {
        double x = rng.range(m.rearWheelX - 30, m.frontWheelX + 30);
        // Dents stay between bumper and belt height, on the plain sheet metal below the windows.
        Pt p = v.map({x, rng.range(m.bumperY + 4, m.beltY - 2)});
        wreckDent(g, p.x, p.y, rng.range(7, 12), m.paint);
    }
    if (crushed) {
        // Zigzag creases where the metal folded.
        for (int i = 0; i < 5; ++i) {
            double x = rng.range(20, w - 20);
            double y0 = v.map({x, m.beltY + 20}).y, y1 = v.map({x, m.bumperY}).y;
            std::vector<Pt> zz;
            for (int k = 0; k <= 4; ++k)
                zz.push_back({x + (k % 2 ? 4 : -4) + rng.range(-1.5, 1.5), y0 + (y1 - y0) * k / 4});
            for (int pass = 0; pass < 2; ++pass) {
                cairo_new_path(g);
                // 'pass' is also the shift in x: the dark crease comes first and the light one
                // beside it by a pixel, like a fold with one side in the light.
                for (size_t k = 0; k < zz.size(); ++k)
                    k == 0 ? cairo_move_to(g, zz[k].x + pass, zz[k].y) : cairo_line_to(g, zz[k].x + pass, zz[k].y);
                setColor(g, pass ? lighter(m.paint, 0.5) : darker(m.paint, 0.6), pass ? 0.5 : 0.7);
                cairo_set_line_width(g, pass ? 0.9 : 1.4);
                cairo_stroke(g);
            }
        }
    }
    cairo_restore(g);

    // Lights: one headlight broken, a faded tail light.
    Pt head = v.map({m.frontWheelX + (m.frontWheelX - m.rearWheelX) * 0.36, m.beltY - 6});
    // The lights are drawn after the body clip has ended, so their outlines may stand out over the
    // edge.
    cairo_arc(g, head.x, head.y, crushed ? 3.5 : 4.5, 0, 2 * M_PI);
    world::fillRadial(g, head.x - 1, head.y - 1, 0, 4.5, Rgb{0.95, 0.95, 0.85}, Rgb{0.5, 0.55, 0.55});
    world::outline(g, 1.2);
    cairo_new_path(g);
    cairo_move_to(g, head.x - 2, head.y - 3);
    cairo_line_to(g, head.x + 0.5, head.y);
    cairo_line_to(g, head.x - 1, head.y + 3);
    setColor(g, Rgb{0.2, 0.2, 0.2}, 0.8);
    cairo_set_line_width(g, 0.8);
    cairo_stroke(g);
    Pt tail = v.map({4, m.beltY - 5});
    roundedRectPath(g, tail.x, tail.y - 3, 4, 6, 1.5);
    world::fillLinear(g, 0, tail.y - 3, 0, tail.y + 3, Rgb{1, 0.45, 0.4}, Rgb{0.6, 0.08, 0.08});
    world::outline(g, 1.0);
    cairo_new_path(g);

    // Compose: tires, body, outline (body edge outside the arches, arch edge inside the body).
    Canvas out(w, h);
    cairo_t* o = out.cr();
    // Dark wheel wells behind the tires.
    cairo_save(o);
    // The wells are the part of the arch circles inside the body. Without the clip the circles
    // would show as dark discs below the car.
    bodyPath(o);
    cairo_clip(o);
    archPath(o);
    setColor(o, Rgb{0.1, 0.08, 0.08});
    cairo_fill(o);
    cairo_restore(o);
    wreckTire(o, v, rear);
    wreckTire(o, v, front);
    // The painted body comes over the tires, which remain visible through the holes cut earlier.
    // Drawn before them, it would be covered by whole wheels.
    paint.paintOnto(o);
    cairo_save(o);
    // With this rule the large rectangle and the circles inside it leave everything except the
    // circles. The body outline drawn in this clip therefore breaks off at the arches.
    cairo_set_fill_rule(o, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(o, -5, -5, w + 10, h + 10);
    archPath(o);
    cairo_clip(o);
    // The rule is set back before the body contour is used.
    cairo_set_fill_rule(o, CAIRO_FILL_RULE_WINDING);
    bodyPath(o);
    world::outline(o, 1.8);
    cairo_new_path(o);
    cairo_restore(o);
    cairo_save(o);
    bodyPath(o);
    // The opposite case: here the arch edge is drawn and the body limits it, so no full circles
    // appear around the tires.
    cairo_clip(o);
    archPath(o);
    world::outline(o, 1.8);
    cairo_new_path(o);
    cairo_restore(o);
    // Bumpers last: chrome gone dull, the crushed ones bent.
    Rng chrome(m.seed + 11);
    const double by = v.map({0, m.bumperY}).y;
    // The first point of the outline is the lower rear corner, and the rear bumper turns about it.
    const double rearX = body[0].x;
    cairo_save(o);
    if (crushed) {
        // Move, turn, move back: the bumper rotates about its mounting point and not about the
        // corner of the picture. The front one does the same the other way round.
        cairo_translate(o, rearX, by);
        cairo_rotate(o, -0.18);
        cairo_translate(o, -rearX, -by);
    }
    chromeBar(o, 0.5, by - 3.5, 22, 7, chrome);
    cairo_restore(o);
    double maxX = 0;
    // The foremost point of the mapped body, so the bumper fits cars of any length.
    for (const Pt& p : body) maxX = std::max(maxX, p.x);
    cairo_save(o);
    if (crushed) {
        cairo_translate(o, maxX, by);
        cairo_rotate(o, 0.15);
        cairo_translate(o, -maxX, -by);
    }
    // The bar starts 21 before the front end and is 22 long, so it stands out by one pixel.
    chromeBar(o, maxX - 21, by - 3.5, 22, 7, chrome);
    cairo_restore(o);
    out.paintOnto(cr);
}

// The three wrecks of the levels, in their own units (2 per design unit, y up from the ground).
const WreckModel& cadillacModel() {
    // A long finned luxury sedan, faded pink, whitewalls.
    static const WreckModel m = [] {
        WreckModel c;
        c.paint = Rgb{0.86, 0.6, 0.62};
        // From the lower rear corner up, over the roof to the front and back along the sills. The
        // largest x is 251, which with the margin of 2 fits the sprite's width of 256.
        c.outline = {{4, 8},    {1, 18},   {2, 30},   {3, 40},   {4, 58},   {10, 56},  {40, 46},  {78, 45},
                     {96, 48},  {114, 70}, {156, 71}, {176, 51}, {194, 48}, {236, 46}, {248, 40}, {251, 28},
                     {250, 14}, {244, 8},  {214, 4},  {176, 4},  {80, 4},   {40, 4}};
        c.windows = {{{104, 49}, {118, 66}, {136, 66}, {136, 49}}, {{140, 49}, {140, 66}, {154, 66}, {169, 49}}};
        c.rearWheelX = 58;
        c.frontWheelX = 196;
        c.wheelR = 16;
        c.beltY = 40;
        c.bumperY = 20;
        c.whitewalls = true;
        c.seed = 0xCAD1;
        return c;
    }();
    // Built on the first call and kept until the program ends. The draw functions registered
    // further down store its address, so a local object would not do.
    return m;
}

const WreckModel& stationWagonModel() {
    // A family wagon with a long roof and wood panels down its side.
    static const WreckModel m = [] {
        WreckModel s;
        s.paint = Rgb{0.42, 0.68, 0.66};
        // The roof at 79 is the highest of the three, which is why this sprite is registered 88
        // high.
        s.outline = {{4, 8},    {1, 20},   {2, 42},   {6, 76},   {14, 79}, {146, 79}, {168, 54}, {186, 50},
                     {226, 47}, {234, 40}, {236, 26}, {234, 12}, {228, 8}, {160, 4},  {60, 4}};
        s.windows = {{{12, 52}, {15, 74}, {56, 74}, {56, 52}},
                     {{62, 52}, {62, 74}, {106, 74}, {106, 52}},
                     {{112, 52}, {112, 74}, {142, 74}, {160, 52}}};
        s.rearWheelX = 52;
        s.frontWheelX = 184;
        s.wheelR = 17;
        s.beltY = 46;
        s.bumperY = 20;
        // Turns on the wooden side in drawWreck, which lies between the belt and bumper lines
        // given here.
        s.woodPanel = true;
        s.seed = 0x5A61;
        return s;
    }();
    return m;
}

const WreckModel& dodgeModel() {
    // A muscle coupe: fastback, ducktail, a scoop on the hood and a stripe.
    static const WreckModel m = [] {
        WreckModel d;
        d.paint = Rgb{0.86, 0.7, 0.32};
        // The points from x = 178 to 199 raise the hood by four units and form the scoop. The last
        // x stays below the sprite's width of 224 with the margin.
        d.outline = {{4, 8},    {1, 18},   {2, 32},   {3, 45},   {10, 47},  {58, 46},  {88, 68},
                     {128, 70}, {150, 50}, {168, 47}, {178, 47}, {182, 51}, {196, 51}, {199, 46},
                     {212, 45}, {219, 38}, {220, 24}, {218, 12}, {212, 8},  {140, 4},  {60, 4}};
        d.windows = {{{72, 49}, {92, 65}, {110, 65}, {110, 49}}, {{114, 49}, {114, 65}, {127, 65}, {142, 49}}};
        d.rearWheelX = 48;
        d.frontWheelX = 172;
        d.wheelR = 17;
        d.beltY = 40;
        d.bumperY = 20;
        d.stripe = true;
        d.seed = 0xD0D1;
        return d;
    }();
    return m;
}

// Two fixtures for a parked wreck (body below the belt, cabin above), one for a crushed one.
Body wreckBody(const WreckModel& m, int w, int h, bool crushed) {
    // The same mapping as in the drawing, so the solid shape follows the picture in both states.
    const WreckView v{m, crushed, w, h};
    // The cabin is what stands above the belt line over the windows; fins stay out of it.
    double winX0 = 1e9, winX1 = -1e9;
    // The windows' extent along x tells where the cabin is, as nothing in the outline itself marks
    // it.
    for (const auto& win : m.windows)
        for (const Pt& p : win) {
            winX0 = std::min(winX0, p.x);
            winX1 = std::max(winX1, p.x);
        }
    std::vector<Pt> lower, upper;
    for (const Pt& p : m.outline) {
        // Points up to 8 above the belt belong to the body. Higher ones count as cabin if they lie
        // within 14 of the windows. On the sedan the fins at x = 4 and 10 are too high for the one
        // and too far back for the other, so they drop out.
        if (p.y <= m.beltY + 8)
            lower.push_back(p);
        else if (p.x >= winX0 - 14 && p.x <= winX1 + 14)
            upper.push_back(p);
    }
    Body b;
    b.type = Body::Type::Dynamic;
    auto add = [&](std::vector<Pt> pts) {
        // The points are mapped before the hull is taken, since crushing moves them by different
        // amounts and could dent a hull made earlier.
        std::vector<Pt> mapped = v.map(pts);
        // The tires carry the body: the fixture reaches the ground under them.
        for (double x : {m.rearWheelX, m.frontWheelX}) mapped.push_back({x + 2, static_cast<double>(h - 2)});
        b.fixtures.push_back(world::polygonFixture(w, h, simplifyHull(convexHull(mapped), 8), 0.25f, 0.6f, 0.05f));
    };
    if (crushed) {
        // A crushed car is flat enough for one convex shape around its whole outline.
        add(m.outline);
    } else {
        add(lower);
        // The cabin overlaps the body a little so the two fixtures hold together.
        std::vector<Pt> cabin = upper;
        // Two points at belt height give the cabin its base, 6 wider than the windows at both
        // sides. The lower shape reaches up to 8 above the belt, so the two overlap.
        cabin.push_back({winX0 - 6, m.beltY});
        cabin.push_back({winX1 + 6, m.beltY});
        std::vector<Pt> mapped = v.map(cabin);
        // Built here and not through 'add', because that would pull the cabin down to the ground
        // under the wheels.
        b.fixtures.push_back(world::polygonFixture(w, h, simplifyHull(convexHull(mapped), 8), 0.25f, 0.6f, 0.05f));
    }
    return b;
}

// ---------------------------------------------------------------------------------------------
// The garage behind the shop
// ---------------------------------------------------------------------------------------------

void tireSide(cairo_t* g, double cx, double cy, double r) {
    cairo_arc(g, cx, cy, r, 0, 2 * M_PI);
    world::fillRadial(g, cx - r * 0.3, cy - r * 0.3, 0, r, Rgb{0.3, 0.3, 0.32}, Rgb{0.06, 0.06, 0.07});
    world::outline(g, 2.0);
    cairo_new_path(g);
    for (int i = 0; i < 24; ++i) {
        // 24 short marks, 15 degrees apart, between 86 and 98% of the radius, so they stay inside
        // the outline.
        double a = i * M_PI / 12;
        cairo_move_to(g, cx + std::cos(a) * r * 0.86, cy + std::sin(a) * r * 0.86);
        cairo_line_to(g, cx + std::cos(a) * r * 0.98, cy + std::sin(a) * r * 0.98);
    }
    setColor(g, Rgb{0, 0, 0}, 0.6);
    cairo_set_line_width(g, 2.5);
    cairo_stroke(g);
    cairo_arc(g, cx, cy, r * 0.55, 0, 2 * M_PI);
    world::fillRadial(g, cx - r * 0.15, cy - r * 0.2, 0, r * 0.55, Rgb{0.95, 0.95, 0.98}, Rgb{0.45, 0.46, 0.52});
    world::outline(g, 1.5);
    cairo_new_path(g);
    cairo_arc(g, cx, cy, r * 0.18, 0, 2 * M_PI);
    setColor(g, Rgb{0.25, 0.25, 0.28});
    cairo_fill(g);
}

void hangingWrench(cairo_t* g, double x, double y, double len, Rgb col) {
    cairo_save(g);
    cairo_translate(g, x, y);
    // Open jaw on top, ring on the bottom, one piece.
    auto jaw = [&](double width, Rgb c) {
        cairo_new_path(g);
        // The arc leaves a gap of 1.5 radians at the top, about 86 degrees, which is the opening
        // of the jaw.
        cairo_arc(g, 0, 0, len * 0.12, -M_PI / 2 + 0.75, 3 * M_PI / 2 - 0.75);
        setColor(g, c);
        cairo_set_line_width(g, width);
        cairo_set_line_cap(g, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(g);
    };
    // The jaw is a thick line without a contour, so it is drawn twice: dark and 2.8 wider first,
    // light after the shaft. The second stroke also covers the outline where shaft and jaw meet.
    jaw(len * 0.11 + 2.8, palette::outline);
    roundedRectPath(g, -len * 0.07, len * 0.12, len * 0.14, len * 0.88, len * 0.07);
    cairo_new_sub_path(g);
    cairo_arc(g, 0, len, len * 0.18, 0, 2 * M_PI);
    world::fillLinear(g, -len * 0.2, 0, len * 0.2, 0, lighter(col, 0.5), darker(col, 0.3));
    world::outline(g, 1.4);
    cairo_new_path(g);
    jaw(len * 0.11, lighter(col, 0.2));
    // The hole is painted and not cut out. Its colour matches the lower tone of the pegboard, so a
    // change to the board needs one here.
    cairo_arc(g, 0, len, len * 0.08, 0, 2 * M_PI);
    setColor(g, Rgb{0.62, 0.45, 0.28});
    cairo_fill(g);
    cairo_restore(g);
}

void drawGarageBackdrop(cairo_t* cr, int w, int h) {
    Canvas c(w, h);
    cairo_t* g = c.cr();
    Rng rng(0x6A7A6E);
    // The wall is divided by shares of the height: brick below 74%, the beam at 12%. Whatever
    // stands or hangs is placed from these two lines, and the layers are painted from the wall
    // forwards.
    const double brickTop = h * 0.74, beamY = h * 0.12;
    // Corrugated steel wall, warm in the lamp light.
    cairo_rectangle(g, 0, 0, w, brickTop);
    world::fillLinear(g, 0, 0, 0, brickTop, Rgb{0.38, 0.4, 0.46}, Rgb{0.6, 0.6, 0.62});
    cairo_new_path(g);
    for (int x = 0; x < w; x += 16) {
        cairo_rectangle(g, x, 0, 16, brickTop);
        // One gradient per rib, dark at both sides and light at a third. Since neighbours meet
        // dark to dark, the wall looks folded.
        cairo_pattern_t* p = cairo_pattern_create_linear(x, 0, x + 16, 0);
        cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0.18);
        cairo_pattern_add_color_stop_rgba(p, 0.35, 1, 1, 1, 0.12);
        cairo_pattern_add_color_stop_rgba(p, 0.6, 1, 1, 1, 0.0);
        cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0.18);
        cairo_set_source(g, p);
        cairo_fill(g);
        cairo_pattern_destroy(p);
    }
    // The sheets join every 256 pixels, a multiple of the rib width, so a seam falls into a
    // groove.
    for (int x = 256; x < w; x += 256) {
        cairo_rectangle(g, x - 1.5, 0, 3, brickTop);
        setColor(g, Rgb{0.15, 0.15, 0.18}, 0.6);
        cairo_fill(g);
        for (double y = beamY + 30; y < brickTop; y += 40) nail(g, x + 5, y, 2.0);
    }
    // Rust streaks running down from the beam.
    for (int i = 0; i < 14; ++i) {
        double x = rng.range(0, w), len = rng.range(30, 140);
        // The streaks start behind the beam, which is drawn later and hides their upper ends.
        cairo_rectangle(g, x, beamY, rng.range(3, 8), len);
        world::fillLinear(g, 0, beamY, 0, beamY + len, palette::rust, palette::rust, 0.35, 0.0);
        cairo_new_path(g);
    }
    // Brick wainscot.
    for (int row = 0; brickTop + row * 16 < h; ++row) {
        double y = brickTop + row * 16;
        // Odd rows start half a brick further left, which gives the usual bond. A brick is 30 x 14
        // in a field of 32 x 16, and the gaps show as joints.
        for (double x = (row % 2) * -16.0; x < w; x += 32) {
            Rgb brick = mix(Rgb{0.62, 0.26, 0.18}, Rgb{0.75, 0.38, 0.24}, rng.next());
            roundedRectPath(g, x + 1, y + 1, 30, 14, 2);
            world::fillLinear(g, 0, y, 0, y + 15, lighter(brick, 0.15), darker(brick, 0.2));
            cairo_new_path(g);
        }
    }
    cairo_rectangle(g, 0, brickTop - 4, w, 6);
    world::fillLinear(g, 0, brickTop - 4, 0, brickTop + 2, Rgb{0.75, 0.75, 0.78}, Rgb{0.3, 0.3, 0.34});
    cairo_new_path(g);
    // The steel beam along the top.
    cairo_rectangle(g, 0, beamY - 14, w, 28);
    world::fillLinear(g, 0, beamY - 14, 0, beamY + 14, Rgb{0.5, 0.52, 0.58}, Rgb{0.22, 0.23, 0.28});
    cairo_new_path(g);
    cairo_rectangle(g, 0, beamY - 14, w, 4);
    setColor(g, Rgb{0.8, 0.8, 0.85}, 0.6);
    cairo_fill(g);
    for (double x = 20; x < w; x += 48) nail(g, x, beamY, 2.2);
    // Pegboard with tools on the left.
    const double px0 = w * 0.07, px1 = w * 0.33, py0 = h * 0.28, py1 = h * 0.64;
    roundedRectPath(g, px0, py0, px1 - px0, py1 - py0, 6);
    world::fillLinear(g, 0, py0, 0, py1, Rgb{0.78, 0.6, 0.4}, Rgb{0.62, 0.45, 0.28});
    world::outline(g, 3);
    cairo_new_path(g);
    for (double y = py0 + 12; y < py1 - 6; y += 14)
        for (double x = px0 + 12; x < px1 - 6; x += 14) {
            cairo_arc(g, x, y, 1.8, 0, 2 * M_PI);
            setColor(g, Rgb{0.3, 0.2, 0.12}, 0.8);
            cairo_fill(g);
        }
    const Rgb tools[] = {Rgb{0.8, 0.82, 0.86}, Rgb{0.85, 0.2, 0.15}, Rgb{0.8, 0.82, 0.86}, Rgb{0.2, 0.45, 0.8},
                         Rgb{0.8, 0.82, 0.86}};
    for (int i = 0; i < 5; ++i)
        hangingWrench(g, px0 + 30 + i * (px1 - px0 - 60) / 4, py0 + 30, 60 + (i % 3) * 14, tools[i]);
    // Shelf with oil cans on the right.
    const double sx0 = w * 0.68, sx1 = w * 0.93;
    for (double sy : {h * 0.36, h * 0.56}) {
        const Rgb cans[] = {Rgb{0.85, 0.2, 0.15}, Rgb{0.95, 0.75, 0.15}, Rgb{0.2, 0.45, 0.8}, Rgb{0.3, 0.65, 0.3}};
        double x = sx0 + 12;
        int k = static_cast<int>(sy) % 3;
        // Stops while a full 40 pixels remain, the width of the widest can, so no can hangs over
        // the end of the shelf.
        while (x < sx1 - 40) {
            double cw = rng.range(26, 40), ch = rng.range(40, 62);
            Rgb col = cans[k++ % 4];
            roundedRectPath(g, x, sy - ch, cw, ch, 4);
            world::fillLinear(g, x, 0, x + cw, 0, lighter(col, 0.35), darker(col, 0.35));
            world::outline(g, 2);
            cairo_new_path(g);
            roundedRectPath(g, x + 3, sy - ch * 0.65, cw - 6, ch * 0.3, 2);
            setColor(g, Rgb{0.95, 0.93, 0.86}, 0.9);
            cairo_fill(g);
            cairo_rectangle(g, x + cw * 0.15, sy - ch, cw * 0.18, ch);
            setColor(g, palette::white, 0.25);
            cairo_fill(g);
            x += cw + rng.range(8, 16);
        }
        // The board comes after its cans and covers their lower outline, so they stand on it.
        roundedRectPath(g, sx0, sy, sx1 - sx0, 10, 2);
        world::fillLinear(g, 0, sy, 0, sy + 10, Rgb{0.7, 0.5, 0.3}, Rgb{0.45, 0.3, 0.18});
        world::outline(g, 2);
        cairo_new_path(g);
    }
    // The workshop's emblem: a winged wheel on a shield.
    const double ex = w * 0.5, ey = h * 0.36;
    for (double side : {-1.0, 1.0}) {
        for (int f = 0; f < 4; ++f) {
            double fx = ex + side * (34 + f * 16), fy = ey - 6 + f * 6;
            cairo_save(g);
            cairo_translate(g, fx, fy);
            // Mirrors the feather for the left wing. The restore comes before the fill, so the
            // gradient runs the same way on both sides.
            cairo_scale(g, side, 1);
            cairo_move_to(g, -12, -8);
            cairo_curve_to(g, 10, -18, 26, -10, 30 - f * 3, 4);
            cairo_curve_to(g, 18, 0, 4, 4, -12, 8);
            cairo_close_path(g);
            cairo_restore(g);
            world::fillLinear(g, 0, fy - 18, 0, fy + 8, Rgb{1, 0.9, 0.5}, palette::goldDark);
            world::outline(g, 2);
            cairo_new_path(g);
        }
    }
    // The wheel covers the inner ends of the feathers.
    tireSide(g, ex, ey, 36);
    // Lamps hanging from the beam, their light pooling on the wall.
    for (double lx : {w * 0.3, w * 0.7}) {
        cairo_move_to(g, lx, beamY + 14);
        cairo_line_to(g, lx, beamY + 60);
        setColor(g, Rgb{0.1, 0.1, 0.1});
        cairo_set_line_width(g, 2);
        cairo_stroke(g);
        cairo_save(g);
        // This operator can only brighten what is below, so the beam of light does not grey out
        // the dark parts of the wall. The shade and the bulb follow with normal drawing.
        cairo_set_operator(g, CAIRO_OPERATOR_SCREEN);
        cairo_move_to(g, lx - 16, beamY + 72);
        cairo_line_to(g, lx + 16, beamY + 72);
        cairo_line_to(g, lx + 150, brickTop + 40);
        cairo_line_to(g, lx - 150, brickTop + 40);
        cairo_close_path(g);
        world::fillLinear(g, 0, beamY + 72, 0, brickTop + 40, Rgb{1, 0.85, 0.55}, Rgb{1, 0.85, 0.55}, 0.35, 0.0);
        cairo_new_path(g);
        cairo_restore(g);
        cairo_move_to(g, lx - 22, beamY + 74);
        cairo_curve_to(g, lx - 18, beamY + 56, lx + 18, beamY + 56, lx + 22, beamY + 74);
        cairo_close_path(g);
        world::fillLinear(g, 0, beamY + 56, 0, beamY + 74, Rgb{0.4, 0.6, 0.45}, Rgb{0.15, 0.3, 0.2});
        world::outline(g, 2);
        cairo_new_path(g);
        // The lower half of a circle, so the bulb looks out from under the shade.
        cairo_arc(g, lx, beamY + 75, 6, 0, M_PI);
        setColor(g, Rgb{1, 0.97, 0.8});
        cairo_fill(g);
    }
    // Stacked tires in the corner.
    for (int i = 0; i < 3; ++i) {
        // Counts upwards from the floor. The tires are 24 high and 22 apart, so they overlap by 2
        // and no gap opens between them.
        double tx = w * 0.9, ty = h - 6 - i * 22;
        roundedRectPath(g, tx - 60, ty - 22, 120, 24, 11);
        world::fillLinear(g, 0, ty - 22, 0, ty + 2, Rgb{0.3, 0.3, 0.33}, Rgb{0.07, 0.07, 0.08});
        world::outline(g, 2);
        cairo_new_path(g);
        for (double x = tx - 52; x < tx + 52; x += 8) {
            cairo_rectangle(g, x, ty - 16, 3, 12);
        }
        setColor(g, Rgb{0, 0, 0}, 0.5);
        cairo_fill(g);
    }
    // Warm light where the car stands, the corners falling into shade.
    cairo_save(g);
    // The warm light brightens the whole picture from a point below the middle, where the car
    // stands.
    cairo_set_operator(g, CAIRO_OPERATOR_SCREEN);
    cairo_rectangle(g, 0, 0, w, h);
    world::fillRadial(g, w * 0.5, h * 0.75, 0, w * 0.45, Rgb{1, 0.8, 0.5}, Rgb{1, 0.8, 0.5}, 0.3, 0.0);
    cairo_new_path(g);
    cairo_restore(g);
    cairo_rectangle(g, 0, 0, w, h);
    // Clear within 0.3 of the width and darkest at 0.75, 307 and 768 pixels at a width of 1024. It
    // covers lamps and tools as well, so it has to be last.
    world::fillRadial(g, w * 0.5, h * 0.6, w * 0.3, w * 0.75, Rgb{0, 0, 0}, Rgb{0, 0, 0}, 0.0, 0.55);
    cairo_new_path(g);
    c.paintOnto(cr);
}

// ---------------------------------------------------------------------------------------------
// Review page: a stretch of track laid out as the game shows it at 1280 x 720
// ---------------------------------------------------------------------------------------------

cairo_surface_t* renderOwn(int w, int h, void (*draw)(cairo_t*, int, int)) {
    // A new surface starts out transparent, and the caller has to destroy it. Only plain functions
    // can be passed, not lambdas that hold values.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* c = cairo_create(s);
    draw(c, w, h);
    cairo_destroy(c);
    cairo_surface_flush(s);
    return s;
}

// Fills the ground below a polyline (screen coordinates, y down) with the repeating fill, then
// hangs the edge strip under every segment as the terrain sprite does.
void previewTerrain(cairo_t* cr, const std::vector<Pt>& top, double bottom, cairo_surface_t* fill,
                    cairo_surface_t* edge, double scale) {
    cairo_new_path(cr);
    // 'top' needs at least one point and should run from left to right. The ground is closed down
    // to 'bottom' at both ends.
    cairo_move_to(cr, top.front().x, bottom);
    for (const Pt& p : top) cairo_line_to(cr, p.x, p.y);
    cairo_line_to(cr, top.back().x, bottom);
    cairo_close_path(cr);
    cairo_pattern_t* f = cairo_pattern_create_for_surface(fill);
    cairo_pattern_set_extend(f, CAIRO_EXTEND_REPEAT);
    cairo_matrix_t m;
    // A pattern matrix leads from the page back to the picture, so the inverse of the scale is
    // needed: at a scale of 1.125 a picture of 256 covers 288 pixels.
    cairo_matrix_init_scale(&m, 1 / scale, 1 / scale);
    cairo_pattern_set_matrix(f, &m);
    cairo_set_source(cr, f);
    cairo_fill(cr);
    cairo_pattern_destroy(f);
    const double stripH = cairo_image_surface_get_height(edge) * scale;
    for (size_t i = 0; i + 1 < top.size(); ++i) {
        const Pt a = top[i], b = top[i + 1];
        // Vertical or backward sections have no upper side and would divide by zero in the slope.
        if (b.x <= a.x) continue;
        const double slope = (b.y - a.y) / (b.x - a.x);
        cairo_new_path(cr);
        cairo_move_to(cr, a.x, a.y);
        cairo_line_to(cr, b.x, b.y);
        cairo_line_to(cr, b.x, b.y + stripH);
        cairo_line_to(cr, a.x, a.y + stripH);
        cairo_close_path(cr);
        cairo_pattern_t* e = cairo_pattern_create_for_surface(edge);
        cairo_pattern_set_extend(e, CAIRO_EXTEND_REPEAT);
        cairo_matrix_t em;
        // Shears the strip so that its upper row follows the section: on the line from a to b the
        // second coordinate is zero, and it grows straight down from there. The first depends on x
        // alone, so the pattern runs on across the joints between sections.
        cairo_matrix_init(&em, 1 / scale, -slope / scale, 0, 1 / scale, 0, (slope * a.x - a.y) / scale);
        cairo_pattern_set_matrix(e, &em);
        cairo_set_source(cr, e);
        cairo_fill(cr);
        cairo_pattern_destroy(e);
    }
}

void drawTrackPreview(cairo_t* cr, int w, int h, const SpriteLookup& sprite) {
    // At a height of 720 'r' is 2.25 and 's' 1.125, so the preview shows sheet art slightly larger
    // than its pixels.
    const double r = h / 320.0, s = r / 2;  // the loader's base scale for sheet art
    auto place = [&](const char* sheet, const char* name, double cx, double cyUp, double sx, double sy,
                     double alpha = 1.0, double rotation = 0) {
        cairo_surface_t* pic = sprite(sheet, name);
        // Without a picture the sprite is left out and the rest of the page is still drawn.
        if (!pic) return;
        const double pw = cairo_image_surface_get_width(pic), ph = cairo_image_surface_get_height(pic);
        cairo_save(cr);
        // Heights are given from the bottom of the page upwards and turned round here. The picture
        // is centred on this point, and rotation and scale work about its middle.
        cairo_translate(cr, cx, h - cyUp);
        cairo_rotate(cr, rotation * M_PI / 180);
        cairo_scale(cr, sx, sy);
        cairo_set_source_surface(cr, pic, -pw / 2, -ph / 2);
        cairo_paint_with_alpha(cr, alpha);
        cairo_restore(cr);
    };
    // Stands a sprite with its picture's foot on the ground line 'groundUp'.
    auto stand = [&](const char* name, double x, double groundUp, double rotation = 0) {
        cairo_surface_t* pic = sprite(kWorldSheet, name);
        if (!pic) return;
        // Raises the centre by half the scaled height, which puts the lower edge on the ground. A
        // rotation turns about the centre, so a tilted sprite may dip below it.
        place(kWorldSheet, name, x, groundUp + cairo_image_surface_get_height(pic) * s / 2, s, s, 1.0, rotation);
    };
    // Backgrounds at the heights the parallax gives them on a wide window.
    cairo_surface_t* sky = sprite(kWorldSheet, "Miami_sky");
    if (sky) {
        // Five percent taller than the page, so no border shows above or below.
        double k = h * 1.05 / cairo_image_surface_get_height(sky);
        place(kWorldSheet, "Miami_sky", w / 2.0, h / 2.0, k, k);
    }
    // The ranges are 1024 wide and repeat at this distance, 1152 at a height of 720. Four copies
    // from -1 on cover the page at each of the offsets used.
    const double tile = 1024 * s;
    for (int i = -1; i < 3; ++i) place(kArizonaSheet, "arizona_mountains_back", i * tile + 60, 0.21 * h, s, s);
    for (int i = -1; i < 3; ++i) place(kArizonaSheet, "arizona_mountains", i * tile + 20, 0.35 * h, s, s);
    for (int i = -1; i < 3; ++i) place(kArizonaSheet, "arizona_hills_close", i * tile - 40, 0.15 * h, s, s);
    for (int i = 0; i < 7; ++i)
        place(kArizonaSheet, "Arizona_fog", i * 512 * s * 1.5, 0.15 * h, s * 1.5, s * 1.3, 150 / 255.0);
    place(kArizonaSheet, "fog2", w * 0.72, 0.27 * h, s, s, 120 / 255.0);

    // Ground: a flat start, a rock ramp, a gap and a sandy landing slope.
    cairo_surface_t* ground = renderOwn(256, 256, drawGroundFill);
    // The terrain pictures are made here for this page, at their registered sizes, and destroyed
    // after the last strip has been laid.
    cairo_surface_t* crust = renderOwn(256, 64, drawGroundEdge);
    cairo_surface_t* rock = renderOwn(256, 256, drawRockFill);
    cairo_surface_t* rockEdge = renderOwn(256, 64, drawRockEdge);
    const double g = 0.25 * h;  // the car's ground sits a quarter up the screen
    // Lets the ground be written with heights from the bottom, as for the sprites, while
    // previewTerrain gets page coordinates.
    auto up = [&](double x, double yUp) { return Pt{x, h - yUp}; };
    // The flat start runs on beneath the beginning of the ramp, so the rock painted next leaves no
    // gap. The jump lies between 0.72 and 0.78 of the width.
    previewTerrain(cr, {up(-10, g), up(w * 0.56, g)}, h + 10, ground, crust, s);
    previewTerrain(cr, {up(w * 0.5, g), up(w * 0.7, g + 0.12 * h), up(w * 0.72, g + 0.12 * h)}, h + 10, rock, rockEdge,
                   s);
    const double landing = g + 0.05 * h;
    previewTerrain(cr, {up(w * 0.78, landing - 0.03 * h), up(w * 0.83, landing), up(w + 10, landing)}, h + 10, ground,
                   crust, s);
    for (cairo_surface_t* t : {ground, crust, rock, rockEdge}) cairo_surface_destroy(t);

    // Props along the way.
    stand("rock_boulder1", w * 0.04, g - 6 * s);
    stand("cactus_saguaro", w * 0.1, g - 3 * s);
    stand("sign_arrow", w * 0.17, g - 3 * s);
    stand("dodge_shadow", w * 0.25, g - 6 * s);
    for (int i = 0; i < 5; ++i) {
        static const char* const frames[] = {"dollar01", "dollar02", "dollar03", "dollar04", "dollar05"};
        place(kWorldSheet, frames[i], w * 0.2 + i * 36 * s, g + 40 * s, s, s);
    }
    stand("boxi_scaled_light", w * 0.36, g);
    // Two boxes side by side, and a third on top between them: half a box to the right and one box
    // height up.
    stand("boxi_scaled_light", w * 0.36 + 48 * s, g);
    stand("boxi2_scaled_light", w * 0.36 + 24 * s, g + 48 * s);
    stand("cadillac1_scaled", w * 0.48, g);
    place(kWorldSheet, "smoke_1", w * 0.29, g + 12 * s, s * 1.4, s * 1.4, 0.6);
    place(kWorldSheet, "smoke_2", w * 0.27, g + 22 * s, s * 1.8, s * 1.8, 0.4);
    for (int i = 0; i < 8; ++i) place(kWorldSheet, "skidmarks2", w * 0.12 + i * 16 * s, g + 2 * s, s, s, 100 / 255.0);
    stand("fire_pit", w * 0.88, landing - 6 * s);
    stand("finish2_512", w * 0.96, landing - 2 * s);
    // A box bursting: the centre flash and its rays.
    const double ex = w * 0.62, ey = h - (g + 0.2 * h);
    // 'ey' counts from the top for the rays below, so it is turned back here for 'place'.
    place(kCarsSheet, "exp_center", ex, h - ey, s * 2.2, s * 2.2);
    cairo_surface_t* ray = sprite(kCarsSheet, "exp_particle");
    if (ray) {
        for (int i = 0; i < 8; ++i) {
            cairo_save(cr);
            cairo_translate(cr, ex, ey);
            cairo_rotate(cr, i * 51 * M_PI / 180);
            cairo_scale(cr, s * 1.6, s * 1.6);
            // The ray is attached by the middle of its left edge, not its centre, so the rotation
            // spreads the flames outwards from one point.
            cairo_set_source_surface(cr, ray, 0, -cairo_image_surface_get_height(ray) / 2.0);
            cairo_paint_with_alpha(cr, 0.85);
            cairo_restore(cr);
        }
    }
    stand("boxi_osa5_scaled_light", ex - 40, g + 0.12 * h, 25);
    stand("boxi_osa3_scaled_light", ex + 30, g + 0.14 * h, -40);
}

}  // namespace

// Pairs names and pixel sizes with draw functions and, where the car can touch something, with a
// body. The sizes are more than a choice of resolution: several draw functions use fixed pixel
// positions, and the fixtures are given in the same pixels.
void registerWorldArt(Registry& r) {
    auto sprite = [&r](const char* sheet, const std::string& name, int w, int h, DrawFn draw, Body body = {}) {
        r.add(SheetSprite{sheet, name, w, h, std::move(draw), std::move(body)});
    };
    auto picture = [&r](const std::string& file, int w, int h, DrawFn draw) {
        r.add(Picture{file, w, h, std::move(draw)});
    };

    // Backgrounds: the sky stands still behind the run; the ranges and the fog tile left to right.
    // The sky and the garage's back wall are the two big pictures of their sheet: at 508 rows
    // each they stack with the packer's padding inside 1024 rows, so the sheet is 2048 x 1024
    // and not 2048 x 2048 (8 MB of texture memory less). Both are drawn scaled to the window.
    sprite(kWorldSheet, "Miami_sky", 1024, kWorldBackdropHeight, drawSky);
    // The three ranges have different heights, and each draw function contains foot lines that
    // match its own. A new height here needs new lines there.
    sprite(kArizonaSheet, "arizona_mountains_back", 1024, 448, drawMountainsBack);
    sprite(kArizonaSheet, "arizona_mountains", 1024, 320, drawMountains);
    sprite(kArizonaSheet, "arizona_hills_close", 1024, 384, drawHillsClose);
    sprite(kArizonaSheet, "Arizona_fog", 512, 128,
           [](cairo_t* cr, int w, int h) { drawFog(cr, w, h, true, 0xF061, 0.3, 0.85); });
    sprite(kArizonaSheet, "fog2", 512, 128,
           [](cairo_t* cr, int w, int h) { drawFog(cr, w, h, false, 0xF062, 0.45, 0.8); });

    // Terrain pictures repeat in both directions (fill) or along the edge (strip): powers of two.
    picture("terrain/arizona_ground.png", 256, 256, drawGroundFill);
    // The strips share the fills' width but are 64 high, enough for the crust and its fade.
    picture("terrain/arizona_ground_edge.png", 256, 64, drawGroundEdge);
    picture("terrain/arizona_rock.png", 256, 256, drawRockFill);
    picture("terrain/arizona_rock_edge.png", 256, 64, drawRockEdge);
    picture("terrain/garage_floor.png", 256, 256, drawGarageFloorFill);
    picture("terrain/garage_floor_edge.png", 256, 64, drawGarageFloorEdge);

    // Coins: a half turn in eight frames reads as a full spin, since both faces look alike.
    // Only the first frame carries the sensor the car picks up.
    Animation spin{kWorldSheet, "dollaranimation", {}, 0.06f, true};
    for (int i = 0; i < 8; ++i) {
        // The preview asks for these names directly, and the animation lists them in the order of
        // the spin.
        std::string name = "dollar0" + std::to_string(i + 1);
        Body body;
        if (i == 0) {
            body.type = Body::Type::Static;
            body.fixtures.push_back(world::circleFixture(32, 32, 16, 16, 15, 0.f, 0.f, 0.f, true));
        }
        // Steps of 22.5 degrees. The value is copied into the draw function, since the loop
        // variable is gone by the time it may run.
        const double turn = i * M_PI / 8;
        sprite(
            kWorldSheet, name, 32, 32, [turn](cairo_t* cr, int w, int h) { drawCoinFrame(cr, w, h, turn); }, body);
        spin.frames.push_back(name);
    }
    // Added after the loop, when the list of frames is complete.
    r.add(spin);

    // Explosions: the main menu asks for both in the car sheet.
    sprite(kCarsSheet, "exp_center", 40, 40, drawExplosionCore);
    sprite(kCarsSheet, "exp_particle", 64, 16, drawExplosionRay);
    sprite(kWorldSheet, "smoke_1", 64, 64, [](cairo_t* cr, int w, int h) { drawDustPuff(cr, w, h, 0xD571); });
    sprite(kWorldSheet, "smoke_2", 64, 64, [](cairo_t* cr, int w, int h) { drawDustPuff(cr, w, h, 0xD572); });
    sprite(kWorldSheet, "skidmarks2", 32, 8, drawSkidmark);
    sprite(kWorldSheet, "dodge_shadow", 240, 28, drawCarShadow);

    // Boxes fly apart under a car of about two kilograms; pieces are lighter still.
    auto dynamicBody = [](std::vector<Fixture> fixtures) {
        Body b;
        b.type = Body::Type::Dynamic;
        b.fixtures = std::move(fixtures);
        return b;
    };
    auto staticBody = [](std::vector<Fixture> fixtures) {
        Body b;
        b.type = Body::Type::Static;
        b.fixtures = std::move(fixtures);
        return b;
    };
    sprite(kWorldSheet, "boxi_scaled_light", 48, 48, drawCrate,
           dynamicBody({world::boxFixture(48, 48, 0.5, 0.5, 47.5, 47.5, 0.4f, 0.6f, 0.05f)}));
    sprite(kWorldSheet, "boxi2_scaled_light", 48, 48, drawShippingCrate,
           dynamicBody({world::boxFixture(48, 48, 0.5, 0.5, 47.5, 47.5, 0.4f, 0.6f, 0.05f)}));
    sprite(kWorldSheet, "boxi_osa5_scaled_light", 48, 12, drawCratePlank,
           dynamicBody({world::boxFixture(48, 12, 1, 1, 46, 11, 0.3f, 0.8f, 0.1f)}));
    // An L of two boxes: the upright up to x = 10.6 and the rail from y = 21.4. They follow the
    // two boards in the drawing, so the notch between them stays open to other pieces.
    sprite(kWorldSheet, "boxi_osa3_scaled_light", 32, 32, drawCrateCorner,
           dynamicBody({world::boxFixture(32, 32, 1, 1, 10.6, 31, 0.3f, 0.8f, 0.1f),
                        world::boxFixture(32, 32, 10.6, 21.4, 31, 31, 0.3f, 0.8f, 0.1f)}));

    // The finish is a sensor from the ground to well above the flag (600 px over its top), so a
    // car that jumps across the line still finishes.
    sprite(kWorldSheet, "finish2_512", 80, 160, drawFinishFlag,
           staticBody({world::boxFixture(80, 160, 4, -600, 76, 160, 0.f, 0.f, 0.f, true)}));

    // Bridges: planks hang between posts on breakable joints.
    sprite(kWorldSheet, "bridge_plank", 64, 14, drawBridgePlank,
           dynamicBody({world::boxFixture(64, 14, 1, 1, 63, 13, 0.5f, 0.9f, 0.f)}));
    // The post is solid over its full height but narrower than the picture, because the rope
    // around it stands out at the sides.
    sprite(kWorldSheet, "bridge_post", 24, 88, drawBridgePost,
           staticBody({world::boxFixture(24, 88, 4, 2, 20, 88, 1.f, 0.7f, 0.f)}));

    // Fire areas set the tires alight on contact; the flames themselves are particles.
    sprite(
        kWorldSheet, "fire_pit", 160, 40, [](cairo_t* cr, int w, int h) { drawFirePit(cr, w, h, 0xF1E1); },
        staticBody({world::boxFixture(160, 40, 8, 10, 152, 40, 0.f, 0.f, 0.f, true)}));
    sprite(
        kWorldSheet, "fire_pit_small", 96, 32, [](cairo_t* cr, int w, int h) { drawFirePit(cr, w, h, 0xF1E2); },
        staticBody({world::boxFixture(96, 32, 5, 8, 91, 32, 0.f, 0.f, 0.f, true)}));
    sprite(kWorldSheet, "fire_barrel", 40, 60, drawFireBarrel,
           staticBody({world::boxFixture(40, 60, 3, 6, 37, 58, 1.f, 0.6f, 0.f)}));

    // Rocks are solid scenery the car can climb and the shadow falls on.
    const std::vector<Pt> boulder1{{9, 69}, {6, 44}, {22, 16}, {52, 6}, {84, 11}, {102, 34}, {104, 69}};
    const std::vector<Pt> boulder2{{7, 49}, {8, 26}, {26, 7}, {50, 9}, {64, 28}, {65, 49}};
    const std::vector<Pt> slab{{5, 61}, {32, 12}, {70, 6}, {158, 7}, {196, 14}, {219, 61}};
    // One list of points serves as outline of the picture and as fixture. The lists have six or
    // seven points, within the 8 that a physics polygon may have.
    auto rockSprite = [&](const char* name, int w, int h, std::vector<Pt> hull, uint64_t seed, int layers) {
        sprite(
            kWorldSheet, name, w, h,
            [hull, seed, layers](cairo_t* cr, int ww, int hh) { drawRock(cr, ww, hh, hull, seed, layers); },
            staticBody({world::polygonFixture(w, h, hull, 1.f, 0.8f)}));
    };
    rockSprite("rock_boulder1", 112, 72, boulder1, 0x20C1, 2);
    rockSprite("rock_boulder2", 72, 52, boulder2, 0x20C2, 1);
    rockSprite("rock_slab", 224, 64, slab, 0x20C3, 3);

    // Parked wrecks weigh about half a car; the car crushes them by landing or driving onto them.
    struct WreckSprite {
        const char* parked;
        const char* crushed;
        // Refers to one of the models that live until the program ends, so the table itself may
        // disappear after registration.
        const WreckModel& model;
        int w, h, crushedH;
    };
    const WreckSprite wrecks[] = {{"cadillac1_scaled", "cadillac1_crushed_scaled", cadillacModel(), 256, 84, 60},
                                  {"station_wagon1", "station_wagon1_crushed", stationWagonModel(), 240, 88, 60},
                                  {"dodge1", "dodge1_crushed", dodgeModel(), 224, 80, 56}};
    for (const WreckSprite& ws : wrecks) {
        // The draw functions keep this pointer and not a reference to the table's entry, which is
        // local to this function.
        const WreckModel* m = &ws.model;
        sprite(
            kWorldSheet, ws.parked, ws.w, ws.h, [m](cairo_t* cr, int w, int h) { drawWreck(cr, w, h, *m, false); },
            wreckBody(*m, ws.w, ws.h, false));
        // The crushed picture is lower than the parked one. The sedan comes to at most 28.8 + 12.4
        // + 2.6 = 43.8 units, which fits its 60 rows with the margin.
        sprite(
            kWorldSheet, ws.crushed, ws.w, ws.crushedH,
            [m](cairo_t* cr, int w, int h) { drawWreck(cr, w, h, *m, true); }, wreckBody(*m, ws.w, ws.crushedH, true));
    }

    // Scenery without a body: the car drives past these.
    sprite(kWorldSheet, "cactus_saguaro", 72, 136, drawSaguaro);
    sprite(kWorldSheet, "cactus_prickly", 64, 56, drawPricklyPear);
    sprite(kWorldSheet, "sign_arrow", 72, 84, drawArrowSign);
    sprite(kWorldSheet, "sign_warning", 56, 96, drawWarningSign);
    sprite(kWorldSheet, "cow_skull", 48, 28, drawCowSkull);

    // The garage's back wall, behind the car in the shop.
    sprite(kWorldSheet, "garage_backdrop", 1024, kWorldBackdropHeight, drawGarageBackdrop);

    // Pictures the effects load by file name.
    picture("misc/carsplinter.png", 16, 16, drawSplinter);
    // The nitro flame piles up hundreds of these additively: blue through and through and half
    // see-through, so only the very middle of the jet burns white.
    picture("misc/bluefire.png", 64, 64, [](cairo_t* cr, int w, int h) {
        drawGlow(cr, w, h, Rgb{0.45, 0.75, 1.0}, Rgb{0.08, 0.25, 1.0}, 0.35, 0.6, 0.55);
    });
    // Without an upward stretch the glow stays round, and the strength is left at its default of
    // 1.
    picture("misc/touch2.png", 64, 64, [](cairo_t* cr, int w, int h) {
        drawGlow(cr, w, h, Rgb{1, 1, 1}, Rgb{0.75, 0.9, 1.0}, 0.25, 0);
    });
    // A stretch of 0.8 draws this one out upwards more than the blue flame, at full strength and
    // in a warm tone.
    picture("misc/fire.png", 64, 64, [](cairo_t* cr, int w, int h) {
        drawGlow(cr, w, h, Rgb{1, 1, 0.95}, Rgb{1, 0.9, 0.7}, 0.4, 0.8);
    });
    picture("misc/smoke.png", 64, 64, drawSmokePuff);

    // The height of 720 sets the scale of the whole page, and the layout uses shares of both
    // sides.
    r.add(Preview{"Arizona track at 1280 x 720", 1280, 720, drawTrackPreview});
}

}  // namespace art
