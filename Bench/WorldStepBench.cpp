// The cost of one frame step of a run on the biggest generated level, with the null renderer,
// against Box2D's own step of the very same bodies. A simple driver holds gas and levels the car
// in the air, as a player would; a run that ends is built again outside the timing.
//
// The reference is b2World::GetProfile().step of each timed frame: Box2D's clock around the
// b2World::Step the world makes itself, so the bodies, their state, the contacts and the step
// settings are exactly those of the frame being timed. A bare Step run on its own is no fair
// reference: without the driving model the car stops, bodies fall asleep and contacts thin out, so
// it times a cheaper world than the one the game steps.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "Director.h"
#include "Files.h"
#include "GameWorld.h"
#include "KeyValueStore.h"
#include "Layer.h"
#include "Log.h"
#include "PlayerData.h"
#include "Renderer.h"
#include "SoundEnum.h"

namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr int kLongestRun = 60 * 60;  // frames before a run starts over

std::string assetRoot() {
    const char* override = std::getenv("RALLOX2_BENCH_ASSETS");
    return override && *override ? override : RALLOX2_RESOURCES_DIR;
}

// Level 30, or the highest one there is.
int biggestLevel() {
    for (int level = 30; level >= 1; --level)
        if (engine::FileUtils::getInstance().isFileExist(GameWorld::getLevelFileName(level))) return level;
    return 0;
}

class Run {
public:
    Run() {
        static engine::NullRenderer renderer;
        static bool once = false;
        if (!once) {
            once = true;
            engine::setLogSink([](engine::LogPriority, const std::string&) {});  // level faults are not timed noise
            engine::FileUtils::getInstance().setAssetRoot(assetRoot());
            engine::KeyValueStore::setShared(engine::createMemoryStore());
            initSounds(false);
        }
        engine::Director& director = engine::Director::getInstance();
        director.setRenderer(&renderer);
        director.setWinSize({1280, 720});
        mLevel = biggestLevel();
        mScene = engine::Scene::create();
        director.runWithScene(mScene.get());
    }
    ~Run() {
        if (mWorld) mWorld->removeFromParent();
        mWorld.reset();
        mScene.reset();
        engine::Director::getInstance().reset();
    }

    int level() const { return mLevel; }
    GameWorld* world() const { return mWorld.get(); }

    bool start() {
        if (mWorld) mWorld->removeFromParent();
        mWorld.reset();
        engine::Director::getInstance().drawFrame(kFrame);  // lets the old world go
        if (mLevel < 1) return false;
        PlayerData::getInstance()->setCurrentLevel(ARIZONA, mLevel, true);
        mWorld = GameWorld::create(false, CHARGER2);
        mScene->addChild(mWorld.get());
        mFrames = 0;
        if (!mWorld->getCar()) return false;
        for (int i = 0; i < 90; ++i) engine::Director::getInstance().drawFrame(kFrame);
        mWorld->touchBegan({1000.f, 100.f});
        return true;
    }

    // Gas on the ground; in the air, gas or brake toward level.
    void drive() {
        GameWorld* w = mWorld.get();
        if (w->isGameOver()) return;
        const float r = w->getCarRotation();
        const bool wantGas = w->isOnGround() || r > 8.f;
        const bool wantBrake = !w->isOnGround() && r < -8.f;
        if (w->isGasPressed() && !wantGas) w->touchEnded({1000.f, 100.f});
        if (w->isBrakePressed() && !wantBrake) w->touchEnded({100.f, 100.f});
        if (wantGas && !w->isGasPressed()) w->touchBegan({1000.f, 100.f});
        if (wantBrake && !w->isBrakePressed()) w->touchBegan({100.f, 100.f});
    }

    bool finished() {
        GameWorld* w = mWorld.get();
        // From the body: the bare step leaves the sprites where they were.
        const engine::Vec2 car = w->getLoader()->metresToPoints(w->getCar()->getBody()->GetPosition());
        return ++mFrames > kLongestRun || w->isGameOver() || car.x > w->getFinishPoint().x || car.y < -360.f;
    }

private:
    int mLevel = 0;
    int mFrames = 0;
    engine::RefPtr<engine::Scene> mScene;
    engine::RefPtr<GameWorld> mWorld;
};

template <class Step>
void benchRun(benchmark::State& state, Step step) {
    Run run;
    if (!run.start()) {
        state.SkipWithError("no generated level with a car sheet in the asset root");
        return;
    }
    int bodies = 0;
    for (b2Body* b = run.world()->getWorld()->GetBodyList(); b; b = b->GetNext()) ++bodies;
    double physicsMs = 0.0;  // Box2D's own clock of the steps taken inside the timed frames
    for (auto _ : state) {
        step(run);
        physicsMs += run.world()->getWorld()->GetProfile().step;
        if (run.finished()) {
            state.PauseTiming();
            run.start();
            state.ResumeTiming();
        }
    }
    state.counters["level"] = run.level();
    state.counters["bodies"] = bodies;
    state.counters["box2d_us"] = benchmark::Counter(physicsMs * 1000.0, benchmark::Counter::kAvgIterations);
}

// One whole frame as the engine runs it: the world's step through the scheduler, its actions and
// the drawing into the null renderer.
void BM_WorldFrame(benchmark::State& state) {
    benchRun(state, [](Run& run) {
        run.drive();
        engine::Director::getInstance().drawFrame(kFrame);
    });
}

// The world's frame step alone.
void BM_WorldStep(benchmark::State& state) {
    benchRun(state, [](Run& run) {
        run.drive();
        run.world()->update(kFrame);
    });
}

}  // namespace

BENCHMARK(BM_WorldFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_WorldStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// After the usual report, `figure NAME median_us VALUE` lines for scripts/bench.
class FigureReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
            {
                mFigures.push_back(r.run_name.function_name + " " + std::to_string(r.GetAdjustedRealTime()));
                auto box2d = r.counters.find("box2d_us");
                if (box2d != r.counters.end())
                    mFigures.push_back(r.run_name.function_name + "_box2d " + std::to_string(box2d->second.value));
            }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const std::string& f : mFigures) {
            const size_t space = f.find(' ');
            std::printf("figure %s median_us %s\n", f.substr(0, space).c_str(), f.substr(space + 1).c_str());
        }
    }

private:
    std::vector<std::string> mFigures;
};

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
