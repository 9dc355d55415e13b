/*
 * Basic painting on a Cairo context: colour blends, rounded rectangles, gradients and outlines,
 * with shadows, glossy panels and outlined text built from them. fillVertical and strokeOutline
 * keep the current path so they can be chained on one shape, and the caller clears it afterwards.
 * The shadow, panel and text routines add to the current path and use it up, so they should start
 * with an empty one.
 */
#include "Paint.h"

#include <algorithm>
#include <cmath>

namespace art {

void setColor(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

// t = 0 gives a and t = 1 gives b; t is not clamped.
Rgb mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb lighter(Rgb c, double amount) { return mix(c, palette::white, amount); }
// A channel of 0.8 darkened by 0.25 becomes 0.6.
Rgb darker(Rgb c, double amount) { return mix(c, Rgb{0, 0, 0}, amount); }

void roundedRectPath(cairo_t* cr, double x, double y, double w, double h, double radius) {
    // Limits the radius so that opposite corners cannot overlap: a 100x20 box asked for 15 gets 10
    // and has round ends.
    double r = std::min(radius, std::min(w, h) / 2);
    // Keeps the first arc from being joined by a line to an earlier point.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void fillVertical(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, double alpha) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, alpha);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    // Drops only this reference; the context holds its own while the pattern is its source.
    cairo_pattern_destroy(p);
}

void strokeOutline(cairo_t* cr, double width) {
    setColor(cr, palette::outline);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
}

void softShadow(cairo_t* cr, double x, double y, double w, double h, double radius, double offset, double alpha) {
    // Stacked translucent rounded rectangles read as a blur at these sizes.
    const int steps = 6;
    // Goes from the largest rectangle to the smallest. The middle lies under all six layers and
    // the rim under one, so the shadow fades outwards. With alpha 0.45 the middle reaches about
    // 0.37.
    for (int i = steps; i >= 1; --i) {
        double grow = i * offset / steps;
        roundedRectPath(cr, x - grow / 2, y + offset - grow / 2, w + grow, h + grow, radius + grow / 2);
        setColor(cr, Rgb{0, 0, 0}, alpha / steps);
        cairo_fill(cr);
    }
}

void glossyPanel(cairo_t* cr, double x, double y, double w, double h, double radius, Rgb base) {
    // A 200x60 panel gets a line of 3; the minimum of 2 applies below 40.
    double line = std::max(2.0, std::min(w, h) * 0.05);
    softShadow(cr, x, y, w, h, radius, line * 1.5, 0.45);
    roundedRectPath(cr, x, y, w, h, radius);
    fillVertical(cr, y, y + h, lighter(base, 0.25), darker(base, 0.25));
    strokeOutline(cr, line);
    // The body's path was kept, and would be filled again with the band.
    cairo_new_path(cr);
    // Light band over the upper half.
    roundedRectPath(cr, x + line * 1.5, y + line * 1.2, w - line * 3, h * 0.42, radius * 0.8);
    fillVertical(cr, y, y + h * 0.5, Rgb{1, 1, 1}, base, 0.35);
    cairo_new_path(cr);
}

void outlinedText(cairo_t* cr, const std::string& text, double cx, double cy, double size, Rgb fill) {
    cairo_save(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    // Centres the inked box, not the advance: width 40 and bearing 2 at cx 100 start the text at
    // 78, so the ink runs from 80 to 120.
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    cairo_text_path(cr, text.c_str());
    setColor(cr, palette::outline);
    cairo_set_line_width(cr, std::max(1.5, size * 0.14));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Stroked before filling, so the fill covers the inner half of the line and the letters keep
    // their shape.
    cairo_stroke_preserve(cr);
    setColor(cr, fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace art
