#pragma once
// Small worlds for the driving tests: a car sheet with the CHARGER2 parts at their design sizes,
// levels made of flat ground, ramps and cliffs, written into a temporary asset root; a Director
// with the null renderer, an in-memory store and a listener that writes down what the world says.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Director.h"
#include "GameWorld.h"
#include "IGameWorldListener.h"
#include "Layer.h"
#include "Ref.h"

namespace worldtest {

using Json = nlohmann::json;

// Everything the world tells its screen, with the frame it happened on.
class RecordingListener : public IGameWorldListener {
public:
    struct Call {
        std::string what;
        int value = 0;
        int frame = 0;
    };
    void showAirTime(bool airborne) override { note("airtime", airborne); }
    void showFlipInfo(bool show) override { note("flipinfo", show); }
    void showFlipBonus(int flips) override { note("flipbonus", flips); }
    void setBoxCrashBonus() override { note("box", 0); }
    void showEndGameReasonLabel() override { note("endlabel", 0); }
    void showGameOverScreen() override { note("gameover", 0); }

    std::vector<Call> callsOf(const std::string& what) const;
    int frame = 0;  // set by the fixture before each frame
    std::vector<Call> calls;

private:
    void note(const std::string& what, int value) { calls.push_back({what, value, frame}); }
};

// Level documents in design units (480 x 320 to the window; 32 units a metre). Ground tops are
// at y = 60; the car starts at x = 142.
namespace levels_json {
// A ground polygon from x0 to x1 whose top follows 'top' (x, y pairs), 200 units deep.
Json terrain(const std::string& name, int tag, const std::vector<std::pair<float, float>>& top);
// Flat ground from x = -200 to x = length.
Json flatLevel(float length = 20000.f);
// Flat ground that ends at x = edge: a cliff.
Json cliffLevel(float edge);
// Flat ground with a ramp (tag 5) at x = 2600 curving up over 'length' units to a lip at the
// given angle.
Json rampLevel(float length, float angleDegrees);
Json level(const Json& sprites);
}  // namespace levels_json

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the level as the current level's file (level 1) and builds a run on it.
    GameWorld* startRun(const Json& level);
    // Builds the garage view of 'car' on a flat garage level.
    GameWorld* startGarage(CarType car);
    // Builds a run on the generated level 1 of the build; null (and a skip) when it is not there.
    GameWorld* startGeneratedLevel(int level);

    void frame(float dt = 1.f / 60.f);
    void frames(int n, float dt = 1.f / 60.f);
    // Runs frames until 'done' says so or 'limit' frames passed; the number of frames run.
    int framesUntil(const std::function<bool()>& done, int limit, float dt = 1.f / 60.f);

    void pressGas();
    void releaseGas();
    void pressBrake();
    void releaseBrake();

    // Lets the car fall onto the ground after the start and come to rest (no pedal pressed).
    void settle(int frameCount = 120);
    // Moves every dynamic body (the car's parts) by 'offset' metres and turns them about the car
    // body's centre by 'turn' radians.
    void moveCar(const b2Vec2& offset, float turn = 0.f);
    // True when the car's body, hood, trunk or roof touches ground this step.
    bool bodyTouchesGround() const;
    bool tireTouchesGround() const;

    void setShop(ShopItem item, int value, CarType car = CHARGER2);

    // Adds a sheet to the fixture's sheet document; call before the world is built.
    void addSheet(const Json& sheet);
    // Copies a file of the build's assets (e.g. "misc/hellfire.plist") into the fixture's root;
    // false when the build has none.
    bool copyResource(const std::string& file);

    std::string mRoot;
    engine::RefPtr<engine::Scene> mScene;
    engine::RefPtr<GameWorld> mWorld;
    RecordingListener mListener;
    int mFrame = 0;
};

}  // namespace worldtest
