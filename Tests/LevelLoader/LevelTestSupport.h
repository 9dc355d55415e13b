#pragma once
// Small sheet and level documents written into a temporary asset root, a Director with the null
// renderer, and a log catcher, for the level loader tests.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Director.h"
#include "Layer.h"
#include "LevelLoader.h"
#include "Log.h"
#include "Renderer.h"

namespace leveltest {

using Json = nlohmann::json;

// Collects every log line while it lives.
class LogCatcher {
public:
    LogCatcher();
    ~LogCatcher();
    std::vector<std::string> errors() const;
    std::vector<std::string> all() const { return mLines; }
    void clear() { mLines.clear(); }

private:
    std::vector<std::string> mLines;
    std::vector<engine::LogPriority> mPriorities;
    engine::LogSink mPrevious;
};

// The sheet document "test.pshs": sheet "CarsSheet" (cars.png, 64 x 64) with
//   box     32x32, dynamic square body ±16 px: density 2, friction 0.5, restitution 0.25,
//           filter category 2, mask 0xFFFD, group -3
//   wedge   16x16, dynamic triangle (0,0) (16,0) (0,16)
//   ball    16x16, dynamic circle radius 8 at (2, 0), sensor
//   slab    64x16, static box ±32 x ±8
//   plain   8x8, no body
//   coin1, coin2, coin3   8x8 frames; animations "spin" (once, 0.1 s) and "spinloop" (looping)
Json sheetJson();
// The level document "test.plhs" (sheet file test.pshs), at the lines the tests rely on:
//   floor    terrain tag 4 at (0, 0), outline (0,0) (400,0) (400,40) (200,60) (0,40), layer "ground"
//   box1     box, tag 15, at (100, 100), rotation 30, layer "props"
//   box2     box, tag 15, at (160, 100), scale 2, flipX, layer "props"
//   wedge1   wedge, tag 7, at (220, 100), flipX
//   ball1    ball, tag 11, at (260, 100), body type static by override
//   slabA, slabB   slabs tag 20 at (300, 200) and (300, 240), template "coinTemplate"
//   joints: weld1 (box1-box2, 10 Hz, 1.0, tag 53), rev1 (box1-wedge1, limits -30..45),
//           prism1 (slabA-slabB, axis (0,1), -20..0, motor), wheel1 (box2-wedge1, 20 Hz 0.9, tag 53),
//           dist1 (box1-ball1)
//   parallax "sky_parallax": box1 ratio (0.5, 0), wedge1 ratio (1, 1)
//   path "loop": (0,0) (100,0) (100,100), open, speed 32; "ring" closed square
Json levelJson();

class LevelTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a file into the asset root.
    void writeFile(const std::string& name, const std::string& bytes) const;
    void writeJson(const std::string& name, const Json& json) const { writeFile(name, json.dump(2)); }
    // A PNG of one colour.
    void writePng(const std::string& name, int width, int height) const;
    // Writes the standard sheet, its picture and the ground pictures.
    void writeStandardAssets() const;
    void setWindow(float width, float height);

    // A loader of the given document (written as test.plhs), its objects added to a new world.
    levels::LevelLoader* loadWithWorld(const Json& level, bool gravity = false);
    levels::LevelLoader* loadWithoutWorld(const Json& level);
    // The same for whatever test.plhs holds now.
    levels::LevelLoader* loadFileWithWorld(bool gravity = false);
    void stepFrames(int frames);

    std::string mRoot;
    std::unique_ptr<b2World> mWorld;
    engine::RefPtr<engine::Scene> mScene;
    engine::RefPtr<engine::Layer> mLayer;
    engine::RefPtr<levels::LevelLoader> mLoader;
    static engine::NullRenderer& renderer();
};

inline float designToMetres(float d) {
    return d / 32.f;
}

}  // namespace leveltest
