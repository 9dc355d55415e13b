// The game's screens drawn offscreen at 1280 x 720 by the GL ES 2 renderer, the game started as
// the host starts it (a second launch, so the main menu comes up). For each screen of kScreens:
//  - draw_us: CPU time of drawing one frame, taken on the drawing thread from the renderer's
//    beginFrame to its endFrame: the node traversal, batching and the GL calls, with the driver's
//    vertex work they cause. glFinish runs outside the clock and the thread clock leaves out the
//    rasteriser's own threads, so the software rasteriser's pixel work is not counted.
//  - draw calls per frame (median and highest).
//  - build_ms: from asking for the screen to the end of its first frame (glFinish included), the
//    level load of a run included.
// Prints `figure NAME median_us VALUE` lines for scripts/bench.
#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "AudioEngine.h"
#include "Director.h"
#include "EglContext.h"
#include "Files.h"
#include "GLRenderer.h"
#include "GameApplication.h"
#include "GameUI.h"
#include "KeyValueStore.h"
#include "Log.h"
#include "MainMenu.h"
#include "MapMenu.h"
#include "Platform.h"
#include "PlayerData.h"
#include "Shop.h"
#include "TextureCache.h"
#include "ui/VexaScene.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kRunLevel = 30;
constexpr int kWarmupFrames = 60;
constexpr int kMeasuredFrames = 300;
constexpr int kBuilds = 5;

double threadCpuMicros() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

double wallMillis() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

template <class T>
T median(std::vector<T> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? T() : v[v.size() / 2];
}

// The GL renderer with a clock around each frame's drawing.
class TimedRenderer : public engine::GLRenderer {
public:
    void beginFrame(const engine::Size& viewport, const engine::Color4F& clearColor) override {
        mBatches.clear();
        mStart = threadCpuMicros();
        engine::GLRenderer::beginFrame(viewport, clearColor);
    }
    void endFrame() override {
        engine::GLRenderer::endFrame();
        mLastMicros = threadCpuMicros() - mStart;
    }
    double lastFrameMicros() const { return mLastMicros; }
    // With BENCH_DUMP_BATCHES set, the batches of the last measured frame of each screen are
    // listed (texture, program, blend, vertices), to see what splits them.
    struct BatchNote {
        engine::TextureHandle texture;
        engine::ProgramHandle program;
        engine::BlendFunc blend;
        size_t vertices;
    };
    std::vector<BatchNote> mBatches;

protected:
    void issueDraw(const engine::DrawBatch& batch) override {
        mBatches.push_back({batch.texture, batch.program, batch.blend, batch.vertices.size()});
        engine::GLRenderer::issueDraw(batch);
    }

private:
    double mStart = 0.0;
    double mLastMicros = 0.0;
};

// One screen the bench opens: its name in the figures, how it is made, and whether a finger holds
// the gas while it is measured. Adding a screen is one line here.
struct ScreenCase {
    const char* name;
    std::function<VexaScreenBase*()> make;
    bool holdGas;
};

const std::vector<ScreenCase> kScreens = {
    {"main_menu", [] { return new MainMenu(); }, false},
    {"run",
     [] {
         PlayerData::getInstance()->setCurrentLevel(ARIZONA, kRunLevel, true);
         return new GameUI();
     },
     true},
    {"shop", [] { return new Shop(); }, false},
    // The map opens its level grid over itself on its first frame.
    {"level_grid", [] { return new MapMenu(); }, false},
};

void frame() {
    engine::Director::getInstance().drawFrame(1.f / 60.f);
    glFinish();
}

// Texture names by handle, from the texture cache.
std::string textureName(engine::TextureHandle handle) {
    for (const auto& [name, texture] : engine::TextureCache::getInstance().textures())
        if (texture->getHandle() == handle) return name;
    return handle ? "texture " + std::to_string(handle) : "untextured";
}

void dumpBatches(const ScreenCase& screen, const TimedRenderer& renderer) {
    std::printf("# batches of the last %s frame:\n", screen.name);
    for (const TimedRenderer::BatchNote& b : renderer.mBatches)
        std::printf("#   %-40s program %u blend %04x/%04x %zu vertices\n", textureName(b.texture).c_str(), b.program,
                    b.blend.src, b.blend.dst, b.vertices);
}

void measure(const ScreenCase& screen, TimedRenderer& renderer) {
    engine::Director& director = engine::Director::getInstance();
    VexaScene* scene = VexaScene::getInstance();
    std::vector<double> builds;
    for (int b = 0; b < kBuilds; ++b) {
        const double start = wallMillis();
        scene->replaceTopmostVexaScreen(screen.make(), true);
        frame();
        builds.push_back(wallMillis() - start);
        for (int i = 0; i < 3; ++i) frame();  // lets the old screen go
    }
    if (screen.holdGas) director.handleTouchBegin(1, kWidth * 0.8f, kHeight * 0.5f);
    for (int i = 0; i < kWarmupFrames; ++i) frame();
    std::vector<double> draws;
    std::vector<unsigned> calls;
    for (int i = 0; i < kMeasuredFrames; ++i) {
        frame();
        draws.push_back(renderer.lastFrameMicros());
        calls.push_back(renderer.lastFrameStats().drawCalls);
    }
    if (screen.holdGas) director.handleTouchEnd(1, kWidth * 0.8f, kHeight * 0.5f);
    if (std::getenv("BENCH_DUMP_BATCHES")) dumpBatches(screen, renderer);
    const unsigned maxCalls = *std::max_element(calls.begin(), calls.end());
    std::printf("# %s: first build %.1f ms, builds", screen.name, builds.front());
    for (double b : builds) std::printf(" %.1f", b);
    std::printf(" ms; quads %u, draw calls median %u max %u\n", renderer.lastFrameStats().quads, median(calls),
                maxCalls);
    std::printf("figure %s_draw median_us %.1f\n", screen.name, median(draws));
    std::printf("figure %s_draw_calls median %u\n", screen.name, median(calls));
    std::printf("figure %s_draw_calls_max median %u\n", screen.name, maxCalls);
    std::printf("figure %s_build median_ms %.2f\n", screen.name, median(builds));
}

std::string assetRoot() {
    const char* override = std::getenv("RALLOX2_BENCH_ASSETS");
    return override && *override ? override : RALLOX2_RESOURCES_DIR;
}

}  // namespace

int main() {
    engine::setLogSink([](engine::LogPriority, const std::string&) {});
    engine::FileUtils::getInstance().setAssetRoot(assetRoot());
    engine::KeyValueStore::setShared(engine::createMemoryStore());
    engine::Platform::setDeviceLanguage("en");
    engine::AudioEngine::setShared(engine::createAudioEngine(true));
    engine::Director& director = engine::Director::getInstance();
    director.setWinSize({float(kWidth), float(kHeight)});

    EglContext ctx;
    std::string error;
    if (!ctx.create(kWidth, kHeight, error)) {
        std::fprintf(stderr, "no offscreen GL context: %s\n", error.c_str());
        return 1;
    }
    TimedRenderer renderer;
    renderer.setDefaultFramebuffer(ctx.framebuffer());
    if (!renderer.init()) {
        std::fprintf(stderr, "the GL renderer did not start\n");
        return 1;
    }
    director.setRenderer(&renderer);
    std::printf("# %s\n", ctx.description().c_str());

    // Not the first launch: that one goes straight into a run.
    PlayerData::getInstance()->setProperty(PD::LAUNCH_COUNT, 1, true);
    int code = 0;
    {
        GameApplication app;
        if (!app.applicationDidFinishLaunching()) {
            std::fprintf(stderr, "the game did not start\n");
            code = 1;
        } else {
            for (int i = 0; i < 10; ++i) frame();
            if (!dynamic_cast<MainMenu*>(VexaScene::getInstance()->getTopmostVexaScreen())) {
                std::fprintf(stderr, "the game did not reach its main menu\n");
                code = 1;
            } else {
                for (const ScreenCase& s : kScreens) measure(s, renderer);
            }
        }
        director.reset();
    }
    engine::AutoreleasePool::instance().drain();
    director.setRenderer(nullptr);
    engine::AudioEngine::setShared(nullptr);
    return code;
}
