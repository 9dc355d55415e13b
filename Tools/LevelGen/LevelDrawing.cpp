/*
 * Turns a level document into one PNG with cairo. drawLevel first takes the rule report from
 * checkLevel, then measures how far the visible items reach to fix the size of the picture. It
 * next paints the strips one by one, each with its own clip and a transform from level coordinates
 * to pixels. Within a strip the order is sky, metre marks, start zone, items by z, joint marks
 * and, once the transform is gone, the text. The file is written last, and its status decides the
 * result.
 */
#include "LevelDrawing.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "Course.h"
#include "LevelCheck.h"

namespace levelgen {
namespace {

// At 8 pixels per metre a strip of 160 m is about 1280 pixels wide, or 1312 with a margin of 16 on
// both sides. The legend text in drawLevel also states the scale, so the two must change together.
constexpr double kPixelsPerMetre = 8;
constexpr double kStripMetres = 160;
constexpr int kMargin = 16;
constexpr int kHeader = 46;

struct Rgb {
    double r, g, b;
};

// Picks the fill by tag alone, except that kGround is split into terrain and plank. Coins never
// show the default colour as sheet sprites, because drawLevel paints them before it gets to the
// shapes that use this one.
Rgb colourOf(const Item& it) {
    switch (it.tag) {
        case tag::kGround:
            return it.terrain ? Rgb{0.86, 0.66, 0.40} : Rgb{0.55, 0.36, 0.18};
        case tag::kJump:
            return {0.72, 0.30, 0.18};
        case tag::kFinish:
            return {0.15, 0.75, 0.25};
        case tag::kFire:
            return {1.0, 0.35, 0.05};
        case tag::kBox:
            return {0.70, 0.48, 0.22};
        case tag::kShadowSurface:
            return {0.50, 0.47, 0.47};
        case tag::kBodyGround:
            return {0.45, 0.25, 0.55};
        case tag::kWreckCadillac:
            return {0.30, 0.50, 0.85};
        case tag::kWreckWagon:
            return {0.25, 0.70, 0.75};
        case tag::kWreckDodge:
            return {0.55, 0.35, 0.80};
        default:
            return {0.45, 0.45, 0.40};
    }
}

// Leaves a closed path as cairo's current path and paints nothing, so the caller must fill or
// stroke it. The empty test guards pts[0].
void polygonPath(cairo_t* cr, const std::vector<Vec>& pts) {
    if (pts.empty()) return;
    cairo_move_to(cr, pts[0].x, pts[0].y);
    for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].x, pts[i].y);
    cairo_close_path(cr);
}

}  // namespace

bool drawLevel(const LevelFile& level, const std::string& pngPath, std::string& error) {
    CheckReport report = checkLevel(level);
    // Parallax entries refer to items by name. Items named here are left out of both the measuring
    // and the drawing, so that backdrops neither stretch the picture nor cover the track.
    std::set<std::string> background;
    for (const ParallaxItem& p : level.parallaxes) background.insert(p.sprites.begin(), p.sprites.end());

    // Extent of the track and everything on it.
    double x0 = metres(-6), x1 = level.size.x, y0 = 1e9, y1 = -1e9;
    for (const Item& it : level.items) {
        if (it.isTemplate || background.count(it.name) || !it.visible) continue;
        for (const Vec& p : it.picture) {
            // Corners left of the 6 m lead-in or right of the level's width do not count towards
            // the height.
            if (p.x < x0 || p.x > x1) continue;
            // Corners at or below -300 cannot pull the bottom down, so deep terrain outlines do
            // not leave a tall empty band.
            if (p.y > -300) y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
    }
    // The bottom is held at -200 or higher before 3 m of room is added: a lowest corner at -250
    // still gives -200 less 3 m. The top is then limited to 60 m above that bottom, plus 2 m.
    y0 = std::max(y0, -200.0) - metres(3);
    y1 = std::min(y1, y0 + metres(60)) + metres(2);
    const double stripUnits = metres(kStripMetres);
    // Rounds up so that the last, partly filled strip is drawn too. A level 500 m wide spans 506 m
    // with the lead-in, and 506 / 160 = 3.2 gives 4 strips.
    const int strips = std::max(1, static_cast<int>(std::ceil((x1 - x0) / stripUnits)));
    // Pixels per design unit. Line widths below are divided by it, since they are given in level
    // units once the transform is set: 1 / s is one pixel.
    const double s = kPixelsPerMetre / kUnitsPerMetre;
    const int stripW = static_cast<int>(stripUnits * s), stripH = static_cast<int>((y1 - y0) * s);
    const int width = stripW + 2 * kMargin, height = kHeader + strips * (stripH + kMargin) + kMargin;

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.16, 0.15, 0.2);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 15);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, kMargin, 22);
    cairo_show_text(cr, (level.baseName + "   " + report.summary()).c_str());
    cairo_set_font_size(cr, 11);
    cairo_move_to(cr, kMargin, 38);
    cairo_show_text(cr,
                    "ground  jump (rust)  plank  box  wreck (blue)  rock (grey)  fire (orange)  ceiling (purple)  "
                    "coin: easy gold, hard orange   finish green   8 px per metre");

    for (int strip = 0; strip < strips; ++strip) {
        const double sx0 = x0 + strip * stripUnits;
        const int top = kHeader + strip * (stripH + kMargin);
        // The saved state holds neither clip nor transform. The restore at the end of the strip
        // brings it back, so the labels and the next strip start from plain pixels.
        cairo_save(cr);
        cairo_rectangle(cr, kMargin, top, stripW, stripH);
        cairo_clip(cr);
        // The gradient is given in pixels, so it has to be set and painted before the transform
        // below changes what coordinates mean.
        cairo_pattern_t* sky = cairo_pattern_create_linear(0, top, 0, top + stripH);
        cairo_pattern_add_color_stop_rgb(sky, 0, 0.25, 0.45, 0.75);
        cairo_pattern_add_color_stop_rgb(sky, 1, 0.75, 0.88, 0.90);
        cairo_set_source(cr, sky);
        cairo_paint(cr);
        // The context keeps its own reference to the pattern, so this drops only the one held
        // here.
        cairo_pattern_destroy(sky);
        // Level coordinates in, y up.
        cairo_translate(cr, kMargin, top + stripH);
        // Cairo applies the latest transform first: a point is shifted by the strip's origin,
        // scaled with y flipped, then moved to the strip's lower left corner. So (sx0, y0) lands
        // on (kMargin, top + stripH).
        cairo_scale(cr, s, -s);
        cairo_translate(cr, -sx0, -y0);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);

        // Metre marks every 10 m.
        cairo_set_line_width(cr, 1 / s);
        // Starts at the first multiple of 10 m inside the strip: the first strip begins at -6 m
        // and is marked from 0, the second begins at 154 m and is marked from 160. Multiples of 50
        // are brighter.
        for (double m = std::ceil(toMetres(sx0) / 10) * 10; m <= toMetres(sx0 + stripUnits); m += 10) {
            cairo_set_source_rgba(cr, 1, 1, 1, std::fmod(m, 50) == 0 ? 0.35 : 0.12);
            cairo_move_to(cr, metres(m), y0);
            cairo_line_to(cr, metres(m), y1);
            cairo_stroke(cr);
        }
        // The start zone the car drops into.
        cairo_set_source_rgba(cr, 0.2, 1, 0.3, 0.18);
        cairo_rectangle(cr, 0, kStartGroundY, kStartFlatEnd, metres(12));
        cairo_fill(cr);

        std::vector<const Item*> order;
        for (const Item& it : level.items)
            if (!it.isTemplate && !background.count(it.name) && it.visible) order.push_back(&it);
        // Low z is painted first and higher z covers it. The stable sort keeps document order
        // among items of equal z.
        std::stable_sort(order.begin(), order.end(), [](const Item* a, const Item* b) { return a->z < b->z; });
        for (const Item* it : order) {
            Box b = it->bounds();
            // An item that crosses a seam passes this test for both strips, and the clip cuts it
            // at the edge of each.
            if (b.x1 < sx0 || b.x0 > sx0 + stripUnits) continue;
            Rgb c = colourOf(*it);
            if (it->terrain) {
                // Terrain whose first solid does not collide with the car is drawn darker and half
                // transparent, so it is not mistaken for track.
                bool decorative = !it->solids.empty() && !it->solids.front().collidesWithCar();
                polygonPath(cr, it->picture);
                cairo_set_source_rgba(cr, c.r * (decorative ? 0.7 : 1), c.g * (decorative ? 0.7 : 1),
                                      c.b * (decorative ? 0.75 : 1), decorative ? 0.6 : 1);
                cairo_fill_preserve(cr);
                cairo_set_source_rgb(cr, c.r * 0.5, c.g * 0.5, c.b * 0.5);
                cairo_set_line_width(cr, 1.2 / s);
                cairo_stroke(cr);
                continue;
            }
            if (it->tag == tag::kDollar) {
                // Measures the coin against the highest surface at or below it, so a bridge
                // overhead does not count. A coin with no surface under it is hard; otherwise it
                // is easy up to 1.6 m above.
                std::optional<double> ground = trackSurface(level, it->position.x, it->position.y);
                bool easy = ground && it->position.y - *ground <= metres(1.6);
                cairo_arc(cr, it->position.x, it->position.y, 7, 0, 2 * kPi);
                cairo_set_source_rgb(cr, easy ? 1.0 : 1.0, easy ? 0.85 : 0.5, easy ? 0.1 : 0.0);
                cairo_fill_preserve(cr);
                cairo_set_source_rgb(cr, 0.45, 0.3, 0);
                cairo_set_line_width(cr, 1 / s);
                cairo_stroke(cr);
                continue;
            }
            if (it->tag == tag::kFinish) {
                // The pole rises 80 units from the picture's lower edge. Three rows of 8-unit
                // squares starting at 56 end at 56 + 24 = 80, level with its top.
                double fx = it->position.x, fy = b.y0;
                cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
                cairo_set_line_width(cr, 3 / s);
                cairo_move_to(cr, fx, fy);
                cairo_line_to(cr, fx, fy + 80);
                cairo_stroke(cr);
                for (int row = 0; row < 3; ++row)
                    for (int col = 0; col < 4; ++col) {
                        cairo_set_source_rgb(cr, (row + col) % 2 ? 0.05 : 1, (row + col) % 2 ? 0.05 : 1,
                                             (row + col) % 2 ? 0.05 : 1);
                        cairo_rectangle(cr, fx + col * 8, fy + 56 + row * 8, 8, 8);
                        cairo_fill(cr);
                    }
                continue;
            }
            const bool solid = !it->solids.empty();
            if (solid) {
                // Draws the solid shapes rather than the picture's corners, so the drawing shows
                // what can be hit. Sensors are half transparent, and solids the car passes through
                // are fainter still.
                for (const Solid& sd : it->solids) {
                    polygonPath(cr, sd.polygon);
                    double alpha = sd.sensor ? 0.55 : 1.0;
                    if (!sd.collidesWithCar() && !sd.sensor) alpha = 0.35;
                    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
                    cairo_fill_preserve(cr);
                    cairo_set_source_rgba(cr, c.r * 0.45, c.g * 0.45, c.b * 0.45, alpha);
                    cairo_set_line_width(cr, 1 / s);
                    cairo_stroke(cr);
                }
            } else {
                // Scenery and burning barrels: outlines only.
                polygonPath(cr, it->picture);
                if (it->tag == tag::kFire)
                    cairo_set_source_rgba(cr, 1, 0.45, 0.1, 0.6);
                else
                    cairo_set_source_rgba(cr, 0.25, 0.45, 0.25, 0.45);
                cairo_fill(cr);
            }
        }
        // Breakable joints: red marks on the planks they hold.
        for (const JointItem& j : level.joints) {
            if (j.tag != tag::kBreakableJoint) continue;
            // The mark sits at the position of the joint's first sprite. A joint whose sprite is
            // not found by name is skipped.
            const Item* a = level.find(j.spriteA);
            if (!a) continue;
            cairo_arc(cr, a->position.x, a->position.y, 2.5, 0, 2 * kPi);
            cairo_set_source_rgb(cr, 0.9, 0.1, 0.1);
            cairo_fill(cr);
        }
        cairo_restore(cr);
        // Metres along the strip.
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_set_font_size(cr, 10);
        for (double m = std::ceil(toMetres(sx0) / 50) * 50; m <= toMetres(sx0 + stripUnits); m += 50) {
            char buf[16];
            // Adding 0.0 turns negative zero into zero. In the first strip the start is ceil(-6 /
            // 50) * 50 = -0.0, which would otherwise print as "-0".
            std::snprintf(buf, sizeof buf, "%.0f", m + 0.0);
            // The transform is gone here, so the metre mark is converted to pixels by hand.
            cairo_move_to(cr, kMargin + (metres(m) - sx0) * s + 2, top + 11);
            cairo_show_text(cr, buf);
        }
        for (const GapReport& g : report.gaps) {
            // The label goes only where the gap's left edge lies in the strip. A speed of 0 means
            // that no speed clears the gap.
            if (g.x0 < sx0 || g.x0 > sx0 + stripUnits) continue;
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.0f mph", g.mphNeeded);
            cairo_set_source_rgb(cr, 1, 0.9, 0.3);
            cairo_move_to(cr, kMargin + (g.x0 - sx0) * s, top + stripH - 4);
            cairo_show_text(cr, buf);
        }
    }
    cairo_destroy(cr);
    // Cairo reports a failed surface through its status instead of a null pointer, so a surface
    // that could not be created also shows up here.
    cairo_status_t status = cairo_surface_write_to_png(surface, pngPath.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = pngPath + ": " + cairo_status_to_string(status);
        return false;
    }
    return true;
}

}  // namespace levelgen
