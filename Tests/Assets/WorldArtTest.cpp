// The world's art as the game reads it: every prop, wreck, box, coin, effect and background
// sprite sits in its sheet inside the atlas, the ones the physics needs carry bodies that fit
// their pictures, the coin spins through real frames, and the pictures that repeat do so without
// a seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Image.h"

namespace {

using Json = nlohmann::json;

// A JSON document names sheets, their sprites, bodies and animations, and these tests look entries
// up by name and measure them against the pixels of the atlas. Lookup runs from document to
// findSheet to findSprite, and cutSprite then copies the sprite's rectangle into a Cut of its own.
// Standalone pictures enter through cutPicture, so the same pixel checks serve both sources. The
// parsed document and the decoded pictures are kept in function statics, so the pointers and
// references handed out stay usable across tests. The kSprites table drives the content and body
// tests.
const std::string kRoot = RALLOX2_RESOURCES_DIR;
const std::string kDocument = "Rallox2Miami.pshs";

// A file that cannot be opened gives an empty vector, which picture turns into an empty image.
std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Decoded pictures are shared between the tests; a failure is remembered as an empty image.
const engine::Image& picture(const std::string& file) {
    // Map nodes do not move when others are added, so a reference returned earlier survives later
    // calls.
    static std::map<std::string, engine::Image> cache;
    auto it = cache.find(file);
    if (it != cache.end()) return it->second;
    engine::Image image;
    std::string error;
    std::vector<uint8_t> bytes = readBytes(kRoot + "/" + file);
    // A failed decode is replaced by a fresh image, so callers need only test empty() and never
    // see a half-filled result.
    if (bytes.empty() || !engine::decodeImage(bytes.data(), bytes.size(), image, error)) image = engine::Image{};
    return cache.emplace(file, std::move(image)).first->second;
}

const Json& document() {
    static const Json doc = [] {
        std::vector<uint8_t> bytes = readBytes(kRoot + "/" + kDocument);
        // The last argument turns parse exceptions off. Bad or empty input becomes a discarded
        // value, for which is_object() is false, and the lookups below then return null.
        return Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    }();
    return doc;
}

// Returns a pointer into the list itself, so the list must outlive it; the static document does.
// Entries that are not objects are skipped, and the first of several equal names wins.
const Json* findNamed(const Json& list, const std::string& name) {
    if (!list.is_array()) return nullptr;
    for (const Json& item : list)
        if (item.is_object() && item.value("name", std::string()) == name) return &item;
    return nullptr;
}

const Json* findSheet(const std::string& sheet) {
    const Json& doc = document();
    // The key is checked first because operator[] on a const object must not be given a key that
    // is absent.
    return doc.is_object() && doc.contains("sheets") ? findNamed(doc["sheets"], sheet) : nullptr;
}

const Json* findSprite(const std::string& sheet, const std::string& name) {
    const Json* s = findSheet(sheet);
    return s && s->contains("sprites") ? findNamed((*s)["sprites"], name) : nullptr;
}

// A sprite's picture cut out of its atlas.
struct Cut {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // Four bytes per pixel, row after row: in a cut 10 wide, pixel (3, 2) starts at byte (2 * 10 +
    // 3) * 4 = 92. The coordinates are not checked, so callers stay inside width and height.
    const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// The size in out is written before the bounds are checked, so out may be used only when this
// returns true.
bool cutSprite(const std::string& sheet, const std::string& name, Cut& out) {
    const Json* s = findSheet(sheet);
    const Json* sp = findSprite(sheet, name);
    if (!s || !sp) return false;
    const engine::Image& atlas = picture((*s)["file"].get<std::string>());
    // The rectangle is x, y, width, height in atlas pixels, with y counted from the top row.
    const Json& r = (*sp)["rect"];
    int x0 = r[0].get<int>(), y0 = r[1].get<int>();
    out.width = r[2].get<int>();
    out.height = r[3].get<int>();
    // Checked before any pixel is copied: a sprite 30 wide at x 1000 does not fit an atlas of
    // 1024, since 1030 is past its edge.
    if (atlas.empty() || x0 < 0 || y0 < 0 || x0 + out.width > atlas.width || y0 + out.height > atlas.height)
        return false;
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    // Copied row by row, because a row of the atlas is generally longer than a row of the sprite.
    for (int y = 0; y < out.height; ++y)
        std::copy_n(&atlas.rgba[(static_cast<size_t>(y0 + y) * atlas.width + x0) * 4], out.width * 4,
                    &out.rgba[static_cast<size_t>(y) * out.width * 4]);
    return true;
}

bool cutPicture(const std::string& file, Cut& out) {
    const engine::Image& image = picture(file);
    if (image.empty()) return false;
    out.width = image.width;
    out.height = image.height;
    out.rgba = image.rgba;
    return true;
}

// StaticSensor is not a type of its own in the document: the body is "static" and its fixtures
// carry the sensor flag. None means that the sprite must have no body at all.
enum class BodyKind { None, Static, Dynamic, StaticSensor };

struct Expected {
    const char* sheet;
    const char* name;
    BodyKind body;
};

// The body column is what the body test demands, so giving a sprite a body, or taking one away,
// means changing its row here too. Of the dollar frames listed, only dollar01 carries a body.
const Expected kSprites[] = {
    {"Rallox2Sheet1", "Miami_sky", BodyKind::None},
    {"Rallox2Sheet1", "dollar01", BodyKind::StaticSensor},
    {"Rallox2Sheet1", "dollar02", BodyKind::None},
    {"Rallox2Sheet1", "dollar05", BodyKind::None},
    {"Rallox2Sheet1", "dollar08", BodyKind::None},
    {"Rallox2Sheet1", "smoke_1", BodyKind::None},
    {"Rallox2Sheet1", "smoke_2", BodyKind::None},
    {"Rallox2Sheet1", "skidmarks2", BodyKind::None},
    {"Rallox2Sheet1", "dodge_shadow", BodyKind::None},
    {"Rallox2Sheet1", "boxi_scaled_light", BodyKind::Dynamic},
    {"Rallox2Sheet1", "boxi2_scaled_light", BodyKind::Dynamic},
    {"Rallox2Sheet1", "boxi_osa5_scaled_light", BodyKind::Dynamic},
    {"Rallox2Sheet1", "boxi_osa3_scaled_light", BodyKind::Dynamic},
    {"Rallox2Sheet1", "cadillac1_scaled", BodyKind::Dynamic},
    {"Rallox2Sheet1", "cadillac1_crushed_scaled", BodyKind::Dynamic},
    {"Rallox2Sheet1", "station_wagon1", BodyKind::Dynamic},
    {"Rallox2Sheet1", "station_wagon1_crushed", BodyKind::Dynamic},
    {"Rallox2Sheet1", "dodge1", BodyKind::Dynamic},
    {"Rallox2Sheet1", "dodge1_crushed", BodyKind::Dynamic},
    {"Rallox2Sheet1", "finish2_512", BodyKind::StaticSensor},
    {"Rallox2Sheet1", "bridge_plank", BodyKind::Dynamic},
    {"Rallox2Sheet1", "bridge_post", BodyKind::Static},
    {"Rallox2Sheet1", "fire_pit", BodyKind::StaticSensor},
    {"Rallox2Sheet1", "fire_pit_small", BodyKind::StaticSensor},
    {"Rallox2Sheet1", "fire_barrel", BodyKind::Static},
    {"Rallox2Sheet1", "rock_boulder1", BodyKind::Static},
    {"Rallox2Sheet1", "rock_boulder2", BodyKind::Static},
    {"Rallox2Sheet1", "rock_slab", BodyKind::Static},
    {"Rallox2Sheet1", "cactus_saguaro", BodyKind::None},
    {"Rallox2Sheet1", "cactus_prickly", BodyKind::None},
    {"Rallox2Sheet1", "sign_arrow", BodyKind::None},
    {"Rallox2Sheet1", "sign_warning", BodyKind::None},
    {"Rallox2Sheet1", "cow_skull", BodyKind::None},
    {"Rallox2Sheet1", "garage_backdrop", BodyKind::None},
    {"ArizonaSheet", "Arizona_fog", BodyKind::None},
    {"ArizonaSheet", "fog2", BodyKind::None},
    {"ArizonaSheet", "arizona_mountains_back", BodyKind::None},
    {"ArizonaSheet", "arizona_mountains", BodyKind::None},
    {"ArizonaSheet", "arizona_hills_close", BodyKind::None},
    {"CarsSheet", "exp_center", BodyKind::None},
    {"CarsSheet", "exp_particle", BodyKind::None},
};

TEST(WorldSheetSprites, EachSpriteIsInItsSheetWithVisibleContent) {
    // Stops early with one clear message instead of failing on the first sprite lookup.
    ASSERT_TRUE(document().is_object()) << kDocument << " is missing or not JSON";
    for (const Expected& e : kSprites) {
        SCOPED_TRACE(std::string(e.sheet) + "/" + e.name);
        Cut cut;
        ASSERT_TRUE(cutSprite(e.sheet, e.name, cut)) << "no sprite with a rectangle inside its atlas";
        size_t shown = 0;
        // Starts at byte 3 and steps by 4, so only alpha is read; values up to 16 count as
        // invisible.
        for (size_t i = 3; i < cut.rgba.size(); i += 4) shown += cut.rgba[i] > 16;
        // More than a twentieth of the pixels must show: a 100 by 100 sprite has 40000 bytes, so
        // over 500 pixels.
        EXPECT_GT(shown, cut.rgba.size() / 4 / 20) << "nearly empty picture";
    }
}

// Shoelace formula: the cross products of neighbouring corners add up to twice the area. The
// corners (0,0), (10,0), (10,4), (0,4) give 0 + 40 + 40 + 0 = 80, so 40. The modulo joins the last
// corner to the first, and the absolute value makes the winding direction irrelevant.
double polygonArea(const Json& vertices) {
    double twice = 0;
    for (size_t i = 0, n = vertices.size(); i < n; ++i) {
        const Json& a = vertices[i];
        const Json& b = vertices[(i + 1) % n];
        twice += a[0].get<double>() * b[1].get<double>() - b[0].get<double>() * a[1].get<double>();
    }
    return std::abs(twice) / 2;
}

// Mass in kilograms as Box2D makes it: density times area, 64 art pixels to the metre.
double bodyMass(const Json& body) {
    double mass = 0;
    for (const Json& f : body["fixtures"]) {
        // A fixture without a shape entry counts as a polygon, the same default that the body test
        // uses.
        double area = f.value("shape", std::string("polygon")) == "circle"
                          ? M_PI * std::pow(f["radius"].get<double>(), 2)
                          : polygonArea(f["vertices"]);
        // Dividing by 64 * 64 turns square pixels into square metres: a 64 by 32 box of density
        // 0.5 weighs 0.5 * 2048 / 4096 = 0.25.
        mass += f.value("density", 1.0) * area / (64.0 * 64.0);
    }
    return mass;
}

TEST(WorldSheetSprites, BodiesFitTheirPicturesAndRestOnTheirBottomEdge) {
    for (const Expected& e : kSprites) {
        SCOPED_TRACE(std::string(e.sheet) + "/" + e.name);
        const Json* sp = findSprite(e.sheet, e.name);
        ASSERT_NE(sp, nullptr);
        if (e.body == BodyKind::None) {
            EXPECT_FALSE(sp->contains("body")) << "scenery and effects must not collide";
            continue;
        }
        ASSERT_TRUE(sp->contains("body"));
        const Json& body = (*sp)["body"];
        const std::string type = body.value("type", std::string("dynamic"));
        // Both static kinds share one type string here; the sensor check on the fixtures tells
        // them apart.
        EXPECT_EQ(type, e.body == BodyKind::Dynamic ? "dynamic" : "static");
        ASSERT_TRUE(body.contains("fixtures") && !body["fixtures"].empty());
        // Fixture coordinates are measured from the picture's centre with y pointing up, so the
        // sides lie at plus and minus halfW and the foot at -halfH.
        const double halfW = (*sp)["rect"][2].get<double>() / 2, halfH = (*sp)["rect"][3].get<double>() / 2;
        double lowest = 1e9;
        for (const Json& f : body["fixtures"]) {
            const bool sensor = f.value("sensor", false);
            // Checked per fixture, so a body that mixes solid and sensor parts fails.
            EXPECT_EQ(sensor, e.body == BodyKind::StaticSensor);
            if (!sensor) {
                EXPECT_GT(f.value("density", 1.0), 0.0);
            }
            if (f.value("shape", std::string("polygon")) == "circle") {
                double r = f["radius"].get<double>();
                EXPECT_GT(r, 0.0);
                EXPECT_LE(r, std::min(halfW, halfH) + 0.5);
                // The lowest point of a circle is its centre height less its radius; polygons
                // below use their lowest corner.
                lowest = std::min(lowest, f["center"][1].get<double>() - r);
            } else {
                ASSERT_GE(f["vertices"].size(), 3u);
                // Eight is Box2D's default limit for the corners of one polygon.
                ASSERT_LE(f["vertices"].size(), 8u);
                // Corners that lie almost on one line would make a sliver with next to no area.
                EXPECT_GT(polygonArea(f["vertices"]), 4.0);
                // The finish's sensor reaches far above its flag, so a car jumping across the line
                // still finishes; every other body stays inside its picture.
                const bool reachesUp = std::string(e.name) == "finish2_512";
                for (const Json& v : f["vertices"]) {
                    EXPECT_LE(std::abs(v[0].get<double>()), halfW + 0.5);
                    if (reachesUp)
                        EXPECT_GE(v[1].get<double>(), -halfH - 0.5);
                    else
                        EXPECT_LE(std::abs(v[1].get<double>()), halfH + 0.5);
                    lowest = std::min(lowest, v[1].get<double>());
                }
            }
        }
        // Coins float; everything else stands on what it touches, neither sunk nor hovering.
        if (std::string(e.name) != "dollar01") {
            // For a picture 100 high the foot is at -50, so the body must reach down to -46 or
            // lower. The half-pixel margin above keeps polygon corners from going below -50.5.
            EXPECT_LE(lowest, -halfH + 4) << "body ends above the picture's foot";
        }
    }
}

TEST(WorldSheetSprites, WeightsFitACarOfTwoKilograms) {
    auto mass = [](const char* name) {
        const Json* sp = findSprite("Rallox2Sheet1", name);
        // A sprite or body that is not found weighs -1, which is below the lower bound set for the
        // wrecks.
        return sp && sp->contains("body") ? bodyMass((*sp)["body"]) : -1.0;
    };
    const double carRig = 1.9;
    // The heavier of the two is used, so the upper limit on a box holds for both of them.
    const double box = std::max(mass("boxi_scaled_light"), mass("boxi2_scaled_light"));
    const double piece = std::max(mass("boxi_osa5_scaled_light"), mass("boxi_osa3_scaled_light"));
    ASSERT_GT(box, 0.0);
    ASSERT_GT(piece, 0.0);
    EXPECT_LT(piece, box);
    // A quarter of 1.9 puts the limit for a box at 0.475.
    EXPECT_LT(box, carRig * 0.25) << "a box the car cannot smash";
    for (const char* wreck : {"cadillac1_scaled", "station_wagon1", "dodge1", "cadillac1_crushed_scaled",
                              "station_wagon1_crushed", "dodge1_crushed"}) {
        SCOPED_TRACE(wreck);
        // With a box of 0.4, a wreck must weigh more than 0.8 and less than 1.9, crushed or not.
        EXPECT_GT(mass(wreck), box * 2);
        EXPECT_LT(mass(wreck), carRig) << "a wreck the car could not push";
    }
}

TEST(WorldSheetAnimation, DollarAnimationSpinsThroughExistingFrames) {
    const Json* sheet = findSheet("Rallox2Sheet1");
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->contains("animations"));
    const Json* spin = findNamed((*sheet)["animations"], "dollaranimation");
    ASSERT_NE(spin, nullptr);
    // A missing loop flag reads as false and a missing delay as zero, so leaving either out fails.
    EXPECT_TRUE(spin->value("loop", false));
    EXPECT_GT(spin->value("delay", 0.0), 0.0);
    const Json& frames = (*spin)["frames"];
    ASSERT_GE(frames.size(), 4u);
    // The animation has to start on the frame that carries the coin's body in kSprites.
    EXPECT_EQ(frames[0].get<std::string>(), "dollar01");
    Cut first;
    ASSERT_TRUE(cutSprite("Rallox2Sheet1", "dollar01", first));
    size_t differing = 0;
    for (const Json& f : frames) {
        Cut frame;
        SCOPED_TRACE(f.get<std::string>());
        ASSERT_TRUE(cutSprite("Rallox2Sheet1", f.get<std::string>(), frame));
        EXPECT_EQ(frame.width, first.width);
        EXPECT_EQ(frame.height, first.height);
        // Pixels are compared only at equal size, so a frame of another size is not counted as a
        // turn as well as failing the size checks.
        if (frame.width == first.width && frame.height == first.height && frame.rgba != first.rgba) ++differing;
    }
    // The first frame is compared with itself and never counts, so eight frames must give seven
    // differences.
    EXPECT_EQ(differing, frames.size() - 1) << "every frame after the first shows another turn";
}

// Where a column's picture starts from the top: the first row that is mostly opaque.
int silhouetteTop(const Cut& c, int x) {
    for (int y = 0; y < c.height; ++y)
        if (c.at(x, y)[3] >= 128) return y;
    // A column with nothing opaque reports the full height, so two clear columns agree in
    // expectSeamlessAcross.
    return c.height;
}

// Mean absolute difference per channel on the 0 to 255 scale, alpha included. In columns two
// pixels high, a single channel that is 16 off gives 16 / 8 = 2.
double columnDifference(const Cut& c, int xa, int xb) {
    double sum = 0;
    for (int y = 0; y < c.height; ++y)
        for (int ch = 0; ch < 4; ++ch) sum += std::abs(int(c.at(xa, y)[ch]) - int(c.at(xb, y)[ch]));
    return sum / (c.height * 4.0);
}

double rowDifference(const Cut& c, int ya, int yb) {
    double sum = 0;
    for (int x = 0; x < c.width; ++x)
        for (int ch = 0; ch < 4; ++ch) sum += std::abs(int(c.at(x, ya)[ch]) - int(c.at(x, yb)[ch]));
    return sum / (c.width * 4.0);
}

// The last column must continue into the first as smoothly as neighbouring columns do inside.
void expectSeamlessAcross(const Cut& c) {
    double inside = 0;
    for (int x = 0; x + 1 < c.width; ++x) inside += columnDifference(c, x, x + 1);
    // There is one pair fewer than there are columns, so the picture must be at least two wide.
    inside /= (c.width - 1);
    // The limit scales with how busy the picture is: an inner average of 4 allows 14 at the seam.
    // The added 2 leaves a little room in a flat picture, whose inner average is 0.
    EXPECT_LE(columnDifference(c, c.width - 1, 0), inside * 3 + 2.0);
    // A jump in the outline touches few pixels of a tall column and could vanish in the average,
    // so the outline is compared by itself, within two rows.
    EXPECT_LE(std::abs(silhouetteTop(c, 0) - silhouetteTop(c, c.width - 1)), 2);
}

// The same rule turned on its side: the bottom row must run on into the top row. There is no
// outline check, and the caller requires full opacity of the pictures it passes here.
void expectSeamlessDown(const Cut& c) {
    double inside = 0;
    for (int y = 0; y + 1 < c.height; ++y) inside += rowDifference(c, y, y + 1);
    inside /= (c.height - 1);
    EXPECT_LE(rowDifference(c, c.height - 1, 0), inside * 3 + 2.0);
}

bool powerOfTwo(int v) {
    // Clearing the lowest set bit leaves zero only for a power of two: 512 & 511 is 0, while 768 &
    // 767 is 512. Zero would pass that step, hence the first condition.
    return v > 0 && (v & (v - 1)) == 0;
}

TEST(WorldTiling, ParallaxLayersTileLeftToRightAndHideWhatIsBehindTheirFoot) {
    for (const char* name : {"arizona_mountains_back", "arizona_mountains", "arizona_hills_close"}) {
        SCOPED_TRACE(name);
        Cut c;
        ASSERT_TRUE(cutSprite("ArizonaSheet", name, c));
        expectSeamlessAcross(c);
        // The sky must not show under a range: the bottom row is opaque all along.
        for (int x = 0; x < c.width; ++x) ASSERT_EQ(c.at(x, c.height - 1)[3], 255) << "x " << x;
        // And the top is open sky somewhere, or the range would hide the one behind it.
        int open = 0;
        for (int x = 0; x < c.width; ++x) open += c.at(x, 0)[3] == 0;
        // Only fully clear pixels count, and a layer 1024 wide needs more than 256 of them in its
        // top row.
        EXPECT_GT(open, c.width / 4);
    }
    // The fog only has to tile; the opaque foot and open top asked of the ranges do not apply to
    // it.
    Cut fog;
    ASSERT_TRUE(cutSprite("ArizonaSheet", "Arizona_fog", fog));
    expectSeamlessAcross(fog);
}

TEST(WorldTiling, TerrainPicturesRepeatWithoutASeam) {
    struct Case {
        const char* file;
        // A fill repeats in both directions and must be opaque throughout; an edge strip repeats
        // only sideways.
        bool fill;
    };
    const Case cases[] = {{"terrain/arizona_ground.png", true}, {"terrain/arizona_ground_edge.png", false},
                          {"terrain/arizona_rock.png", true},   {"terrain/arizona_rock_edge.png", false},
                          {"terrain/garage_floor.png", true},   {"terrain/garage_floor_edge.png", false}};
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.file);
        Cut c;
        ASSERT_TRUE(cutPicture(tc.file, c));
        EXPECT_TRUE(powerOfTwo(c.width) && powerOfTwo(c.height)) << c.width << "x" << c.height;
        expectSeamlessAcross(c);
        if (tc.fill) {
            expectSeamlessDown(c);
            for (size_t i = 3; i < c.rgba.size(); i += 4) ASSERT_EQ(c.rgba[i], 255) << "a fill must be opaque";
        } else {
            // The strip's top row lies on the surface and is solid; it fades out before its foot.
            for (int x = 0; x < c.width; ++x) ASSERT_EQ(c.at(x, 0)[3], 255);
            // The last row must stay below a quarter of full alpha, so the strip does not end in a
            // visible line over the fill.
            for (int x = 0; x < c.width; ++x) ASSERT_LT(c.at(x, c.height - 1)[3], 64);
        }
    }
}

TEST(WorldPictures, EffectPicturesDecodeAsSoftShapesOnClearGround) {
    for (const char* file :
         {"misc/carsplinter.png", "misc/bluefire.png", "misc/touch2.png", "misc/fire.png", "misc/smoke.png"}) {
        SCOPED_TRACE(file);
        Cut c;
        ASSERT_TRUE(cutPicture(file, c));
        EXPECT_GE(c.width, 8);
        EXPECT_GE(c.height, 8);
        // Particles are drawn by the hundred: no hard box around them.
        for (auto [x, y] : {std::pair{0, 0}, {c.width - 1, 0}, {0, c.height - 1}, {c.width - 1, c.height - 1}})
            EXPECT_EQ(c.at(x, y)[3], 0);
        // Clear corners alone would also be true of a blank picture, so the centre must be more
        // than half opaque.
        EXPECT_GT(c.at(c.width / 2, c.height / 2)[3], 128);
    }
}

}  // namespace
