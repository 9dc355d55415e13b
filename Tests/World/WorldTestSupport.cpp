/*
 * Gives each driving test a small world of its own and the means to drive it. SetUp writes a car
 * sheet and plain textures into a temporary asset root, swaps the shared store and singletons for
 * fresh ones and runs an empty scene. The start methods then write or find a level file, build a
 * GameWorld from it and hang it on that scene, so each frame drawn by the Director reaches it.
 * Shop values and extra sheets belong before that call, while pedals, moveCar and the contact
 * checks need mWorld to exist. TearDown lets go of the world first and clears the shared caches
 * after it.
 */
#include "WorldTestSupport.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Audio.h"
#include "SoundEnum.h"
#include "Files.h"
#include "Image.h"
#include "KeyValueStore.h"
#include "LevelLoader.h"
#include "LevelTag.h"
#include "PlayerData.h"
#include "Renderer.h"
#include "SheetLibrary.h"
#include "SpriteFrame.h"
#include "TextureCache.h"

namespace worldtest {

namespace {

// Made once and never deleted, so it outlives the textures of all tests, even those released while
// the program exits.
engine::NullRenderer& renderer() {
    static engine::NullRenderer* r = new engine::NullRenderer();  // textures keep its handles
    return *r;
}

// Corners run counter-clockwise around the origin from the lower left: 200 x 56 gives (-100, -28),
// (100, -28), (100, 28), (-100, 28).
Json square(float w, float h) {
    return Json::array({{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}});
}

// A sheet sprite w x h art pixels (2 a design unit), at the atlas's corner.
Json picture(const std::string& name, int w, int h) {
    // The sprites share the corner at 0, 0 and overlap in the atlas, which does no harm as the
    // null renderer shows nothing. The widest, 240, still fits the 256 pixel sheet.
    return {{"name", name}, {"rect", {0, 0, w, h}}};
}

// The fixture fills the whole picture. Keys in 'extra' are merged last, so they add to the fixture
// or replace its density and friction.
Json boxSprite(const std::string& name, int w, int h, float density, float friction, Json extra = Json::object()) {
    Json fixture = {{"vertices", square(static_cast<float>(w), static_cast<float>(h))},
                    {"density", density},
                    {"friction", friction}};
    fixture.update(extra);
    Json s = picture(name, w, h);
    // The inner braces around the fixture make a JSON array with one element, since a body holds a
    // list of fixtures.
    s["body"] = {{"type", "dynamic"}, {"fixtures", {fixture}}};
    return s;
}

// 'size' is the side of the picture and 'radius' belongs to the fixture, both in art pixels, so
// the shape may be smaller than its picture: 64 wide with a radius of 30 leaves 2 pixels on each
// side.
Json circleSprite(const std::string& name, int size, float radius, float density, float friction,
                  Json extra = Json::object()) {
    Json fixture = {{"shape", "circle"}, {"radius", radius}, {"density", density}, {"friction", friction}};
    fixture.update(extra);
    Json s = picture(name, size, size);
    s["body"] = {{"type", "dynamic"}, {"fixtures", {fixture}}};
    return s;
}

// The CHARGER2 rig at the design sizes: body 100 x 28 units, hood and trunk 28 x 20, roof 56 x 16,
// tires of radius 14, bars 44 x 5, with the densities that drive well: light enough that braking,
// rocking and landings stay under the front wheel's break force.
Json carSheet() {
    Json sprites = Json::array();
    sprites.push_back(boxSprite("charger2_middle", 200, 56, 0.07f, 0.6f));
    sprites.push_back(boxSprite("charger2_front", 56, 40, 0.07f, 0.6f));
    sprites.push_back(boxSprite("charger2_back", 56, 40, 0.07f, 0.6f));
    sprites.push_back(boxSprite("charger2_roof", 112, 32, 0.07f, 0.6f));
    sprites.push_back(picture("charger2_whole", 240, 100));
    sprites.push_back(circleSprite("barracuda_takarengaspaikka", 64, 30, 0.01f, 0.2f));
    sprites.push_back(circleSprite("barracuda_eturengaspaikka", 64, 30, 0.01f, 0.2f));
    sprites.push_back(picture("blazer_base", 40, 20));
    sprites.push_back(circleSprite("Tire3offroad_2", 56, 28, 0.07f, 1.0f));
    // Fixtures that share a negative group never collide in Box2D, so the bars pass through each
    // other.
    sprites.push_back(boxSprite("tukipalkki", 88, 10, 0.4f, 0.2f, {{"filter", {{"group", -1}}}}));
    for (const char* name : {"Tire1_2_size_hohde", "Tire1_size_hohde", "Tire3offroad_2_shadow"})
        sprites.push_back(picture(name, 56, 56));
    for (const char* name : {"eng1_bright", "eng2_bright", "eng3_bright"}) sprites.push_back(picture(name, 40, 30));
    for (const char* name : {"exhaust1", "exhaust2", "exhaust3"}) sprites.push_back(picture(name, 30, 14));
    // A sensor reports overlaps but pushes nothing, so this part cannot disturb the driving.
    sprites.push_back(circleSprite("exhaustpipeout", 8, 4, 0.01f, 0.f, {{"sensor", true}}));
    sprites.push_back(picture("dodge_shadow", 200, 20));
    // A plank of 40 x 10 units; levels weigh it with their own density.
    sprites.push_back(boxSprite("plank", 80, 20, 1.f, 0.6f));
    // Static, so it stays where a level puts it, and a sensor, so the car drives through it.
    Json finish = picture("finish", 20, 100);
    finish["body"] = {{"type", "static"}, {"fixtures", {{{"vertices", square(20, 100)}, {"sensor", true}}}}};
    sprites.push_back(finish);
    Json sheet = {{"name", "CarsSheet"}, {"file", "cars.png"}, {"size", {256, 256}}, {"sprites", sprites}};
    return {{"format", "rallox2-sheets"}, {"version", 1}, {"sheets", {sheet}}};
}

void writeFile(const std::string& path, const std::string& bytes) {
    // An ofstream does not create directories, so the parents are made first; this lets level file
    // names contain folders.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

void writePng(const std::string& path, int w, int h) {
    engine::Image image;
    image.width = w;
    image.height = h;
    // The cast comes first so that the whole product is computed as size_t. Each channel is 200,
    // alpha included.
    image.rgba.assign(static_cast<size_t>(w) * h * 4, 200);
    std::vector<uint8_t> bytes;
    // ASSERT_TRUE returns from this function alone, which is why it must return void; the caller
    // carries on with the test marked as failed.
    ASSERT_TRUE(engine::encodePng(image, bytes));
    writeFile(path, std::string(bytes.begin(), bytes.end()));
}

}  // namespace

// Copies the matches in the order they happened, so the first element is the earliest call and
// back() the latest.
std::vector<RecordingListener::Call> RecordingListener::callsOf(const std::string& what) const {
    std::vector<Call> out;
    for (const Call& c : calls)
        if (c.what == what) out.push_back(c);
    return out;
}

namespace levels_json {

// Walks the outline counter-clockwise: the two bottom corners at y = -200, then the top from right
// to left. 'top' must therefore run from left to right and must not be empty. Flat ground to 20000
// gives (-200, -200), (20000, -200), (20000, 60), (-200, 60).
Json terrain(const std::string& name, int tag, const std::vector<std::pair<float, float>>& top) {
    Json points = Json::array();
    points.push_back({top.front().first, -200.f});
    points.push_back({top.back().first, -200.f});
    for (auto it = top.rbegin(); it != top.rend(); ++it) points.push_back({it->first, it->second});
    return {{"name", name},
            {"tag", tag},
            {"position", {0, 0}},
            {"terrain", {{"points", points}, {"fill", "ground.png"}, {"friction", 0.9}}}};
}

// Adds the car's shadow sprite to a copy of the given sprites, at the x where the car starts, so
// that each level built here has one.
Json level(const Json& sprites) {
    Json all = sprites;
    all.push_back({{"name", "dodge_shadow"},
                   {"tag", CAR_SHADOW_TAG},
                   {"sheet", "CarsSheet"},
                   {"sprite", "dodge_shadow"},
                   {"position", {142, 62}}});
    return {{"format", "rallox2-level"},
            {"version", 1},
            {"level", {{"size", {20000, 320}}, {"sheetFile", "Rallox2Miami.pshs"}}},
            {"sprites", all}};
}

Json flatLevel(float length) {
    return level(Json::array({terrain("ground", GROUND_TAG, {{-200.f, 60.f}, {length, 60.f}})}));
}

// Nothing lies beyond the edge, so a car driving past it keeps falling.
Json cliffLevel(float edge) {
    return level(Json::array({terrain("ground", GROUND_TAG, {{-200.f, 60.f}, {edge, 60.f}})}));
}

Json rampLevel(float length, float angleDegrees) {
    const float x0 = 2600.f;
    // The top is a parabola whose slope at the lip is 2 x lip / length. Setting that equal to the
    // tangent of the angle gives this height: 320 units at 30 degrees rise about 92.4.
    const float lip = length * std::tan(engine::degToRad(angleDegrees)) / 2.f;
    // Curved up from the ground, tangent at its foot, to the lip at the given angle; it stands on
    // flat ground that goes on under and beyond it.
    std::vector<std::pair<float, float>> top;
    // Thirteen points make twelve straight pieces. Since height grows with the square of u, the
    // halfway point has a quarter of the rise: about 23 of 92.4 units.
    for (int i = 0; i <= 12; ++i) {
        const float u = i / 12.f;
        top.push_back({x0 + length * u, 60.f + lip * u * u});
    }
    // Drops almost straight down behind the lip and ends 20 units below the ground's top, so no
    // gap opens between ramp and ground.
    top.push_back({x0 + length + 1.f, 40.f});
    return level(Json::array({terrain("ground", GROUND_TAG, {{-200.f, 60.f}, {40000.f, 60.f}}), terrain("ramp", JUMP_TAG, top)}));
}

}  // namespace levels_json

void WorldTest::SetUp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "world_test_XXXXXX").string();
    // mkdtemp replaces the X's in place and creates the directory, so it needs a writable buffer,
    // and 'pattern' holds the real path afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    mRoot = pattern;
    engine::FileUtils::getInstance().setAssetRoot(mRoot);
    engine::FileUtils::getInstance().setSearchPaths({});
    writeFile(mRoot + "/Rallox2Miami.pshs", carSheet().dump());
    writePng(mRoot + "/cars.png", 256, 256);
    writePng(mRoot + "/ground.png", 64, 64);

    // The store is swapped before the old player data is dropped, so the next instance is created
    // with the empty in-memory store already in place.
    engine::KeyValueStore::setShared(engine::createMemoryStore());
    PlayerData::destroyInstanceHAX();
    Audio::destroyAudio_FOR_TESTS();
    initSounds(false);
    engine::Director& director = engine::Director::getInstance();
    director.setRenderer(&renderer());
    // At 720 high, a design unit of a 320 high level is 2.25 points. The pedal touches and several
    // expected positions in the tests depend on this size.
    director.setWinSize({1280, 720});
    mScene = engine::Scene::create();
    director.runWithScene(mScene.get());
}

void WorldTest::TearDown() {
    // mWorld is null when a test never built a world.
    if (mWorld) mWorld->removeFromParent();
    mWorld.reset();
    mScene.reset();
    engine::Director::getInstance().reset();
    // Releases objects still waiting in the pool before the sheet, frame and texture caches are
    // emptied.
    engine::AutoreleasePool::instance().drain();
    levels::SheetLibrary::getInstance().clear();
    engine::SpriteFrameCache::getInstance().removeAll();
    engine::TextureCache::getInstance().removeAllTextures();
    PlayerData::destroyInstanceHAX();
    Audio::destroyAudio_FOR_TESTS();
    engine::KeyValueStore::setShared(nullptr);
    // With an error code, remove_all does not throw when the directory cannot be deleted, so
    // cleaning up does not fail a test.
    std::error_code ignored;
    std::filesystem::remove_all(mRoot, ignored);
}

GameWorld* WorldTest::startRun(const Json& level) {
    // The file has to exist before create builds the world from it, and its name must be that of
    // level 1, which is made current next.
    writeFile(mRoot + "/" + GameWorld::getLevelFileName(1), level.dump());
    PlayerData::getInstance()->setCurrentLevel(ARIZONA, 1, true);
    mWorld = GameWorld::create(false, CHARGER2);
    // The listener is attached after the world is built, so calls made during create are not
    // recorded.
    mWorld->setListener(&mListener);
    mScene->addChild(mWorld.get());
    return mWorld.get();
}

GameWorld* WorldTest::startGarage(CarType car) {
    writeFile(mRoot + "/" + GameWorld::GARAGE_LEVEL_FILE, levels_json::flatLevel(2000.f).dump());
    mWorld = GameWorld::create(true, car);
    mWorld->setListener(&mListener);
    mScene->addChild(mWorld.get());
    return mWorld.get();
}

GameWorld* WorldTest::startGeneratedLevel(int level) {
    const std::string resources = RALLOX2_RESOURCES_DIR;
    const std::string file = GameWorld::getLevelFileName(level);
    std::ifstream in(resources + "/" + file, std::ios::binary);
    // Leaves before anything is changed, so a caller can skip on null.
    if (!in) return nullptr;
    // With the generated sheet the whole build is the asset root; without it the level's ground
    // still drives, under this fixture's car sheet.
    if (std::filesystem::exists(resources + "/" + GameWorld::SHEET_FILE)) {
        engine::FileUtils::getInstance().setAssetRoot(resources);
    } else {
        // The extra parentheses keep the compiler from reading this line as a function
        // declaration.
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        writeFile(mRoot + "/" + file, bytes);
    }
    PlayerData::getInstance()->setCurrentLevel(ARIZONA, level, true);
    mWorld = GameWorld::create(false, CHARGER2);
    mWorld->setListener(&mListener);
    mScene->addChild(mWorld.get());
    return mWorld.get();
}

void WorldTest::frame(float dt) {
    // The number goes up before drawing, so calls made during a frame carry its number. Calls a
    // test triggers between frames carry the number of the frame before.
    mListener.frame = ++mFrame;
    engine::Director::getInstance().drawFrame(dt);
}

void WorldTest::frames(int n, float dt) {
    for (int i = 0; i < n; ++i) frame(dt);
}

// The condition is checked before each frame, so one that already holds returns 0. At the limit it
// is not asked again, and callers check the state themselves.
int WorldTest::framesUntil(const std::function<bool()>& done, int limit, float dt) {
    int n = 0;
    while (n < limit && !done()) {
        frame(dt);
        ++n;
    }
    return n;
}

void WorldTest::pressGas() {
    // The right part of the 1280 wide window is the gas and the left part the brake; a release
    // uses the same point as its press.
    mWorld->touchBegan({1000.f, 100.f});
}

void WorldTest::releaseGas() {
    mWorld->touchEnded({1000.f, 100.f});
}

void WorldTest::pressBrake() {
    mWorld->touchBegan({200.f, 100.f});
}

void WorldTest::releaseBrake() {
    mWorld->touchEnded({200.f, 100.f});
}

void WorldTest::settle(int frameCount) {
    frames(frameCount);
}

void WorldTest::moveCar(const b2Vec2& offset, float turn) {
    b2World* world = mWorld->getWorld();
    // Read before the loop, because the car's body is itself moved there and the others must still
    // turn about the old centre.
    const b2Vec2 centre = mWorld->getCar()->getBody()->GetPosition();
    const b2Rot rot(turn);
    for (b2Body* b = world->GetBodyList(); b; b = b->GetNext()) {
        if (b->GetType() != b2_dynamicBody) continue;
        // Turning all parts about one point and then shifting them keeps their distances, so the
        // joints are not pulled apart. With a quarter turn, a part 1 m to the right of the centre
        // ends up 1 m above it.
        const b2Vec2 p = centre + b2Mul(rot, b->GetPosition() - centre) + offset;
        b->SetTransform(p, b->GetAngle() + turn);
        b->SetLinearVelocity(b2Vec2_zero);
        b->SetAngularVelocity(0.f);
        // Neither SetTransform nor a zero velocity wakes a sleeping body, and one left asleep
        // would hang in the air.
        b->SetAwake(true);
    }
    // Brings the sprites along at once, so positions read before the next frame match the bodies.
    mWorld->getLoader()->updateSpritesFromBodies();
}

namespace {
int tagOf(b2Fixture* f) {
    auto* s = reinterpret_cast<levels::LoadedSprite*>(f->GetBody()->GetUserData().pointer);
    // Bodies without a sprite give -1, which stands for no tag.
    return s ? s->getTag() : -1;
}

bool touching(b2World* world, const std::vector<int>& carTags) {
    for (b2Contact* c = world->GetContactList(); c; c = c->GetNext()) {
        // Box2D also lists pairs whose bounding boxes merely overlap, so contacts that do not
        // really touch are passed over.
        if (!c->IsTouching() || !c->IsEnabled()) continue;
        const int a = tagOf(c->GetFixtureA());
        const int b = tagOf(c->GetFixtureB());
        for (int tag : carTags) {
            // Either fixture of a contact may be the car's part, so both orders are tried. Ramps
            // count as ground.
            if ((a == tag && (b == GROUND_TAG || b == JUMP_TAG)) || (b == tag && (a == GROUND_TAG || a == JUMP_TAG)))
                return true;
        }
    }
    return false;
}
}  // namespace

bool WorldTest::bodyTouchesGround() const {
    return touching(mWorld->getWorld(), {CAR_TAG, CAR_FRONT_TAG, CAR_BACK_TAG, CAR_ROOF_TAG});
}

bool WorldTest::tireTouchesGround() const {
    return touching(mWorld->getWorld(), {BACK_TIRE_TAG, FRONT_TIRE_TAG});
}

void WorldTest::setShop(ShopItem item, int value, CarType car) {
    PlayerData::getInstance()->setShopProperty(car, item, value, true);
}

void WorldTest::addSheet(const Json& sheet) {
    const std::string path = mRoot + "/Rallox2Miami.pshs";
    std::ifstream in(path, std::ios::binary);
    // The document is read completely before writeFile empties the same file.
    Json doc = Json::parse(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    doc["sheets"].push_back(sheet);
    writeFile(path, doc.dump());
}

bool WorldTest::copyResource(const std::string& file) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(mRoot + "/" + file).parent_path(), error);
    // With an error code, a missing source gives false instead of an exception. copy_file does not
    // create folders, hence the step above.
    return std::filesystem::copy_file(std::string(RALLOX2_RESOURCES_DIR) + "/" + file, mRoot + "/" + file,
                                      std::filesystem::copy_options::overwrite_existing, error);
}

}  // namespace worldtest
