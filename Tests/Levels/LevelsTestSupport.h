#pragma once
// Loads the built levels from the asset root with the real loader into a Box2D world, with the
// null renderer, and answers the questions the level rules ask: what lies under a point, what a
// region holds, what the world's start probe finds.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Director.h"
#include "Layer.h"
#include "LevelLoader.h"
#include "Log.h"
#include "Renderer.h"

namespace leveltests {

// "Rallox2_arizona_level_07.plhs" for 7.
std::string levelFile(int number);
constexpr const char* kGarageFile = "Rallox2_garage.plhs";

// Error lines logged while it lives.
class ErrorCatcher {
public:
    ErrorCatcher();
    ~ErrorCatcher();
    const std::vector<std::string>& errors() const { return mErrors; }

private:
    std::vector<std::string> mErrors;
    engine::LogSink mPrevious;
};

class LoadedLevel {
public:
    // Loads 'file' for a window of the given size (the device ratio follows its height).
    LoadedLevel(const std::string& file, float windowWidth, float windowHeight, bool physics = true);
    ~LoadedLevel();

    levels::LevelLoader* loader() const { return mLoader.get(); }
    b2World* world() const { return mWorld.get(); }
    const std::vector<std::string>& errors() const { return mErrors; }

    // The highest point of a fixture of the sprites with one of 'tags' straight below 'from'
    // (metres), within 'length' metres; the closest hit, as the world's probes keep it.
    std::optional<b2Vec2> castDown(b2Vec2 from, float length, const std::vector<int>& tags) const;
    // The start probe: jumps first, then ground, 15 m down from (0.5 m, r × k × height).
    std::optional<b2Vec2> startProbe(float probeHeight) const;
    // Every fixture overlapping the box (metres), with its sprite.
    std::vector<levels::LoadedSprite*> spritesIn(const b2AABB& box) const;
    // The finish line's x in metres (the first sprite tagged 12), or nothing.
    std::optional<float> finishX() const;

private:
    std::unique_ptr<b2World> mWorld;
    engine::RefPtr<engine::Scene> mScene;
    engine::RefPtr<engine::Layer> mLayer;
    engine::RefPtr<levels::LevelLoader> mLoader;
    std::vector<std::string> mErrors;
};

// The game's tags.
enum Tag {
    GROUND = 4,
    JUMP = 5,
    DOLLAR = 11,
    FINISH = 12,
    FIRE = 13,
    BOX = 15,
    SHADOW_SURFACE = 17,
    CAR_SHADOW = 21,
    BODY_GROUND = 45,
    WRECK_A = 47,
    WRECK_B = 48,
    WRECK_C = 49,
    BREAKABLE_JOINT = 53
};

// Whole-file reads and LevelGen runs.
std::string readFile(const std::string& path);
std::string levelGenPath();
std::string recipeDir();
// Runs LevelGen with the arguments; returns its exit status and what it printed.
int runLevelGen(const std::string& arguments, std::string* output = nullptr);
std::string makeTempDir();
void removeDir(const std::string& dir);

}  // namespace leveltests
