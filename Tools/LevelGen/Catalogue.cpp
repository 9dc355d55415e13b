/*
 * Holds the table of sheet sprites with their picture sizes, body kinds and collision shapes, and
 * finds entries by name. Shapes are written in picture coordinates and pass through pictureBox()
 * or pictureHull(), which move them to the picture's centre and turn y up, then through
 * withMaterial(). The table is built on the first call of sheetSprites() and is constant from then
 * on, so pointers from findSheetSprite() stay good while the program runs. Course.cpp relies on
 * the sizes here to seat objects on the ground, so a changed size also moves what it places.
 */
#include "Catalogue.h"

#include <algorithm>

namespace levelgen {

FixtureShape pictureBox(int width, int height, double x0, double y0, double x1, double y1) {
    FixtureShape f;
    const double cx = width / 2.0, cy = height / 2.0;
    // The corners run bottom left, bottom right, top right, top left, which is counter-clockwise
    // with y up as long as x0 < x1 and y0 < y1. A 48 x 48 picture with 0.5 to 47.5 gives corners
    // at plus and minus 23.5.
    f.vertices = {{x0 - cx, cy - y1}, {x1 - cx, cy - y1}, {x1 - cx, cy - y0}, {x0 - cx, cy - y0}};
    return f;
}

namespace {

FixtureShape pictureHull(int width, int height, std::vector<Vec> picturePoints) {
    FixtureShape f;
    // In the 112 x 72 boulder the point {6, 70} becomes {-50, -34}. No hull is computed: the
    // points must already follow the outline in order.
    for (const Vec& p : picturePoints) f.vertices.push_back({p.x - width / 2.0, height / 2.0 - p.y});
    // A negative area means the opposite winding, so the points may be listed in either direction.
    if (signedArea(f.vertices) < 0) std::reverse(f.vertices.begin(), f.vertices.end());
    return f;
}

FixtureShape withMaterial(FixtureShape f, double density, double friction, double restitution, bool sensor = false) {
    f.density = density;
    f.friction = friction;
    f.restitution = restitution;
    f.sensor = sensor;
    return f;
}

// Names must be unique, since a lookup stops at the first match.
std::vector<SheetSpriteInfo> makeCatalogue() {
    std::vector<SheetSpriteInfo> c;
    auto plain = [&](const char* name, const char* sheet, int w, int h) {
        c.push_back({name, sheet, w, h, BodyKind::None, {}});
    };
    // Backgrounds.
    plain("Miami_sky", kWorldSheet, 1024, 508);
    // The width is also the tiling step in Course.cpp: 1024 pixels put the copies 512 design units
    // apart.
    plain("arizona_mountains_back", kArizonaSheet, 1024, 448);
    plain("arizona_mountains", kArizonaSheet, 1024, 320);
    plain("arizona_hills_close", kArizonaSheet, 1024, 384);
    plain("Arizona_fog", kArizonaSheet, 512, 128);
    // Course.cpp stretches this picture to twice its width, so 512 pixels span one 1024 pixel hill
    // picture.
    plain(kFogPicture, kArizonaSheet, 512, 128);
    // Effects the world makes by unique name.
    plain("exp_center", kCarsSheet, 40, 40);
    plain("exp_particle", kCarsSheet, 64, 16);
    plain("smoke_1", kWorldSheet, 64, 64);
    plain("smoke_2", kWorldSheet, 64, 64);
    plain("skidmarks2", kWorldSheet, 32, 8);
    plain(kShadowName, kWorldSheet, 240, 28);
    // Coins: the first frame carries the sensor.
    {
        // The vertices stay empty, which marks the fixture as a circle; radius 15 leaves one pixel
        // to each side of the 32 pixel picture.
        FixtureShape coin;
        coin.radius = 15;
        coin.sensor = true;
        coin.density = 0;
        coin.friction = 0;
        c.push_back({"dollar01", kWorldSheet, 32, 32, BodyKind::Static, {coin}});
    }
    // Boxes and their pieces.
    auto dynamicBox = [&](const char* name, int w, int h, double x0, double y0, double x1, double y1, double d,
                          double f, double r) {
        c.push_back(
            {name, kWorldSheet, w, h, BodyKind::Dynamic, {withMaterial(pictureBox(w, h, x0, y0, x1, y1), d, f, r)}});
    };
    // The half-pixel inset makes the body 23.5 design units wide. Course.cpp sets boxes 24.4
    // apart, so neighbours start 0.9 units clear of each other.
    dynamicBox("boxi_scaled_light", 48, 48, 0.5, 0.5, 47.5, 47.5, 0.4, 0.6, 0.05);
    dynamicBox("boxi2_scaled_light", 48, 48, 0.5, 0.5, 47.5, 47.5, 0.4, 0.6, 0.05);
    dynamicBox("boxi_osa5_scaled_light", 48, 12, 1, 1, 46, 11, 0.3, 0.8, 0.1);
    dynamicBox("boxi_osa3_scaled_light", 32, 32, 1, 1, 31, 31, 0.3, 0.8, 0.1);
    // Finish: a sensor from the ground to 600 pixels over the top of the flag, as the sheet has it.
    c.push_back({kFinishName,
                 kWorldSheet,
                 80,
                 160,
                 BodyKind::Static,
                 {withMaterial(pictureBox(80, 160, 4, -600, 76, 160), 0, 0, 0, true)}});
    // Bridges.
    dynamicBox("bridge_plank", 64, 14, 1, 1, 63, 13, 0.5, 0.9, 0);
    // Course.cpp gives the posts it places a fixture of their own that collides with nothing.
    c.push_back({"bridge_post",
                 kWorldSheet,
                 24,
                 88,
                 BodyKind::Static,
                 {withMaterial(pictureBox(24, 88, 4, 2, 20, 88), 1, 0.7, 0)}});
    // Fire.
    c.push_back({"fire_pit",
                 kWorldSheet,
                 160,
                 40,
                 BodyKind::Static,
                 {withMaterial(pictureBox(160, 40, 8, 10, 152, 40), 0, 0, 0, true)}});
    // As a sensor the pit reports contact without stopping the car. The shape starts 8 pixels
    // below the picture's top, so its upper edge lies 8 above the centre.
    c.push_back({"fire_pit_small",
                 kWorldSheet,
                 96,
                 32,
                 BodyKind::Static,
                 {withMaterial(pictureBox(96, 32, 5, 8, 91, 32), 0, 0, 0, true)}});
    // This body is solid, but Course.cpp places its barrels with body type "none", so they cannot
    // be hit.
    c.push_back({"fire_barrel",
                 kWorldSheet,
                 40,
                 60,
                 BodyKind::Static,
                 {withMaterial(pictureBox(40, 60, 3, 6, 37, 58), 1, 0.6, 0)}});
    // Rocks.
    c.push_back(
        {"rock_boulder1",
         kWorldSheet,
         112,
         72,
         BodyKind::Static,
         {withMaterial(pictureHull(112, 72, {{6, 70}, {3, 44}, {20, 16}, {52, 4}, {86, 10}, {106, 34}, {110, 70}}), 1,
                       0.8, 0)}});
    // Course.cpp looks rocks up as "rock_" plus the recipe's kind=, so the prefix is part of the
    // key.
    c.push_back(
        {"rock_boulder2",
         kWorldSheet,
         72,
         52,
         BodyKind::Static,
         {withMaterial(pictureHull(72, 52, {{4, 50}, {6, 26}, {26, 5}, {52, 8}, {68, 28}, {69, 50}}), 1, 0.8, 0)}});
    // The picture height counts towards the limit on how far a rock may stand out. By default a
    // slab has 64 / 2 * 0.5 = 16 units less 9.6 buried, leaving 6.4 against 7.04 allowed; a
    // picture over 66 pixels high would make default slabs fail.
    c.push_back({"rock_slab",
                 kWorldSheet,
                 224,
                 64,
                 BodyKind::Static,
                 {withMaterial(pictureHull(224, 64, {{2, 62}, {30, 10}, {70, 4}, {160, 5}, {200, 12}, {222, 62}}), 1,
                               0.8, 0)}});
    // Wrecks: the outline is the art's; a box under the roof line is close enough for placing.
    auto wreck = [&](const char* name, int w, int h) {
        // The body ends 2 pixels, or one design unit, above the picture's bottom. Course.cpp
        // counts on that when it lifts a wreck by height / 4 - 1: 20 units for the 84 pixel
        // picture, whose body reaches 40 pixels below the centre. Change both together.
        c.push_back({name,
                     kWorldSheet,
                     w,
                     h,
                     BodyKind::Dynamic,
                     {withMaterial(pictureBox(w, h, w * 0.03, h * 0.12, w * 0.97, h - 2), 0.25, 0.6, 0.05)}});
    };
    wreck("cadillac1_scaled", 256, 84);
    wreck("cadillac1_crushed_scaled", 256, 60);
    wreck("station_wagon1", 240, 88);
    wreck("station_wagon1_crushed", 240, 60);
    wreck("dodge1", 224, 80);
    wreck("dodge1_crushed", 224, 56);
    // Scenery without a body.
    plain("cactus_saguaro", kWorldSheet, 72, 136);
    // Without a body the height only seats the picture: Course.cpp puts the centre height / 4 - 5
    // units above the ground, 9 here, which sinks the foot by 5.
    plain("cactus_prickly", kWorldSheet, 64, 56);
    plain("sign_arrow", kWorldSheet, 72, 84);
    plain("sign_warning", kWorldSheet, 56, 96);
    plain("cow_skull", kWorldSheet, 48, 28);
    plain("garage_backdrop", kWorldSheet, 1024, 508);
    return c;
}

}  // namespace

const std::vector<SheetSpriteInfo>& sheetSprites() {
    // A local static is initialised once, on the first call, even if several threads arrive
    // together.
    static const std::vector<SheetSpriteInfo> catalogue = makeCatalogue();
    return catalogue;
}

// Searches in table order and compares the text, not the pointers. Course.cpp reads straight
// through the result for fixed names such as "bridge_plank", so those entries must stay in the
// table.
const SheetSpriteInfo* findSheetSprite(const std::string& name) {
    for (const SheetSpriteInfo& s : sheetSprites())
        if (name == s.name) return &s;
    return nullptr;
}

}  // namespace levelgen
