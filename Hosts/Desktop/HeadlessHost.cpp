/*
 * Drives the game one fixed step at a time, with script inputs delivered before a frame is drawn
 * and pictures taken after it. open() loads the script and picks the renderer, run() loops over
 * the frames, and close() takes the renderer down before its EGL context. Script touches go
 * straight to the Director, while script keys pass through mMapper and come back as touches or key
 * calls on this class. A wait in the script is ended by the log: run() puts a sink in the log's
 * path that looks for the awaited text.
 */
#include "HeadlessHost.h"

#include <GLES2/gl2.h>

#include "AutoplaySession.h"
#include "Files.h"
#include "GLRenderer.h"
#include "HostScreenshot.h"
#include "Image.h"
#include "Log.h"
#include "Renderer.h"
#include "StartupClock.h"
#include "TextureCache.h"

HeadlessHost::HeadlessHost() : mMapper(*this) {}

HeadlessHost::~HeadlessHost() {
    close();
}

// The script is read first, so a bad one fails before EGL is touched. A renderer that cannot start
// is only logged: the run goes on with the null renderer and the result is still true.
bool HeadlessHost::open(const HostOptions& options, std::vector<std::string>& errors) {
    mOptions = options;
    if (!options.scriptFile.empty() && !mScript.load(options.scriptFile, errors)) return false;
    mMapper.setWindowSize(engine::Director::getInstance().getWinSize());

    if (!options.noRender) {
        std::string error;
        if (mEgl.create(options.width, options.height, error)) {
            auto gl = std::make_unique<engine::GLRenderer>();
            // There is no window framebuffer here, so the renderer is pointed at the offscreen one
            // that readFramebuffer() reads.
            gl->setDefaultFramebuffer(mEgl.framebuffer());
            if (gl->init()) {
                ENGINE_LOG("headless drawing at %dx%d on %s", options.width, options.height,
                           mEgl.description().c_str());
                mGl = gl.get();
                mRenderer = std::move(gl);
            } else {
                ENGINE_LOG_ERROR("the GL renderer did not start on EGL; drawing nothing, no pictures");
                mEgl.destroy();
            }
        } else {
            ENGINE_LOG_ERROR("EGL cannot start (%s); drawing nothing, no pictures", error.c_str());
        }
    }
    if (!mRenderer) mRenderer = std::make_unique<engine::NullRenderer>();
    engine::Director::getInstance().setRenderer(mRenderer.get());
    return true;
}

// The order matters: textures go while the context is current, the Director forgets the renderer
// before it is deleted, and the context goes last. A second call, such as the destructor's after
// an explicit close(), finds no renderer and returns.
void HeadlessHost::close() {
    if (!mRenderer) return;
    if (mGl) {
        mEgl.makeCurrent();
        engine::TextureCache::getInstance().removeAllTextures();
    }
    if (engine::Director::getInstance().getRenderer() == mRenderer.get())
        engine::Director::getInstance().setRenderer(nullptr);
    mRenderer.reset();
    mGl = nullptr;
    mEgl.destroy();
}

// Frames count from 1 and a negative limit means none. The exit code is 0 however the run ends.
int HeadlessHost::run(engine::Application& app) {
    engine::Director& director = engine::Director::getInstance();
    const std::vector<ScriptInput>& inputs = mScript.inputs();
    size_t nextInput = 0;
    // A wait is watched from the moment the one before it is over, not from its own frame, so text
    // logged ahead of that frame already satisfies it.
    watchNextWait(0);
    // Frames the script was held by its waits: its inputs arrive that much later.
    long held = 0;
    // Log lines go on where they went; the watched wait looks at each on the way.
    engine::LogSink before;
    before = engine::setLogSink([this, &before](engine::LogPriority priority, const std::string& line) {
        const ScriptInput* watched = mWatched;
        if (watched && line.find(watched->file) != std::string::npos) mWatchedSeen = true;
        if (before) before(priority, line);
    });

    long lastFrame = 0;
    for (long frame = 1; mOptions.frames < 0 || frame <= mOptions.frames; ++frame) {
        mFrame = frame;
        std::vector<std::string> scriptShots;
        // Inputs are taken strictly in list order. Suppose a wait at frame 10 sees its text while
        // frame 24 is drawn: frames 10 to 24 each add one to 'held', making 15, the wait ends at
        // frame 25, and an input written for frame 12 arrives at frame 27.
        while (nextInput < inputs.size() && inputs[nextInput].frame + held <= frame) {
            const ScriptInput& in = inputs[nextInput];
            if (in.kind == ScriptInput::Kind::Wait) {
                if (!mWatchedSeen) {
                    ++held;  // the script's clock stands still this frame
                    break;
                }
                ENGINE_LOG("script line %d: the wait for \"%s\" is over", in.line, in.file.c_str());
                watchNextWait(++nextInput);
                continue;
            }
            ++nextInput;
            // Put aside until the frame is drawn, so the picture shows the effect of this frame's
            // inputs.
            if (in.kind == ScriptInput::Kind::Screenshot)
                scriptShots.push_back(in.file);
            else
                deliver(in, app);
        }
        director.drawFrame(1.f / 60.f);
        // An offscreen frame has no swap to wait on: without this the driver queues frame after
        // frame of work and memory.
        if (mGl) glFinish();
        noteFrameDrawnForStartupClock();
        lastFrame = frame;
        for (const auto& [shotFrame, file] : mOptions.screenshots)
            if (shotFrame == frame) screenshot(file, frame);
        for (const std::string& file : scriptShots) screenshot(file, frame);
        if (mKeyScreenshot) {
            mKeyScreenshot = false;
            screenshot(nextScreenshotPath(engine::FileUtils::getInstance().getWritablePath()), frame);
        }
        if (mAutoplay) mAutoplay->afterFrame(1.f / 60.f, nextInput < inputs.size());
        // The autoplay session can keep the loop going after the game has asked to end.
        if (director.isEnding() && !(mAutoplay && mAutoplay->holdsEnd())) break;
    }
    for (const auto& [shotFrame, file] : mOptions.screenshots)
        if (shotFrame > lastFrame)
            ENGINE_LOG("screenshot of frame %ld (%s) not taken: the run ended at frame %ld", shotFrame, file.c_str(),
                       lastFrame);
    // With 10 inputs and nextInput at 7, this names the line of inputs[7] and counts 2 more.
    if (nextInput < inputs.size())
        ENGINE_LOG("the run ended with script line %d and %zu more inputs not reached", inputs[nextInput].line,
                   inputs.size() - nextInput - 1);
    ENGINE_LOG("headless run ended after %ld frames", lastFrame);
    // The sink refers to the local 'before', so it must be replaced before this function returns.
    engine::setLogSink(before);
    mWatched = nullptr;
    return 0;
}

void HeadlessHost::watchNextWait(size_t from) {
    const std::vector<ScriptInput>& inputs = mScript.inputs();
    const ScriptInput* next = nullptr;
    for (size_t i = from; i < inputs.size() && !next; ++i)
        if (inputs[i].kind == ScriptInput::Kind::Wait) next = &inputs[i];
    // The pointer is cleared before the flag is reset and set again after it, so a log line
    // arriving in between has nothing to match. It points into the script's list, which must not
    // change during the run.
    mWatched = nullptr;
    mWatchedSeen = false;
    mWatched = next;
}

// Script positions are fractions: x = 0.5 in a window 1280 wide becomes 640. Presses are reported
// to the autoplay session before the game gets them; moves and releases are not reported.
void HeadlessHost::deliver(const ScriptInput& in, engine::Application& app) {
    engine::Director& director = engine::Director::getInstance();
    engine::Size win = director.getWinSize();
    engine::Vec2 p(in.x * win.width, in.y * win.height);
    switch (in.kind) {
        case ScriptInput::Kind::TouchBegin:
            if (mAutoplay) mAutoplay->playerInput("a touch");
            mScriptTouches[in.touchId] = p;
            director.handleTouchBegin(in.touchId, p.x, p.y);
            break;
        case ScriptInput::Kind::TouchMove:
            // A move for a touch that is not down is passed on but not recorded, so going to the
            // background ends just the touches that were begun.
            if (mScriptTouches.count(in.touchId)) mScriptTouches[in.touchId] = p;
            director.handleTouchMove(in.touchId, p.x, p.y);
            break;
        case ScriptInput::Kind::TouchEnd:
            mScriptTouches.erase(in.touchId);
            director.handleTouchEnd(in.touchId, p.x, p.y);
            break;
        case ScriptInput::Kind::KeyDown:
            if (mAutoplay) mAutoplay->playerInput(hostKeyName(in.key));
            mMapper.keyDown(in.key);
            break;
        case ScriptInput::Kind::KeyUp:
            mMapper.keyUp(in.key);
            break;
        case ScriptInput::Kind::Back:
            if (mAutoplay) mAutoplay->playerInput("the back key");
            director.handleBackKey();
            break;
        case ScriptInput::Kind::Background:
            if (mBackground) break;
            // As on the desktop: whatever is held is let go before the game leaves.
            mMapper.releaseAll();
            for (const auto& [id, at] : mScriptTouches) director.handleTouchEnd(id, at.x, at.y);
            mScriptTouches.clear();
            mBackground = true;
            app.applicationDidEnterBackground();
            break;
        case ScriptInput::Kind::Foreground:
            // Ignored unless a background came first, so the application gets the two calls in
            // turn.
            if (!mBackground) break;
            mBackground = false;
            app.applicationWillEnterForeground();
            break;
        case ScriptInput::Kind::Quit:
            ENGINE_LOG("script line %d: quit", in.line);
            // The loop looks at isEnding() after drawing, so this frame is still drawn and its
            // pictures taken.
            director.end();
            break;
        case ScriptInput::Kind::Screenshot:
        case ScriptInput::Kind::Wait:
            break;  // taken after the frame is drawn; waits are the run loop's
    }
}

// Must run after the frame is drawn and while the context is current. A picture that cannot be
// taken is logged and the run continues.
void HeadlessHost::screenshot(const std::string& path, long frame) {
    if (!mGl) {
        ENGINE_LOG("screenshot of frame %ld (%s) not written: nothing is drawn in this run%s", frame, path.c_str(),
                   mOptions.noRender ? " (--no-render)" : "");
        return;
    }
    engine::Image picture;
    if (!mEgl.readFramebuffer(picture)) {
        ENGINE_LOG_ERROR("screenshot of frame %ld (%s): the framebuffer cannot be read", frame, path.c_str());
        return;
    }
    writeScreenshot(path, picture);
}
