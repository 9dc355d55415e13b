// The eleven vehicles: their part offsets (the catalogue's numbers), where each part's picture is,
// and the side-view drawings. Every car is one drawing in design units around its body's centre;
// CarArt.cpp cuts the parts out of it.
#include <algorithm>
#include <cmath>
#include <memory>

#include "CarPaint.h"

namespace art::car {

// Indexed by Part, and also part of the random seed in wreck(): "cuda_" + "front" + "2" seeds the
// heavy damage of that one part. Renaming or reordering an entry therefore redraws the dents and
// cracks of the parts it touches, even though no shape has changed.
const char* const kPartNames[kParts] = {"middle", "front", "back", "roof"};

// The radius here sizes the wheel openings too: fromTable looks a tire up by name and hands its
// radius to the arch fitting. The names must match the strings in fromTable letter for letter,
// since a name that isn't found falls back to a radius of 12.
const TireArt kTires[4] = {
    {"Tire3offroad_2", 14, TireStyle::Offroad},
    {"MonsterTire", 21, TireStyle::Monster},
    {"Tire1_2_size", 12.5, TireStyle::Street},
    {"Tire1_size", 12, TireStyle::Street},
};

namespace {

// Widens 'a' to span the tire, then raises it until both 'must' and the tire's clearance fit.
Arch fitArch(Arch a, const Arch& must, Pt tire, double radius, double gap) {
    // A tire whose top rises above the opening's base line must clear it sideways at full radius
    // plus gap; one that stays below needs only 0.8 of its radius. The truck's front tire sits at
    // y -27 with radius 12, so its top is -15, just above the base at -15.5, and the reach is 12 +
    // 1.6 = 13.6.
    double reach = tire.y + radius > a.baseY ? radius + gap : radius * 0.8;
    double left = std::min(a.cx - a.halfWidth, tire.x - reach), right = std::max(a.cx + a.halfWidth, tire.x + reach);
    a.cx = (left + right) / 2;
    // The 0.4 of spare width is needed because the loop below raises the arch but never widens it.
    // Without it, points at the very ends would sit on u = 1 and fail as soon as they were a hair
    // above the base line, whatever the rise.
    a.halfWidth = (right - left) / 2 + 0.4;
    // Tests a point against the half ellipse. Whatever lies at or below the base line counts as
    // inside, because the opening has no lower edge there.
    auto inside = [&](double x, double y) {
        double u = (x - a.cx) / a.halfWidth, v = (y - a.baseY) / a.rise;
        return y <= a.baseY || u * u + v * v <= 1.0;
    };
    // Raises the arch in steps of 0.1 until 49 sample points on both outlines fit. The guard stops
    // it after 400 steps, 40 units in total, and the last arch is then returned even if it doesn't
    // fit. The truck's front arch starts at a rise of 2 and ends near 2.1, because the tire's
    // clearance tops out 2.1 above the base.
    for (int guard = 0; guard < 400; ++guard) {
        bool ok = true;
        for (int i = 0; i <= 48 && ok; ++i) {
            double t = M_PI * i / 48;
            // A 'must' with no width switches the first test off, which is how an opening with no
            // well is fitted. The second is skipped when tire and gap together stay below the base
            // line, since nothing of the tire can then touch the arch.
            ok = (must.halfWidth <= 0 || inside(must.cx + must.halfWidth * std::cos(t), must.baseY + must.rise * std::sin(t))) &&
                 (tire.y + radius + gap <= a.baseY ||
                  inside(tire.x + (radius + gap) * std::cos(t), tire.y + (radius + gap) * std::sin(t)));
        }
        if (ok) break;
        a.rise += 0.1;
    }
    return a;
}

}  // namespace

// The well goes in both as the starting arch and as the shape that must stay covered. Spanning the
// tire can move the centre away from the well: the hotrod's front well is at x 35.8 and its tire
// at 48. So the well has to be tested again after the widening.
Arch archOver(Pt well, double s, Pt tire, double radius, double gap) {
    Arch w{well.x, well.y + kWellBaseY * s, kWellHalfWidth * s, kWellRise * s};
    return fitArch(w, w, tire, radius, gap);
}

// An opening for a tire that has no well sprite over it.
Arch archAroundTire(Pt tire, double radius, double baseY, double gap) {
    // Only a seed: fitArch widens it from 0.9 of the radius to the tire's reach and lifts it from
    // a rise of 2 as far as the tire needs.
    Arch start{tire.x, baseY, radius * 0.9, 2};
    return fitArch(start, Arch{}, tire, radius, gap);
}

namespace {

constexpr Rgb kChromeDark{0.35, 0.37, 0.42};
constexpr Rgb kWellDark{0.05, 0.05, 0.06};
constexpr Rgb kTrimBlack{0.09, 0.09, 0.1};
// The red channel matters beyond the colour. wreck() breaks lamps with a value above 0.95 at the
// first damage stage, so at 0.9 these tail lamps survive until the heavy stage, while amber and
// headlight lenses, both at 1.0, crack early.
constexpr Rgb kRed{0.9, 0.08, 0.06};
constexpr Rgb kAmber{1.0, 0.6, 0.1};
constexpr Rgb kHeadlight{1.0, 0.97, 0.82};

struct Lamp {
    double x, y, rx, ry;
    Rgb lens;
};

// The shape may run past the body; drawLook clips it. Slanted stripes use this to end flush with
// the sill and the top edge.
struct Stripe {
    std::vector<P> shape;
    Rgb colour;
};

// Everything the shared drawer needs to know about one car's shape.
struct Look {
    Rgb paint;
    std::vector<P> body;   // lower body, counter-clockwise
    // May be empty: drawLook then skips the greenhouse and finish() takes its bounds from the body
    // alone. When there is one, its foot should lie below the body's top edge, because the body is
    // painted later and hides the open lower edge.
    std::vector<P> cabin;  // greenhouse
    Rgb cabinPaint;        // usually the body colour
    // Order counts: only the first window gets the seat and steering wheel behind it. Windows
    // listed here are also the ones wreck() cracks.
    std::vector<std::vector<P>> windows;
    std::vector<std::vector<Pt>> pillars;  // painted bars across the glass
    // Height of the crease, not a distance from the top. shell() places its highlight, lower
    // shading and gloss streaks from it, so it has to lie between the body's lowest and highest
    // points.
    double shoulder = 5;                   // character line
    std::vector<std::vector<Pt>> seams;
    std::vector<Stripe> stripes;
    std::vector<std::vector<P>> chrome;  // bumpers and mouldings
    std::vector<std::vector<P>> dark;    // grilles, vents
    // Lamps listed here can be broken by wreck(). Those that a car draws itself in afterCabin or
    // over stay whole at each stage, because nothing else knows about them.
    std::vector<Lamp> lamps;
    std::vector<Pt> handles;
    // Switched off for cars that paint their own fender or flare round the opening, where a light
    // lip would show beside it.
    bool archLip = true;
    bool interior = true;  // seat and wheel behind the first window
    // Extras drawn behind everything, after the cabin, and on top of the body.
    std::function<void(cairo_t*, int stage)> under, afterCabin, over;
    // Where a bad crash tears the outline, per part.
    std::vector<Pt> tears[kParts];
};

// Takes the corner points as they are and ignores the rounding. An empty outline gives the
// inverted box it starts from, which changes nothing when merged by min and max; finish() uses the
// same inverted box as its default for 'extra'.
Box boundsOf(const std::vector<P>& outline) {
    Box b{1e9, 1e9, -1e9, -1e9};
    for (const P& p : outline) {
        b.x0 = std::min(b.x0, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x);
        b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

void archOpening(cairo_t* cr, const Arch& a, double skirt) {
    wellOpeningPath(cr, a.cx, a.baseY, a.halfWidth, a.rise, skirt);
}

// Limits drawing to the outside of the path. Under the even-odd rule the big rectangle counts once
// and the path inside it twice, so the path becomes a hole. The clip stays in force after the
// return, so callers wrap this in cairo_save and cairo_restore. The winding rule is put back
// because later paths rely on overlaps staying filled.
void evenOddOutside(cairo_t* cr, const std::function<void()>& path) {
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cr, -1000, -1000, 2000, 2000);
    path();
    cairo_clip(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

// A painted shell: glossy fill, the dark lower flank, a light character line and a soft streak.
void shell(cairo_t* cr, const std::vector<P>& outline, Rgb paint, double shoulder) {
    // The shading below is placed by fractions of this box, so a longer or taller body needs no
    // numbers of its own.
    Box b = boundsOf(outline);
    cairo_new_path(cr);
    roundedPath(cr, outline);
    paintFill(cr, b.y0, b.y1, paint);
    cairo_save(cr);
    // The clip reuses the outline that paintFill leaves as the current path. It lets the bands
    // below be plain rectangles, a unit oversize, without spilling past the rounded corners.
    cairo_clip(cr);
    cairo_new_path(cr);
    // Reflected ground darkens the lower flank.
    cairo_rectangle(cr, b.x0 - 1, b.y0 - 1, b.x1 - b.x0 + 2, (shoulder - b.y0) * 0.45 + 1);
    // Fades from 35% black at the sill to nothing a little under halfway to the crease. With the
    // sill at -14 and the shoulder at 6.2 the fade is 20.2 * 0.45 + 1 = 10.1 high and ends near y
    // -3.9.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, b.y0, 0, b.y0 + (shoulder - b.y0) * 0.45 + 1);
    cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0.35);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // Safe to drop right after the fill: cairo_set_source holds its own reference to the pattern.
    // The same create, set, fill, destroy order is used for the gradients further down.
    cairo_pattern_destroy(p);
    // The shoulder crease catches the light; under it a thin shade.
    cairo_move_to(cr, b.x0, shoulder);
    cairo_line_to(cr, b.x1, shoulder);
    setColor(cr, lighter(paint, 0.7), 0.8);
    cairo_set_line_width(cr, 0.55);
    cairo_stroke(cr);
    cairo_move_to(cr, b.x0, shoulder - 0.6);
    cairo_line_to(cr, b.x1, shoulder - 0.6);
    setColor(cr, darker(paint, 0.4), 0.5);
    cairo_set_line_width(cr, 0.5);
    cairo_stroke(cr);
    // The body turns away at both ends.
    cairo_rectangle(cr, b.x0 - 1, b.y0 - 1, b.x1 - b.x0 + 2, b.y1 - b.y0 + 2);
    // Horizontal shading for the ends. The clear middle runs from 7% to 93% of the length, so a
    // body 134.5 long is darkened over about 9.4 units at each end.
    cairo_pattern_t* ends = cairo_pattern_create_linear(b.x0, 0, b.x1, 0);
    cairo_pattern_add_color_stop_rgba(ends, 0, 0, 0, 0, 0.32);
    cairo_pattern_add_color_stop_rgba(ends, 0.07, 0, 0, 0, 0.0);
    cairo_pattern_add_color_stop_rgba(ends, 0.93, 0, 0, 0, 0.0);
    cairo_pattern_add_color_stop_rgba(ends, 1, 0, 0, 0, 0.3);
    cairo_set_source(cr, ends);
    cairo_fill(cr);
    cairo_pattern_destroy(ends);
    // Sky caught along the flank just under the crease.
    cairo_rectangle(cr, b.x0 - 1, shoulder - 3.2, b.x1 - b.x0 + 2, 2.6);
    // Brightens towards the crease and stops at shoulder - 0.6, where the thin shade line is
    // centred, so the reflection doesn't wash out the light line above it.
    cairo_pattern_t* band = cairo_pattern_create_linear(0, shoulder - 3.2, 0, shoulder - 0.6);
    cairo_pattern_add_color_stop_rgba(band, 0, 1, 1, 1, 0.0);
    cairo_pattern_add_color_stop_rgba(band, 1, 1, 1, 1, 0.16);
    cairo_set_source(cr, band);
    cairo_fill(cr);
    cairo_pattern_destroy(band);
    // The two streaks sit halfway between the crease and the top and leave a gap from 55% to 62%
    // of the length, so they read as one broken reflection. For a shoulder at 6.2 and a top at
    // 10.8 that height is 8.5.
    glossStreak(cr, b.x0 + (b.x1 - b.x0) * 0.1, b.x0 + (b.x1 - b.x0) * 0.55, shoulder + (b.y1 - shoulder) * 0.5, 1.0, 0.55);
    glossStreak(cr, b.x0 + (b.x1 - b.x0) * 0.62, b.x0 + (b.x1 - b.x0) * 0.86, shoulder + (b.y1 - shoulder) * 0.5, 0.8, 0.4);
    cairo_restore(cr);
}

// The random source is touched only for a broken lamp, so drawing whole lamps doesn't shift the
// numbers that later damage gets.
void drawLamp(cairo_t* cr, const Lamp& l, bool broken, Rng& rng) {
    lamp(cr, l.x, l.y, l.rx, l.ry, broken ? darker(l.lens, 0.7) : l.lens);
    if (broken) {
        cairo_save(cr);
        ellipsePath(cr, l.x, l.y, l.rx, l.ry);
        cairo_clip(cr);
        cairo_new_path(cr);
        // Cracks are 1.4 times as long as the larger radius, so they reach the rim from their
        // off-centre start; the clip cuts off what runs over.
        cracks(cr, rng, l.x + l.rx * 0.2, l.y, std::max(l.rx, l.ry) * 1.4, 5);
        cairo_restore(cr);
    }
}

void drawChromePiece(cairo_t* cr, const std::vector<P>& piece) {
    Box b = boundsOf(piece);
    cairo_new_path(cr);
    roundedPath(cr, piece);
    chromeFill(cr, b.y0, b.y1);
    outlinePath(cr, 0.6);
    cairo_new_path(cr);
}

// Scuffs, dents, soot and cracked glass kept to the part being wrecked.
void wreck(cairo_t* cr, const Vehicle& v, const Look& look, int stage, Part part, const Box& focus) {
    // Stage 0 is the undamaged car, stage 1 the light damage, and 2 or more the heavy one.
    if (stage <= 0) return;
    // The seed holds only the car, the part and the stage, so each combination has its own pattern
    // that doesn't depend on what was drawn before it. The draws come from one sequence: adding or
    // removing one in this function changes the damage that follows it.
    Rng rng(v.prefix + kPartNames[part] + std::to_string(stage));
    const bool heavy = stage >= 2;
    cairo_save(cr);
    cairo_new_path(cr);
    // Body and cabin form one clip. Both run counter-clockwise, so under the winding rule the
    // strip where they overlap stays inside; an outline entered clockwise would cancel out there
    // and leave an undamaged hole.
    roundedPath(cr, look.body);
    roundedPath(cr, look.cabin);
    cairo_clip(cr);
    cairo_new_path(cr);
    // Pulls the damage in from the part's edges so that dents and soot are centred on metal. The
    // focus must be more than 4 wide and 3 high, or these ranges turn over.
    double x0 = focus.x0 + 2, x1 = focus.x1 - 2, y0 = focus.y0 + 2, y1 = focus.y1 - 1;
    double area = (x1 - x0) * (y1 - y0);
    if (heavy) {
        // Paint cooked dull, blistered brown where the heat was worst.
        cairo_rectangle(cr, focus.x0, focus.y0, focus.x1 - focus.x0, focus.y1 - focus.y0);
        setColor(cr, Rgb{0.22, 0.14, 0.09}, 0.3);
        cairo_fill(cr);
    }
    // Damage grows with the part's size, within limits. A focus of 40 by 20 leaves 36 * 17 = 612
    // units of area: 612 / 55 gives 11 dents when heavy and 612 / 120 gives 5 when light. Tiny
    // parts still get 2.
    int count = static_cast<int>(std::clamp(area / (heavy ? 55.0 : 120.0), 2.0, heavy ? 14.0 : 7.0));
    dents(cr, rng, x0, y0, x1, y1, count, heavy, v.paint);
    if (heavy) {
        // The same 612 units would give 3 blotches, as the fraction is cut off.
        int blotches = static_cast<int>(std::clamp(area / 160.0, 2.0, 6.0));
        for (int i = 0; i < blotches; ++i) {
            double cx = rng.range(x0, x1), cy = rng.range(y0, y1), r = rng.range(4.5, 8.5);
            // A scorched ring of rust round the soot.
            cairo_new_path(cr);
            cairo_arc(cr, cx, cy, r * 1.25, 0, 2 * M_PI);
            // The rust is strongest at stop 0.6, which falls at 0.4r + 0.6 * 0.85r = 0.91r. That
            // puts it right at the rim of the soot, which is laid over it with radius r.
            cairo_pattern_t* ring = cairo_pattern_create_radial(cx, cy, r * 0.4, cx, cy, r * 1.25);
            cairo_pattern_add_color_stop_rgba(ring, 0, 0.45, 0.2, 0.05, 0.0);
            cairo_pattern_add_color_stop_rgba(ring, 0.6, 0.5, 0.25, 0.08, 0.55);
            cairo_pattern_add_color_stop_rgba(ring, 1, 0.5, 0.25, 0.08, 0.0);
            cairo_set_source(cr, ring);
            cairo_fill(cr);
            cairo_pattern_destroy(ring);
            soot(cr, cx, cy, r, 0.9);
        }
        // Folds where the panel buckled.
        for (int k = 0; k < 2; ++k) {
            // Keeps the crease in the middle 60% of the part, so that its zigzag doesn't run along
            // a cut.
            double fx = rng.range(x0 + (x1 - x0) * 0.2, x1 - (x1 - x0) * 0.2);
            std::vector<Pt> fold;
            for (int i = 0; i <= 4; ++i)
                fold.push_back({fx + (i % 2 ? 1.4 : -1.0) + rng.range(-0.5, 0.5), y1 + 1 - (y1 - y0 + 2) * i / 4});
            // Both strokes of a fold must follow the same points, so the random offsets are drawn
            // once into 'fold' and only the tracing is repeated.
            auto trace = [&] {
                for (size_t i = 0; i < fold.size(); ++i)
                    if (i == 0) cairo_move_to(cr, fold[i].x, fold[i].y);
                    else cairo_line_to(cr, fold[i].x, fold[i].y);
            };
            cairo_new_path(cr);
            trace();
            setColor(cr, darker(v.paint, 0.65), 0.85);
            cairo_set_line_width(cr, 1.0);
            cairo_stroke(cr);
            cairo_save(cr);
            // Shifts only the path. In cairo the current path survives cairo_restore, so the light
            // line is stroked beside the dark one afterwards without the translation affecting
            // anything else. The pair reads as a raised edge.
            cairo_translate(cr, 0.7, 0.1);
            trace();
            cairo_restore(cr);
            setColor(cr, lighter(v.paint, 0.6), 0.75);
            cairo_set_line_width(cr, 0.4);
            cairo_stroke(cr);
        }
    } else {
        soot(cr, rng.range(x0, x1), rng.range(y0, y1), 4.5, 0.5);
    }
    // Ends the clip to body and cabin; the glass sets its own clip, and the lamps and bites below
    // need to reach the outline.
    cairo_restore(cr);
    // Glass: a star of cracks; shattered holes when heavy.
    for (const auto& w : look.windows) {
        Box b = boundsOf(w);
        // Moves the crack from the window's middle into the part being wrecked. If the part
        // doesn't reach this window the result lands outside the glass and the window is skipped:
        // a window from x -33 to 16 with a focus starting at 18 is clamped to 18, past its end.
        // The focus must have x0 no greater than x1, as std::clamp requires.
        double cx = std::clamp((b.x0 + b.x1) / 2 + rng.range(-2, 2), focus.x0, focus.x1);
        if (cx < b.x0 || cx > b.x1) continue;
        double cy = (b.y0 + b.y1) / 2 + rng.range(-1.5, 1.5);
        cairo_save(cr);
        cairo_new_path(cr);
        roundedPath(cr, w);
        cairo_clip(cr);
        cairo_new_path(cr);
        cracks(cr, rng, cx, cy, heavy ? 9 : 5.5, heavy ? 9 : 6);
        if (heavy) {
            std::vector<Pt> hole;
            for (int i = 0; i < 9; ++i) {
                // Nine corners, 40 degrees apart, each at its own distance from the centre, make
                // the jagged rim of the hole.
                double a = 2 * M_PI * i / 9, r = rng.range(1.2, 2.6);
                hole.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
            }
            polygonPath(cr, hole);
            setColor(cr, Rgb{0.08, 0.08, 0.1}, 0.9);
            cairo_fill_preserve(cr);
            setColor(cr, palette::white, 0.8);
            cairo_set_line_width(cr, 0.25);
            cairo_stroke(cr);
            cracks(cr, rng, cx + rng.range(-4, 4), cy + rng.range(-1, 1), 4, 5);
        }
        cairo_restore(cr);
    }
    // Redraws the lamps within the part as broken, over the whole ones. At the light stage only
    // lenses with a red channel above 0.95 go, so headlights and indicators crack before the red
    // tail lamps do.
    for (const Lamp& l : look.lamps)
        if (l.x >= focus.x0 && l.x <= focus.x1 && (heavy || l.lens.r > 0.95)) drawLamp(cr, l, true, rng);
    // Bites come last, after the clip has been dropped, because they have to cut through the
    // outline. Roof tears are taken out of the cabin's shape, those of the other parts out of the
    // body's.
    if (heavy)
        for (const Pt& t : look.tears[part]) {
            const std::vector<P>& shape = part == kRoof ? look.cabin : look.body;
            bite(cr, shape, t.x, t.y, rng.range(2.2, 3.2), rng.range(1.8, 2.6), v.paint);
        }
}

// Paints strictly from back to front, and each layer depends on covering the one before: under,
// cabin, afterCabin, body shell, stripes and trim, wheel openings, outline, chrome, lamps, over,
// and the damage on top. The whole car is drawn for each part; 'part' and 'focus' only steer the
// crushed roof and the wreckage.
void drawLook(cairo_t* cr, const Vehicle& v, const Look& look, int stage, Part part, const Box& focus) {
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Rng rng(v.prefix + "lamps");
    if (look.under) look.under(cr, stage);
    // Cabin first: the body's shoulder covers its foot.
    if (!look.cabin.empty()) {
        Box cb = boundsOf(look.cabin);
        cairo_save(cr);
        // Only the picture of the roof itself is squashed; the other parts are cut from a drawing
        // with the cabin still upright.
        if (stage >= 2 && part == kRoof) {
            // A roof the car landed on sits lower and leans back.
            cairo_translate(cr, 0, cb.y0);
            // Applied about the cabin's foot, which stays put so the body still covers it. A point
            // h above the foot ends at 0.84h and moves back by 0.06h: a roof 12.3 high drops to
            // about 10.3 and its top shifts 0.74 to the rear.
            cairo_matrix_t shear{1, 0, -0.06, 0.84, 0, 0};
            cairo_transform(cr, &shear);
            cairo_translate(cr, 0, -cb.y0);
        }
        cairo_new_path(cr);
        roundedPath(cr, look.cabin);
        paintFill(cr, cb.y0 - 6, cb.y1, look.cabinPaint);
        cairo_save(cr);
        cairo_clip(cr);
        glossStreak(cr, cb.x0 + 3, cb.x1 - 6, cb.y1 - 1.0, 0.8, 0.6);
        cairo_restore(cr);
        for (const auto& w : look.windows) {
            Box b = boundsOf(w);
            cairo_new_path(cr);
            roundedPath(cr, w);
            glassFill(cr, b.y0, b.y1, b.x0, b.x1);
            // Picks the first window by its address, so the loop must go over references to
            // look.windows and not over copies.
            if (&w == &look.windows.front() && look.interior) {
                // The seat and the wheel seen through the glass give the cabin depth.
                cairo_save(cr);
                cairo_clip(cr);
                // Seat and wheel are placed by fractions of the window. In one from x -33 to 16
                // the seat back starts at -33 + 49 * 0.3 = -18.3 and the wheel stands at 1.3,
                // ahead of it, because the cars face right.
                double gw = b.x1 - b.x0, gh = b.y1 - b.y0;
                cairo_new_path(cr);
                roundedPath(cr, {{b.x0 + gw * 0.3, b.y0 - 1, 1}, {b.x0 + gw * 0.44, b.y0 - 1, 1},
                                 {b.x0 + gw * 0.42, b.y0 + gh * 0.72, 1.6}, {b.x0 + gw * 0.3, b.y0 + gh * 0.76, 1.6}});
                setColor(cr, Rgb{0.05, 0.07, 0.12}, 0.4);
                cairo_fill(cr);
                cairo_new_path(cr);
                ellipsePath(cr, b.x0 + gw * 0.7, b.y0 + gh * 0.32, 0.7, gh * 0.3);
                setColor(cr, Rgb{0.05, 0.07, 0.12}, 0.45);
                cairo_set_line_width(cr, 0.6);
                cairo_stroke(cr);
                cairo_restore(cr);
                cairo_new_path(cr);
                roundedPath(cr, w);
            }
            cairo_new_path(cr);
            // Chrome frame around the glass.
            roundedPath(cr, w);
            // The dark stroke is twice as wide as the light one laid on the same path, so a dark
            // edge of 0.225 is left on each side of the chrome.
            setColor(cr, palette::outline, 0.9);
            cairo_set_line_width(cr, 0.9);
            cairo_stroke_preserve(cr);
            setColor(cr, Rgb{0.85, 0.87, 0.9});
            cairo_set_line_width(cr, 0.45);
            cairo_stroke(cr);
        }
        for (const auto& pillar : look.pillars) {
            cairo_new_path(cr);
            for (size_t i = 0; i < pillar.size(); ++i) {
                if (i == 0) cairo_move_to(cr, pillar[i].x, pillar[i].y);
                else cairo_line_to(cr, pillar[i].x, pillar[i].y);
            }
            setColor(cr, palette::outline);
            cairo_set_line_width(cr, 2.0);
            // Butt caps end the bar exactly at its last point; a rounded or square cap would push
            // the wide dark stroke past the paint. The 2.0 stroke under the 1.2 one leaves a dark
            // edge of 0.4 on both sides.
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
            cairo_stroke_preserve(cr);
            setColor(cr, look.cabinPaint);
            cairo_set_line_width(cr, 1.2);
            cairo_stroke(cr);
        }
        cairo_new_path(cr);
        // The outline follows windows and pillars so that nothing painted on the cabin breaks it.
        // The restore after it also ends the roof's squash.
        roundedPath(cr, look.cabin);
        outlinePath(cr);
        cairo_new_path(cr);
        cairo_restore(cr);
    }
    // The last chance to draw something the body's shoulder should still cover, such as the vinyl
    // top's lower edge or the base of a seat.
    if (look.afterCabin) look.afterCabin(cr, stage);
    // Lower body.
    shell(cr, look.body, look.paint, look.shoulder);
    cairo_save(cr);
    // From here to the wheel openings everything is clipped to the body, so stripes, seams and
    // grilles may be given longer than the panel they sit on.
    cairo_new_path(cr);
    roundedPath(cr, look.body);
    cairo_clip(cr);
    cairo_new_path(cr);
    for (const Stripe& s : look.stripes) {
        roundedPath(cr, s.shape);
        setColor(cr, s.colour, 0.95);
        cairo_fill(cr);
    }
    // Seams follow the stripes, so the gap of a door still shows through a stripe that crosses it.
    for (const auto& s : look.seams) seam(cr, s, 0.4);
    for (const auto& d : look.dark) {
        Box b = boundsOf(d);
        cairo_new_path(cr);
        roundedPath(cr, d);
        darkFill(cr, b.y0, b.y1, kTrimBlack);
        outlinePath(cr, 0.4);
        cairo_new_path(cr);
    }
    for (const Pt& h : look.handles) {
        cairo_new_path(cr);
        roundedPath(cr, {{h.x - 1.6, h.y - 0.35, 0.3}, {h.x + 1.6, h.y - 0.35, 0.3}, {h.x + 1.6, h.y + 0.35, 0.3}, {h.x - 1.6, h.y + 0.35, 0.3}});
        chromeFill(cr, h.y - 0.4, h.y + 0.4);
        outlinePath(cr, 0.3);
        cairo_new_path(cr);
    }
    // Wheel openings: the dark well with its shaded roof.
    for (const Arch& a : v.arch) {
        cairo_new_path(cr);
        archOpening(cr, a, 6);
        // Openings are painted after stripes and seams to blot out what crosses them. The gradient
        // runs from the crown to 2 below the base, stays fully black for 80% of that way and lifts
        // only slightly at the bottom.
        cairo_pattern_t* p = cairo_pattern_create_linear(0, a.baseY + a.rise, 0, a.baseY - 2);
        // Black like the well the game lays over it, so the two never show a step.
        cairo_pattern_add_color_stop_rgb(p, 0, 0.0, 0.0, 0.0);
        cairo_pattern_add_color_stop_rgb(p, 0.8, 0.0, 0.0, 0.0);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.04, 0.04, 0.045);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    cairo_restore(cr);
    // The outline goes round the openings, and each opening gets a rolled lip.
    cairo_save(cr);
    // Leaves the openings out of the outline's clip, so the sill line doesn't run straight across
    // the wheels. The openings in v.arch must not overlap each other, or the even-odd rule would
    // let the line through where they do.
    evenOddOutside(cr, [&] {
        for (const Arch& a : v.arch) archOpening(cr, a, 6);
    });
    cairo_new_path(cr);
    roundedPath(cr, look.body);
    outlinePath(cr);
    cairo_restore(cr);
    cairo_save(cr);
    // Clipped to the body again, so that the lower part of each opening, which hangs below the
    // sill, gets no stroke.
    cairo_new_path(cr);
    roundedPath(cr, look.body);
    cairo_clip(cr);
    for (const Arch& a : v.arch) {
        cairo_new_path(cr);
        archOpening(cr, a, 6);
        if (look.archLip) {
            setColor(cr, lighter(look.paint, 0.35), 0.9);
            // The wide light stroke goes first and the outline follows on the same path, so the
            // light colour is left showing along both sides of the line.
            cairo_set_line_width(cr, 2.6);
            cairo_stroke_preserve(cr);
        }
        setColor(cr, palette::outline);
        cairo_set_line_width(cr, kOutline);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    // Drawn without the body's clip, because bumpers stand out past the shell.
    for (const auto& c : look.chrome) drawChromePiece(cr, c);
    for (const Lamp& l : look.lamps) drawLamp(cr, l, false, rng);
    if (look.over) look.over(cr, stage);
    wreck(cr, v, look, stage, part, focus);
}

// Looks live as long as the vehicles; the drawing functions point at them.
std::vector<std::unique_ptr<Look>>& looks() {
    static std::vector<std::unique_ptr<Look>> all;
    return all;
}

// Part regions of the usual layout: the body between two cuts below its top, the hood ahead of
// the front cut, the trunk behind the rear cut, the roof above the shoulder between its ends.
struct Cuts {
    // The builders fill these by position: Cuts{21, -34, 11.4, 8.0, -46.5, 23} means front 21,
    // rear -34, top 11.4, roof foot 8.0, roof from -46.5 to 23. Front and rear are usually set on
    // or near a seam, where a cut is least noticed.
    double front, rear;  // x of the body's edges
    double top;          // the body's top edge (above the shoulder line it ends)
    double roofFoot;     // the roof's picture starts here
    // These reach a little past the cabin on both sides and usually past the body's two cuts as
    // well, so the whole greenhouse goes into the roof's picture.
    double roofRear, roofFront;
    // How far the front and back pictures reach in over the middle one, so that no gap opens
    // between them.
    double overlap = 3;
};

// Needs v.bounds, so finish() sets those first. With bounds from y -15.2 to 23, lo is -16.2 and hi
// is 24; the extra unit keeps the region's edge off the drawing.
void layRegions(Vehicle& v, const Cuts& c, const Look& look) {
    Box b = v.bounds;
    double lo = b.y0 - 1, hi = b.y1 + 1;
    v.region[kMiddle] = {{c.rear, lo}, {c.front, lo}, {c.front, c.top}, {c.rear, c.top}};
    // An L lying on its side. Below the roof the front stops just above 'top', and only ahead of
    // roofFront does it go to full height. That is why a hood scoop or bulge rising above 'top'
    // must stay ahead of roofFront. The back is the mirror image, with a spoiler behind roofRear.
    v.region[kFront] = {{c.front - c.overlap, lo}, {b.x1 + 1, lo}, {b.x1 + 1, hi}, {c.roofFront, hi},
                        {c.roofFront, c.top + 0.2}, {c.front - c.overlap, c.top + 0.2}};
    v.region[kBack] = {{b.x0 - 1, lo}, {c.rear + c.overlap, lo}, {c.rear + c.overlap, c.top + 0.2},
                       {c.roofRear, c.top + 0.2}, {c.roofRear, hi}, {b.x0 - 1, hi}};
    // Starts at roofFoot, which is lower than 'top', so roof and body share a strip. With 8.0 and
    // 11.4 they overlap by 3.4 and the joint stays closed.
    v.region[kRoof] = {{c.roofRear, c.roofFoot}, {c.roofFront, c.roofFoot}, {c.roofFront, hi}, {c.roofRear, hi}};
    v.lowerSolid = flatten(look.body);
    v.cabinSolid = flatten(look.cabin);
    // Plain rectangles, coarser than the regions: the front and back boxes go to full height even
    // where their pictures stop under the roof. They are derived from the same cuts, so moving a
    // cut moves both.
    v.solidBoxes[kMiddle] = {{c.rear, lo, c.front, c.top}};
    v.solidBoxes[kFront] = {{c.front - c.overlap, lo, b.x1 + 1, hi}};
    v.solidBoxes[kBack] = {{b.x0 - 1, lo, c.rear + c.overlap, hi}};
    v.solidBoxes[kRoof] = {{c.roofRear, c.roofFoot, c.roofFront, hi}};
}

// Filled by position, and the order changes midway: the parts are listed front before back, but
// the wells and tires back before front. A row entered the other way round would still compile,
// with the wheels swapped.
struct Table {
    const char* prefix;
    Pt front, back, roof, backWell, frontWell, backTire, frontTire;
    Pt whole;
    Placement engine[3], exhaust[3];
};

// The catalogue's offsets and placements, as the game assembles the cars.
const Table kTables[11] = {
    {"charger2_", {55.14, 0.48}, {-49.7, 3.45}, {-6.6, 13.6}, {-32, -3.5}, {45.8, -5.5}, {-33, -28}, {50, -28}, {0.57, 0.65},
     {{0.97, 0.99, 0.8}, {0.97, 0.99, 0.8}, {1.07, 1.04, 0.8}}, {{0.9, 0.3, 0.8}, {0.8, 0.2, 0.8}, {0.6, 0.1, 0.63}}},
    {"cuda_", {50.3, 0.6}, {-48.5, 3.7}, {-8, 13.8}, {-29.5, -4.5}, {41, -5.5}, {-31, -15}, {41, -15}, {0.53, 0.67},
     {{0.95, 0.99, 0.8}, {0.95, 0.99, 0.8}, {1.04, 1.03, 0.7}}, {{0.9, 0.3, 0.8}, {0.73, 0.15, 0.8}, {0.55, 0.1, 0.6}}},
    {"camaro_", {44.88, 6.375}, {-44.88, 6.375}, {0, 18.275}, {-32.3, -1.275}, {37.23, -0.425}, {-32.3, -14.45}, {39.95, -12.75},
     {0.5, 0.5}, {{1, 1.1, 0.8}, {1, 1.1, 0.8}, {1.05, 1.1, 0.8}}, {{0.8, 0.3, 0.8}, {0.7, 0.25, 0.8}, {0.55, 0.1, 0.55}}},
    {"gto_", {55, 0.5}, {-50, 2}, {-8, 15}, {-29.5, -4.5}, {45.8, -5.5}, {-28, -15}, {48, -15}, {0.5, 0.5},
     {{0.95, 0.99, 0.8}, {0.95, 0.99, 0.8}, {0.95, 0.99, 0.8}}, {{0.9, 0.3, 0.8}, {0.8, 0.15, 0.8}, {0.6, 0.1, 0.7}}},
    {"hotrod_", {41.2, -1.05}, {-38.4, 4.3}, {-4.7, 16}, {-33.5, -4.5}, {35.8, -5.5}, {-35.5, -25}, {48, -25}, {0.55, 0.67},
     {{1.05, 0.95, 0.6}, {1.06, 0.96, 0.7}, {1.075, 0.97, 0.8}}, {{0.85, 0.4, 0.5}, {0.9, 0.2, 0.6}, {0.6, 0.12, 0.6}}},
    {"blazer_", {50.4, 1.08}, {-47, 0.8}, {-14, 19.6}, {-26.5, -6.5}, {42.8, -6.5}, {-35, -37}, {48, -37}, {0.547, 0.735},
     {{0.96, 0.99, 0.7}, {0.98, 0.99, 0.7}, {1.05, 0.99, 0.7}}, {{0.9, 0.3, 0.8}, {0.8, 0.15, 0.8}, {0.5, 0.1, 0.7}}},
    {"charger_", {55, 0.5}, {-50, 2}, {-8, 15}, {-29.5, -4.5}, {45.8, -5.5}, {-28, -15}, {48, -15}, {0.56, 0.7},
     {{0.95, 0.99, 0.8}, {0.95, 0.99, 0.8}, {0.95, 0.99, 0.8}}, {{0.9, 0.3, 0.8}, {0.8, 0.2, 0.8}, {0.6, 0.1, 0.63}}},
    {"camaro2_", {50.5, 0.25}, {-50.25, 2}, {-8.7, 12.85}, {-29.5, -4.5}, {41, -5.5}, {-30.5, -15}, {41.5, -15}, {0.505, 0.675},
     {{0.93, 0.99, 0.65}, {0.95, 0.99, 0.68}, {0.95, 1.05, 0.55}}, {{0.77, 0.3, 0.8}, {0.7, 0.25, 0.8}, {0.55, 0.1, 0.55}}},
    {"willys_", {45.2, -0.2}, {-45, 1.2}, {-4.1, 19.2}, {-29.5, -4.5}, {41, -5.5}, {-32.5, -16}, {43.5, -16}, {0.505, 0.72},
     {{1, 0.99, 0.6}, {1.05, 0.99, 0.65}, {1.05, 1.05, 0.55}}, {{0.73, 0.3, 0.8}, {0.5, 0.2, 0.8}, {0.55, 0.1, 0.55}}},
    {"continental_", {53.6, 0.7}, {-54.1, 0.5}, {-8, 12.5}, {-29.5, -4.5}, {41, -5.5}, {-31.5, -17}, {43, -15}, {0.485, 0.632},
     {{0.93, 0.92, 0.6}, {0.95, 0.92, 0.64}, {1, 0.98, 0.55}}, {{0.77, 0.3, 0.8}, {0.7, 0.25, 0.8}, {0.53, 0.1, 0.55}}},
    {"truck_", {61, 1.2}, {-74.5, -6}, {3.3, 40}, {-32, -3.5}, {45.8, -5.5}, {-102, -25}, {60, -27}, {0.57, 0.65},
     {{1.15, 0.99, 0.8}, {1.15, 0.99, 0.8}, {1.2, 1.04, 0.8}}, {{0.9, 0.3, 0.8}, {0.8, 0.2, 0.8}, {0.6, 0.1, 0.63}}},
};

// An unknown name quietly gives 12, the radius of "Tire1_size", so a misspelt sprite shows up only
// as a wheel opening of the wrong size.
double tireRadiusOf(const std::string& name) {
    for (const TireArt& t : kTires)
        if (name == t.name) return t.radius;
    return 12;
}

// Sets up everything that depends on the catalogue row alone. The order matters towards the end:
// sprite names give the tire radii, and radii and well scales together give the arches, so the
// arches are computed last. The shapes are added by each car's own function.
Vehicle fromTable(const Table& t, Rgb paint) {
    Vehicle v;
    v.prefix = t.prefix;
    v.paint = paint;
    // The middle part is the origin; the other offsets are measured from its centre.
    v.offset[kMiddle] = {0, 0};
    v.offset[kFront] = t.front;
    v.offset[kBack] = t.back;
    v.offset[kRoof] = t.roof;
    // Index 0 is the rear and 1 the front for wells, tires, radii and arches alike. The draw code
    // and the cars' fenders count on this.
    v.well[0] = t.backWell;
    v.well[1] = t.frontWell;
    v.tire[0] = t.backTire;
    v.tire[1] = t.frontTire;
    v.wholeAt = t.whole;
    for (int i = 0; i < 3; ++i) {
        v.engine[i] = t.engine[i];
        v.exhaust[i] = t.exhaust[i];
    }
    std::string prefix = t.prefix;
    // Chosen by prefix, so a renamed row in the table silently falls into the last branch and gets
    // street tires.
    if (prefix == "charger2_" || prefix == "hotrod_") {
        v.tireSprite[0] = v.tireSprite[1] = "Tire3offroad_2";
    } else if (prefix == "blazer_") {
        v.tireSprite[0] = v.tireSprite[1] = "MonsterTire";
    } else {
        v.tireSprite[0] = "Tire1_2_size";
        v.tireSprite[1] = "Tire1_size";
    }
    for (int i = 0; i < 2; ++i) v.tireRadius[i] = tireRadiusOf(v.tireSprite[i]);
    // Must come before the arches are fitted: the scale enlarges the well that an arch has to
    // cover.
    if (prefix == "charger2_") v.wellScale[0] = 1.2;
    if (prefix == "camaro_") v.wellScale[0] = v.wellScale[1] = 1.3;
    if (prefix == "hotrod_") v.wellScale[0] = 1.35;
    if (prefix == "truck_") v.rearWellShown = false;
    v.chassis = prefix == "charger2_" || prefix == "hotrod_" || prefix == "blazer_";
    v.chassisDrop = prefix == "blazer_" ? 0.3 : 0.1;
    for (int i = 0; i < 2; ++i) v.arch[i] = archOver(v.well[i], v.wellScale[i], v.tire[i], v.tireRadius[i], 1.6);
    return v;
}

// Ties a look to its vehicle and fixes the bounds from what the look draws.
Vehicle finish(Vehicle v, std::unique_ptr<Look> look, const Cuts& cuts, Box extra = {1e9, 1e9, -1e9, -1e9}) {
    // Order of work: measure the shapes, widen by chrome and 'extra', cut the regions from the
    // bounds, then hand over the look. The callbacks can't be measured, so a car whose under,
    // afterCabin or over draws beyond its body and chrome passes the extent in 'extra'.
    Box b = boundsOf(look->body);
    Box c = look->cabin.empty() ? b : boundsOf(look->cabin);
    for (const auto& piece : look->chrome) {
        Box p = boundsOf(piece);
        extra = {std::min(extra.x0, p.x0), std::min(extra.y0, p.y0), std::max(extra.x1, p.x1), std::max(extra.y1, p.y1)};
    }
    // A margin of 1.2 leaves room for the outline, which is stroked half outside its path. For
    // charger2 the rear bumper at -66.5 decides the left edge and the front one at 72 the right,
    // giving -67.7 and 73.2.
    v.bounds = {std::min({b.x0, c.x0, extra.x0}) - 1.2, std::min({b.y0, c.y0, extra.y0}) - 1.2,
                std::max({b.x1, c.x1, extra.x1}) + 1.2, std::max({b.y1, c.y1, extra.y1}) + 1.2};
    layRegions(v, cuts, *look);
    // Taken before the move below, after which 'look' is empty.
    const Look* l = look.get();
    looks().push_back(std::move(look));
    // Captures the look but not the vehicle, which is passed in at drawing time. A Vehicle can so
    // be copied or moved freely, and changes made after finish(), as the hotrod and truck make,
    // are seen. The look itself must not be changed by then.
    v.draw = [l](cairo_t* cr, const Vehicle& vehicle, int stage, Part part, const Box& focus) {
        drawLook(cr, vehicle, *l, stage, part, focus);
    };
    return v;
}

// ---- details shared by several cars ------------------------------------------------------------

std::vector<P> bar(double x0, double y0, double x1, double y1, double r) {
    return {{x0, y0, r}, {x1, y0, r}, {x1, y1, r}, {x0, y1, r}};
}

// A small painted and outlined panel; the hood scoop and cowl bulge use it as well.
void spoiler(cairo_t* cr, const std::vector<P>& shape, Rgb paint) {
    Box b = boundsOf(shape);
    cairo_new_path(cr);
    roundedPath(cr, shape);
    paintFill(cr, b.y0, b.y1, paint);
    outlinePath(cr, 0.9);
    cairo_new_path(cr);
}

// The point given is where the stalk meets the head: the stalk goes 1.4 down from it and the head
// about 1.6 up, so y belongs a little above the window's lower edge.
void mirror(cairo_t* cr, double x, double y) {
    cairo_new_path(cr);
    roundedPath(cr, {{x - 0.4, y - 1.4, 0}, {x + 0.4, y - 1.4, 0}, {x + 0.3, y, 0}, {x - 0.3, y, 0}});
    solid(cr, kChromeDark);
    outlinePath(cr, 0.3);
    cairo_new_path(cr);
    roundedPath(cr, {{x - 1.6, y - 0.2, 0.8}, {x + 1.2, y - 0.2, 0.8}, {x + 1.0, y + 1.6, 0.9}, {x - 1.4, y + 1.6, 0.9}});
    chromeFill(cr, y - 0.2, y + 1.6);
    outlinePath(cr, 0.45);
    cairo_new_path(cr);
}

void slots(cairo_t* cr, double x0, double y0, double dx, double h, int n, double w) {
    for (int i = 0; i < n; ++i) {
        cairo_new_path(cr);
        // Half the width as corner rounding turns each end into a half circle.
        roundedPath(cr, bar(x0 + i * dx, y0, x0 + i * dx + w, y0 + h, w / 2));
        solid(cr, kTrimBlack);
        outlinePath(cr, 0.3);
    }
    cairo_new_path(cr);
}

// A five-pointed star, for the jeep's door.
void star(cairo_t* cr, double cx, double cy, double r, Rgb c) {
    std::vector<Pt> pts;
    for (int i = 0; i < 10; ++i) {
        // Starts straight up and steps by 36 degrees. Even points lie on the outer circle and odd
        // ones at 0.4 of it, so five tips alternate with five notches.
        double a = M_PI / 2 + M_PI * i / 5, rr = i % 2 == 0 ? r : r * 0.4;
        pts.push_back({cx + std::cos(a) * rr, cy + std::sin(a) * rr});
    }
    cairo_new_path(cr);
    polygonPath(cr, pts);
    solid(cr, c);
    cairo_new_path(cr);
}

// Flames licking back from the nose.
void flames(cairo_t* cr, double xNose, double yMid, double length, double height) {
    std::vector<Pt> pts;
    const int tongues = 5;
    pts.push_back({xNose, yMid - height / 2});
    for (int i = 0; i < tongues; ++i) {
        // Each tongue has an equal share of the height and is longest near the middle. Odd ones
        // are cut to 0.8 so the tips are staggered. With a length of 34 from x 58, the middle
        // tongue has t = 0.5 and reaches 34, to x 24; the one before it has t = 0.3 and reaches
        // about 24.9, to x 33.
        double t = (i + 0.5) / tongues;
        double y = yMid - height / 2 + height * t;
        double reach = length * (0.55 + 0.45 * std::sin(M_PI * t)) * (i % 2 ? 0.8 : 1.0);
        pts.push_back({xNose - reach * 0.7, y - height / tongues * 0.35});
        pts.push_back({xNose - reach, y});
        pts.push_back({xNose - reach * 0.62, y + height / tongues * 0.3});
    }
    pts.push_back({xNose, yMid + height / 2});
    auto path = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, pts[0].x, pts[0].y);
        // Both control points sit on the listed point and the curve ends halfway to the next one,
        // so tips and notches are drawn towards without being touched, which rounds them. The last
        // point has no successor and is reached by a straight line.
        for (size_t i = 1; i + 1 < pts.size(); i += 1) {
            const Pt& a = pts[i];
            const Pt& b = pts[i + 1];
            cairo_curve_to(cr, a.x, a.y, a.x, a.y, (a.x + b.x) / 2, (a.y + b.y) / 2);
        }
        cairo_line_to(cr, pts.back().x, pts.back().y);
        cairo_close_path(cr);
    };
    path();
    // Hot yellow at the nose, red at full length. The colours follow the position and not the
    // tongue, so short tongues end before the deepest red.
    cairo_pattern_t* p = cairo_pattern_create_linear(xNose - length, 0, xNose, 0);
    cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 0.25, 0.05);
    cairo_pattern_add_color_stop_rgb(p, 0.45, 1.0, 0.6, 0.08);
    cairo_pattern_add_color_stop_rgb(p, 1, 1.0, 0.92, 0.3);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    setColor(cr, Rgb{0.5, 0.05, 0.02}, 0.9);
    cairo_set_line_width(cr, 0.45);
    cairo_stroke(cr);
}

void drawTireAt(cairo_t* cr, double cx, double cy, double r) {
    // drawTire draws round the origin, so the origin is moved to the wheel's place for the call.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    drawTire(cr, r, TireStyle::Offroad, TireLook::Normal, Rgb{0.6, 0.6, 0.55});
    cairo_restore(cr);
}

// A bolted-on black flare round a wheel opening.
void flare(cairo_t* cr, const Arch& a, double width) {
    // Builds a band from two half circles: the outer one forwards, the inner one backwards, so the
    // path encloses only the ring. The scaling is undone before the stroke, as otherwise the
    // outline would be stretched to uneven width; the path keeps its shape.
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, a.cx, a.baseY);
    cairo_scale(cr, a.halfWidth + width, a.rise + width);
    cairo_arc(cr, 0, 0, 1, 0, M_PI);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, a.cx, a.baseY);
    cairo_scale(cr, a.halfWidth, a.rise);
    cairo_arc_negative(cr, 0, 0, 1, M_PI, 0);
    cairo_restore(cr);
    cairo_close_path(cr);
    darkFill(cr, a.baseY, a.baseY + a.rise + width, Rgb{0.15, 0.15, 0.16});
    outlinePath(cr, 0.8);
    cairo_new_path(cr);
    for (int i = 0; i <= 6; ++i) {
        // Seven bolts from 0.08 to 0.92 of the half circle, about 14 to 166 degrees, which keeps
        // them off the band's cut ends. They sit on its middle line.
        double t = M_PI * (0.08 + 0.84 * i / 6);
        bolt(cr, a.cx + std::cos(t) * (a.halfWidth + width / 2), a.baseY + std::sin(t) * (a.rise + width / 2), 0.35);
    }
}

// ---- the cars ------------------------------------------------------------------------------------

// The muscle-coupe family shares its proportions; each keeps its own lines and colour.
Vehicle charger2() {
    Vehicle v = fromTable(kTables[0], Rgb{0.95, 0.32, 0.06});
    v.width = 100, v.height = 30;
    auto l = std::make_unique<Look>();
    l->paint = l->cabinPaint = v.paint;
    // The coupes below follow the same pattern: sill, nose, hood, a nearly flat top, deck and
    // tail, counter-clockwise from the lower rear corner. The top corner ahead of the door is a
    // cut line too, so it should move together with the hood seam and the Cuts.
    l->body = {{-61, -14, 2}, {66, -14, 2}, {69.5, -10.5, 2}, {70, -3, 1.5}, {68.5, 5.5, 2.5}, {46, 10.2, 14},
               {21, 10.8, 2}, {-38, 10.8, 3}, {-60, 10.4, 2}, {-63.5, 7, 1.5}, {-64.5, -2, 2}, {-63.5, -10, 2}};
    // The foot at 9.5 lies below the body's top at 10.8, so the shell painted later hides it.
    // Windows begin at 11.4 to stay clear of that edge.
    l->cabin = {{22, 9.5, 0}, {6, 20.8, 2.5}, {-16, 21.8, 5}, {-31, 16.5, 7}, {-45, 9.5, 0}};
    l->windows = {{{16, 11.4, 1}, {5.8, 19.3, 2}, {-15.5, 20.1, 3.5}, {-28, 14.8, 3}, {-33, 11.4, 1}}};
    l->pillars = {{{-8.5, 11}, {-10.5, 20.5}}};
    l->shoulder = 6.2;
    l->seams = {{{21, 10.4}, {21, -12.8}}, {{-22, 10.4}, {-21, -12.5}}, {{-34, 10.4}, {-34, 1.5}}, {{22, 9.2}, {66, 5.6}},
                {{-38, 10.2}, {-62, 9.6}}};
    // Runs from -14.5 to 11.5 on a body from -14 to 10.8; the surplus is clipped, leaving clean
    // ends at both edges.
    l->stripes = {{{{-54, -14.5, 0}, {-50, -14.5, 0}, {-47, 11.5, 0}, {-51, 11.5, 0}}, kTrimBlack},
                  {{{-49, -14.5, 0}, {-48, -14.5, 0}, {-45, 11.5, 0}, {-46, 11.5, 0}}, kTrimBlack}};
    l->chrome = {{{-66.5, -8.5, 1.5}, {-57, -8.5, 1}, {-57, -4.2, 1}, {-66.5, -3.6, 1.5}},
                 {{65.5, -9.5, 1}, {72, -9, 1.5}, {72, -4.5, 1.5}, {65.5, -5, 1}}};
    l->dark = {{{67.2, -3.8, 0.6}, {70.6, -3.8, 0.6}, {70.2, 4.8, 0.8}, {67.4, 4.4, 0.6}}};
    l->lamps = {{69.4, 0.5, 0.8, 1.7, kHeadlight}, {-63.8, 3.5, 0.8, 1.8, kRed}, {62, 0.5, 0.9, 0.5, kAmber},
                {-58.5, 1.5, 0.9, 0.5, kRed}};
    l->handles = {{-17, 7.2}};
    // Points on or near the outline, grouped by the part they lie in. A bite placed well inside
    // the panel would make a hole and not a torn edge.
    l->tears[kFront] = {{70, 6}, {66, -13}};
    l->tears[kBack] = {{-64, 9.5}};
    l->tears[kRoof] = {{-18, 22}};
    // Captured by value because this runs long after the function has returned and v has been
    // moved away.
    l->over = [paint = v.paint](cairo_t* cr, int) {
        spoiler(cr, {{-64.5, 9.2, 0.8}, {-53, 10.9, 0.8}, {-53.5, 12.3, 0.6}, {-65.5, 13.4, 0.8}}, paint);
        mirror(cr, 18.5, 11.4);
        // Fuel filler.
        cairo_new_path(cr);
        ellipsePath(cr, -44, 7.2, 1.5, 1.5);
        chromeFill(cr, 5.7, 8.7);
        outlinePath(cr, 0.4);
        cairo_new_path(cr);
    };
    // The front cut is the hood seam at x 21. The roof runs from -46.5 to 23, just past the
    // cabin's -45 and 22, and the spoiler lies wholly behind -46.5 and so stays with the trunk.
    Cuts c{21, -34, 11.4, 8.0, -46.5, 23};
    return finish(std::move(v), std::move(l), c);
}

Vehicle cuda() {
    Vehicle v = fromTable(kTables[1], Rgb{0.55, 0.18, 0.75});
    v.width = 100, v.height = 28;
    auto l = std::make_unique<Look>();
    l->paint = l->cabinPaint = v.paint;
    l->body = {{-60, -13, 2}, {61, -13, 2}, {64, -10, 2}, {64.5, -2.5, 1.5}, {63, 5.2, 2.5}, {40, 9.3, 12},
               {19, 9.7, 2}, {-36, 9.9, 3}, {-57, 9.5, 2}, {-61, 6.5, 1.5}, {-62, -3, 2}, {-61.5, -10, 2}};
    l->cabin = {{20, 8.6, 0}, {5, 19.6, 2.5}, {-17, 20.3, 4}, {-27, 17.2, 4}, {-37, 9, 0}};
    l->windows = {{{14.5, 10.4, 1}, {4.8, 18.1, 2}, {-16.5, 18.6, 3}, {-24.5, 15.6, 2.5}, {-27.5, 10.4, 1}}};
    l->pillars = {{{-8, 10}, {-9.5, 19}}};
    l->shoulder = 5.2;
    l->seams = {{{19.5, 9.4}, {19.5, -11.8}}, {{-20, 9.4}, {-19.5, -11.5}}, {{20, 8.4}, {61, 5.3}}, {{-37, 9.4}, {-57, 9}}};
    // The hockey-stick stripe.
    l->stripes = {{{{-52, -4, 1}, {-48.5, -4, 1}, {-48.5, 3.6, 0.5}, {36, 3.6, 1.5}, {36, 6.3, 1.5}, {-52, 6.3, 1}}, palette::white}};
    l->chrome = {{{-64.5, -8, 1.5}, {-56, -8, 1}, {-56, -4, 1}, {-64.5, -3.4, 1.5}},
                 {{60.5, -8.5, 1}, {66.5, -8, 1.5}, {66.5, -3.6, 1.5}, {60.5, -4, 1}}};
    l->dark = {{{62, -3.4, 0.6}, {65, -3.4, 0.6}, {64.5, 4.6, 0.8}, {62, 4.2, 0.6}}};
    l->lamps = {{63.8, 0.8, 0.9, 1.9, kHeadlight}, {-61.5, 2.5, 0.8, 2.2, kRed}, {57, 0, 0.9, 0.5, kAmber}};
    l->handles = {{-15, 6.7}};
    l->tears[kFront] = {{64, 5}, {61, -12}};
    l->tears[kBack] = {{-61.5, 8}};
    l->tears[kRoof] = {{-20, 20}};
    l->over = [](cairo_t* cr, int) {
        // Gills behind the front wheel.
        for (int i = 0; i < 4; ++i) {
            cairo_new_path(cr);
            roundedPath(cr, bar(23 + i * 1.6, -5, 23.7 + i * 1.6, 1, 0.3));
            solid(cr, kTrimBlack);
            cairo_new_path(cr);
        }
        mirror(cr, 17, 10.3);
    };
    // The cut at 19.5 leaves the gills, which start at x 23, entirely in the front's picture.
    Cuts c{19.5, -33, 10.4, 7.2, -38.5, 21};
    return finish(std::move(v), std::move(l), c);
}

Vehicle camaro() {
    Vehicle v = fromTable(kTables[2], Rgb{1.0, 0.8, 0.06});
    v.width = 80, v.height = 27;
    auto l = std::make_unique<Look>();
    l->paint = l->cabinPaint = v.paint;
    l->body = {{-55, -12, 2}, {56, -11.5, 2}, {59, -8.5, 2}, {59.5, 0, 1.5}, {58, 8, 2.5}, {36, 12, 12},
               {17, 12.5, 2}, {-36, 12.8, 3}, {-54, 12, 2}, {-57.5, 8.5, 1.5}, {-58, 0, 2}, {-57.5, -9, 2}};
    // Body and cabin lie about 3 higher than on the other coupes, in step with this row's part
    // offsets, which are larger in y as well. Moving one without the other would shift the parts
    // against each other.
    l->cabin = {{18, 11.6, 0}, {3, 23.5, 2.5}, {-18, 24, 4}, {-28, 20, 5}, {-38, 12, 0}};
    l->windows = {{{12.5, 13.3, 1}, {2.8, 22, 2}, {-17, 22.3, 3}, {-25.5, 19, 2.5}, {-29, 13.3, 1}}};
    l->pillars = {};
    l->shoulder = 7.5;
    l->seams = {{{17.5, 12.1}, {17.5, -10.8}}, {{-20, 12.3}, {-19.5, -11}}, {{18, 11.3}, {57, 8}}, {{-38, 12.3}, {-55, 11.6}}};
    // Black nose band.
    l->stripes = {{{{47, -13, 0}, {51, -13, 0}, {50, 13, 0}, {46, 13, 0}}, kTrimBlack}};
    l->chrome = {{{-60, -7.5, 1.5}, {-52, -7.5, 1}, {-52, -3.5, 1}, {-60, -3, 1.5}},
                 {{55.5, -7.5, 1}, {61.5, -7, 1.5}, {61.5, -2.8, 1.5}, {55.5, -3.2, 1}}};
    l->dark = {{{56.8, -2.5, 0.6}, {59.6, -2.5, 0.6}, {59.4, 7, 0.8}, {57, 7, 0.6}}};
    l->lamps = {{58.6, 2.6, 0.9, 2.2, kHeadlight}, {-57.3, 4, 0.8, 2.2, kRed}, {53, 1, 0.9, 0.5, kAmber}};
    l->handles = {{-15, 9}};
    l->tears[kFront] = {{59, 7}, {56, -11}};
    l->tears[kBack] = {{-57.5, 10}};
    l->tears[kRoof] = {{-20, 24}};
    l->over = [](cairo_t* cr, int) {
        // Louvred vent ahead of the rear wheel.
        for (int i = 0; i < 3; ++i) {
            cairo_new_path(cr);
            roundedPath(cr, bar(-15.5 + i * 1.5, 1, -14.8 + i * 1.5, 5, 0.3));
            solid(cr, kTrimBlack);
            cairo_new_path(cr);
        }
        // Rises to 14.4, above the 'top' of 13.2, which works because it lies behind the roof's
        // rear end at -39.5, where the back's region goes to full height.
        spoiler(cr, {{-57.8, 11.3, 0.6}, {-49, 12.8, 0.6}, {-49.5, 14.1, 0.5}, {-58.6, 14.4, 0.6}}, kTrimBlack);
        mirror(cr, 15.5, 13.2);
    };
    Cuts c{17.5, -33, 13.2, 10.0, -39.5, 19};
    return finish(std::move(v), std::move(l), c);
}

Vehicle gto() {
    Vehicle v = fromTable(kTables[3], Rgb{0.05, 0.6, 0.7});
    v.width = 100, v.height = 28;
    auto l = std::make_unique<Look>();
    l->paint = l->cabinPaint = v.paint;
    l->body = {{-62, -13, 2}, {66, -13, 2}, {69, -10, 2}, {69.5, -2, 1.5}, {68, 5.5, 2}, {44, 9.5, 14},
               {21, 9.9, 2}, {-38, 10.1, 3}, {-59, 9.7, 2}, {-63, 6.5, 1.5}, {-64, -3, 2}, {-63.5, -10, 2}};
    l->cabin = {{22, 9, 0}, {7, 20, 2.5}, {-18, 20.8, 4}, {-30, 17, 4}, {-40, 9.5, 0}};
    // Replaces the body colour set above, so it has to come after that line. The pillar takes this
    // colour too, as it belongs to the cabin.
    l->cabinPaint = Rgb{0.92, 0.92, 0.88};
    l->windows = {{{16, 10.6, 1}, {6.8, 18.6, 2}, {-17.5, 19.2, 3}, {-27.5, 16, 2.5}, {-31, 10.6, 1}}};
    l->pillars = {{{-9, 10.2}, {-10.5, 19.6}}};
    l->shoulder = 5.8;
    l->seams = {{{21, 9.5}, {21, -11.8}}, {{-21, 9.6}, {-20.5, -11.5}}, {{22, 8.6}, {66, 5.6}}, {{-40, 9.7}, {-59, 9.2}}};
    l->stripes = {{{{-60, 3.3, 0.3}, {66, 3.3, 0.3}, {66, 3.9, 0.3}, {-60, 3.9, 0.3}}, kRed}};
    l->chrome = {{{-66.5, -8, 1.5}, {-58, -8, 1}, {-58, -4, 1}, {-66.5, -3.4, 1.5}},
                 {{65.5, -8.5, 1}, {71.5, -8, 1.5}, {71.5, -3.6, 1.5}, {65.5, -4, 1}},
                 {{-50, -11.6, 0.4}, {56, -11.6, 0.4}, {56, -10.8, 0.4}, {-50, -10.8, 0.4}}};
    l->dark = {{{67, -3.4, 0.6}, {70, -3.4, 0.6}, {69.6, 5, 0.8}, {67.2, 4.6, 0.6}}};
    // Stacked headlights.
    l->lamps = {{69.5, 2.6, 0.7, 1.3, kHeadlight}, {69.6, -0.8, 0.7, 1.3, kHeadlight}, {-63.6, 2.5, 0.8, 2.2, kRed}};
    l->handles = {{-16, 6.6}};
    l->tears[kFront] = {{69, 5}, {66, -12}};
    l->tears[kBack] = {{-63.5, 8}};
    l->tears[kRoof] = {{-22, 20.5}};
    l->over = [paint = v.paint](cairo_t* cr, int) {
        // Hood scoop.
        spoiler(cr, {{30, 9.2, 0.6}, {44, 9.2, 0.6}, {43, 11.4, 0.8}, {33, 11.4, 1.5}}, paint);
        cairo_new_path(cr);
        roundedPath(cr, bar(42, 9.6, 43.4, 11, 0.3));
        solid(cr, kTrimBlack);
        cairo_new_path(cr);
        mirror(cr, 18.8, 10.6);
    };
    Cuts c{21, -33, 10.5, 7.4, -41.5, 23};
    return finish(std::move(v), std::move(l), c);
}

Vehicle hotrod() {
    Vehicle v = fromTable(kTables[4], Rgb{0.85, 0.07, 0.05});
    v.width = 66, v.height = 32;
    auto l = std::make_unique<Look>();
    l->paint = l->cabinPaint = v.paint;
    // A chopped three-window coupe: cab and rounded turtle deck in one shell, the hood sides,
    // grille shell and bobbed rear fender bolted on.
    l->body = {{-50, -8, 3}, {-30, -11.2, 1}, {18, -11.2, 1}, {19.5, 10.2, 1}, {-26, 10.6, 2}, {-40, 8.5, 10}, {-52.5, 0, 6}};
    l->cabin = {{18.5, 9.5, 0}, {16.2, 18.2, 1.5}, {-11, 19, 5}, {-23, 15.5, 6}, {-27, 9.8, 0}};
    l->windows = {{{13.6, 11.3, 0.6}, {12.4, 16.9, 1}, {-5, 17.3, 2}, {-5, 11.3, 0.6}}};
    l->shoulder = 4;
    l->seams = {{{14, 10}, {14, -10.5}}, {{-10, 10.2}, {-10, -10.5}}, {{-26, 10.4}, {-26, -10.8}}};
    l->chrome = {{{-30, -11.8, 0.4}, {18, -11.8, 0.4}, {18, -10.9, 0.4}, {-30, -10.9, 0.4}}};
    l->lamps = {{-53, 0.5, 0.7, 1.5, kRed}};
    l->handles = {{9.5, 7.5}};
    l->archLip = false;
    l->tears[kFront] = {{62, 12}};
    l->tears[kBack] = {{-52, 3}};
    l->tears[kRoof] = {{-14, 19}};
    Rgb paint = v.paint;
    // Copied for the fender below, which is built from the opening and so follows changes to the
    // tire or well scale.
    Arch rear = v.arch[0];
    l->under = [](cairo_t* cr, int) {
        // Frame rails, and the shadowed engine bay under the hood sides.
        cairo_new_path(cr);
        // Drawn first, so the shell covers the rails except for the strip below its sill, which
        // lies at -11.2 against the rails' -14.5.
        roundedPath(cr, {{-52, -14.5, 1}, {58, -14.5, 1}, {58, -10.5, 1}, {-52, -10.5, 1}});
        darkFill(cr, -14.5, -10.5, Rgb{0.2, 0.2, 0.22});
        outlinePath(cr, 0.7);
        cairo_new_path(cr);
        roundedPath(cr, {{17, -13.6, 1}, {56.5, -13.6, 1}, {56.5, -1, 1}, {17, -1, 1}});
        cairo_pattern_t* p = cairo_pattern_create_linear(0, -1, 0, -13.6);
        cairo_pattern_add_color_stop_rgb(p, 0, 0.0, 0.0, 0.0);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.03, 0.03, 0.035);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    };
    l->over = [paint, rear](cairo_t* cr, int) {
        // Bobbed rear fender over the big rear wheel.
        std::vector<P> fender = {{rear.cx - rear.halfWidth - 4.5, rear.baseY + 1.5, 2}, {rear.cx + rear.halfWidth + 1.5, rear.baseY + 2, 2},
                                 {rear.cx + rear.halfWidth * 0.55, rear.baseY + rear.rise + 1.2, 9},
                                 {rear.cx - rear.halfWidth * 0.35, rear.baseY + rear.rise + 3.4, 9},
                                 {rear.cx - rear.halfWidth - 3.5, rear.baseY + 7, 5}};
        cairo_new_path(cr);
        roundedPath(cr, fender);
        paintFill(cr, rear.baseY, rear.baseY + rear.rise + 3.4, paint);
        cairo_save(cr);
        // The clip keeps gloss, opening and its outline within the fender; the path is preserved
        // because the fender's shape must first set the clip and then be cleared explicitly.
        cairo_clip_preserve(cr);
        glossStreak(cr, rear.cx - rear.halfWidth * 0.6, rear.cx + rear.halfWidth * 0.4, rear.baseY + rear.rise + 1.6, 0.8, 0.6);
        cairo_new_path(cr);
        wellOpeningPath(cr, rear.cx, rear.baseY, rear.halfWidth, rear.rise, 6);
        solid(cr, Rgb{0, 0, 0});
        setColor(cr, palette::outline);
        cairo_set_line_width(cr, kOutline);
        cairo_stroke(cr);
        cairo_restore(cr);
        cairo_new_path(cr);
        cairo_save(cr);
        // The opening is repainted on the fender because the fender covers the one in the shell.
        // Its own outline is then drawn only outside the opening, the same way drawLook treats the
        // body.
        evenOddOutside(cr, [&] { wellOpeningPath(cr, rear.cx, rear.baseY, rear.halfWidth, rear.rise, 6); });
        roundedPath(cr, fender);
        outlinePath(cr);
        cairo_restore(cr);
        cairo_new_path(cr);
        // Louvred hood side with flames, then the chrome grille shell and its headlight.
        std::vector<P> side = {{17, -2, 1}, {56, -2, 1}, {56, 9.8, 1}, {17, 10.2, 1}};
        cairo_new_path(cr);
        roundedPath(cr, side);
        paintFill(cr, -2, 10.2, paint);
        cairo_save(cr);
        cairo_clip(cr);
        // The nose is set at 58, past the panel's edge at 56, so the flames start at full width at
        // the grille; the clip removes the surplus.
        flames(cr, 58, 4, 34, 10.5);
        for (int i = 0; i < 6; ++i) {
            cairo_new_path(cr);
            roundedPath(cr, bar(24 + i * 3.2, 0.5, 25.2 + i * 3.2, 6, 0.5));
            solid(cr, kTrimBlack);
        }
        glossStreak(cr, 20, 52, 8.4, 0.8, 0.5);
        cairo_restore(cr);
        cairo_new_path(cr);
        roundedPath(cr, side);
        outlinePath(cr);
        cairo_new_path(cr);
        // Flames run on over the cowl.
        cairo_save(cr);
        // Just the cab's part of the shell, without the curved deck. With a length of 20 from x 20
        // the tongues reach back to about x 0.
        roundedPath(cr, {{-30, -11.2, 1}, {18, -11.2, 1}, {19.5, 10.2, 1}, {-26, 10.6, 2}});
        cairo_clip(cr);
        flames(cr, 20, 3.5, 20, 9);
        cairo_restore(cr);
        // Hides the function shell() within this lambda; the drawing here goes through roundedPath
        // and chromeFill.
        std::vector<P> shell = {{55, -10, 2}, {62.5, -9, 2}, {62, 13.5, 3}, {56, 13.5, 2}};
        cairo_new_path(cr);
        roundedPath(cr, shell);
        chromeFill(cr, -10, 13.5);
        outlinePath(cr);
        cairo_new_path(cr);
        roundedPath(cr, {{57, -7.5, 1}, {61, -6.8, 1}, {60.6, 11.5, 1.5}, {57.6, 11.5, 1}});
        darkFill(cr, -7.5, 11.5, kTrimBlack);
        cairo_new_path(cr);
        // Eleven bars, from y -6 to 10, each tilted by 0.2.
        for (double y = -6; y < 11; y += 1.6) {
            cairo_move_to(cr, 57.5, y);
            cairo_line_to(cr, 60.8, y + 0.2);
        }
        setColor(cr, Rgb{0.7, 0.72, 0.78}, 0.9);
        cairo_set_line_width(cr, 0.35);
        cairo_stroke(cr);
        chromeLine(cr, {{60, 2}, {64, 4.5}}, 0.8);
        cairo_new_path(cr);
        roundedPath(cr, {{63, 1.5, 1.5}, {66.5, 2, 1.5}, {66.5, 8.5, 1.5}, {63, 9, 1.5}});
        chromeFill(cr, 1.5, 9);
        outlinePath(cr, 0.6);
        cairo_new_path(cr);
        ellipsePath(cr, 66.2, 5.2, 0.8, 2.8);
        solid(cr, kHeadlight);
        outlinePath(cr, 0.3);
        cairo_new_path(cr);
        // Nerf bar at the tail, belt moulding, fuel cap on the deck.
        chromeLine(cr, {{-58, -8.5}, {-50, -8.5}}, 1.1);
        chromeLine(cr, {{-42, 6.0}, {18, 6.0}}, 0.5);
        cairo_new_path(cr);
        ellipsePath(cr, -38, 9.2, 1.6, 0.8);
        chromeFill(cr, 8.4, 10);
        outlinePath(cr, 0.4);
        cairo_new_path(cr);
    };
    Cuts c{18, -28, 11.2, 8.6, -30.5, 20.5};
    // Narrower than usual: the front's picture starts at 16, just behind the hood side's edge at
    // 17.
    c.overlap = 2;
    // The extent of what the callbacks add: nerf bar at the tail, headlight at the nose, grille
    // shell on top. The look's body alone would end the bounds at 19.5.
    Vehicle out = finish(std::move(v), std::move(l), c, {-58.5, -18, 66.8, 13.8});
    // The hood is the bolted-on sides and grille shell, so the physics follows those too.
    out.lowerSolid = flatten({{-50, -8, 3}, {-30, -11.2, 1}, {62.5, -10, 2}, {62, 13.5, 3}, {56, 13.5, 1}, {56, 9.8, 0},
                              {19.5, 10.2, 1}, {-26, 10.6, 2}, {-40, 8.5, 10}, {-52.5, 0, 6}});
    return out;
}

Vehicle blazer() {
    Vehicle v = fromTable(kTables[5], Rgb{0.12, 0.36, 0.9});
    v.width = 100, v.height = 31;
    auto l = std::make_unique<Look>();
    l->paint = v.paint;
    // The white hardtop is told from the body by this colour alone; the stripe repeats it.
    l->cabinPaint = Rgb{0.95, 0.95, 0.93};
    l->body = {{-62, -15, 2}, {67, -15, 2}, {69, -12, 1.5}, {69.5, 3, 1.5}, {68, 10, 1.5}, {30, 11.8, 6},
               {18, 11.8, 1}, {-60, 11.8, 2}, {-63, 9, 1.5}, {-63.5, -12, 2}};
    l->cabin = {{19, 10.5, 0}, {8.5, 23, 1.5}, {-58, 23.6, 2.5}, {-61, 20, 1.5}, {-61, 10.5, 0}};
    // Two panes per side. Only the first, over the door, shows seat and wheel; the second stays
    // empty, as the interior is drawn once.
    l->windows = {{{13.5, 12.8, 0.8}, {7.8, 21.3, 1.5}, {-5, 21.6, 1}, {-5, 12.8, 0.5}},
                  {{-9, 12.8, 0.5}, {-9, 21.6, 1}, {-54, 21.6, 2}, {-56.5, 12.8, 0.8}}};
    l->shoulder = 6.5;
    l->seams = {{{18.5, 11.4}, {18.5, -13.8}}, {{-6, 11.4}, {-6, -13.8}}, {{18.5, 10.8}, {67, 9.6}}, {{-58.5, 11.4}, {-58.5, -13.5}}};
    l->stripes = {{{{-63, -3, 0}, {70, -3, 0}, {70, 0.2, 0}, {-63, 0.2, 0}}, Rgb{0.95, 0.95, 0.93}}};
    l->chrome = {{{-66.5, -13, 1.2}, {-58, -13, 1}, {-58, -7, 1}, {-66.5, -7, 1.2}},
                 {{66, -13.5, 1}, {72.5, -13.5, 1.2}, {72.5, -7, 1.2}, {66, -7, 1}}};
    l->dark = {{{67.2, -6, 0.6}, {70.2, -6, 0.6}, {70, 9, 0.8}, {67.4, 9, 0.6}}};
    l->lamps = {{69.3, 5, 0.8, 2.2, kHeadlight}, {-63.2, 5, 0.8, 2.4, kRed}, {63, 6.5, 0.9, 0.5, kAmber}};
    l->handles = {{-1, 8.5}};
    l->archLip = false;
    l->tears[kFront] = {{69, 10}, {67, -14}};
    l->tears[kBack] = {{-63, 10}};
    l->tears[kRoof] = {{-58, 23}};
    // The flares use copies, so the arches must be final before this line.
    Arch arches[2] = {v.arch[0], v.arch[1]};
    l->over = [arches](cairo_t* cr, int) {
        // Black fender flares over the big tires.
        for (const Arch& a : arches) flare(cr, a, 2.2);
        mirror(cr, 16.5, 12.2);
        // Light bar on the roof.
        cairo_new_path(cr);
        // Bar and lamps sit above the roof at 23.6 and reach 27.8, which is why finish() is given
        // a top of 28. They are not in l->lamps, so crashes leave them whole.
        roundedPath(cr, bar(-14, 23.4, 4, 24.6, 0.4));
        solid(cr, kTrimBlack);
        outlinePath(cr, 0.4);
        for (int i = 0; i < 4; ++i) lamp(cr, -11 + i * 4.6, 26.2, 1.6, 1.6, Rgb{1.0, 0.9, 0.5});
    };
    // The cabin goes right to the tail, so the roof's rear end at -64 lies behind the body's
    // -63.5. The back is therefore only the lower body, and everything above 'top' belongs to the
    // roof.
    Cuts c{18.5, -36, 12.4, 9.0, -64, 21};
    return finish(std::move(v), std::move(l), c, {-66.5, -15, 72.5, 28});
}

Vehicle charger() {
    Vehicle v = fromTable(kTables[6], Rgb{0.08, 0.48, 0.22});
    v.width = 100, v.height = 28;
    auto l = std::make_unique<Look>();
    l->paint = l->cabinPaint = v.paint;
    l->body = {{-61, -13, 2}, {66, -13, 2}, {69.5, -9.5, 2}, {70, -2.5, 1.5}, {68.5, 5.4, 2.5}, {46, 9.4, 14},
               {21, 9.9, 2}, {-38, 9.9, 3}, {-60, 9.5, 2}, {-63.5, 6.5, 1.5}, {-64.5, -2, 2}, {-63.5, -9.5, 2}};
    l->cabin = {{22, 9, 0}, {6, 20.2, 2.5}, {-16, 21, 5}, {-31, 15.8, 7}, {-45, 9, 0}};
    // Overrides the body colour from above and gives the black roof, pillar included.
    l->cabinPaint = kTrimBlack;
    l->windows = {{{16, 10.6, 1}, {5.8, 18.7, 2}, {-15.5, 19.4, 3.5}, {-28, 14.2, 3}, {-33, 10.6, 1}}};
    l->pillars = {{{-8.5, 10.2}, {-10.5, 19.8}}};
    l->shoulder = 5.6;
    l->seams = {{{21, 9.5}, {21, -11.8}}, {{-22, 9.5}, {-21, -11.5}}, {{22, 8.5}, {66, 5.5}}, {{-38, 9.4}, {-62, 8.8}}};
    l->stripes = {{{{-55, -14, 0}, {-51.5, -14, 0}, {-48.5, 11, 0}, {-52, 11, 0}}, palette::white},
                  {{{-50.5, -14, 0}, {-49.5, -14, 0}, {-46.5, 11, 0}, {-47.5, 11, 0}}, palette::white}};
    l->chrome = {{{-66.5, -7.8, 1.5}, {-57, -7.8, 1}, {-57, -3.6, 1}, {-66.5, -3, 1.5}},
                 {{65.5, -8.6, 1}, {72, -8.1, 1.5}, {72, -3.9, 1.5}, {65.5, -4.3, 1}},
                 {{-50, -11.8, 0.4}, {55, -11.8, 0.4}, {55, -11, 0.4}, {-50, -11, 0.4}}};
    l->dark = {{{67.2, -3.2, 0.6}, {70.6, -3.2, 0.6}, {70.2, 4.9, 0.8}, {67.4, 4.5, 0.6}}};
    // No headlight is listed, so the light stage breaks only the amber lamp at 62; the two red
    // ones go with the heavy stage.
    l->lamps = {{-63.8, 3, 0.8, 1.8, kRed}, {62, 0.5, 0.9, 0.5, kAmber}, {-58.5, 1.5, 0.9, 0.5, kRed}};
    l->handles = {{-17, 6.6}};
    l->tears[kFront] = {{70, 5}, {66, -12}};
    l->tears[kBack] = {{-64, 8.5}};
    l->tears[kRoof] = {{-18, 21}};
    l->over = [](cairo_t* cr, int) {
        mirror(cr, 18.5, 10.6);
        cairo_new_path(cr);
        ellipsePath(cr, -44, 6.6, 1.5, 1.5);
        chromeFill(cr, 5.1, 8.1);
        outlinePath(cr, 0.4);
        cairo_new_path(cr);
        // Hood bulge.
        cairo_new_path(cr);
        roundedPath(cr, {{26, 9.4, 0.5}, {50, 8.3, 0.5}, {48, 9.8, 1}, {28, 10.6, 1}});
        // Repeats the paint given to fromTable as a literal, since this lambda captures nothing.
        // Change both together or the bulge will stand out from the hood.
        solid(cr, Rgb{0.08, 0.48, 0.22});
        outlinePath(cr, 0.6);
        cairo_new_path(cr);
    };
    Cuts c{21, -34, 10.5, 7.4, -46.5, 23};
    return finish(std::move(v), std::move(l), c);
}

Vehicle camaro2() {
    Vehicle v = fromTable(kTables[7], Rgb{0.5, 0.82, 0.1});
    v.width = 100, v.height = 28;
    auto l = std::make_unique<Look>();
    l->paint = l->cabinPaint = v.paint;
    l->body = {{-61, -13, 2}, {62, -13, 2}, {65, -10, 2}, {65.5, -2.5, 1.5}, {64, 4.8, 2.5}, {40, 9.0, 12},
               {19, 9.4, 2}, {-38, 9.5, 3}, {-58, 9.2, 2}, {-62, 6, 1.5}, {-63, -3, 2}, {-62.5, -10, 2}};
    l->cabin = {{20, 8.4, 0}, {4, 18.8, 2.5}, {-17, 19.4, 4}, {-28, 15.5, 5}, {-39, 9, 0}};
    l->cabinPaint = Rgb{0.1, 0.1, 0.11};
    l->windows = {{{14, 10, 1}, {3.8, 17.3, 2}, {-16.5, 17.7, 3}, {-25.5, 14.5, 2.5}, {-29, 10, 1}}};
    l->shoulder = 5;
    l->seams = {{{19.5, 9}, {19.5, -11.8}}, {{-20, 9}, {-19.5, -11.5}}, {{20, 8.2}, {62, 4.9}}, {{-39, 9.1}, {-58, 8.8}}};
    // A wide and a thin band, both longer than the body and clipped to it. They lie low enough to
    // be interrupted by the wheel openings painted later.
    l->stripes = {{{{-62, -6.5, 0.5}, {66, -6.5, 0.5}, {66, -4.5, 0.5}, {-62, -4.5, 0.5}}, palette::white},
                  {{{-62, -3.6, 0.3}, {66, -3.6, 0.3}, {66, -3, 0.3}, {-62, -3, 0.3}}, palette::white}};
    l->chrome = {{{-65.5, -8, 1.5}, {-57, -8, 1}, {-57, -4, 1}, {-65.5, -3.4, 1.5}},
                 {{61.5, -8.5, 1}, {67.5, -8, 1.5}, {67.5, -3.6, 1.5}, {61.5, -4, 1}}};
    l->dark = {{{62.6, -3.4, 0.6}, {65.6, -3.4, 0.6}, {65.2, 4.4, 0.8}, {62.8, 4, 0.6}}};
    l->lamps = {{64.8, 0.8, 0.9, 1.9, kHeadlight}, {-62.4, 2.5, 0.8, 2.2, kRed}, {58, 0.5, 0.9, 0.5, kAmber}};
    l->handles = {{-15, 6.5}};
    l->tears[kFront] = {{65, 4.5}, {62, -12}};
    l->tears[kBack] = {{-62, 8}};
    l->tears[kRoof] = {{-20, 19}};
    l->over = [paint = v.paint](cairo_t* cr, int) {
        spoiler(cr, {{-62.8, 8.6, 0.6}, {-51, 10.1, 0.6}, {-51.5, 11.6, 0.5}, {-63.6, 12.2, 0.6}}, paint);
        // Cowl-induction bulge.
        spoiler(cr, {{24, 9.1, 0.5}, {44, 8.4, 0.5}, {42, 10, 1}, {27, 10.6, 1.2}}, paint);
        mirror(cr, 17, 10);
    };
    Cuts c{19.5, -34, 10.1, 7.0, -40.5, 21};
    return finish(std::move(v), std::move(l), c);
}

Vehicle willys() {
    Vehicle v = fromTable(kTables[8], Rgb{0.4, 0.47, 0.2});
    v.width = 90, v.height = 25.5;
    auto l = std::make_unique<Look>();
    l->paint = l->cabinPaint = v.paint;
    // The tub with its open door cut, then the flat hood forward to the grille.
    l->body = {{-53, -12, 1.5}, {56, -12, 1.5}, {58.5, -9.5, 1}, {59, 8, 1}, {24, 8.6, 0.5}, {19, 7.2, 1},
               {17, 1.5, 3}, {2, 1.5, 3}, {0, 7.2, 1}, {-51, 7.2, 1.5}, {-53.5, 4, 1.5}};
    l->cabin = {{24.5, 7, 0}, {22, 23.8, 1}, {-47, 23.2, 3}, {-50, 18, 2}, {-50, 7, 0}};
    l->cabinPaint = Rgb{0.62, 0.58, 0.42};
    // The seat and wheel are drawn in the door opening by afterCabin, so the ones behind the first
    // window would be doubles.
    l->interior = false;
    l->windows = {{{-6, 12.2, 1}, {-6, 20.8, 1}, {-21, 20.8, 1}, {-21, 12.2, 1}},
                  {{-27, 12.2, 1}, {-27, 20.8, 1}, {-43, 20.8, 2}, {-45, 12.2, 1}}};
    l->shoulder = 3.5;
    l->seams = {{{24, 8.2}, {24, -10.8}}, {{24.5, 8.2}, {58, 7.8}}, {{-28, 6.8}, {-28, -10.8}}};
    l->chrome = {{{-55.5, -10, 0.6}, {-51, -10, 0.6}, {-51, -7, 0.6}, {-55.5, -7, 0.6}},
                 {{56, -10.5, 0.6}, {61, -10.5, 0.6}, {61, -7.5, 0.6}, {56, -7.5, 0.6}}};
    l->lamps = {{59.2, 3.6, 0.8, 2.2, kHeadlight}, {-53.4, 1.5, 0.7, 1.4, kRed}};
    l->archLip = false;
    l->tears[kFront] = {{59, 8}};
    l->tears[kBack] = {{-53, 6}};
    l->tears[kRoof] = {{-47, 23}};
    Arch arches[2] = {v.arch[0], v.arch[1]};
    Rgb paint = v.paint;
    l->afterCabin = [](cairo_t* cr, int) {
        // Seat and steering wheel seen through the open side.
        cairo_new_path(cr);
        // The dark backing starts at y 1, just under the door cut at 1.5, so no gap is left
        // between tub and interior.
        roundedPath(cr, {{2, 1, 1}, {17, 1, 1}, {17, 7.6, 1}, {2, 7.6, 1}});
        solid(cr, Rgb{0.12, 0.11, 0.1});
        cairo_new_path(cr);
        roundedPath(cr, {{3, 2, 1}, {11, 2, 1}, {11, 4.5, 1}, {4, 12, 1.5}, {2.2, 11.5, 1}});
        darkFill(cr, 2, 12, Rgb{0.35, 0.22, 0.14});
        outlinePath(cr, 0.5);
        cairo_new_path(cr);
        chromeLine(cr, {{19, 6}, {15.5, 11}}, 0.6);
        cairo_new_path(cr);
        ellipsePath(cr, 15.2, 11.3, 0.8, 2.2);
        setColor(cr, palette::outline);
        cairo_set_line_width(cr, 0.6);
        cairo_stroke(cr);
        // Windshield frame.
        cairo_new_path(cr);
        roundedPath(cr, {{22.6, 7, 0.3}, {25, 7, 0.3}, {23.2, 24.2, 0.5}, {21.2, 24.2, 0.5}});
        // The body's paint as a literal; it has to follow the colour at the top of this function.
        solid(cr, Rgb{0.4, 0.47, 0.2});
        outlinePath(cr, 0.7);
        cairo_new_path(cr);
    };
    l->over = [arches, paint](cairo_t* cr, int) {
        // Flat fenders standing over the wheels.
        for (int i = 0; i < 2; ++i) {
            const Arch& a = arches[i];
            double top = i == 1 ? 3.0 : 7.2;
            std::vector<P> f = {{a.cx - a.halfWidth - 1.5, a.baseY + 1.5, 1}, {a.cx - a.halfWidth * 0.75, top, 1.5},
                                {a.cx + a.halfWidth * 0.75, top, 1.5}, {a.cx + a.halfWidth + 1.5, a.baseY + 1.5, 1}};
            // Only the front wheel gets a separate fender; at the rear the tub itself stands over
            // the wheel.
            if (i == 0) continue;
            cairo_new_path(cr);
            roundedPath(cr, f);
            paintFill(cr, a.baseY, top, paint);
            cairo_save(cr);
            // The dark well is cut to the fender. After the restore the opening is still the
            // current path, so the outline that follows is stroked round the opening without that
            // clip.
            cairo_clip_preserve(cr);
            cairo_new_path(cr);
            wellOpeningPath(cr, a.cx, a.baseY, a.halfWidth, a.rise, 3);
            solid(cr, kWellDark);
            cairo_restore(cr);
            outlinePath(cr);
            cairo_new_path(cr);
        }
        // Slot grille.
        slots(cr, 56.6, -7.5, 0, 13, 1, 2.2);
        for (int i = 0; i < 5; ++i) {
            cairo_new_path(cr);
            roundedPath(cr, bar(56.9, -6.5 + i * 2.6, 58.3, -5.3 + i * 2.6, 0.4));
            solid(cr, Rgb{0.3, 0.34, 0.15});
        }
        cairo_new_path(cr);
        star(cr, -12, -3.5, 4.2, palette::white);
        // Spare wheel on the tail and a jerry can.
        drawTireAt(cr, -56.5, 0, 7.2);
        cairo_new_path(cr);
        roundedPath(cr, bar(-50, 7.2, -44, 12.5, 0.8));
        darkFill(cr, 7.2, 12.5, Rgb{0.35, 0.42, 0.18});
        outlinePath(cr, 0.5);
        cairo_new_path(cr);
        // Hood hold-down latch and the side mirror arm.
        chromeLine(cr, {{50, 8.6}, {50, 6.6}}, 0.5);
        mirror(cr, 21, 12);
    };
    Cuts c{20, -28, 8.0, 5.5, -51, 25.5};
    return finish(std::move(v), std::move(l), c, {-64, -12, 61.2, 24.2});
}

Vehicle continental() {
    Vehicle v = fromTable(kTables[9], Rgb{0.48, 0.05, 0.12});
    v.width = 110, v.height = 28;
    auto l = std::make_unique<Look>();
    l->paint = l->cabinPaint = v.paint;
    l->body = {{-68, -13, 2}, {68, -13, 2}, {71, -10.5, 2}, {71.5, -2, 1.5}, {70, 5, 2}, {45, 8.6, 16},
               {20, 8.9, 2}, {-40, 9.1, 3}, {-66, 8.7, 2}, {-69.5, 5.5, 1.5}, {-70, -3, 2}, {-69.5, -10, 2}};
    l->cabin = {{21, 8.3, 0}, {6, 18.6, 2.5}, {-22, 19.4, 3}, {-33, 16.6, 3}, {-39, 8.6, 0}};
    // The second window is the small opera window. The vinyl top covers it and afterCabin paints
    // it again at the same corners, so the two must be kept alike; it stays in this list so that
    // wreck() can crack it.
    l->windows = {{{15, 9.9, 1}, {5.7, 17.2, 2}, {-12, 17.8, 2}, {-12, 9.9, 1}}, {{-23, 12, 1}, {-23, 16.3, 1}, {-28, 16.3, 1}, {-28, 12, 1}}};
    l->shoulder = 5.2;
    l->seams = {{{20.5, 8.5}, {20.5, -11.8}}, {{-18, 8.6}, {-17.5, -11.5}}, {{21, 8.1}, {68, 5.2}}, {{-39, 8.7}, {-66, 8.3}}};
    l->chrome = {{{-73, -8.5, 1.5}, {-64, -8.5, 1}, {-64, -3.8, 1}, {-73, -3.2, 1.5}},
                 {{68, -9, 1}, {74, -8.5, 1.5}, {74, -3.8, 1.5}, {68, -4.2, 1}},
                 {{-66, 2.5, 0.4}, {66, 2.5, 0.4}, {66, 3.4, 0.4}, {-66, 3.4, 0.4}},
                 {{-60, -12, 0.4}, {60, -12, 0.4}, {60, -10.9, 0.4}, {-60, -10.9, 0.4}}};
    l->dark = {{{68.6, -3.6, 0.6}, {71.6, -3.6, 0.6}, {71.2, 4.4, 0.8}, {68.8, 4, 0.6}}};
    l->lamps = {{70.6, 0.6, 0.8, 1.6, kHeadlight}, {-69.6, 0.5, 0.8, 2.6, kRed}, {63, -1, 1, 0.5, kAmber}};
    l->handles = {{-14, 6}};
    l->tears[kFront] = {{71, 4}, {68, -12}};
    l->tears[kBack] = {{-69.5, 7}};
    l->tears[kRoof] = {{-28, 18.5}};
    // Runs after the cabin and before the body, so the vinyl lies on the roof while its lower edge
    // disappears behind the shoulder.
    l->afterCabin = [](cairo_t* cr, int) {
        // Padded vinyl top over the rear of the roof.
        cairo_new_path(cr);
        roundedPath(cr, {{-38.2, 9.2, 0}, {-33, 16.6, 3}, {-22, 19.4, 3}, {-2, 19.2, 1}, {-2, 17.9, 0}, {-13, 17.9, 1},
                         {-13, 9.6, 0}, {-19, 9.6, 0}, {-19, 9.2, 0}});
        darkFill(cr, 9, 19.5, Rgb{0.12, 0.1, 0.11});
        cairo_save(cr);
        cairo_clip(cr);
        // Faint slanted lines for the grain, clipped to the vinyl, so they can simply run from y 8
        // to 20.
        for (double x = -38; x < 0; x += 1.3) {
            cairo_move_to(cr, x, 8);
            cairo_line_to(cr, x + 0.6, 20);
        }
        setColor(cr, palette::white, 0.06);
        cairo_set_line_width(cr, 0.3);
        cairo_stroke(cr);
        cairo_restore(cr);
        cairo_new_path(cr);
        // The opera window's chrome frame sits on the vinyl.
        roundedPath(cr, {{-23, 12, 1}, {-23, 16.3, 1}, {-28, 16.3, 1}, {-28, 12, 1}});
        glassFill(cr, 12, 16.3, -28, -23);
        setColor(cr, Rgb{0.85, 0.87, 0.9});
        cairo_set_line_width(cr, 0.6);
        cairo_stroke(cr);
        // Coach lamp.
        lamp(cr, -31, 13, 0.6, 0.9, Rgb{1.0, 0.85, 0.5});
    };
    l->over = [](cairo_t* cr, int) {
        // The spare-wheel hump on the tail, and the hood ornament.
        cairo_new_path(cr);
        roundedPath(cr, {{-75, -5, 3}, {-69, -5.5, 1}, {-69, 6.5, 1}, {-75, 6, 3}});
        // The hump's colour is written out here and in two more places below; each has to match
        // the paint given to fromTable.
        solid(cr, Rgb{0.48, 0.05, 0.12});
        paintFill(cr, -5.5, 6.5, Rgb{0.48, 0.05, 0.12});
        outlinePath(cr, 0.9);
        cairo_new_path(cr);
        ellipsePath(cr, -72.5, 0.5, 2.3, 5.8);
        chromeFill(cr, -5.3, 6.3);
        outlinePath(cr, 0.5);
        cairo_new_path(cr);
        ellipsePath(cr, -72.4, 0.5, 1.2, 3.6);
        solid(cr, Rgb{0.48, 0.05, 0.12});
        outlinePath(cr, 0.4);
        cairo_new_path(cr);
        roundedPath(cr, {{66, 5.6, 0}, {68.6, 5.4, 0}, {67.4, 7.6, 0.4}, {66.4, 7.4, 0.4}});
        chromeFill(cr, 5.4, 7.6);
        outlinePath(cr, 0.35);
        cairo_new_path(cr);
        mirror(cr, 18.5, 9.6);
    };
    Cuts c{20.5, -34, 9.6, 6.8, -40.5, 22};
    // The hump stands at -75, beyond the rear bumper at -73, and is known only to 'over', so the
    // left edge is passed by hand.
    return finish(std::move(v), std::move(l), c, {-75.5, -13, 74, 19.4});
}

Vehicle truck() {
    Vehicle v = fromTable(kTables[10], Rgb{0.93, 0.93, 0.9});
    v.width = 100, v.height = 54;
    // No well stands over the rear tire, far back under the bed.
    v.arch[0] = archAroundTire(v.tire[0], v.tireRadius[0], -15.5, 1.6);
    // The front well sits well behind the tire; the body's lower fender covers its rear half, so
    // the opening centres on the tire and only has to swallow the well's front half.
    const double fenderEnd = 50;
    // Before the adjustments this gives a centre of 60 and a half width of 14, so its rear edge is
    // at 46. That is already behind fenderEnd - 1.5 = 48.5, and the widening loop below has
    // nothing to do; it guards against a smaller tire or another fender length.
    Arch front = archAroundTire(v.tire[1], v.tireRadius[1], -15.5, 1.6);
    auto holds = [&](double x, double y) {
        double u = (x - front.cx) / front.halfWidth, w = (y - front.baseY) / front.rise;
        return u * u + w * w <= 1;
    };
    // Height of the well's curve where the fender ends. The max keeps the square root valid when
    // that point lies outside the well, and the height is then just the base line. No scale
    // enters, because fromTable sets none for the truck. The arch is then raised until it clears
    // this point by 0.4, up to a rise of 40.
    double wellTopAtEnd = v.well[1].y + kWellBaseY +
        kWellRise * std::sqrt(std::max(0.0, 1 - std::pow((fenderEnd - v.well[1].x) / kWellHalfWidth, 2)));
    while (front.cx - front.halfWidth > fenderEnd - 1.5) front.halfWidth += 0.1;
    while (!holds(fenderEnd, wellTopAtEnd + 0.4) && front.rise < 40) front.rise += 0.1;
    v.arch[1] = front;
    // The bed's opening matches, so the truck stands level on both axles.
    v.arch[0] = {v.tire[0].x, front.baseY, front.halfWidth, front.rise};
    auto l = std::make_unique<Look>();
    l->paint = l->cabinPaint = v.paint;
    // Cab and bed in one lower shell; the bed is open above its rails.
    l->body = {{-127, -17, 2}, {84, -17, 2}, {88, -13, 2}, {89, 10, 2}, {86.5, 21.5, 2}, {40, 24.5, 6},
               {28, 26.5, 1}, {-23, 26.5, 1}, {-24.5, 21.5, 0.5}, {-126, 21.5, 1.5}, {-129, 18.5, 1.5}, {-130, -13, 2}};
    l->cabin = {{29, 25, 0}, {19, 45.5, 2}, {-21, 46.5, 3}, {-24, 43, 2}, {-24, 25, 0}};
    l->windows = {{{23.5, 28, 1}, {17.4, 42.8, 1.5}, {3, 43.3, 1.5}, {3, 28, 1}}, {{-1, 28, 1}, {-1, 43.3, 1.5}, {-20.5, 43.3, 2}, {-20.5, 28, 1}}};
    l->shoulder = 17;
    l->seams = {{{28.5, 26}, {28.5, -12.8}}, {{2, 26}, {2, -12.8}}, {{-23, 26}, {-23, -12.8}}, {{29, 24.6}, {86, 21.3}},
                {{-24.5, 21}, {-24.5, -12.5}}, {{-127, 21}, {-127.5, -12}}};
    l->stripes = {{{{-130, 9, 0.5}, {90, 9, 0.5}, {90, 12.5, 0.5}, {-130, 12.5, 0.5}}, Rgb{0.85, 0.12, 0.08}},
                  {{{-130, 13.6, 0.3}, {90, 13.6, 0.3}, {90, 14.4, 0.3}, {-130, 14.4, 0.3}}, Rgb{0.1, 0.1, 0.1}}};
    l->chrome = {{{-133, -12, 1.5}, {-125, -12, 1}, {-125, -5, 1}, {-133, -4.5, 1.5}},
                 {{85, -13, 1}, {93, -12.5, 1.5}, {93, -4.5, 1.5}, {85, -5, 1}},
                 {{-20, -19, 0.6}, {24, -19, 0.6}, {24, -17.2, 0.6}, {-20, -17.2, 0.6}}};
    l->dark = {{{86.8, -4, 0.6}, {89.6, -4, 0.6}, {89.2, 19, 0.8}, {86.8, 19, 0.6}}};
    l->lamps = {{88.6, 13.5, 1, 3, kHeadlight}, {-129.3, 12, 0.9, 3.5, kRed}, {82, 7, 1, 0.6, kAmber}, {-125, 5, 1, 0.6, kRed}};
    l->handles = {{-1, 20}, {24, 20}};
    l->tears[kFront] = {{88, 20}, {85, -16}};
    l->tears[kBack] = {{-128, 20}};
    l->tears[kRoof] = {{-22, 46}};
    // Tied to the vehicle's size: 0.08 * 100 = 8 and 1.2 * 54 = 64.8. Changing width or height
    // moves the stack, and with it the top edge passed to finish().
    double stackX = 0.08 * v.width, stackTop = 1.2 * v.height;
    l->under = nullptr;
    auto stack = [stackX, stackTop](cairo_t* cr) {
        // The chrome stack standing beside the cab, its mouth where the flames come out.
        cairo_new_path(cr);
        roundedPath(cr, bar(stackX - 1.6, 12, stackX + 1.6, stackTop - 1, 0.5));
        // Runs across the pipe with the brightest point at 35%, so a flat bar looks round.
        cairo_pattern_t* p = cairo_pattern_create_linear(stackX - 1.6, 0, stackX + 1.6, 0);
        cairo_pattern_add_color_stop_rgb(p, 0, 0.5, 0.52, 0.58);
        cairo_pattern_add_color_stop_rgb(p, 0.35, 1, 1, 1);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.4, 0.42, 0.48);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        outlinePath(cr, 0.7);
        cairo_new_path(cr);
        roundedPath(cr, {{stackX - 2.2, stackTop - 2, 0.3}, {stackX + 2.2, stackTop - 2, 0.3}, {stackX + 2.6, stackTop + 0.5, 0.3},
                         {stackX - 1.8, stackTop + 0.2, 0.3}});
        chromeFill(cr, stackTop - 2, stackTop + 0.5);
        outlinePath(cr, 0.6);
        cairo_new_path(cr);
        ellipsePath(cr, stackX + 0.4, stackTop + 0.35, 2.2, 0.45);
        solid(cr, Rgb{0.05, 0.05, 0.05});
        cairo_new_path(cr);
        // Heat shield.
        roundedPath(cr, bar(stackX - 2.1, 30, stackX + 2.1, 44, 0.8));
        chromeFill(cr, 30, 44);
        outlinePath(cr, 0.5);
        cairo_new_path(cr);
        for (double y = 31.5; y < 43; y += 2) {
            // Starts each hole on its own; otherwise cairo would join it to the previous one with
            // a line. Six rows from 31.5 to 41.5, the right column 1 higher, make a staggered
            // pattern.
            cairo_new_sub_path(cr);
            cairo_arc(cr, stackX - 0.7, y, 0.35, 0, 2 * M_PI);
            cairo_new_sub_path(cr);
            cairo_arc(cr, stackX + 0.7, y + 1, 0.35, 0, 2 * M_PI);
        }
        solid(cr, Rgb{0.15, 0.15, 0.18});
        cairo_new_path(cr);
    };
    Arch arches[2] = {v.arch[0], v.arch[1]};
    l->over = [stack, arches](cairo_t* cr, int) {
        // Flares first, so the stack and the trim lie over them if they meet.
        for (const Arch& a : arches) flare(cr, a, 2.4);
        stack(cr);
        // Bed rail caps, tailgate handle, running board and the big grille face.
        chromeLine(cr, {{-125.5, 21.8}, {-25, 21.8}}, 0.7);
        chromeLine(cr, {{-122, 16}, {-118, 16}}, 0.6);
        mirror(cr, 26, 28);
        chromeLine(cr, {{40, 24.8}, {84, 21.8}}, 0.5);
        // Cab roof marker lamps.
        for (int i = 0; i < 3; ++i) lamp(cr, -6 + i * 4, 47.4, 1.1, 0.6, kAmber);
    };
    // The stack at x 8 lies within the roof's span of -25 to 30, so its upper length is cut into
    // the roof's picture and the piece below into the middle's.
    Cuts c{28.5, -24.5, 27, 23.0, -25, 30};
    c.overlap = 3;
    Vehicle out = finish(std::move(v), std::move(l), c, {-133, -19.5, 93, stackTop + 1});
    // The body reaches on under the hood over the well's rear half.
    Box b = out.bounds;
    // Replaces the middle's rectangle from layRegions with an L: below y 1 it runs forward to x 50
    // under the hood, above that it ends at the usual cut of 28.5. It has to follow finish(),
    // which would overwrite it.
    out.region[kMiddle] = {{c.rear, b.y0 - 1}, {fenderEnd, b.y0 - 1}, {fenderEnd, 1.0}, {c.front, 1.0}, {c.front, c.top}, {c.rear, c.top}};
    return out;
}

}  // namespace

// Built on the first call and kept for the rest of the run, so the reference stays valid. The
// order is that of the rows in kTables; each builder picks its row by number, so a new car needs a
// row, a builder and a line here.
const std::vector<Vehicle>& vehicles() {
    static const std::vector<Vehicle> all = [] {
        std::vector<Vehicle> list;
        list.push_back(charger2());
        list.push_back(cuda());
        list.push_back(camaro());
        list.push_back(gto());
        list.push_back(hotrod());
        list.push_back(blazer());
        list.push_back(charger());
        list.push_back(camaro2());
        list.push_back(willys());
        list.push_back(continental());
        list.push_back(truck());
        return list;
    }();
    return all;
}

}  // namespace art::car
