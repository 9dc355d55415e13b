#include "DesktopHost.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

#include "AutoplaySession.h"
#include "Files.h"
#include "GLRenderer.h"
#include "HostScreenshot.h"
#include "Image.h"
#include "Log.h"
#include "TextureCache.h"

// The game draws in its fixed window size; when the real window has another size, the picture is
// stretched over it. Projection stays in game points, so only the viewport and the clip
// rectangles of the window's own framebuffer change.
class WindowRenderer : public engine::GLRenderer {
public:
    void setDrawableSize(int w, int h) {
        mDrawableW = w;
        mDrawableH = h;
    }
    void beginFrame(const engine::Size& viewport, const engine::Color4F& clearColor) override {
        mTargetDepth = 0;
        mDesign = viewport;
        engine::GLRenderer::beginFrame(viewport, clearColor);
        applyWindowViewport();
    }
    bool beginRenderTarget(engine::TextureHandle tex, int width, int height, const engine::Color4F* clear) override {
        ++mTargetDepth;
        bool ok = engine::GLRenderer::beginRenderTarget(tex, width, height, clear);
        if (!ok) --mTargetDepth;
        return ok;
    }
    void endRenderTarget() override {
        if (mTargetDepth > 0) --mTargetDepth;
        engine::GLRenderer::endRenderTarget();
        if (mTargetDepth == 0) applyWindowViewport();
    }

protected:
    void applyScissor(bool enabled, const engine::Rect& rect) override {
        if (mTargetDepth > 0 || !stretched()) {
            engine::GLRenderer::applyScissor(enabled, rect);
            return;
        }
        float sx = mDrawableW / mDesign.width, sy = mDrawableH / mDesign.height;
        engine::GLRenderer::applyScissor(
            enabled, engine::Rect(rect.minX() * sx, rect.minY() * sy, rect.size.width * sx, rect.size.height * sy));
    }

private:
    bool stretched() const {
        return mDrawableW > 0 && mDrawableH > 0 && mDesign.width > 0 && mDesign.height > 0 &&
               (std::lround(mDesign.width) != mDrawableW || std::lround(mDesign.height) != mDrawableH);
    }
    void applyWindowViewport() {
        if (stretched() && !isContextLost()) glViewport(0, 0, mDrawableW, mDrawableH);
    }

    int mDrawableW = 0;
    int mDrawableH = 0;
    int mTargetDepth = 0;
    engine::Size mDesign{1280, 720};
};

bool hostKeyFromSdl(SDL_Keycode sym, HostKey& out) {
    switch (sym) {
        case SDLK_RIGHT:
            out = HostKey::Right;
            return true;
        case SDLK_LEFT:
            out = HostKey::Left;
            return true;
        case SDLK_d:
            out = HostKey::D;
            return true;
        case SDLK_a:
            out = HostKey::A;
            return true;
        case SDLK_SPACE:
            out = HostKey::Space;
            return true;
        case SDLK_n:
            out = HostKey::N;
            return true;
        case SDLK_ESCAPE:
            out = HostKey::Escape;
            return true;
        case SDLK_AC_BACK:  // a keyboard's own back key means the same
        case SDLK_BACKSPACE:
            out = HostKey::Backspace;
            return true;
        case SDLK_F12:
            out = HostKey::F12;
            return true;
        default:
            return false;
    }
}

DesktopHost::DesktopHost() : mMapper(*this), mControllers(&mMapper) {
    mControllers.setSink(&ControllerForwarder::deliverToGame);
}

DesktopHost::~DesktopHost() {
    close();
}

bool DesktopHost::open(const HostOptions& options, std::string& error) {
    mDesign = {static_cast<float>(options.width), static_cast<float>(options.height)};
    mMapper.setWindowSize(mDesign);
    // Our GL calls go through libGLESv2, so the context must be an EGL one on X11 as well.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    // Touches come from finger events and clicks from the mouse; no synthesised doubles.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        error =
            std::string("cannot open a display (") + SDL_GetError() + "); run with --headless to play without a window";
        return false;
    }
    mSdlStarted = true;
    // SDL falls back to its invisible drivers when there is no display; a window nobody can see
    // is no desktop game, unless someone asked for one by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
    std::string name = driver ? driver : "";
    if ((name == "offscreen" || name == "dummy") && !(wanted && name == wanted)) {
        error =
            "cannot open a display (no X11 or Wayland display found); run with --headless to play "
            "without a window";
        close();
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    mWindow = SDL_CreateWindow("Rallox 2", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                               options.height, flags);
    if (!mWindow) {
        error = std::string("cannot open a window (") + SDL_GetError() + "); run with --headless to play without one";
        close();
        return false;
    }
    mGl = SDL_GL_CreateContext(mWindow);
    if (!mGl) {
        error = std::string("cannot create an OpenGL ES 2 context (") + SDL_GetError() +
                "); run with --headless to play without a window";
        close();
        return false;
    }
    // Vsync when the driver offers it; the frame pacing below keeps to 60 either way.
    if (SDL_GL_SetSwapInterval(1) != 0) ENGINE_LOG("no vsync (%s); pacing frames by the clock", SDL_GetError());

    mRenderer = std::make_unique<WindowRenderer>();
    if (!mRenderer->init()) {
        error =
            "the OpenGL ES 2 renderer did not start (see the log above); run with --headless --no-render "
            "to play without drawing";
        close();
        return false;
    }
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(mWindow, &dw, &dh);
    mRenderer->setDrawableSize(dw, dh);
    engine::Director::getInstance().setRenderer(mRenderer.get());
    const char* glRenderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* video = SDL_GetCurrentVideoDriver();
    ENGINE_LOG("window %dx%d (drawable %dx%d) on %s, GL %s", options.width, options.height, dw, dh, video ? video : "?",
               glRenderer ? glRenderer : "?");
    return true;
}

void DesktopHost::close() {
    for (auto& [id, pad] : mPads) SDL_GameControllerClose(pad);
    mPads.clear();
    if (mRenderer) {
        // Textures go while their context is still current.
        engine::TextureCache::getInstance().removeAllTextures();
        if (engine::Director::getInstance().getRenderer() == mRenderer.get())
            engine::Director::getInstance().setRenderer(nullptr);
        mRenderer.reset();
    }
    if (mGl) {
        SDL_GL_DeleteContext(mGl);
        mGl = nullptr;
    }
    if (mWindow) {
        SDL_DestroyWindow(mWindow);
        mWindow = nullptr;
    }
    if (mSdlStarted) {
        SDL_Quit();
        mSdlStarted = false;
    }
}

int DesktopHost::run(engine::Application& app, long maxFrames) {
    using Clock = std::chrono::steady_clock;
    engine::Director& director = engine::Director::getInstance();
    long drawn = 0;
    Clock::time_point last = Clock::now();
    Clock::time_point next = last;
    bool first = true;
    // An end the bot asked for waits while its game-over screen settles; a closed window does not.
    auto ending = [&] { return mQuit || (director.isEnding() && !(mAutoplay && mAutoplay->holdsEnd())); };
    while (!ending() && (maxFrames < 0 || drawn < maxFrames)) {
        SDL_Event e;
        if (mBackground) {
            // Nothing is drawn in the background; sleep until something happens.
            if (SDL_WaitEventTimeout(&e, 100)) handleEvent(e, app);
            while (SDL_PollEvent(&e)) handleEvent(e, app);
            first = true;
            continue;
        }
        while (SDL_PollEvent(&e)) handleEvent(e, app);
        if (ending() || mBackground) continue;

        // Never faster than 60 frames a second, whatever the game asks for.
        double interval = std::max(director.getAnimationInterval(), 1.0 / 60.0);
        Clock::time_point now = Clock::now();
        float dt = static_cast<float>(interval);
        if (!first) {
            // A stall (a dragged window, a debugger) must not become one giant step.
            dt = std::min(std::chrono::duration<float>(now - last).count(), 0.1f);
        }
        first = false;
        last = now;

        director.drawFrame(dt);
        if (mAutoplay) mAutoplay->afterFrame(dt, false);
        if (mScreenshotPending) writePendingScreenshot();
        SDL_GL_SwapWindow(mWindow);
        ++drawn;

        auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval));
        next += step;
        now = Clock::now();
        if (next > now)
            std::this_thread::sleep_until(next);
        else if (now - next > step)
            next = now;  // far behind: start counting afresh rather than racing to catch up
    }
    ENGINE_LOG("window closed after %ld frames", drawn);
    return 0;
}

void DesktopHost::handleEvent(const SDL_Event& e, engine::Application& app) {
    engine::Director& director = engine::Director::getInstance();
    switch (e.type) {
        case SDL_QUIT:
            mQuit = true;
            director.end();
            break;
        case SDL_WINDOWEVENT:
            handleWindowEvent(e.window, app);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.type == SDL_KEYDOWN && !e.key.repeat && !mBackground && mAutoplay) {
                const char* name = SDL_GetKeyName(e.key.keysym.sym);
                mAutoplay->playerInput(name && *name ? name : "a key");
            }
            HostKey key;
            if (!hostKeyFromSdl(e.key.keysym.sym, key)) break;
            if (e.type == SDL_KEYUP)
                mMapper.keyUp(key);
            else if (!e.key.repeat && !mBackground)
                mMapper.keyDown(key);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mBackground) break;
            if (mMouseDown) break;
            if (mAutoplay) mAutoplay->playerInput("the mouse button");
            mMouseDown = true;
            mMousePoint = toPoints(e.button.x, e.button.y);
            director.handleTouchBegin(kMouseTouchId, mMousePoint.x, mMousePoint.y);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mMouseDown) break;
            mMousePoint = toPoints(e.motion.x, e.motion.y);
            director.handleTouchMove(kMouseTouchId, mMousePoint.x, mMousePoint.y);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mMouseDown) break;
            mMouseDown = false;
            mMousePoint = toPoints(e.button.x, e.button.y);
            director.handleTouchEnd(kMouseTouchId, mMousePoint.x, mMousePoint.y);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (mBackground) break;
            // Finger positions are fractions of the window, so they land right at any window size.
            engine::Vec2 p(std::clamp(e.tfinger.x, 0.f, 1.f) * mDesign.width,
                           std::clamp(e.tfinger.y, 0.f, 1.f) * mDesign.height);
            int id = fingerTouchId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) break;
            if (e.type == SDL_FINGERDOWN) {
                if (mAutoplay) mAutoplay->playerInput("a finger");
                mFingers[e.tfinger.fingerId] = {id, p};
                director.handleTouchBegin(id, p.x, p.y);
            } else if (e.type == SDL_FINGERMOTION) {
                mFingers[e.tfinger.fingerId].second = p;
                director.handleTouchMove(id, p.x, p.y);
            } else {
                mFingers.erase(e.tfinger.fingerId);
                director.handleTouchEnd(id, p.x, p.y);
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            openController(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            closeController(e.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            if (mAutoplay && !mBackground) mAutoplay->playerInput("a controller button");
            mControllers.handleEvent(e, mBackground);
            break;
        case SDL_CONTROLLERAXISMOTION:
            // A pulled trigger or a pushed stick; a resting one wavers well inside half travel.
            if (mAutoplay && !mBackground && std::abs(static_cast<int>(e.caxis.value)) > 16384)
                mAutoplay->playerInput("a controller stick or trigger");
            mControllers.handleEvent(e, mBackground);
            break;
        case SDL_CONTROLLERBUTTONUP:
            mControllers.handleEvent(e, mBackground);
            break;
        default:
            break;
    }
}

void DesktopHost::handleWindowEvent(const SDL_WindowEvent& e, engine::Application& app) {
    switch (e.event) {
        case SDL_WINDOWEVENT_CLOSE:
            mQuit = true;
            engine::Director::getInstance().end();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
            enterBackground(app);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
            // Restoring a minimised window does not always give it focus back; only focus counts.
            if (e.event == SDL_WINDOWEVENT_FOCUS_GAINED || (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_INPUT_FOCUS))
                enterForeground(app);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            int dw = 0, dh = 0;
            SDL_GL_GetDrawableSize(mWindow, &dw, &dh);
            if (mRenderer) mRenderer->setDrawableSize(dw, dh);
            break;
        }
        default:
            break;
    }
}

void DesktopHost::enterBackground(engine::Application& app) {
    if (mBackground) return;
    // No key-ups or finger-ups arrive while we are away: let go of everything now, so the car
    // does not drive on by itself when the game comes back.
    mControllers.releaseAll();
    endAllTouches();
    mBackground = true;
    app.applicationDidEnterBackground();
}

void DesktopHost::enterForeground(engine::Application& app) {
    if (!mBackground) return;
    mBackground = false;
    app.applicationWillEnterForeground();
}

void DesktopHost::openController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        ENGINE_LOG_ERROR("cannot open game controller %d: %s", deviceIndex, SDL_GetError());
        return;
    }
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    if (mPads.count(id)) {
        SDL_GameControllerClose(pad);  // already open (added twice at start-up)
        return;
    }
    mPads[id] = pad;
    const char* name = SDL_GameControllerName(pad);
    ENGINE_LOG("game controller %d connected: %s", static_cast<int>(id), name ? name : "unnamed");
}

void DesktopHost::closeController(SDL_JoystickID id) {
    auto it = mPads.find(id);
    if (it == mPads.end()) return;
    mControllers.deviceRemoved(id);
    SDL_GameControllerClose(it->second);
    mPads.erase(it);
    ENGINE_LOG("game controller %d disconnected", static_cast<int>(id));
}

engine::Vec2 DesktopHost::toPoints(int x, int y) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(mWindow, &w, &h);
    if (w <= 0 || h <= 0) return {static_cast<float>(x), static_cast<float>(y)};
    float px = std::clamp(static_cast<float>(x) / w, 0.f, 1.f) * mDesign.width;
    float py = std::clamp(static_cast<float>(y) / h, 0.f, 1.f) * mDesign.height;
    return {px, py};
}

int DesktopHost::fingerTouchId(SDL_FingerID finger, bool create) {
    auto it = mFingers.find(finger);
    if (it != mFingers.end()) return it->second.first;
    if (!create) return -1;
    // The lowest id no finger holds, so ids stay small however long the game runs.
    for (int id = kFirstFingerTouchId; id < KeyTouchMapper::kFirstHeldTouchId; ++id) {
        bool used = false;
        for (const auto& f : mFingers) used = used || f.second.first == id;
        if (!used) return id;
    }
    return -1;
}

void DesktopHost::endAllTouches() {
    engine::Director& director = engine::Director::getInstance();
    mMapper.releaseAll();
    if (mMouseDown) {
        mMouseDown = false;
        director.handleTouchEnd(kMouseTouchId, mMousePoint.x, mMousePoint.y);
    }
    for (const auto& f : mFingers) director.handleTouchEnd(f.second.first, f.second.second.x, f.second.second.y);
    mFingers.clear();
}

void DesktopHost::writePendingScreenshot() {
    mScreenshotPending = false;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(mWindow, &w, &h);
    engine::Image picture;
    picture.width = w;
    picture.height = h;
    if (!mRenderer || !mRenderer->readPixels(0, 0, w, h, picture.rgba)) {
        ENGINE_LOG_ERROR("screenshot: the window's pixels cannot be read");
        return;
    }
    flipRows(picture);
    writeScreenshot(nextScreenshotPath(engine::FileUtils::getInstance().getWritablePath()), picture);
}
