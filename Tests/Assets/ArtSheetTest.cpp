// The vehicles' sheet art as the game reads and assembles it: every car sprite sits in CarsSheet
// inside its atlas, the parts that drive carry bodies of the right weight, an assembled car has
// its tires in its wheel wells and no part floating off its body, and ArtGen draws the same
// bytes every time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "CarCatalogue.h"
#include "CarPart.h"
#include "CarType.h"
#include "Image.h"
#include "KeyValueStore.h"

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

const std::string kRoot = RALLOX2_RESOURCES_DIR;
const std::string kDocument = "Rallox2Miami.pshs";
const char* const kSheet = "CarsSheet";

// A file that cannot be opened gives an empty vector and no error, so callers have to check for
// that themselves.
std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Read and parsed once for the whole run. The last argument of parse turns exceptions off, so a
// missing or broken document becomes a value that is not an object, which the lookups below and
// the first test check for.
const Json& document() {
    static const Json doc = [] {
        std::vector<uint8_t> bytes = readBytes(kRoot + "/" + kDocument);
        return Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    }();
    return doc;
}

// Null when the document or the sheet is missing. The pointer leads into the static document, so
// it stays valid for the rest of the run.
const Json* carsSheet() {
    const Json& doc = document();
    if (!doc.is_object() || !doc.contains("sheets") || !doc["sheets"].is_array()) return nullptr;
    for (const Json& s : doc["sheets"])
        if (s.is_object() && s.value("name", std::string()) == kSheet) return &s;
    return nullptr;
}

// Null when the sheet or the name is missing, so tests assert on the result before reading from
// it.
const Json* sprite(const std::string& name) {
    const Json* sheet = carsSheet();
    if (!sheet || !sheet->contains("sprites")) return nullptr;
    for (const Json& s : (*sheet)["sprites"])
        if (s.is_object() && s.value("name", std::string()) == name) return &s;
    return nullptr;
}

// Decoded once and shared. Every failure, from a missing sheet to a bad PNG, ends in an empty
// image, which the first test asserts against.
const engine::Image& atlas() {
    static const engine::Image image = [] {
        engine::Image out;
        const Json* sheet = carsSheet();
        if (!sheet) return out;
        std::vector<uint8_t> bytes = readBytes(kRoot + "/" + (*sheet)["file"].get<std::string>());
        std::string error;
        // A failed decode may have filled part of the image, so it is replaced by a fresh empty
        // one.
        if (bytes.empty() || !engine::decodePng(bytes.data(), bytes.size(), out, error)) out = engine::Image{};
        return out;
    }();
    return image;
}

// A rectangle in atlas pixels with its origin at the top left, y running down the rows.
struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// An unknown sprite or a malformed rectangle gives all zeros, so a width of 0 stands for "not
// found".
Rect rectOf(const std::string& name) {
    const Json* s = sprite(name);
    Rect r;
    if (!s || !s->contains("rect") || (*s)["rect"].size() != 4) return r;
    const Json& j = (*s)["rect"];
    r = {j[0].get<int>(), j[1].get<int>(), j[2].get<int>(), j[3].get<int>()};
    return r;
}

// The per-car tests loop over this list, so a new vehicle is checked only once it is added here.
const CarType kCars[] = {CHARGER2, BARRACUDA, CAMARO, PONTIAC_GTO, HOTROD, BLAZER, CHARGER, CAMARO2, WILLYS, CONTINENTAL, TRUCK};
const char* const kParts[] = {"middle", "front", "back", "roof"};
// Two stages of damage for the front, the back and the roof; "middle" has no wreck picture.
const char* const kWrecks[] = {"front_wreck1", "front_wreck2", "back_wreck1", "back_wreck2", "roof_wreck1", "roof_wreck2"};

// Shared parts: tires, overlays, glows, wells, bars, chassis, engines, exhausts and the outlet.
const char* const kSharedWithBody[] = {"Tire3offroad_2", "MonsterTire", "Tire1_2_size", "Tire1_size",
                                       "barracuda_takarengaspaikka", "barracuda_eturengaspaikka", "tukipalkki",
                                       "exhaustpipeout"};
// These must have no body, unlike the list above. A name belongs in one of the two lists, since
// the tests ask opposite things of them.
const char* const kSharedPictures[] = {"MonsterTireDark", "Tire3offroad_2_shadow", "Tire3offroad_2_hohde", "Tire1_2_size_hohde",
                                       "Tire1_size_hohde", "blazer_base", "eng1_bright", "eng2_bright", "eng3_bright",
                                       "hotrodMotor1_bright", "hotrodMotor2_bright", "hotrodMotor3_bright", "exhaust1",
                                       "exhaust2", "exhaust3", "hotrodExhaust1", "hotrodExhaust2", "hotrodExhaust3"};

// Eleven names for each of the 11 cars (4 parts, the whole picture and 6 wrecks) and 26 shared
// ones, 147 in all.
std::vector<std::string> allCarSprites() {
    std::vector<std::string> names;
    for (CarType car : kCars) {
        std::string prefix = getCarSpritePrefix(car);
        for (const char* p : kParts) names.push_back(prefix + p);
        names.push_back(prefix + "whole");
        for (const char* w : kWrecks) names.push_back(prefix + w);
    }
    for (const char* n : kSharedWithBody) names.push_back(n);
    for (const char* n : kSharedPictures) names.push_back(n);
    return names;
}

// The shoelace formula. The sign follows the winding, so callers that want a size take the
// absolute value. A square of side 2 sums to 8 and gives 4.
double polygonArea(const Json& vertices) {
    double twice = 0;
    for (size_t i = 0, n = vertices.size(); i < n; ++i) {
        const Json& a = vertices[i];
        const Json& b = vertices[(i + 1) % n];
        twice += a[0].get<double>() * b[1].get<double>() - b[0].get<double>() * a[1].get<double>();
    }
    return twice / 2;
}

// Walks the corners and compares the turn at each one, as the cross product of the edges before
// and after it. In a convex outline no turn goes against the others, whichever way it is wound.
bool isConvex(const Json& vertices) {
    const size_t n = vertices.size();
    double sign = 0;
    for (size_t i = 0; i < n; ++i) {
        const Json& a = vertices[i];
        const Json& b = vertices[(i + 1) % n];
        const Json& c = vertices[(i + 2) % n];
        double turn = (b[0].get<double>() - a[0].get<double>()) * (c[1].get<double>() - b[1].get<double>()) -
                      (b[1].get<double>() - a[1].get<double>()) * (c[0].get<double>() - b[0].get<double>());
        // Three points on a line have no turn, so they neither set the direction nor break it.
        if (std::abs(turn) < 1e-6) continue;
        if (sign == 0) sign = turn;
        if (turn * sign < 0) return false;
    }
    return true;
}

// A fixture without a "shape" counts as a polygon. The result is in square art pixels for both
// shapes.
double fixtureArea(const Json& f) {
    if (f.value("shape", std::string("polygon")) == "circle") return M_PI * std::pow(f["radius"].get<double>(), 2);
    return std::abs(polygonArea(f["vertices"]));
}

// Kilograms as Box2D weighs it: density times area, 64 art pixels to the metre.
double massOf(const std::string& name) {
    // A sprite without a body weighs 0 here, the same as one that is missing, so a mass alone does
    // not show that the sprite exists.
    const Json* s = sprite(name);
    if (!s || !s->contains("body")) return 0;
    double mass = 0;
    // A square of 64 x 64 pixels is one square metre, so at density 0.07 it weighs 0.07 kg.
    for (const Json& f : (*s)["body"]["fixtures"]) mass += f.value("density", 1.0) * fixtureArea(f) / (64.0 * 64.0);
    return mass;
}

class CarStore : public ::testing::Test {
protected:
    // An empty store reads every upgrade as level 1, as a first run does.
    void SetUp() override { engine::KeyValueStore::setShared(engine::createMemoryStore()); }
    // Removes the shared store again, so upgrades written in one test cannot reach the next.
    void TearDown() override { engine::KeyValueStore::setShared(nullptr); }
};

TEST(CarSheet, DocumentNamesEveryCarSpriteInsideItsAtlas) {
    ASSERT_TRUE(document().is_object()) << kDocument << " is missing or not JSON";
    EXPECT_EQ(document().value("format", std::string()), "rallox2-sheets");
    EXPECT_EQ(document().value("version", 0), 1);
    const Json* sheet = carsSheet();
    ASSERT_NE(sheet, nullptr);
    const int width = (*sheet)["size"][0].get<int>(), height = (*sheet)["size"][1].get<int>();
    // Asserted rather than expected, because the loops below read the atlas pixels directly.
    ASSERT_FALSE(atlas().empty()) << "the atlas does not decode";
    EXPECT_EQ(atlas().width, width);
    EXPECT_EQ(atlas().height, height);
    for (const std::string& name : allCarSprites()) {
        SCOPED_TRACE(name);
        ASSERT_NE(sprite(name), nullptr) << "missing from " << kSheet;
        Rect r = rectOf(name);
        EXPECT_GT(r.w, 0);
        EXPECT_GT(r.h, 0);
        EXPECT_GE(r.x, 0);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.x + r.w, width);
        EXPECT_LE(r.y + r.h, height);
        // Something is drawn there.
        size_t shown = 0;
        // The bounds are repeated in the loops because a failed EXPECT above does not stop the
        // test, and a rectangle reaching past the atlas would otherwise be read out of range.
        for (int y = r.y; y < r.y + r.h && y < atlas().height; ++y)
            for (int x = r.x; x < r.x + r.w && x < atlas().width; ++x)
                shown += atlas().rgba[(static_cast<size_t>(y) * atlas().width + x) * 4 + 3] > 128;
        // More than a twenty-fifth of the rectangle must be mostly opaque: for a 100 x 50 sprite,
        // over 200 pixels with alpha above 128.
        EXPECT_GT(shown, static_cast<size_t>(r.w * r.h) / 25) << "nearly empty picture";
    }
}

TEST(CarSheet, WreckPicturesHaveTheSizeOfTheirPart) {
    // The game copies a wreck's texture rectangle onto the part, so sizes must agree.
    for (CarType car : kCars) {
        std::string prefix = getCarSpritePrefix(car);
        for (const char* part : {"front", "back", "roof"})
            for (const char* stage : {"_wreck1", "_wreck2"}) {
                SCOPED_TRACE(prefix + part + stage);
                Rect whole = rectOf(prefix + part), wreck = rectOf(prefix + part + stage);
                EXPECT_EQ(wreck.w, whole.w);
                EXPECT_EQ(wreck.h, whole.h);
            }
    }
}

// What each fixture of a sprite's body has to satisfy. A minFriction of 0 sets no real limit, and
// 'circle' demands circles when true and polygons when false.
struct BodyRule {
    std::string name;
    double density;
    double minFriction;
    bool circle;
};

std::vector<BodyRule> bodyRules() {
    std::vector<BodyRule> rules;
    for (CarType car : kCars)
        for (const char* p : kParts) rules.push_back({getCarSpritePrefix(car) + p, 0.07, 0, false});
    // Tires need friction of at least 1 and a round body. They share the shell's density of 0.07,
    // while the bar below is set at 0.4.
    for (const char* tire : {"Tire3offroad_2", "MonsterTire", "Tire1_2_size", "Tire1_size"}) rules.push_back({tire, 0.07, 1.0, true});
    rules.push_back({"tukipalkki", 0.4, 0, false});
    return rules;
}

TEST(CarSheet, DrivingPartsCarryBodiesOfTheirDensity) {
    for (const BodyRule& rule : bodyRules()) {
        SCOPED_TRACE(rule.name);
        const Json* s = sprite(rule.name);
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(s->contains("body"));
        const Json& fixtures = (*s)["body"]["fixtures"];
        ASSERT_FALSE(fixtures.empty());
        double area = 0;
        for (const Json& f : fixtures) {
            // A fixture with no density counts as 1.0, which matches none of the rules, so leaving
            // it out fails the test.
            EXPECT_DOUBLE_EQ(f.value("density", 1.0), rule.density);
            EXPECT_GE(f.value("friction", 0.2), rule.minFriction);
            const bool circle = f.value("shape", std::string("polygon")) == "circle";
            EXPECT_EQ(circle, rule.circle);
            if (!circle) {
                // Box2D polygons have to be convex with 3 to 8 corners by default, so an outline
                // outside these limits could not become a fixture as drawn.
                ASSERT_GE(f["vertices"].size(), 3u);
                ASSERT_LE(f["vertices"].size(), 8u);
                EXPECT_TRUE(isConvex(f["vertices"]));
            }
            area += fixtureArea(f);
        }
        // Summed over all fixtures, so a body may be built of small pieces but not consist of a
        // sliver alone.
        EXPECT_GT(area, 64.0);
        // The body stays inside its picture.
        Rect r = rectOf(rule.name);
        for (const Json& f : fixtures) {
            if (f.value("shape", std::string("polygon")) == "circle") {
                // Fixture coordinates are measured from the picture's centre, so half its size is
                // the limit, with half a pixel allowed for rounding. A sprite 100 wide may reach
                // 50.5 to either side.
                EXPECT_LE(f["radius"].get<double>(), std::min(r.w, r.h) / 2.0 + 0.5);
                continue;
            }
            for (const Json& v : f["vertices"]) {
                EXPECT_LE(std::abs(v[0].get<double>()), r.w / 2.0 + 0.5);
                EXPECT_LE(std::abs(v[1].get<double>()), r.h / 2.0 + 0.5);
            }
        }
    }
}

TEST(CarSheet, RidersAreWeightlessSensorsAndPicturesHaveNoBody) {
    // Wells and the outlet are welded on; they mark places and must not weigh the car down.
    for (const char* rider : {"barracuda_takarengaspaikka", "barracuda_eturengaspaikka", "exhaustpipeout"}) {
        SCOPED_TRACE(rider);
        const Json* s = sprite(rider);
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(s->contains("body"));
        ASSERT_FALSE((*s)["body"]["fixtures"].empty());
        for (const Json& f : (*s)["body"]["fixtures"]) {
            // The flag defaults to false, so every fixture has to say that it is a sensor. One
            // that does not would collide with other bodies.
            EXPECT_TRUE(f.value("sensor", false));
            EXPECT_GT(f.value("density", 1.0), 0.0);
            EXPECT_GT(fixtureArea(f), 4.0);
        }
        // 0.01 kg is about 41 square pixels at density 1, so these bodies have to be small or very
        // light.
        EXPECT_LT(massOf(rider), 0.01);
    }
    // Pictures that ride on another sprite, or replace its texture, would leave stray bodies.
    std::vector<std::string> bodiless(std::begin(kSharedPictures), std::end(kSharedPictures));
    for (CarType car : kCars) {
        bodiless.push_back(getCarSpritePrefix(car) + "whole");
        for (const char* w : kWrecks) bodiless.push_back(getCarSpritePrefix(car) + w);
    }
    for (const std::string& name : bodiless) {
        SCOPED_TRACE(name);
        const Json* s = sprite(name);
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(s->contains("body"));
    }
}

// Only the four shell parts count; tires, engines and the bar are left out.
double carMass(CarType car) {
    std::string prefix = getCarSpritePrefix(car);
    double mass = 0;
    for (const char* p : kParts) mass += massOf(prefix + p);
    return mass;
}

TEST(CarSheet, CarsWeighWhatTheDrivingWasTunedFor) {
    // The driving tests settled on shells of about 0.3 kg; far lighter cars fly, far heavier ones
    // tear their wheels off on landings.
    for (CarType car : kCars) {
        SCOPED_TRACE(getCarSpritePrefix(car));
        EXPECT_GT(carMass(car), 0.12);
        // At the shells' density of 0.07 the two limits correspond to roughly 7,000 and 70,000
        // square pixels of body, so redrawing the outlines much larger or smaller moves a car out
        // of the range.
        EXPECT_LT(carMass(car), 1.2);
    }
    // The range above would still pass if all cars weighed the same, so this also asks for a clear
    // difference between two of them.
    EXPECT_GT(carMass(TRUCK), carMass(HOTROD) * 1.5);
}

// ---- assembly ------------------------------------------------------------------------------

// A sprite's opaque pixels placed on a canvas around the body's centre (art pixels, y down).
struct Mask {
    // The body's centre lies at pixel (600, 600), which leaves 300 units on each side.
    static constexpr int kSize = 1200;
    std::vector<uint8_t> on = std::vector<uint8_t>(static_cast<size_t>(kSize) * kSize, 0);
    // Positions are in game units of two art pixels each, with y up, so they are doubled and y is
    // flipped. A sprite 100 wide at x = 30 starts at column 60 - 50 + 600 = 610, and one 80 high
    // at y = 10 starts at row -20 - 40 + 600 = 540.
    void add(const std::string& name, engine::Vec2 centreUnits) {
        Rect r = rectOf(name);
        const engine::Image& a = atlas();
        int left = static_cast<int>(std::lround(centreUnits.x * 2 - r.w / 2.0)) + kSize / 2;
        int top = static_cast<int>(std::lround(-centreUnits.y * 2 - r.h / 2.0)) + kSize / 2;
        for (int y = 0; y < r.h; ++y)
            for (int x = 0; x < r.w; ++x) {
                int cx = left + x, cy = top + y;
                if (cx < 0 || cy < 0 || cx >= kSize || cy >= kSize) continue;
                // Only nearly solid pixels count, so soft edges and shadows cannot pass for a
                // joint between two parts.
                if (a.rgba[(static_cast<size_t>(r.y + y) * a.width + r.x + x) * 4 + 3] > 200)
                    on[static_cast<size_t>(cy) * kSize + cx] = 1;
            }
    }
    // Counts the pixels set in both masks. Both use the same canvas and centre, so equal indices
    // mean the same place on the car.
    size_t sharedWith(const Mask& other) const {
        size_t n = 0;
        for (size_t i = 0; i < on.size(); ++i) n += on[i] && other.on[i];
        return n;
    }
};

// Wheel-well scale the assembly gives each vehicle (rear, front).
std::pair<float, float> wellScale(CarType car) {
    // A copy of the assembly's numbers, so a change of scale there has to be repeated here or the
    // wells are measured at the wrong size.
    switch (car) {
        case CHARGER2: return {1.2f, 1.f};
        case CAMARO: return {1.3f, 1.3f};
        case HOTROD: return {1.35f, 1.f};
        default: return {1.f, 1.f};
    }
}

// The tire picture drawn at the back. It differs from the front one only for cars outside the
// special cases, which get "Tire1_2_size" here and "Tire1_size" in front.
std::string rearTire(CarType car) {
    if (car == CHARGER2 || car == HOTROD) return "Tire3offroad_2";
    return car == BLAZER ? "MonsterTire" : "Tire1_2_size";
}

std::string frontTire(CarType car) {
    if (car == CHARGER2 || car == HOTROD) return "Tire3offroad_2";
    return car == BLAZER ? "MonsterTire" : "Tire1_size";
}

using CarAssembly = CarStore;

TEST_F(CarAssembly, TireCentresLieInTheirWheelWells) {
    Rect rearWell = rectOf("barracuda_takarengaspaikka"), frontWell = rectOf("barracuda_eturengaspaikka");
    // A missing well would have a size of 0 and fail every car below with a misleading message, so
    // the test stops here instead.
    ASSERT_GT(rearWell.w, 0);
    ASSERT_GT(frontWell.w, 0);
    for (CarType car : kCars) {
        SCOPED_TRACE(getCarSpritePrefix(car));
        auto [rearScale, frontScale] = wellScale(car);
        struct Axle {
            CarPart place, tire;
            Rect well;
            float scale;
        } axles[] = {{BACK_TIRE_PLACE, BACK_TIRE, rearWell, rearScale}, {FRONT_TIRE_PLACE, FRONT_TIRE, frontWell, frontScale}};
        for (const Axle& axle : axles) {
            // The truck hides its rear well; its bed carries its own wheel opening.
            if (car == TRUCK && axle.place == BACK_TIRE_PLACE) continue;
            engine::Vec2 well = getCarPartPosition(car, axle.place), tire = getCarPartPosition(car, axle.tire);
            // A quarter of the pixel size is half the well in units, as a unit is two pixels. A
            // well 80 pixels wide reaches 20 units to each side of its centre, or 26 at a scale of
            // 1.3.
            float halfW = axle.well.w / 4.f * axle.scale, halfH = axle.well.h / 4.f * axle.scale;
            EXPECT_LE(std::abs(tire.x - well.x), halfW) << "tire beside its well, part " << axle.place;
            EXPECT_LE(std::abs(tire.y - well.y), halfH) << "tire above or below its well, part " << axle.place;
        }
    }
}

TEST_F(CarAssembly, HoodTrunkAndRoofJoinTheBody) {
    for (CarType car : kCars) {
        std::string prefix = getCarSpritePrefix(car);
        SCOPED_TRACE(prefix);
        Mask body;
        body.add(prefix + "middle", getCarPartPosition(car, MIDDLE));
        const struct {
            const char* part;
            CarPart where;
        } parts[] = {{"front", FRONT}, {"back", BACK}, {"roof", ROOF}};
        for (const auto& p : parts) {
            Mask m;
            // Each part gets a mask of its own, so its overlap is with the body alone and one part
            // cannot hide another's gap.
            m.add(prefix + p.part, getCarPartPosition(car, p.where));
            // A band a few pixels deep along the joint, not a corner touching.
            EXPECT_GT(m.sharedWith(body), 150u) << p.part << " floats off the body";
        }
    }
}

TEST_F(CarAssembly, TiresStayUnderTheBodyAndClearOfIt) {
    // A tire drawn over the roof or far below the car shows a broken picture.
    for (CarType car : kCars) {
        std::string prefix = getCarSpritePrefix(car);
        SCOPED_TRACE(prefix);
        Rect body = rectOf(prefix + "middle");
        for (CarPart t : {BACK_TIRE, FRONT_TIRE}) {
            engine::Vec2 p = getCarPartPosition(car, t);
            Rect tire = rectOf(t == BACK_TIRE ? rearTire(car) : frontTire(car));
            // The width in pixels halved for the radius and halved again for units.
            float radius = tire.w / 4.f;
            // With a body 80 pixels high and a tire 40 wide, the top edge is at 20 and the radius
            // is 10, so the tire's centre has to stay below 10.
            EXPECT_LT(p.y + radius, body.h / 4.f) << "tire reaches over the top of the body, part " << t;
            // The tire's top may sit at most one radius under the body's lower edge. With the same
            // sizes the centre has to stay above -40.
            EXPECT_GT(p.y + radius, -body.h / 4.f - radius) << "tire hangs clear below the car, part " << t;
        }
    }
}

// ---- determinism ---------------------------------------------------------------------------

std::map<std::string, std::vector<uint8_t>> treeOf(const fs::path& root) {
    // Keyed by the path relative to the root, so two trees in different folders can be compared
    // name by name.
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) files[fs::relative(e.path(), root).string()] = readBytes(e.path().string());
    return files;
}

TEST(ArtGenOutput, TwoRunsWriteTheSameBytes) {
    // The tool has to be built before this test runs; the assertion below prints the path where it
    // was expected.
    const std::string tool = std::string(RALLOX2_BINARY_DIR) + "/Tools/ArtGen/ArtGen";
    ASSERT_TRUE(fs::exists(tool)) << tool;
    // The process id keeps test runs going on at the same time out of each other's folders.
    fs::path base = fs::temp_directory_path() / ("artgen-twice-" + std::to_string(::getpid()));
    // An earlier process with the same id may have left files here, and they would be counted as
    // output.
    fs::remove_all(base);
    fs::path first = base / "a", second = base / "b";
    auto run = [&](const fs::path& out, int jobs) {
        // The quotes let paths contain spaces, and the tool's normal output is dropped while its
        // errors still show.
        std::string command = "'" + tool + "' '" + out.string() + "' --jobs " + std::to_string(jobs) + " > /dev/null";
        return std::system(command.c_str());
    };
    // Different thread counts must not change a byte.
    ASSERT_EQ(run(first, 2), 0);
    ASSERT_EQ(run(second, 5), 0);
    auto a = treeOf(first), b = treeOf(second);
    // Two empty trees would be equal as well, so the run first has to show that it wrote
    // something, including the sheet document.
    EXPECT_GT(a.size(), 10u);
    EXPECT_TRUE(a.count(kDocument));
    // With equal counts, finding every name of the first tree in the second is enough to show that
    // both hold the same files.
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [name, bytes] : a) {
        auto it = b.find(name);
        ASSERT_NE(it, b.end()) << name << " written only once";
        // Compared as a plain condition so that a mismatch prints the file's name and not the
        // contents of both vectors.
        EXPECT_TRUE(bytes == it->second) << name << " differs between runs";
    }
    // Reached only when no ASSERT above has returned early; after such a failure both trees stay
    // on disk and can be compared by hand.
    fs::remove_all(base);
}

}  // namespace
