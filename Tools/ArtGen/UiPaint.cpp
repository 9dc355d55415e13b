/*
 * Paints the interface shapes into a caller's cairo context: buttons, stars, coins, tires, arrows,
 * a flag and outlined text. Path builders only add geometry, while the painters call them again
 * for clip, fill, rim and outline, because most of these cairo steps consume the path. Shadows and
 * glows replay a path callback on a separate alpha mask, blur it and paint it back through an
 * untransformed context. Layers go down from back to front, so the order of calls inside a painter
 * decides what stays visible. The context carries state between calls, which is why paths are
 * reset and clips and transforms are bracketed by save and restore.
 */
#include "UiPaint.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace art::ui {

namespace {

// Three box passes approximate a Gaussian; A8 keeps it cheap.
void boxBlurA8(cairo_surface_t* s, int radius) {
    // A radius of zero leaves the mask hard-edged. blurredMask gets there for a blur below 1.5,
    // since a third of it rounds to 0.
    if (radius < 1) return;
    // Cairo must finish pending drawing before the bytes are touched directly, and the mark_dirty
    // at the end tells it that they changed.
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int w = cairo_image_surface_get_width(s);
    const int h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    std::vector<int> line(std::max(w, h));
    // Running totals, one entry longer than the line: sums[b] - sums[a] is the total of pixels a
    // to b - 1, so a window costs one subtraction whatever its radius.
    std::vector<int> sums(std::max(w, h) + 1);
    // Blurs 'count' lines of 'len' pixels in place. 'at' returns a reference, so the same accessor
    // reads and writes, and the two calls below differ only in which index runs along the line.
    // The copy in 'line' is needed because the results overwrite their own source.
    auto pass = [&](int count, int len, auto at) {
        for (int k = 0; k < count; ++k) {
            for (int i = 0; i < len; ++i) line[i] = at(k, i);
            sums[0] = 0;
            for (int i = 0; i < len; ++i) sums[i + 1] = sums[i] + line[i];
            const int win = 2 * radius + 1;
            for (int i = 0; i < len; ++i) {
                // The window is cut at the ends of the line but still divided by its full width,
                // so the area outside counts as transparent. With radius 2 and a line of 255, the
                // first pixel sums three values: (765 + 2) / 5 = 153, a fade towards the border.
                int a = std::max(0, i - radius), b = std::min(len, i + radius + 1);
                at(k, i) = static_cast<unsigned char>((sums[b] - sums[a] + win / 2) / win);
            }
        }
    };
    // A round is one horizontal and one vertical pass, which together make a square box blur.
    // Three rounds spread a pixel by three times the radius.
    for (int it = 0; it < 3; ++it) {
        pass(h, w, [&](int y, int x) -> unsigned char& { return data[y * stride + x]; });
        pass(w, h, [&](int x, int y) -> unsigned char& { return data[y * stride + x]; });
    }
    cairo_surface_mark_dirty(s);
}

// Renders 'path' into a new alpha mask the size of the canvas and blurs it. The caller owns the
// returned surface and has to destroy it, as shapeShadow and shapeGlow do.
cairo_surface_t* blurredMask(cairo_t* cr, int w, int h, const PathFn& path, double dx, double dy, double blur,
                             double grow) {
    cairo_surface_t* m = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t* c = cairo_create(m);
    cairo_matrix_t user, shift, total;
    cairo_get_matrix(cr, &user);
    cairo_matrix_init_translate(&shift, dx, dy);
    // Cairo applies the first factor first: the caller's transform, then the shift. The offset is
    // therefore in device pixels and does not turn or scale with the drawing.
    cairo_matrix_multiply(&total, &user, &shift);
    cairo_set_matrix(c, &total);
    path(c);
    cairo_set_source_rgba(c, 0, 0, 0, 1);
    // A stroke straddles the edge, so a width of twice 'grow' reaches 'grow' outwards, in user
    // units. The path is preserved because the fill below has to close the inside.
    if (grow > 0) {
        cairo_set_line_width(c, grow * 2);
        cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(c);
    }
    cairo_fill(c);
    cairo_destroy(c);
    // The three rounds of the blur share the distance: a blur of 10 gives a radius of 3, and the
    // edge spreads about 9 pixels.
    boxBlurA8(m, static_cast<int>(std::lround(blur / 3.0)));
    return m;
}

}  // namespace

void shapeShadow(cairo_t* cr, int w, int h, const PathFn& path, double dx, double dy, double blur, double alpha) {
    cairo_surface_t* m = blurredMask(cr, w, h, path, dx, dy, blur, 0);
    cairo_save(cr);
    // The mask already contains the caller's transform, so it has to be laid down pixel for pixel.
    // With the transform left in place it would be applied twice.
    cairo_identity_matrix(cr);
    cairo_set_source_rgba(cr, 0.05, 0.03, 0.06, alpha);
    cairo_mask_surface(cr, m, 0, 0);
    cairo_restore(cr);
    cairo_surface_destroy(m);
}

// Works like shapeShadow but without an offset and in a chosen colour. A positive 'grow' fattens
// the shape before blurring, which keeps the halo strong just outside the edge.
void shapeGlow(cairo_t* cr, int w, int h, const PathFn& path, double blur, Rgb color, double alpha, double grow) {
    cairo_surface_t* m = blurredMask(cr, w, h, path, 0, 0, blur, grow);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    setColor(cr, color, alpha);
    cairo_mask_surface(cr, m, 0, 0);
    cairo_restore(cr);
    cairo_surface_destroy(m);
}

// The squeeze applies only while the arc is built. Restoring before the caller strokes or fills
// keeps the line width even all round.
void ovalPath(cairo_t* cr, double cx, double cy, double sx, double sy, double r) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, sx, sy);
    cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
    cairo_restore(cr);
}

void fillRadial(cairo_t* cr, double cx, double cy, double r, Rgb inner, Rgb outer, double alpha) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, alpha);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern, so this releases only the local one and
    // the source stays set after the return.
    cairo_pattern_destroy(p);
}

// Runs 'path' four times, so the callback has to produce the same geometry on each call. The body
// is filled first, both rims are stroked inside a clip, and the outline comes last without the
// clip. The current path is empty on return.
void bevelFill(cairo_t* cr, const PathFn& path, double y0, double y1, Rgb base, double outline) {
    cairo_new_path(cr);
    path(cr);
    fillVertical(cr, y0, y1, lighter(base, 0.28), darker(base, 0.22));
    cairo_new_path(cr);
    // Light rim along the inside of the upper edges, dark rim along the lower ones.
    cairo_save(cr);
    path(cr);
    cairo_clip(cr);
    const double k = std::max(1.0, outline * 0.9);
    // The shift is undone before stroking, since it should move the path but not the gradient or
    // pen. Moved down by k and stroked 2k wide, the line covers the first 2k below an upper edge.
    // The lower edge's stroke falls outside the clip. With an outline of 4, k is 3.6 and the rim
    // 7.2 thick.
    cairo_save(cr);
    cairo_translate(cr, 0, k);
    path(cr);
    cairo_restore(cr);
    setColor(cr, lighter(base, 0.6), 0.55);
    cairo_set_line_width(cr, k * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // The same trick upwards: now the upper edges fall outside the clip and the last 2k above the
    // lower edges turn dark. The round join set for the light rim still applies.
    cairo_save(cr);
    cairo_translate(cr, 0, -k);
    path(cr);
    cairo_restore(cr);
    setColor(cr, darker(base, 0.45), 0.35);
    cairo_set_line_width(cr, k * 2);
    cairo_stroke(cr);
    cairo_restore(cr);
    path(cr);
    strokeOutline(cr, outline);
    cairo_new_path(cr);
}

void glossBand(cairo_t* cr, const PathFn& path, double y0, double y1, double alpha) {
    cairo_save(cr);
    cairo_new_path(cr);
    path(cr);
    double x0, py0, x1, py1;
    // The extents have to be read before the clip, which consumes the path. They give the band its
    // width, while y0 and y1 come from the caller.
    cairo_path_extents(cr, &x0, &py0, &x1, &py1);
    cairo_clip(cr);
    const double inset = (x1 - x0) * 0.06;
    // The band keeps 6% of the shape's width free on both sides and has fully round ends. A shape
    // 200 wide gets a band of 176 starting 12 from its left edge.
    roundedRectPath(cr, x0 + inset, y0, (x1 - x0) - 2 * inset, y1 - y0, (y1 - y0) * 0.5);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, alpha * 0.08);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

void glossyButton(cairo_t* cr, int w, int h, double x, double y, double bw, double bh, double radius, Rgb base,
                  bool pressed) {
    // Line, lip and shadow scale with the shorter side. For 200 x 80 the line is 4.4, the lip
    // 7.04, and the face is 72.96 high above it. Pressed, the top sinks by 3.52 and the lip
    // shrinks to 2.64.
    const double line = std::max(2.0, std::min(bw, bh) * 0.055);
    const double sink = pressed ? line * 0.8 : 0;
    Rgb face = pressed ? darker(base, 0.18) : base;
    auto body = [=](cairo_t* c) { roundedRectPath(c, x, y + sink, bw, bh - sink, radius); };
    // The lip under the face gives the button its thickness.
    const double lip = pressed ? line * 0.6 : line * 1.6;
    shapeShadow(cr, w, h, body, 0, lip + line, line * 2.5, 0.45);
    // Starts lower than the face but ends at the same y + bh as the whole body, so the strip of
    // height 'lip' below the face is what remains visible of it.
    auto base3d = [=](cairo_t* c) { roundedRectPath(c, x, y + sink + lip, bw, bh - sink - lip, radius); };
    cairo_new_path(cr);
    base3d(cr);
    setColor(cr, darker(face, 0.5));
    cairo_fill_preserve(cr);
    strokeOutline(cr, line);
    cairo_new_path(cr);
    auto top = [=](cairo_t* c) { roundedRectPath(c, x, y + sink, bw, bh - sink - lip, radius); };
    bevelFill(cr, top, y + sink, y + bh - lip, face, line);
    // The gloss starts just below the rim and ends at 48% of the face height, at half strength
    // when the button is pressed.
    glossBand(cr, top, y + sink + line * 1.3, y + sink + (bh - sink - lip) * 0.48, pressed ? 0.25 : 0.5);
}

void roundButton(cairo_t* cr, int w, int h, double cx, double cy, double r, Rgb base, bool pressed) {
    const double line = std::max(2.0, r * 0.08);
    // Face and underside are discs of radius r - lip / 2 moved apart by 'lip', so together they
    // span exactly cy - r to cy + r. With r = 50 the lip is 5.6 and the discs have radius 47.2,
    // centred 2.8 above and below cy.
    const double lip = pressed ? line * 0.5 : line * 1.4;
    Rgb face = pressed ? darker(base, 0.18) : base;
    auto disc = [=](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_arc(c, cx, cy - lip / 2, r - lip / 2, 0, 2 * M_PI);
    };
    auto under = [=](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_arc(c, cx, cy + lip / 2, r - lip / 2, 0, 2 * M_PI);
    };
    shapeShadow(cr, w, h, under, 0, line * 1.2, line * 2.5, 0.45);
    cairo_new_path(cr);
    under(cr);
    setColor(cr, darker(face, 0.5));
    cairo_fill_preserve(cr);
    strokeOutline(cr, line);
    cairo_new_path(cr);
    bevelFill(cr, disc, cy - r, cy + r, face, line);
    cairo_save(cr);
    disc(cr);
    cairo_clip(cr);
    cairo_new_path(cr);
    // The oval is 0.74 r wide and about 0.41 r high from its centre, so its lower edge ends near
    // the middle of the face. The clip to the disc trims whatever would cross the rim.
    ovalPath(cr, cx, cy - lip / 2 - r * 0.40, 1, 0.55, r * 0.74);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, cy - r, 0, cy - r * 0.05);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, pressed ? 0.3 : 0.6);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0.04);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, double rotation) {
    double px[10], py[10];
    for (int i = 0; i < 10; ++i) {
        // Corners lie 36 degrees apart and start straight up, since y grows downwards. Even ones
        // are tips on the outer radius, odd ones the notches between them.
        double a = -M_PI / 2 + rotation + i * M_PI / 5;
        double r = (i % 2 == 0) ? outer : inner;
        px[i] = cx + r * std::cos(a);
        py[i] = cy + r * std::sin(a);
    }
    cairo_new_sub_path(cr);
    for (int i = 0; i < 10; ++i) {
        // Adding 9 instead of subtracting 1 keeps the index from going negative at the first
        // corner.
        int prev = (i + 9) % 10, next = (i + 1) % 10;
        double t = (i % 2 == 0) ? 0.16 : 0.08;  // tips rounder than the inner corners
        // The outline leaves the straight edge a fraction t before the corner and rejoins it as
        // far behind. On an edge of 50 a tip is rounded over 8 and a notch over 4. Both control
        // points of the curve sit on the corner itself, which pulls it close.
        double ax = px[i] + (px[prev] - px[i]) * t, ay = py[i] + (py[prev] - py[i]) * t;
        double bx = px[i] + (px[next] - px[i]) * t, by = py[i] + (py[next] - py[i]) * t;
        if (i == 0)
            cairo_move_to(cr, ax, ay);
        else
            cairo_line_to(cr, ax, ay);
        cairo_curve_to(cr, px[i], py[i], px[i], py[i], bx, by);
    }
    cairo_close_path(cr);
}

// The silhouette look returns before any drop shadow, so 'withShadow' matters for the gold and the
// empty star only.
void drawStar(cairo_t* cr, int w, int h, double cx, double cy, double r, StarLook look, bool withShadow) {
    const double inner = r * 0.5;
    const double line = std::max(2.0, r * 0.075);
    auto star = [=](cairo_t* c) { starPath(c, cx, cy, r, inner); };
    if (look == StarLook::Shadow) {
        cairo_new_path(cr);
        star(cr);
        fillVertical(cr, cy - r, cy + r, Rgb{0.22, 0.16, 0.20}, Rgb{0.10, 0.07, 0.10});
        setColor(cr, palette::outline);
        cairo_set_line_width(cr, line);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
        return;
    }
    if (withShadow) shapeShadow(cr, w, h, star, 0, line * 1.2, line * 2.2, look == StarLook::Gold ? 0.5 : 0.3);
    if (look == StarLook::Empty) {
        cairo_new_path(cr);
        star(cr);
        fillVertical(cr, cy - r, cy + r, Rgb{0.30, 0.27, 0.33}, Rgb{0.16, 0.14, 0.19}, 0.85);
        cairo_new_path(cr);
        // A thick dark stroke of the star moved down, clipped to the star, darkens the inside of
        // its upper edges and makes the slot look sunk in.
        cairo_save(cr);
        star(cr);
        cairo_clip(cr);
        starPath(cr, cx, cy + line * 0.9, r, inner);
        setColor(cr, Rgb{0, 0, 0}, 0.35);
        cairo_set_line_width(cr, line * 2);
        cairo_stroke(cr);
        cairo_restore(cr);
        star(cr);
        strokeOutline(cr, line);
        cairo_new_path(cr);
        // A thin light line inside the edge. At r = 40 the line unit is 3, so this star has radii
        // 35.2 and 16.4 instead of 40 and 20.
        starPath(cr, cx, cy, r - line * 1.6, inner - line * 1.2);
        setColor(cr, Rgb{1, 1, 1}, 0.22);
        cairo_set_line_width(cr, line * 0.6);
        cairo_stroke(cr);
        return;
    }
    // Gold: ten facets, alternately lit and shaded, over a warm gradient.
    cairo_new_path(cr);
    star(cr);
    fillVertical(cr, cy - r, cy + r, Rgb{1.0, 0.93, 0.45}, Rgb{1.0, 0.60, 0.08});
    cairo_new_path(cr);
    cairo_save(cr);
    star(cr);
    cairo_clip(cr);
    for (int i = 0; i < 10; ++i) {
        double a0 = -M_PI / 2 + i * M_PI / 5;
        double a1 = a0 + M_PI / 5;
        // A facet is the triangle between the centre and two neighbouring corners, one long and
        // one short radius. The corners are pushed out by 20% so that the triangles cover the star
        // up to its rounded edge, where the clip cuts them.
        double r0 = (i % 2 == 0) ? r : inner, r1 = (i % 2 == 0) ? inner : r;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + r0 * 1.2 * std::cos(a0), cy + r0 * 1.2 * std::sin(a0));
        cairo_line_to(cr, cx + r1 * 1.2 * std::cos(a1), cy + r1 * 1.2 * std::sin(a1));
        cairo_close_path(cr);
        // Light from the upper left.
        double mid = (a0 + a1) / 2;
        double lit = -std::cos(mid + M_PI / 4);
        // Even facets are lightened and odd ones darkened, with an opacity between 0.10 and 0.32.
        // The base of 0.10 keeps neighbours distinct even where the light term is zero.
        if (i % 2 == 0)
            setColor(cr, Rgb{1, 1, 0.85}, 0.10 + 0.22 * std::max(0.0, lit));
        else
            setColor(cr, Rgb{0.75, 0.35, 0.0}, 0.10 + 0.22 * std::max(0.0, -lit));
        cairo_fill(cr);
    }
    // Inner rim light and gloss.
    starPath(cr, cx, cy + line * 0.8, r, inner);
    setColor(cr, Rgb{0.7, 0.35, 0.0}, 0.5);
    cairo_set_line_width(cr, line * 1.6);
    cairo_stroke(cr);
    starPath(cr, cx, cy - line * 0.6, r, inner);
    setColor(cr, Rgb{1, 1, 0.8}, 0.7);
    cairo_set_line_width(cr, line * 1.0);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, cx - r * 0.18, cy - r * 0.32);
    cairo_rotate(cr, -0.5);
    cairo_scale(cr, 1, 0.45);
    cairo_arc(cr, 0, 0, r * 0.32, 0, 2 * M_PI);
    cairo_restore(cr);
    setColor(cr, Rgb{1, 1, 1}, 0.55);
    cairo_fill(cr);
    // Ends the clip, so the outline that follows is drawn at its full width and covers the cut
    // edges of the facets.
    cairo_restore(cr);
    star(cr);
    strokeOutline(cr, line);
    cairo_new_path(cr);
}

void drawCoin(cairo_t* cr, double cx, double cy, double r) {
    const double line = std::max(1.5, r * 0.08);
    // Edge (thickness) under the face.
    cairo_new_path(cr);
    // The edge disc reaches 1.06 r below the centre and the face above it only 0.94 r, which
    // leaves a crescent of 0.12 r as the coin's thickness.
    cairo_arc(cr, cx, cy + r * 0.06, r, 0, 2 * M_PI);
    setColor(cr, Rgb{0.62, 0.33, 0.02});
    cairo_fill_preserve(cr);
    strokeOutline(cr, line);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy - r * 0.03, r * 0.97, 0, 2 * M_PI);
    fillVertical(cr, cy - r, cy + r, Rgb{1.0, 0.92, 0.42}, Rgb{0.95, 0.58, 0.06});
    strokeOutline(cr, line);
    cairo_new_path(cr);
    // Raised inner ring.
    cairo_arc(cr, cx, cy - r * 0.03, r * 0.74, 0, 2 * M_PI);
    // This gradient runs from dark to light, opposite to the face around it, and so sets the inner
    // disc apart.
    fillVertical(cr, cy - r, cy + r, Rgb{0.93, 0.62, 0.08}, Rgb{1.0, 0.86, 0.35});
    setColor(cr, Rgb{0.65, 0.36, 0.02}, 0.9);
    cairo_set_line_width(cr, line * 0.6);
    cairo_stroke(cr);
    // Embossed star.
    starPath(cr, cx, cy + r * 0.02, r * 0.5, r * 0.24);
    setColor(cr, Rgb{0.72, 0.40, 0.02});
    cairo_fill(cr);
    // The light star lies 0.06 r above the dark one, which shows below it as the shaded side of
    // the relief.
    starPath(cr, cx, cy - r * 0.04, r * 0.5, r * 0.24);
    fillVertical(cr, cy - r * 0.5, cy + r * 0.5, Rgb{1.0, 0.97, 0.70}, Rgb{1.0, 0.78, 0.20});
    cairo_new_path(cr);
    // Shine.
    cairo_save(cr);
    cairo_translate(cr, cx - r * 0.38, cy - r * 0.45);
    cairo_rotate(cr, -0.7);
    cairo_scale(cr, 1, 0.42);
    cairo_arc(cr, 0, 0, r * 0.3, 0, 2 * M_PI);
    cairo_restore(cr);
    setColor(cr, Rgb{1, 1, 1}, 0.7);
    cairo_fill(cr);
}

void drawTire(cairo_t* cr, double cx, double cy, double r, double flatten) {
    const double line = std::max(1.5, r * 0.05);
    cairo_save(cr);
    // The squash keeps the contact point: the centre drops by half of 'flatten' times r while the
    // height shrinks by as much. With 0.4 the centre lies 0.2 r lower, the half height is 0.8 r,
    // and the bottom is still at cy + r. Everything up to the final restore is drawn in this
    // squashed space.
    cairo_translate(cr, cx, cy + r * flatten * 0.5);
    cairo_scale(cr, 1 + flatten * 0.25, 1 - flatten * 0.5);
    // Tread blocks around the rubber.
    const int blocks = 22;
    for (int i = 0; i < blocks; ++i) {
        double a = i * 2 * M_PI / blocks;
        cairo_save(cr);
        cairo_rotate(cr, a);
        // A block reaches from 0.8 r to r. The rubber disc drawn later has radius 0.9 r and hides
        // the inner half, so only the outer part shows as tread.
        roundedRectPath(cr, -r * 0.09, -r * 1.0, r * 0.18, r * 0.2, r * 0.04);
        cairo_restore(cr);
    }
    setColor(cr, Rgb{0.16, 0.16, 0.17});
    cairo_fill_preserve(cr);
    setColor(cr, palette::outline);
    cairo_set_line_width(cr, line * 0.8);
    cairo_stroke(cr);
    cairo_arc(cr, 0, 0, r * 0.9, 0, 2 * M_PI);
    cairo_pattern_t* rub = cairo_pattern_create_radial(-r * 0.2, -r * 0.3, r * 0.1, 0, 0, r);
    cairo_pattern_add_color_stop_rgb(rub, 0, 0.36, 0.36, 0.38);
    cairo_pattern_add_color_stop_rgb(rub, 1, 0.10, 0.10, 0.11);
    cairo_set_source(cr, rub);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(rub);
    strokeOutline(cr, line);
    cairo_new_path(cr);
    // Sidewall ring.
    cairo_arc(cr, 0, 0, r * 0.72, 0, 2 * M_PI);
    setColor(cr, Rgb{0.42, 0.42, 0.45}, 0.6);
    cairo_set_line_width(cr, r * 0.05);
    cairo_stroke(cr);
    // Chrome rim.
    cairo_arc(cr, 0, 0, r * 0.56, 0, 2 * M_PI);
    fillVertical(cr, -r * 0.56, r * 0.56, Rgb{0.97, 0.98, 1.0}, Rgb{0.50, 0.53, 0.60});
    strokeOutline(cr, line * 0.8);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, r * 0.44, 0, 2 * M_PI);
    fillVertical(cr, -r * 0.44, r * 0.44, Rgb{0.35, 0.37, 0.42}, Rgb{0.75, 0.78, 0.84});
    cairo_new_path(cr);
    // Spokes.
    for (int i = 0; i < 5; ++i) {
        cairo_save(cr);
        // The first spoke points straight up and the rest follow at 72 degrees. The rotation is
        // undone after the path of a spoke, so one gradient shades all five as a single piece.
        cairo_rotate(cr, i * 2 * M_PI / 5 - M_PI / 2);
        cairo_move_to(cr, r * 0.08, -r * 0.07);
        cairo_line_to(cr, r * 0.45, -r * 0.11);
        cairo_line_to(cr, r * 0.45, r * 0.11);
        cairo_line_to(cr, r * 0.08, r * 0.07);
        cairo_close_path(cr);
        cairo_restore(cr);
    }
    fillVertical(cr, -r * 0.45, r * 0.45, Rgb{1, 1, 1}, Rgb{0.62, 0.65, 0.72});
    setColor(cr, palette::outline, 0.8);
    cairo_set_line_width(cr, line * 0.5);
    cairo_stroke(cr);
    cairo_arc(cr, 0, 0, r * 0.14, 0, 2 * M_PI);
    fillVertical(cr, -r * 0.14, r * 0.14, Rgb{0.95, 0.95, 1.0}, Rgb{0.45, 0.48, 0.55});
    strokeOutline(cr, line * 0.6);
    cairo_new_path(cr);
    // Rubber shine.
    cairo_arc(cr, 0, 0, r * 0.8, M_PI * 1.05, M_PI * 1.45);
    setColor(cr, Rgb{1, 1, 1}, 0.25);
    cairo_set_line_width(cr, r * 0.06);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void arrowPath(cairo_t* cr, double x0, double x1, double y, double t, double hw, double hl) {
    // The head takes 'hl' off the end of the shaft: from 0 to 100 with hl = 30 the shaft ends at
    // 70. The arrow keeps its total length as long as hl fits into it.
    double neck = x1 - hl;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x0, y - t / 2);
    cairo_line_to(cr, neck, y - t / 2);
    cairo_line_to(cr, neck, y - hw / 2);
    cairo_line_to(cr, x1, y);
    cairo_line_to(cr, neck, y + hw / 2);
    cairo_line_to(cr, neck, y + t / 2);
    cairo_line_to(cr, x0, y + t / 2);
    cairo_close_path(cr);
}

void arcArrowPath(cairo_t* cr, double cx, double cy, double r, double t, double a0, double a1) {
    const double dir = a1 > a0 ? 1 : -1;
    const double hw = t * 1.3;              // head half width (radial)
    // Dividing an arc length by the radius gives the angle. With t = 10 and r = 50 the head is 17
    // long, or 0.34 radians. It is added beyond a1, so the tip lies past the end angle.
    const double ha = dir * (t * 1.7) / r;  // head length as an angle
    auto pt = [&](double rad, double a) {
        return std::pair<double, double>{cx + rad * std::cos(a), cy + rad * std::sin(a)};
    };
    cairo_new_sub_path(cr);
    // cairo_arc runs towards growing angles and cairo_arc_negative towards falling ones. Taking
    // the wrong one would draw the rest of the circle instead. The inner edge further down goes
    // back with the opposite call.
    if (dir > 0)
        cairo_arc(cr, cx, cy, r + t / 2, a0, a1);
    else
        cairo_arc_negative(cr, cx, cy, r + t / 2, a0, a1);
    // The head goes from the outer barb over the tip to the inner barb, then to the inner edge of
    // the shaft, where the return arc starts.
    auto p = pt(r + hw, a1);
    cairo_line_to(cr, p.first, p.second);
    p = pt(r, a1 + ha);
    cairo_line_to(cr, p.first, p.second);
    p = pt(r - hw, a1);
    cairo_line_to(cr, p.first, p.second);
    p = pt(r - t / 2, a1);
    cairo_line_to(cr, p.first, p.second);
    if (dir > 0)
        cairo_arc_negative(cr, cx, cy, r - t / 2, a1, a0);
    else
        cairo_arc(cr, cx, cy, r - t / 2, a1, a0);
    cairo_close_path(cr);
}

void gearPath(cairo_t* cr, double cx, double cy, double outer, double inner, double hole, int teeth) {
    cairo_new_sub_path(cr);
    const double step = 2 * M_PI / teeth;
    for (int i = 0; i < teeth; ++i) {
        double a = i * step - M_PI / 2;
        // A tooth takes 60% of its step at the root and 36% at the top. With 8 teeth a step is 45
        // degrees, so that is 27 and 16.2 degrees, with 18 degrees of gap.
        double pts[4][2] = {
            {inner, a - step * 0.30}, {outer, a - step * 0.18}, {outer, a + step * 0.18}, {inner, a + step * 0.30}};
        for (int k = 0; k < 4; ++k) {
            double x = cx + pts[k][0] * std::cos(pts[k][1]), y = cy + pts[k][0] * std::sin(pts[k][1]);
            if (i == 0 && k == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        // Follows the root circle to 0.70 of the step, which is where the next tooth begins at
        // -0.30 of its own.
        cairo_arc(cr, cx, cy, inner, a + step * 0.30, a + step * 0.70);
    }
    cairo_close_path(cr);
    if (hole > 0) {
        cairo_new_sub_path(cr);
        // The hole runs against the direction of the rim, so cairo's default winding rule leaves
        // it open. A hole of zero or less gives a solid gear.
        cairo_arc_negative(cr, cx, cy, hole, 2 * M_PI, 0);
        cairo_close_path(cr);
    }
}

void wrenchPath(cairo_t* cr, double cx, double cy, double len, double angle) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    // The wrench is built along the x axis around its middle, ring at the left and open jaw at the
    // right, then turned by 'angle'. For a length of 100 the head circle has radius 20 around 30
    // and the ring radius 15 around -35.
    const double R = len * 0.2;     // open-end head
    const double t = len * 0.17;    // handle thickness
    const double j = R * 0.48;      // jaw half opening
    const double hc = len / 2 - R;  // head centre
    const double Rr = len * 0.15;   // ring end
    const double rc = -len / 2 + Rr;
    // Where the handle's edge meets the head circle, measured from the head's centre: sqrt(400 -
    // 72.25), about 18.1, for a length of 100. The ring end uses the same relation, so lines and
    // arcs join without a step.
    double dx = std::sqrt(R * R - t * t / 4);
    cairo_new_sub_path(cr);
    cairo_move_to(cr, rc + std::sqrt(Rr * Rr - t * t / 4), -t / 2);
    cairo_line_to(cr, hc - dx, -t / 2);
    cairo_arc(cr, hc, 0, R, std::atan2(-t / 2, -dx), -std::asin(j / R));
    cairo_line_to(cr, hc + R * 0.05, -j);
    // Runs from the upper to the lower jaw edge through the left side, cutting a round throat into
    // the head.
    cairo_arc_negative(cr, hc + R * 0.05, 0, j, -M_PI / 2, M_PI / 2);
    cairo_line_to(cr, hc + std::sqrt(R * R - j * j), j);
    cairo_arc(cr, hc, 0, R, std::asin(j / R), std::atan2(t / 2, -dx));
    cairo_line_to(cr, rc + std::sqrt(Rr * Rr - t * t / 4), t / 2);
    cairo_arc(cr, rc, 0, Rr, std::asin(t / 2 / Rr), 2 * M_PI - std::asin(t / 2 / Rr));
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    // Drawn against the direction of the outer contour, so the ring stays open under the default
    // winding rule.
    cairo_arc_negative(cr, rc, 0, Rr * 0.5, 2 * M_PI, 0);
    cairo_close_path(cr);
    cairo_restore(cr);
}

void drawCheckeredFlag(cairo_t* cr, double x, double y, double poleH, double fw, double fh, double wave) {
    const double line = std::max(1.5, fh * 0.05);
    const double poleW = std::max(3.0, fh * 0.09);
    const double top = y - poleH;
    // Pole with a ball on top.
    roundedRectPath(cr, x - poleW / 2, top, poleW, poleH, poleW / 2);
    cairo_pattern_t* p = cairo_pattern_create_linear(x - poleW / 2, 0, x + poleW / 2, 0);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.55, 0.57, 0.62);
    cairo_pattern_add_color_stop_rgb(p, 0.4, 0.98, 0.98, 1.0);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.45, 0.47, 0.52);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    strokeOutline(cr, line);
    cairo_new_path(cr);
    // Waving cloth: a grid whose points follow a sine.
    const int cols = 6, rows = 4;
    auto P = [&](int i, int k) {
        double u = static_cast<double>(i) / cols, v = static_cast<double>(k) / rows;
        double px = x + poleW / 2 + u * fw;
        // The wave is multiplied by u, so the cloth stays fixed at the pole and swings more
        // towards the free end. There, at u = 1, the sine is about -0.95 and lifts the edge by
        // almost the full 'wave'.
        double py = top + poleW * 0.6 + v * fh + std::sin(u * M_PI * 1.6) * wave * u;
        return std::pair<double, double>{px, py};
    };
    // Adds a cell to the path without drawing it, so the callers can collect several cells and
    // fill them together.
    auto cell = [&](int i, int k) {
        auto a = P(i, k), b = P(i + 1, k), c = P(i + 1, k + 1), d = P(i, k + 1);
        cairo_move_to(cr, a.first, a.second);
        cairo_line_to(cr, b.first, b.second);
        cairo_line_to(cr, c.first, c.second);
        cairo_line_to(cr, d.first, d.second);
        cairo_close_path(cr);
    };
    auto outlinePath = [&]() {
        auto a = P(0, 0);
        cairo_move_to(cr, a.first, a.second);
        for (int i = 1; i <= cols; ++i) cairo_line_to(cr, P(i, 0).first, P(i, 0).second);
        for (int k = 1; k <= rows; ++k) cairo_line_to(cr, P(cols, k).first, P(cols, k).second);
        for (int i = cols - 1; i >= 0; --i) cairo_line_to(cr, P(i, rows).first, P(i, rows).second);
        cairo_close_path(cr);
    };
    outlinePath();
    setColor(cr, Rgb{0.97, 0.97, 0.97});
    cairo_fill(cr);
    for (int i = 0; i < cols; ++i)
        for (int k = 0; k < rows; ++k)
            if ((i + k) % 2 == 0) cell(i, k);
    setColor(cr, Rgb{0.08, 0.08, 0.1});
    cairo_fill(cr);
    // Shading along the folds.
    for (int i = 0; i < cols; ++i) {
        double u = (i + 0.5) / cols;
        // The cosine follows the slope of the wave above, so light and shade sit on opposite
        // flanks of a fold. In the first column it is about 0.91, a white veil of 0.16 opacity.
        double shade = std::cos(u * M_PI * 1.6);
        for (int k = 0; k < rows; ++k) cell(i, k);
        if (shade > 0)
            setColor(cr, Rgb{1, 1, 1}, 0.18 * shade);
        else
            setColor(cr, Rgb{0, 0, 0}, -0.25 * shade);
        cairo_fill(cr);
    }
    outlinePath();
    strokeOutline(cr, line);
    cairo_new_path(cr);
    cairo_arc(cr, x, top, poleW * 0.85, 0, 2 * M_PI);
    fillVertical(cr, top - poleW, top + poleW, Rgb{1.0, 0.95, 0.6}, palette::goldDark);
    strokeOutline(cr, line);
    cairo_new_path(cr);
}

void boldText(cairo_t* cr, const std::string& text, double cx, double cy, double size, Rgb top, Rgb bottom,
              double outline, bool condensed) {
    cairo_save(cr);
    cairo_select_font_face(cr, condensed ? "DejaVu Sans Condensed" : "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    // Centres the visible ink instead of the advance box, which is why the bearings are
    // subtracted. With a height of 20 and a y bearing of -20 the baseline comes to cy + 10.
    double x = cx - e.width / 2 - e.x_bearing, y = cy - e.height / 2 - e.y_bearing;
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, text.c_str());
    setColor(cr, palette::outline);
    cairo_set_line_width(cr, outline * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The stroke is twice the outline width and goes down first. The fill then covers its inner
    // half, so the letters keep their shape and 'outline' remains visible around them.
    cairo_stroke_preserve(cr);
    fillVertical(cr, cy - e.height / 2, cy + e.height / 2, top, bottom);
    cairo_new_path(cr);
    cairo_restore(cr);
}

double Dice::next() {
    // Unsigned arithmetic wraps at 32 bits, which is the modulus of this generator. The low 8 bits
    // are dropped because they repeat quickly; the other 24, divided by 2^24, give a value from 0
    // up to but not including 1.
    mState = mState * 1664525u + 1013904223u;
    return static_cast<double>(mState >> 8) / static_cast<double>(1u << 24);
}

}  // namespace art::ui
