/*
 * Builds the ground the level loader tests stand on: a temporary asset root with generated
 * pictures and JSON documents, a Director on a null renderer, and a scene with one layer. SetUp
 * makes the root and the scene, a load writes the documents and replaces the loader on that same
 * layer, and TearDown releases the objects before it deletes the root. The fixture owns the loader
 * and the world, so the raw pointer a load returns is good only until the next load or TearDown.
 */
#include "LevelTestSupport.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "Files.h"
#include "Image.h"
#include "SheetLibrary.h"
#include "SpriteFrame.h"
#include "TextureCache.h"

namespace leveltest {

// The sink captures this, so the catcher has to stay at one address until its destructor runs.
// Lines caught here are not passed on to the sink that was set before.
LogCatcher::LogCatcher() {
    mPrevious = engine::setLogSink([this](engine::LogPriority p, const std::string& line) {
        mPriorities.push_back(p);
        mLines.push_back(line);
    });
}

// Puts back the sink found at construction, so nested catchers have to go in reverse order of
// creation, as locals do.
LogCatcher::~LogCatcher() {
    engine::setLogSink(mPrevious);
}

std::vector<std::string> LogCatcher::errors() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < mLines.size(); ++i)
        if (mPriorities[i] == engine::LogPriority::Error) out.push_back(mLines[i]);
    return out;
}

Json sheetJson() {
    // Corners run counter-clockwise with y up: square(16) gives (-16, -16), (16, -16), (16, 16),
    // (-16, 16).
    auto square = [](float h) { return Json::array({{-h, -h}, {h, -h}, {h, h}, {-h, h}}); };
    Json box = {{"name", "box"},
                {"rect", {0, 0, 32, 32}},
                {"body",
                 {{"type", "dynamic"},
                  {"fixtures",
                   {{{"shape", "polygon"},
                     {"vertices", square(16)},
                     {"density", 2.0},
                     {"friction", 0.5},
                     {"restitution", 0.25},
                     {"filter", {{"category", 2}, {"mask", 0xFFFD}, {"group", -3}}}}}}}}};
    // Names neither a body type nor a shape, so this sprite depends on what the loader assumes for
    // missing keys. The right angle sits at (0, 0), which makes the outline lopsided and a flip
    // visible.
    Json wedge = {{"name", "wedge"},
                  {"rect", {32, 0, 16, 16}},
                  {"body", {{"fixtures", {{{"vertices", {{0, 0}, {16, 0}, {0, 16}}}}}}}}};
    // With its centre at (2, 0) the circle changes place under a flip or a half turn; a centred
    // one would hide both.
    Json ball = {{"name", "ball"},
                 {"rect", {48, 0, 16, 16}},
                 {"body",
                  {{"type", "dynamic"},
                   {"fixtures", {{{"shape", "circle"}, {"center", {2, 0}}, {"radius", 8}, {"sensor", true}}}}}}};
    Json slab = {{"name", "slab"},
                 {"rect", {0, 32, 64, 16}},
                 {"body",
                  {{"type", "static"},
                   {"fixtures", {{{"vertices", {{-32, -8}, {32, -8}, {32, 8}, {-32, 8}}}, {"friction", 0.9}}}}}}};
    Json plain = {{"name", "plain"}, {"rect", {0, 48, 8, 8}}};
    // The coin frames differ only in the x of their rects, 8, 16 and 24, and the animation test
    // reads that x back to tell which frame is showing.
    Json coin1 = {{"name", "coin1"}, {"rect", {8, 48, 8, 8}}};
    Json coin2 = {{"name", "coin2"}, {"rect", {16, 48, 8, 8}}};
    Json coin3 = {{"name", "coin3"}, {"rect", {24, 48, 8, 8}}};
    // The rects must stay inside the 64 x 64 picture and apart from each other: slab fills y 32 to
    // 48 over the whole width, and the 8-pixel frames start below it at y 48.
    Json sheet = {{"name", "CarsSheet"},
                  {"file", "cars.png"},
                  {"size", {64, 64}},
                  {"sprites", {box, wedge, ball, slab, plain, coin1, coin2, coin3}},
                  {"animations",
                   {{{"name", "spin"}, {"frames", {"coin1", "coin2", "coin3"}}, {"delay", 0.1}},
                    {{"name", "spinloop"}, {"frames", {"coin1", "coin2", "coin3"}}, {"delay", 0.1}, {"loop", true}}}}};
    return {{"format", "rallox2-sheets"}, {"version", 1}, {"sheets", {sheet}}};
}

Json levelJson() {
    // Fills in the keys the sheet sprites share; whatever is special to one of them is added
    // afterwards through operator[], which inserts a missing key.
    auto sheetSprite = [](const char* name, const char* sprite, int tag, float x, float y) {
        return Json{{"name", name}, {"sheet", "CarsSheet"}, {"sprite", sprite}, {"tag", tag}, {"position", {x, y}}};
    };
    // The one sprite with an outline of its own instead of a sheet picture. Its top climbs from y
    // 40 at both ends to 60 at x 200, and its filter gives a category but no mask or group.
    Json floor = {{"name", "floor"},
                  {"tag", 4},
                  {"layer", "ground"},
                  {"position", {0, 0}},
                  {"terrain",
                   {{"points", {{0, 0}, {400, 0}, {400, 40}, {200, 60}, {0, 40}}},
                    {"fill", "ground.png"},
                    {"edge", "crust.png"},
                    {"edgeHeight", 4},
                    {"friction", 0.7},
                    {"filter", {{"category", 4}}}}}};
    Json box1 = sheetSprite("box1", "box", 15, 100, 100);
    box1["rotation"] = 30;
    box1["layer"] = "props";
    box1["z"] = 3;
    Json box2 = sheetSprite("box2", "box", 15, 160, 100);
    box2["scale"] = 2;
    box2["flipX"] = true;
    box2["layer"] = "props";
    Json wedge1 = sheetSprite("wedge1", "wedge", 7, 220, 100);
    wedge1["flipX"] = true;
    Json ball1 = sheetSprite("ball1", "ball", 11, 260, 100);
    ball1["body"] = {{"type", "static"}};
    Json slabA = sheetSprite("slabA", "slab", 20, 300, 200);
    Json slabB = sheetSprite("slabB", "slab", 20, 300, 240);
    // Overrides the sheet's static type, the opposite of ball1, which goes from dynamic to static.
    // slabA keeps the sheet's type, so prism1 ties a static slab to a dynamic one.
    slabB["body"] = {{"type", "dynamic"}};
    // Shares sprite and tag 11 with ball1, so a lookup by that tag shows whether a template is
    // taken for a placed sprite.
    Json coinTemplate = sheetSprite("coinTemplate", "ball", 11, 50, 50);
    coinTemplate["template"] = true;

    Json joints = Json::array();
    joints.push_back({{"name", "weld1"},
                      {"tag", 53},
                      {"type", "weld"},
                      {"spriteA", "box1"},
                      {"spriteB", "box2"},
                      {"frequency", 10},
                      {"dampingRatio", 1.0}});
    joints.push_back({{"name", "rev1"},
                      {"type", "revolute"},
                      {"spriteA", "box1"},
                      {"spriteB", "wedge1"},
                      {"anchorA", {16, 0}},
                      {"enableLimit", true},
                      {"lower", -30},
                      {"upper", 45}});
    joints.push_back({{"name", "prism1"},
                      {"type", "prismatic"},
                      {"spriteA", "slabA"},
                      {"spriteB", "slabB"},
                      {"axis", {0, 1}},
                      {"enableLimit", true},
                      {"lower", -20},
                      {"upper", 0},
                      {"enableMotor", true},
                      {"maxMotorForce", 4.5},
                      {"motorSpeed", 1.5}});
    // The axis (0.5, -1) is about 1.118 long, unlike the unit axis of prism1, so it also exercises
    // an axis that is not normalised.
    joints.push_back({{"name", "wheel1"},
                      {"tag", 53},
                      {"type", "wheel"},
                      {"spriteA", "box2"},
                      {"spriteB", "wedge1"},
                      {"axis", {0.5, -1}},
                      {"frequency", 20},
                      {"dampingRatio", 0.9},
                      {"maxMotorTorque", 40},
                      {"collideConnected", true}});
    // Gives only the type and the two sprites, which stand 160 design units apart: x 100 and 260
    // at the same y.
    joints.push_back({{"name", "dist1"}, {"type", "distance"}, {"spriteA", "box1"}, {"spriteB", "ball1"}});

    Json parallax = {
        {"name", "sky_parallax"},
        {"sprites", {{{"sprite", "box1"}, {"ratio", {0.5, 0}}}, {{"sprite", "wedge1"}, {"ratio", {1, 1}}}}}};
    // Design units throughout. The open loop is 200 long, 6.25 s at speed 32; the ring's closing
    // side from (0, 10) to (0, 0) is implied by closed and brings it to 40.
    Json paths = {
        {{"name", "loop"}, {"points", {{0, 0}, {100, 0}, {100, 100}}}, {"speed", 32}},
        {{"name", "ring"}, {"points", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}}, {"closed", true}, {"speed", 20}}};
    // Tests also reach sprites by index, with box1 at 1, so a new sprite belongs at the end of the
    // list.
    return {{"format", "rallox2-level"},
            {"version", 1},
            {"level", {{"size", {960, 320}}, {"sheetFile", "test.pshs"}}},
            {"sprites", {floor, box1, box2, wedge1, ball1, slabA, slabB, coinTemplate}},
            {"joints", joints},
            {"parallaxes", {parallax}},
            {"paths", paths}};
}

// One renderer serves all tests of the process and is never deleted, so its state carries over
// from test to test unless TearDown resets it.
engine::NullRenderer& LevelTest::renderer() {
    static engine::NullRenderer* r = new engine::NullRenderer();  // textures keep handles of it
    return *r;
}

// UnitsTest calls TearDown and SetUp by hand between its cases, so the pair has to work repeatedly
// on one fixture object.
void LevelTest::SetUp() {
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/levelloader_test_XXXXXX";
    char* dir = ::mkdtemp(pattern);
    ASSERT_NE(dir, nullptr);
    mRoot = dir;
    engine::FileUtils::getInstance().setAssetRoot(mRoot);
    engine::FileUtils::getInstance().setSearchPaths({});
    engine::Director::getInstance().setRenderer(&renderer());
    // At this height one design unit is 720 / 320 = 2.25 points.
    setWindow(1280, 720);
    mScene = engine::Scene::create();
    mLayer = engine::Layer::create();
    mScene->addChild(mLayer.get());
    engine::Director::getInstance().runWithScene(mScene.get());
}

void LevelTest::TearDown() {
    mLoader.reset();
    engine::AutoreleasePool::instance().drain();  // the loader goes before its world
    mWorld.reset();
    mLayer.reset();
    mScene.reset();
    engine::Director::getInstance().reset();
    // Every test uses the same file names, such as cars.png, in a root of its own. Emptying the
    // caches keeps a test from meeting sheets or textures loaded by an earlier one.
    levels::SheetLibrary::getInstance().clear();
    engine::SpriteFrameCache::getInstance().removeAll();
    engine::TextureCache::getInstance().removeAllTextures();
    renderer().setRecordBatches(false);
    renderer().clearIssued();
    std::string cmd = "rm -rf '" + mRoot + "'";
    if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "could not remove " << mRoot;
}

// A failed ASSERT returns from this function only; the caller runs on, with the test already
// marked as failed.
void LevelTest::writeFile(const std::string& name, const std::string& bytes) const {
    std::ofstream out(mRoot + "/" + name, std::ios::binary);
    out << bytes;
    ASSERT_TRUE(out.good()) << name;
}

void LevelTest::writePng(const std::string& name, int width, int height) const {
    engine::Image image;
    image.width = width;
    image.height = height;
    // The cast comes first so that the product is computed in size_t. Alpha is 200 like the
    // colours, which makes the picture a slightly translucent grey.
    image.rgba.assign(static_cast<size_t>(width) * height * 4, 200);
    std::vector<uint8_t> png;
    ASSERT_TRUE(engine::encodePng(image, png));
    writeFile(name, std::string(png.begin(), png.end()));
}

void LevelTest::writeStandardAssets() const {
    writePng("cars.png", 64, 64);
    writePng("ground.png", 32, 32);
    writePng("crust.png", 16, 8);
    writeJson("test.pshs", sheetJson());
}

void LevelTest::setWindow(float width, float height) {
    engine::Director::getInstance().setWinSize({width, height});
}

levels::LevelLoader* LevelTest::loadWithWorld(const Json& level, bool gravity) {
    writeStandardAssets();
    writeJson("test.plhs", level);
    return loadFileWithWorld(gravity);
}

// Writes nothing itself, so the assets and test.plhs must already be in the root.
levels::LevelLoader* LevelTest::loadFileWithWorld(bool gravity) {
    // The old loader goes first: a world must outlive its loader.
    mLoader.reset();
    engine::AutoreleasePool::instance().drain();
    // The layer is reused from load to load, so the old sprites leave it before the world they may
    // have bodies in is replaced.
    mLayer->removeAllChildren();
    mWorld = std::make_unique<b2World>(gravity ? b2Vec2(0, -10) : b2Vec2(0, 0));
    mLoader = levels::LevelLoader::create("test.plhs");
    mLoader->dontStretchArt();
    mLoader->addObjectsToWorld(mWorld.get(), mLayer.get());
    engine::AutoreleasePool::instance().drain();  // from here the scene graph alone owns the sprites
    return mLoader.get();
}

// Makes no world and leaves mWorld as it is, so a world from an earlier load lives on until
// TearDown or the next load with a world.
levels::LevelLoader* LevelTest::loadWithoutWorld(const Json& level) {
    writeStandardAssets();
    writeJson("test.plhs", level);
    mLoader.reset();
    engine::AutoreleasePool::instance().drain();
    mLayer->removeAllChildren();
    mLoader = levels::LevelLoader::create("test.plhs");
    mLoader->addSpritesToLayer(mLayer.get());
    engine::AutoreleasePool::instance().drain();
    return mLoader.get();
}

// Time advances by a fixed 1/60 s a frame whatever the real clock says: 60 frames are one second.
void LevelTest::stepFrames(int frames) {
    for (int i = 0; i < frames; ++i) engine::Director::getInstance().drawFrame(1.f / 60.f);
}

}  // namespace leveltest
