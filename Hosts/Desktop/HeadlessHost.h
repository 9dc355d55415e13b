#pragma once
// The game without a window, for tests, bots and benchmarks: drawing offscreen through EGL (or
// not at all), frames as fast as they come with a fixed frame time of 1/60 s, inputs from a script
// and screenshots of chosen frames.
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Director.h"
#include "EglContext.h"
#include "HostOptions.h"
#include "InputScript.h"
#include "KeyTouchMapper.h"

namespace engine {
class Renderer;
}

class AutoplaySession;

class HeadlessHost : private KeyTouchSink {
public:
    HeadlessHost();
    ~HeadlessHost() override;
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    // Reads the script and starts the renderer (GL on EGL, or the null renderer with --no-render
    // or when EGL cannot start). False with messages when the script is bad: nothing has run then.
    bool open(const HostOptions& options, std::vector<std::string>& errors);
    // Frames until the game ends or the frame limit; returns the exit code.
    int run(engine::Application& app);
    void close();

    bool isDrawing() const { return mGl != nullptr; }
    // The bot's session, told of every frame and of the script's key presses and touches.
    void setAutoplay(AutoplaySession* session) { mAutoplay = session; }
    void setNitroButtonPoint(const engine::Vec2& fractions) { mMapper.setNitroButtonPoint(fractions); }

private:
    void deliver(const ScriptInput& in, engine::Application& app);
    // The first wait of the script from input 'from' on, or null; its line is watched for.
    void watchNextWait(size_t from);
    void screenshot(const std::string& path, long frame);

    // KeyTouchSink
    void touchBegin(int id, const engine::Vec2& p) override {
        engine::Director::getInstance().handleTouchBegin(id, p.x, p.y);
    }
    void touchEnd(int id, const engine::Vec2& p) override {
        engine::Director::getInstance().handleTouchEnd(id, p.x, p.y);
    }
    void backKey() override { engine::Director::getInstance().handleBackKey(); }
    void screenshotKey() override { mKeyScreenshot = true; }

    HostOptions mOptions;
    InputScript mScript;
    EglContext mEgl;
    std::unique_ptr<engine::Renderer> mRenderer;
    engine::Renderer* mGl = nullptr;  // mRenderer when it draws for real
    KeyTouchMapper mMapper;
    bool mBackground = false;
    bool mKeyScreenshot = false;
    std::map<int, engine::Vec2> mScriptTouches;  // script touches down, let go on background
    long mFrame = 0;
    AutoplaySession* mAutoplay = nullptr;
    // The wait whose line is looked for; log lines may come from other threads.
    std::atomic<const ScriptInput*> mWatched{nullptr};
    std::atomic<bool> mWatchedSeen{false};
};
