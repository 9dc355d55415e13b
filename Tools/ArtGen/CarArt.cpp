// CarsSheet: every vehicle's body, hood, trunk, roof, garage picture and wreck stages, and the
// parts all vehicles share: tires and their overlays and glows, wheel wells, support bars, the
// lifted chassis, engines, exhausts and the exhaust outlet. Also the review pages that put each
// vehicle together the way the game does.
#include <algorithm>
#include <cmath>
#include <string>

#include "Art.h"
#include "CarPaint.h"

namespace art {
namespace {

using namespace car;

// Pictures are registered under this sheet and looked up by the review pages with the same name,
// so both sides have to use this constant.
constexpr const char* kSheet = "CarsSheet";
// Pixels per design unit. Pictures and fixtures both end up in pixels through this factor, which
// is what keeps a body the same size as its picture.
constexpr double kPx = kPixelsPerUnit;

// Densities settled with the driving tests: light shells and tires, bars heavier and low down, so
// braking and landings stay under the wheel-break forces.
constexpr float kShellDensity = 0.07f;
constexpr float kTireDensity = 0.07f;
constexpr float kBarDensity = 0.4f;
// Wells and the outlet ride along welded to the car; they must not change its weight.
constexpr float kRiderDensity = 0.01f;

constexpr Rgb kTireAccent{0.95, 0.25, 0.15};

// Exhaust pictures, design units: the 1, 2, 3 of their names.
struct ExhaustArt {
    double w, h;
};
// Indexed by picture number, not by upgrade level: exhaustName gives level 1 picture 3, so a level
// 1 exhaust is 36 by 14 units.
constexpr ExhaustArt kExhaustArt[3] = {{16, 50}, {64, 12}, {36, 14}};
constexpr ExhaustArt kHotrodExhaustArt[3] = {{14, 20}, {60, 10}, {30, 14}};
// Engine pictures, design units, levels 1 to 3.
constexpr ExhaustArt kEngineArt[3] = {{20, 15}, {24, 17}, {28, 28}};
constexpr ExhaustArt kHotrodEngineArt[3] = {{26, 20}, {26, 20}, {26, 34}};

// Rounds up to an even pixel count, never below 2, so the picture's centre falls on a pixel
// boundary. A length of 31.2 pixels is halved to 15.6, rounded up to 16 and doubled to 32. The
// tiny subtraction keeps floating-point noise on an exact 32 from pushing it up to 34.
int toPixels(double units) { return std::max(2, 2 * static_cast<int>(std::ceil(units * kPx / 2 - 1e-6))); }

// An empty polygon leaves the starting values in place, giving an inverted box with x0 above x1.
Box boxOf(const std::vector<Pt>& poly) {
    Box b{1e9, 1e9, -1e9, -1e9};
    for (const Pt& p : poly) {
        b.x0 = std::min(b.x0, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x);
        b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

// The region is cut to the vehicle's bounds first, so any area it covers beyond the car does not
// enlarge the picture.
Box regionBox(const Vehicle& v, Part part) {
    const Box& c = v.bounds;
    return boxOf(clipToBox(v.region[part], c.x0, c.y0, c.x1, c.y1));
}

// Pixel size of a picture centred on 'centre' that holds 'box'.
void sizeAround(Pt centre, const Box& box, int& w, int& h) {
    // The centre need not be the middle of the box, so the longer side decides and is mirrored.
    // With the centre at 10 and a box from 0 to 30, the reaches are 10 and 20, hx becomes 20.5 and
    // the picture 41 units wide. The extra half unit leaves a margin for soft edges.
    double hx = std::max(centre.x - box.x0, box.x1 - centre.x) + 0.5;
    double hy = std::max(centre.y - box.y0, box.y1 - centre.y) + 0.5;
    w = toPixels(2 * hx);
    h = toPixels(2 * hy);
}

// wholeAt is a fraction of the car's width and height, with 0.5 meaning the car's own centre. At
// 0.6 on a car 100 units wide the garage picture is centred 10 units to the right.
Pt wholeCentre(const Vehicle& v) { return {(v.wholeAt.x - 0.5) * v.width, (v.wholeAt.y - 0.5) * v.height}; }

// Corners come in car coordinates and leave as pixels relative to 'origin'. For a sprite's body
// the origin must be the point its picture is centred on, or the collision shape shifts against
// the art.
Fixture polygonFixture(const std::vector<Pt>& corners, Pt origin, float density) {
    Fixture f;
    f.kind = Fixture::Kind::Polygon;
    for (const Pt& p : corners)
        f.vertices.push_back({static_cast<float>((p.x - origin.x) * kPx), static_cast<float>((p.y - origin.y) * kPx)});
    f.density = density;
    f.friction = 0.6f;
    f.restitution = 0.01f;
    f.group = -1;  // car parts never collide with one another
    return f;
}

// The part's outline inside its boxes, as convex pieces no wider than a slab.
Body partBody(const Vehicle& v, Part part, Pt origin) {
    Body body;
    body.type = Body::Type::Dynamic;
    // The roof is cut from the cabin outline; the other parts share the lower outline and differ
    // only in their boxes.
    const std::vector<Pt>& outline = part == kRoof ? v.cabinSolid : v.lowerSolid;
    constexpr double kSlab = 34;
    for (const Box& b : v.solidBoxes[part]) {
        // A box 100 units wide needs three slabs of 33.3 units. Each slab gets its own hull,
        // because one hull over a long outline would fill its hollows, such as the space over a
        // wheel, with solid body.
        int slabs = std::max(1, static_cast<int>(std::ceil((b.x1 - b.x0) / kSlab)));
        double step = (b.x1 - b.x0) / slabs;
        for (int i = 0; i < slabs; ++i) {
            std::vector<Pt> piece = clipToBox(outline, b.x0 + step * i, b.y0, b.x0 + step * (i + 1), b.y1);
            std::vector<Pt> hull = reduceHull(convexHull(piece), 8);
            // A slab that misses the outline, or catches only a sliver of it, adds no fixture.
            if (hull.size() < 3 || polygonArea(hull) < 4) continue;
            body.fixtures.push_back(polygonFixture(hull, origin, kShellDensity));
        }
    }
    return body;
}

// The clip stays on the context, as nothing is saved here; later drawing is confined until the
// caller restores its state.
void clipToPolygon(cairo_t* cr, const std::vector<Pt>& poly) {
    polygonPath(cr, poly);
    cairo_clip(cr);
}

// Registers one part at one wreck stage. The vehicle's own draw routine does the painting, and the
// clip to the part's region cuts the piece out, so neighbouring parts meet along their region
// borders.
void addPart(Registry& r, size_t index, Part part, int stage, const std::string& name) {
    const Vehicle& v = vehicles()[index];
    SheetSprite s;
    s.sheet = kSheet;
    s.name = name;
    Pt centre = v.offset[part];
    sizeAround(centre, regionBox(v, part), s.width, s.height);
    // Engines and exhausts are placed at fractions of v.width and v.height around the middle
    // part's centre, so this picture is kept at least that large even when its region is smaller.
    if (part == kMiddle) {
        s.width = std::max(s.width, toPixels(v.width));
        s.height = std::max(s.height, toPixels(v.height));
    }
    Box focus = regionBox(v, part);
    // Drawing happens later, so the lambda keeps the index and copies of the centre and focus, and
    // fetches the vehicle again when it runs.
    s.draw = [index, part, stage, centre, focus](cairo_t* cr, int w, int h) {
        const Vehicle& v = vehicles()[index];
        // The frame has to be set before the clip, because the region is given in car design units
        // rather than pixels.
        unitFrame(cr, w, h, centre.x, centre.y);
        clipToPolygon(cr, v.region[part]);
        v.draw(cr, v, stage, part, focus);
    };
    // Wreck pictures only lend their texture to the part, which keeps its own body.
    if (stage == 0) s.body = partBody(v, part, centre);
    r.add(std::move(s));
}

// The garage picture is the intact car in one piece: no region clip, the full bounds as focus, and
// no physics body.
void addWhole(Registry& r, size_t index) {
    const Vehicle& v = vehicles()[index];
    SheetSprite s;
    s.sheet = kSheet;
    s.name = v.prefix + "whole";
    Pt centre = wholeCentre(v);
    sizeAround(centre, v.bounds, s.width, s.height);
    s.draw = [index, centre](cairo_t* cr, int w, int h) {
        const Vehicle& v = vehicles()[index];
        unitFrame(cr, w, h, centre.x, centre.y);
        v.draw(cr, v, 0, kMiddle, v.bounds);
    };
    r.add(std::move(s));
}

// ---- shared parts ---------------------------------------------------------------------------

SheetSprite sprite(const std::string& name, double wUnits, double hUnits, std::function<void(cairo_t*)> draw) {
    SheetSprite s;
    s.sheet = kSheet;
    s.name = name;
    s.width = toPixels(wUnits);
    s.height = toPixels(hUnits);
    s.draw = [draw](cairo_t* cr, int w, int h) {
        unitFrame(cr, w, h, 0, 0);
        draw(cr);
    };
    return s;
}

Fixture circleFixture(double radiusUnits, float density, float friction) {
    Fixture f;
    f.kind = Fixture::Kind::Circle;
    f.radius = static_cast<float>(radiusUnits * kPx);
    f.density = density;
    f.friction = friction;
    f.restitution = 0.0001f;
    f.group = -1;
    return f;
}

// Takes half the width and half the height, so the box is centred on the body. Corners run
// anticlockwise with y up. The kind and restitution are left at Fixture's defaults.
Fixture boxFixture(double hw, double hh, float density) {
    Fixture f;
    float x = static_cast<float>(hw * kPx), y = static_cast<float>(hh * kPx);
    f.vertices = {{-x, -y}, {x, -y}, {x, y}, {-x, y}};
    f.density = density;
    f.friction = 0.3f;
    f.group = -1;
    return f;
}

// Tires are picked by position further down: entry 0 of kTires is the offroad tire, 1 the monster
// tire, and 2 and 3 the two that get their own glows. Reordering kTires would give the shadows and
// glows wrong sizes.
void addTires(Registry& r) {
    for (const TireArt& t : kTires) {
        // Leaves 0.6 units around the rim for smooth edges: a radius of 10 gives a picture 21.2
        // units wide, while the circle fixture keeps the bare radius.
        double side = 2 * t.radius + 1.2;
        TireArt art = t;
        SheetSprite s = sprite(t.name, side, side, [art](cairo_t* cr) {
            drawTire(cr, art.radius, art.style, TireLook::Normal, kTireAccent);
        });
        s.body.type = Body::Type::Dynamic;
        // Grip: the assembly tunes the rear tire's friction by upgrade; the front keeps this.
        s.body.fixtures.push_back(circleFixture(t.radius, kTireDensity, 1.0f));
        r.add(std::move(s));
    }
    // The far-side tire and the tire's shadow share one dark picture; the monster tire has its own.
    const TireArt& offroad = kTires[0];
    r.add(sprite("Tire3offroad_2_shadow", 2 * offroad.radius + 1.2, 2 * offroad.radius + 1.2, [offroad](cairo_t* cr) {
        // Smooth and soft-edged: it lies over the body as the wheel's shadow in its arch, and
        // behind street and offroad tires alike as the far-side wheel.
        double rad = offroad.radius;
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, rad, 0, 2 * M_PI);
        // The darkness holds to about half the radius, then fades from 0.8 through 0.45 to nothing
        // at the rim, so the circle's edge never shows.
        cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, rad);
        cairo_pattern_add_color_stop_rgba(p, 0, 0.06, 0.06, 0.07, 0.85);
        cairo_pattern_add_color_stop_rgba(p, 0.55, 0.04, 0.04, 0.05, 0.8);
        cairo_pattern_add_color_stop_rgba(p, 0.8, 0.02, 0.02, 0.03, 0.45);
        cairo_pattern_add_color_stop_rgba(p, 1, 0.0, 0.0, 0.0, 0.0);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        // The context holds its own reference to the source pattern, so this only gives up ours.
        cairo_pattern_destroy(p);
    }));
    const TireArt& monster = kTires[1];
    r.add(sprite("MonsterTireDark", 2 * monster.radius + 1.2, 2 * monster.radius + 1.2, [monster](cairo_t* cr) {
        drawTire(cr, monster.radius, TireStyle::Monster, TireLook::Dark, kTireAccent);
    }));
    // Glows: the offroad one serves the monster tire, so it is drawn at the monster's size.
    struct Glow {
        const char* name;
        double radius;
    };
    const Glow glows[] = {{"Tire3offroad_2_hohde", monster.radius}, {"Tire1_2_size_hohde", kTires[2].radius},
                          {"Tire1_size_hohde", kTires[3].radius}};
    for (const Glow& g : glows) {
        // The picture has to hold the halo beyond the tire: radius 10 with a spread of 4.5 needs
        // 30 units. Its centre is the tire's centre, so both can be placed at the same point.
        double spread = 4.5, side = 2 * (g.radius + spread) + 1;
        double radius = g.radius;
        r.add(sprite(g.name, side, side, [radius, spread](cairo_t* cr) { drawTireGlow(cr, radius, spread); }));
    }
}

void addWellsAndBars(Registry& r) {
    // Rear and front wells share one picture and shape but are registered under two names, which
    // drawAssembled places and scales separately.
    for (const char* name : {"barracuda_takarengaspaikka", "barracuda_eturengaspaikka"}) {
        SheetSprite s = sprite(name, kWellWidth, kWellHeight, [](cairo_t* cr) { drawWell(cr); });
        s.body.type = Body::Type::Dynamic;
        // The opening itself; the assembly makes it a sensor.
        std::vector<Pt> opening = flattenPath(
            [](cairo_t* c) { wellOpeningPath(c, 0, kWellBaseY, kWellHalfWidth, kWellRise, 0.3); }, 0.2);
        // The curved opening becomes one convex polygon, so the sensor follows the arch instead of
        // the picture's rectangle. The origin is zero because the path is already centred like the
        // picture.
        Fixture f = polygonFixture(reduceHull(convexHull(opening), 8), {0, 0}, kRiderDensity);
        f.sensor = true;
        s.body.fixtures.push_back(f);
        r.add(std::move(s));
    }
    SheetSprite bar = sprite("tukipalkki", kBarLength, kBarThickness, [](cairo_t* cr) { drawSupportBar(cr); });
    bar.body.type = Body::Type::Dynamic;
    // Heavy and low, the bars keep the car on its wheels; as sensors they never snag the ground.
    Fixture f = boxFixture(kBarLength / 2, kBarThickness / 2, kBarDensity);
    f.sensor = true;
    bar.body.fixtures.push_back(f);
    r.add(std::move(bar));
    // The chassis is only a picture and gets no fixtures here.
    r.add(sprite("blazer_base", kBaseWidth, kBaseHeight, [](cairo_t* cr) { drawChassis(cr); }));
}

// The number in an engine's name is its upgrade level, while the number in an exhaust's name is a
// picture number that exhaustName assigns to a level.
void addEnginesAndExhausts(Registry& r) {
    for (int level = 1; level <= 3; ++level) {
        const ExhaustArt& e = kEngineArt[level - 1];
        r.add(sprite("eng" + std::to_string(level) + "_bright", e.w, e.h,
                     [level](cairo_t* cr) { drawEngine(cr, level, false); }));
        const ExhaustArt& h = kHotrodEngineArt[level - 1];
        r.add(sprite("hotrodMotor" + std::to_string(level) + "_bright", h.w, h.h,
                     [level](cairo_t* cr) { drawEngine(cr, level, true); }));
    }
    for (int n = 1; n <= 3; ++n) {
        ExhaustArt e = kExhaustArt[n - 1];
        // Exhausts are drawn to the exact design size, so it is passed along; the sprite itself
        // may be slightly larger after rounding to even pixels.
        r.add(sprite("exhaust" + std::to_string(n), e.w, e.h,
                     [n, e](cairo_t* cr) { drawExhaust(cr, n, false, e.w, e.h); }));
        ExhaustArt h = kHotrodExhaustArt[n - 1];
        r.add(sprite("hotrodExhaust" + std::to_string(n), h.w, h.h,
                     [n, h](cairo_t* cr) { drawExhaust(cr, n, true, h.w, h.h); }));
    }
    SheetSprite out = sprite("exhaustpipeout", 5.6, 5.6, [](cairo_t* cr) { drawPipeOutlet(cr); });
    out.body.type = Body::Type::Dynamic;
    Fixture f = circleFixture(2.3, kRiderDensity, 0.2f);
    f.sensor = true;  // it only marks where the flames start
    // An empty mask matches no collision category, so the outlet touches nothing.
    f.mask = 0;
    out.body.fixtures.push_back(f);
    r.add(std::move(out));
}

// ---- review pages ---------------------------------------------------------------------------

// Draws a sheet picture centred at (x, y) design units of the car (y up), with a tint multiplier.
struct Stage {
    cairo_t* cr;
    const SpriteLookup& lookup;
    double originX, originY;  // pixels of the car's body centre on the page

    // Places a picture so that its anchor lands on (x, y). Anchors are fractions from the left and
    // from the bottom: anchorX 0.1 on a picture 100 pixels wide puts the point 10 pixels from its
    // left edge, and anchorY 1 puts it on the top edge. A name the lookup does not find is
    // skipped.
    void put(const std::string& name, double x, double y, double scale = 1, double tint = 1, double alpha = 1,
             double anchorX = 0.5, double anchorY = 0.5) const {
        cairo_surface_t* s = lookup(kSheet, name);
        if (!s) return;
        double w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
        cairo_save(cr);
        // The page's y runs down, so the car's y is subtracted. Scaling comes after this move and
        // before the anchor shift, which makes the picture grow around its anchor.
        cairo_translate(cr, originX + x * kPx, originY - y * kPx);
        cairo_scale(cr, scale, scale);
        cairo_translate(cr, -w * anchorX, -h * (1 - anchorY));
        if (tint < 1) {
            // Black laid over the picture at 1 - tint multiplies its colours by tint, and ATOP
            // keeps its transparency, so tint 0 leaves a black silhouette. The group isolates this
            // step; painted straight onto the page, the black would darken everything inside the
            // clip.
            cairo_push_group(cr);
            cairo_set_source_surface(cr, s, 0, 0);
            cairo_paint(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
            cairo_set_source_rgba(cr, 0, 0, 0, 1 - tint);
            cairo_paint(cr);
            cairo_pop_group_to_source(cr);
        } else {
            cairo_set_source_surface(cr, s, 0, 0);
        }
        cairo_paint_with_alpha(cr, alpha);
        cairo_restore(cr);
    }
    // Gives design units and includes the picture's margin and rounding, so a tire measures a
    // little more than twice its radius. A missing picture counts as 0.
    double widthOf(const std::string& name) const {
        cairo_surface_t* s = lookup(kSheet, name);
        return s ? cairo_image_surface_get_width(s) / kPx : 0;
    }
    double heightOf(const std::string& name) const {
        cairo_surface_t* s = lookup(kSheet, name);
        return s ? cairo_image_surface_get_height(s) / kPx : 0;
    }
};

// The level must be 1 to 3, as it indexes the table directly. The names are static, so the
// returned reference stays valid.
const std::string& engineName(bool hotrod, int level) {
    static const std::string names[2][3] = {{"eng1_bright", "eng2_bright", "eng3_bright"},
                                            {"hotrodMotor1_bright", "hotrodMotor2_bright", "hotrodMotor3_bright"}};
    return names[hotrod ? 1 : 0][level - 1];
}

// Levels 1, 2 and 3 show pictures 3, 1 and 2.
std::string exhaustName(bool hotrod, int level) {
    const char* art = level == 1 ? "3" : (level == 2 ? "1" : "2");
    return std::string(hotrod ? "hotrodExhaust" : "exhaust") + art;
}

// The car as the assembly builds it: z-orders, tints and overlay offsets of the game.
void drawAssembled(const Stage& st, const Vehicle& v, int wreck, int level, bool bodies) {
    const bool hotrod = v.prefix == "hotrod_";
    const bool blazer = v.prefix == "blazer_";
    const double sink = 0.4;  // suspension level 1, what an empty store reads
    Pt tire[2] = {{v.tire[0].x, v.tire[0].y - sink}, {v.tire[1].x, v.tire[1].y - sink}};
    // Has to match the names registerCarArt builds, such as "front_wreck1" after the prefix. The
    // middle part has no wreck pictures and stays intact at each stage.
    std::string suffix = wreck == 0 ? "" : "_wreck" + std::to_string(wreck);
    st.put(v.prefix + (wreck ? "front" + suffix : "front"), v.offset[kFront].x, v.offset[kFront].y);
    st.put(v.prefix + (wreck ? "back" + suffix : "back"), v.offset[kBack].x, v.offset[kBack].y);
    st.put(v.prefix + (wreck ? "roof" + suffix : "roof"), v.offset[kRoof].x, v.offset[kRoof].y);
    // Tint 0 blackens the wells into dark holes, and the middle part drawn later covers whatever
    // lies behind it.
    if (v.rearWellShown) st.put("barracuda_takarengaspaikka", v.well[0].x, v.well[0].y, v.wellScale[0], 0);
    st.put("barracuda_eturengaspaikka", v.well[1].x, v.well[1].y, v.wellScale[1], 0);
    if (v.chassis) {
        double s = v.wellScale[0];
        // The position is counted in well sizes from the rear well's edges, and the 0.5 converts
        // that to centres: 1.6 widths from the left edge is 1.1 widths right of the centre, and
        // the drop starts at the bottom edge. The well's scale affects the position only; the
        // chassis is drawn at full size.
        st.put("blazer_base", v.well[0].x + s * kWellWidth * (1.6 - 0.5), v.well[0].y - s * kWellHeight * (v.chassisDrop + 0.5));
    }
    std::string dark = blazer ? "MonsterTireDark" : "Tire3offroad_2_shadow";
    double d[2] = {st.widthOf(v.tireSprite[0]), st.widthOf(v.tireSprite[1])};
    // Far-side wheels sit before the body in the order, so they show only where it leaves gaps.
    // For a tire picture 30 units wide they are shifted 3 units back and 0.9 up.
    if (!blazer)
        for (int i = 0; i < 2; ++i) st.put(dark, tire[i].x - 0.1 * d[i], tire[i].y + 0.03 * d[i]);
    st.put(v.prefix + "middle", 0, 0);
    // Engine and exhaust ride on the body at fractions of its picture.
    const Placement& e = v.engine[level - 1];
    st.put(engineName(hotrod, level), v.width * (e.x - 0.5), v.height * (e.y - 0.5), e.scale);
    const Placement& x = v.exhaust[level - 1];
    std::string ex = exhaustName(hotrod, level);
    double k = x.scale, w = st.widthOf(ex), h = st.heightOf(ex);
    // ax and ay choose the picture's anchor, ox and oy move the anchor away from the placement
    // point. The resulting point (exX, exY) also positions the outlet for vehicles other than the
    // truck, so changes here move both.
    double ax = 0.5, ay = 0.5, ox = 0, oy = 0;
    if (level == 1) {
        // The offsets cancel the anchor, so the picture stays centred on its placement: an anchor
        // at 0.1 lies 0.4 widths left of centre, hence -0.4 widths, and 0.6 lies 0.1 heights above
        // it, hence +0.1 heights.
        ax = 0.1, ay = 0.6, ox = -k * w * 0.4, oy = k * h * 0.1;
    } else if (level == 2) {
        if (hotrod)
            ax = 0.5, ay = 1, oy = k * h * 0.5;
        else
            ax = 0.28, ay = 1, ox = -k * h * 0.22, oy = k * h * 0.5;
    } else {
        if (hotrod)
            ax = 0.2, ay = 0.5, ox = -k * w * 0.3;
        else
            ax = 0.1, ay = 0.5, ox = -k * w * 0.4;
    }
    double exX = v.width * (x.x - 0.5) + ox, exY = v.height * (x.y - 0.5) + oy;
    st.put(ex, exX, exY, k, 1, 1, ax, ay);
    // Tire shadows a little behind and above, then the dark overlays of the monster tires, then the tires.
    const double shadowDx = -4, shadowDy = std::sin(0.5) * 5;
    st.put(dark, tire[0].x + shadowDx * 1.1, tire[0].y + shadowDy, 1, 150 / 255.0);
    st.put(dark, tire[1].x + shadowDx, tire[1].y + shadowDy, 1, 150 / 255.0);
    if (blazer)
        for (int i = 0; i < 2; ++i) st.put(dark, tire[i].x - 0.1 * d[i], tire[i].y + 0.03 * d[i], 1, 150 / 255.0);
    for (int i = 0; i < 2; ++i) st.put(v.tireSprite[i], tire[i].x, tire[i].y);
    // The truck's outlet ignores the exhaust and sits at a fixed point, 1.2 car heights above the
    // body's centre.
    if (v.prefix == "truck_") st.put("exhaustpipeout", 0.08 * v.width, 1.2 * v.height, 1, 1, 0.8);
    else st.put("exhaustpipeout", exX, exY, 1, 1, 0.8);
    if (!bodies) return;
    // The physics outlines over the picture.
    cairo_t* cr = st.cr;
    cairo_save(cr);
    cairo_translate(cr, st.originX, st.originY);
    // From here on drawing is in design units with y up, so car coordinates can be used directly
    // and the line width is in units too.
    cairo_scale(cr, kPx, -kPx);
    cairo_set_line_width(cr, 0.35);
    for (int p = 0; p < kParts; ++p) {
        // With a zero origin all parts come out in the car's own frame instead of around their
        // picture centres. Dividing the vertices by kPx below undoes the pixel scaling of the
        // fixtures.
        Body b = partBody(v, static_cast<Part>(p), {0, 0});
        static const Rgb colours[kParts] = {{1, 1, 0}, {0, 1, 1}, {1, 0, 1}, {0.3, 1, 0.3}};
        for (const Fixture& f : b.fixtures) {
            for (size_t i = 0; i < f.vertices.size(); ++i) {
                double px = f.vertices[i].first / kPx, py = f.vertices[i].second / kPx;
                if (i == 0) cairo_move_to(cr, px, py);
                else cairo_line_to(cr, px, py);
            }
            cairo_close_path(cr);
            setColor(cr, colours[p], 0.25);
            // The path is kept so that the same outline can be stroked.
            cairo_fill_preserve(cr);
            setColor(cr, colours[p], 0.95);
            cairo_stroke(cr);
        }
    }
    for (int i = 0; i < 2; ++i) {
        cairo_new_path(cr);
        // The radius comes from kTires by sprite name, the same value the tire's fixture uses; a
        // name not found there leaves a circle of radius 0.
        double rad = 0;
        for (const TireArt& t : kTires)
            if (v.tireSprite[i] == t.name) rad = t.radius;
        cairo_arc(cr, tire[i].x, tire[i].y, rad, 0, 2 * M_PI);
        setColor(cr, {1, 0.3, 0.2}, 0.9);
        cairo_stroke(cr);
    }
    // Wheel-well rectangles the tire centres must fall in.
    for (int i = 0; i < 2; ++i) {
        // A rear well that is not shown has no rectangle to check.
        if (i == 0 && !v.rearWellShown) continue;
        double s = v.wellScale[i];
        cairo_rectangle(cr, v.well[i].x - s * kWellWidth / 2, v.well[i].y - s * kWellHeight / 2, s * kWellWidth, s * kWellHeight);
        setColor(cr, {1, 1, 1}, 0.6);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void drawVehiclePreview(cairo_t* cr, int w, int h, const SpriteLookup& lookup, size_t index) {
    const Vehicle& v = vehicles()[index];
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.55, 0.8, 0.9);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.93, 0.82, 0.7);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    // Four cars, two by two, enlarged for review.
    const double zoom = 1.5, slotW = w / 2.0, slotH = h / 2.0;
    for (int i = 0; i < 4; ++i) {
        double left = slotW * (i % 2), top = slotH * (i / 2);
        double floorY = top + slotH - 10;
        cairo_rectangle(cr, left, floorY, slotW, 10);
        setColor(cr, palette::ochre);
        cairo_fill(cr);
        // The 0.4 repeats the suspension sink in drawAssembled; the two must agree, or the cars
        // float above the floor strip or cut into it.
        double lowest = std::min(v.tire[0].y - 0.4 - v.tireRadius[0], v.tire[1].y - 0.4 - v.tireRadius[1]);
        cairo_save(cr);
        // Clipping to the slot keeps an enlarged car from spilling into its neighbours.
        cairo_rectangle(cr, left, top, slotW, slotH);
        cairo_clip(cr);
        // The origin moves to the floor line before the zoom, so enlarging the car leaves the
        // floor contact where it is.
        cairo_translate(cr, left + slotW / 2, floorY);
        cairo_scale(cr, zoom, zoom);
        // Centres the bounds in the slot and rests the lowest tire on the floor. Bounds from -40
        // to 60 have their middle at 10, so the car shifts left by 10 units. With the lowest point
        // at -20, the body's centre goes 20 units above the floor line.
        double cx = -(v.bounds.x0 + v.bounds.x1) / 2 * kPx, cy = lowest * kPx;
        Stage st{cr, lookup, cx, cy};
        // The first three slots raise wreck stage and upgrade level together; the fourth shows the
        // intact level 1 car with its collision shapes.
        if (i < 3)
            drawAssembled(st, v, i, i + 1, false);
        else
            drawAssembled(st, v, 0, 1, true);
        cairo_restore(cr);
    }
}

void drawGaragePreview(cairo_t* cr, int w, int h, const SpriteLookup& lookup) {
    setColor(cr, {0.25, 0.22, 0.24});
    cairo_paint(cr);
    const auto& all = vehicles();
    const int columns = 4;
    // Four columns by three rows hold twelve vehicles; further ones would land below the page.
    double cellW = double(w) / columns, cellH = double(h) / 3;
    for (size_t i = 0; i < all.size(); ++i) {
        const Vehicle& v = all[i];
        double cx = cellW * (i % columns) + cellW / 2, cy = cellH * (i / columns) + cellH * 0.55;
        Stage st{cr, lookup, cx, cy};
        // addWhole centred the picture on this same point, so placing it there lines the garage
        // body up with tires given in car coordinates.
        Pt c = wholeCentre(v);
        st.put(v.prefix + "whole", c.x, c.y);
        for (int t = 0; t < 2; ++t) st.put(v.tireSprite[t], v.tire[t].x, v.tire[t].y - 0.4);
        cairo_move_to(cr, cx - cellW * 0.45, cellH * (i / columns) + 20);
        setColor(cr, palette::white);
        cairo_set_font_size(cr, 16);
        cairo_show_text(cr, (v.prefix + "whole").c_str());
    }
}

}  // namespace

// Registers the pictures before the pages that show them. Sprites and pages are tied together only
// by name, so renaming a picture here means changing the names drawAssembled and the garage page
// ask for.
void registerCarArt(Registry& r) {
    const std::vector<Vehicle>& all = vehicles();
    for (size_t i = 0; i < all.size(); ++i) {
        const Vehicle& v = all[i];
        for (int p = 0; p < kParts; ++p) addPart(r, i, static_cast<Part>(p), 0, v.prefix + kPartNames[p]);
        // Wreck stages exist for front, back and roof only.
        for (int stage = 1; stage <= 2; ++stage)
            for (Part p : {kFront, kBack, kRoof})
                addPart(r, i, p, stage, v.prefix + kPartNames[p] + "_wreck" + std::to_string(stage));
        addWhole(r, i);
    }
    addTires(r);
    addWellsAndBars(r);
    addEnginesAndExhausts(r);
    for (size_t i = 0; i < all.size(); ++i)
        r.add(Preview{"assembled " + all[i].prefix + " (levels 1-3, wrecks 0-2, bodies)", 2000, 640,
                      [i](cairo_t* cr, int w, int h, const SpriteLookup& s) { drawVehiclePreview(cr, w, h, s, i); }});
    r.add(Preview{"garage pictures", 2000, 900, drawGaragePreview});
}

}  // namespace art
