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
#include "WindowFit.h"

// The game draws in its fixed window size; when the real window has another size, the picture is
// scaled to fit it, keeping its shape, with black bars around (WindowFit.h). Projection stays in
// game points, so only the viewport and the clip rectangles of the window's own framebuffer change.
class WindowRenderer : public engine::GLRenderer {
public:
    void setDrawableSize(int w, int h) {
        mDrawableW = w;
        mDrawableH = h;
    }
    // Where the picture goes in the drawable, origin top-left.
    PixelRect picture() const { return fitPicture(mDesign, mDrawableW, mDrawableH); }

    void beginFrame(const engine::Size& viewport, const engine::Color4F& clearColor) override {
        mTargetDepth = 0;
        mDesign = viewport;
        engine::GLRenderer::beginFrame(viewport, clearColor);
        if (!fitted() || isContextLost()) return;
        applyWindowViewport();
        // The whole window was cleared to the game's colour; the bars are black.
        PixelRect p = picture();
        glClearColor(0.f, 0.f, 0.f, 1.f);
        glEnable(GL_SCISSOR_TEST);
        if (p.width < mDrawableW) {
            clearBar(0, 0, p.x, mDrawableH);
            clearBar(p.x + p.width, 0, mDrawableW - p.x - p.width, mDrawableH);
        }
        if (p.height < mDrawableH) {
            clearBar(0, 0, mDrawableW, mDrawableH - p.y - p.height);
            clearBar(0, mDrawableH - p.y, mDrawableW, p.y);
        }
        glDisable(GL_SCISSOR_TEST);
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
        if (mTargetDepth == 0 && fitted() && !isContextLost()) applyWindowViewport();
    }

protected:
    void applyScissor(bool enabled, const engine::Rect& rect) override {
        if (mTargetDepth > 0 || !fitted()) {
            engine::GLRenderer::applyScissor(enabled, rect);
            return;
        }
        // Clip rectangles are in game points from the bottom-left, as GL counts.
        PixelRect p = picture();
        float s = p.width / mDesign.width;
        float bottom = static_cast<float>(mDrawableH - p.y - p.height);
        engine::GLRenderer::applyScissor(
            enabled, engine::Rect(p.x + rect.minX() * s, bottom + rect.minY() * s, rect.size.width * s,
                                  rect.size.height * s));
    }

private:
    // True when the window is not exactly the game's size.
    bool fitted() const {
        return mDrawableW > 0 && mDrawableH > 0 && mDesign.width > 0 && mDesign.height > 0 &&
               (std::lround(mDesign.width) != mDrawableW || std::lround(mDesign.height) != mDrawableH);
    }
    void applyWindowViewport() {
        PixelRect p = picture();
        glViewport(p.x, mDrawableH - p.y - p.height, p.width, p.height);
    }
    // A rectangle from the bottom-left, as GL counts.
    static void clearBar(int x, int y, int w, int h) {
        if (w <= 0 || h <= 0) return;
        glScissor(x, y, w, h);
        glClear(GL_COLOR_BUFFER_BIT);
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
    // Without a desktop session only a console display is left to try; SDL would otherwise try
    // every driver it knows and print their complaints.
    const char* x11 = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
    bool noSession = !(x11 && *x11) && !(wayland && *wayland) && !(wanted && *wanted);
    if (noSession) SDL_SetHint(SDL_HINT_VIDEODRIVER, "kmsdrm");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        error = noSession ? std::string("cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set and there "
                                        "is no console display (") +
                                SDL_GetError() +
                                "); start the game from a desktop session, or run it with --headless to play "
                                "without a window"
                          : std::string("cannot open a display (") + SDL_GetError() +
                                "); run with --headless to play without a window";
        return false;
    }
    mSdlStarted = true;
    // SDL falls back to its invisible drivers when there is no display; a window nobody can see
    // is no desktop game, unless someone asked for one by name.
    const char* driver = SDL_GetCurrentVideoDriver();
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
    // Unless a size was asked for, the window fits the screen (a small laptop screen takes the
    // game smaller; it keeps its own size inside).
    int windowW = options.width, windowH = options.height;
    SDL_Rect usable;
    if (!options.sizeGiven && SDL_GetDisplayUsableBounds(0, &usable) == 0)
        initialWindowSize(mDesign, usable.w, usable.h, windowW, windowH);
    mWindow = SDL_CreateWindow("Rallox 2", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowW, windowH, flags);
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
    SDL_GetWindowSize(mWindow, &windowW, &windowH);
    ENGINE_LOG("window %dx%d (drawable %dx%d, the game %dx%d) on %s, GL %s", windowW, windowH, dw, dh, options.width,
               options.height, video ? video : "?", glRenderer ? glRenderer : "?");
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
        mScreens.afterFrame([this](const engine::Vec2& p) { return toWindowPixels(p); });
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
            if (isFullscreenToggle(e.key)) {
                if (e.type == SDL_KEYDOWN && !e.key.repeat) toggleFullscreen();
                break;
            }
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
            // Finger positions are fractions of the window.
            int w = 0, h = 0;
            SDL_GetWindowSize(mWindow, &w, &h);
            engine::Vec2 p = toPoints(e.tfinger.x * w, e.tfinger.y * h);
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
            PixelRect p = windowPicture();
            ENGINE_LOG("window %dx%d, the game shown at %dx%d", e.data1, e.data2, p.width, p.height);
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

PixelRect DesktopHost::windowPicture() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(mWindow, &w, &h);
    return fitPicture(mDesign, w, h);
}

engine::Vec2 DesktopHost::toPoints(float x, float y) const {
    return windowToGame(windowPicture(), mDesign, x, y);
}

engine::Vec2 DesktopHost::toWindowPixels(const engine::Vec2& p) const {
    return gameToWindow(windowPicture(), mDesign, p);
}

bool DesktopHost::isFullscreenToggle(const SDL_KeyboardEvent& key) {
    SDL_Keycode sym = key.keysym.sym;
    return sym == SDLK_F11 || ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT));
}

void DesktopHost::toggleFullscreen() {
    bool full = (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (SDL_SetWindowFullscreen(mWindow, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        ENGINE_LOG_ERROR("cannot switch fullscreen %s: %s", full ? "off" : "on", SDL_GetError());
        return;
    }
    ENGINE_LOG("fullscreen %s", full ? "off" : "on");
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
    if (!mRenderer) return;
    // The game's picture without the bars around it; GL counts rows from the bottom.
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(mWindow, &dw, &dh);
    PixelRect area = mRenderer->picture();
    engine::Image picture;
    picture.width = area.width;
    picture.height = area.height;
    if (!mRenderer->readPixels(area.x, dh - area.y - area.height, area.width, area.height, picture.rgba)) {
        ENGINE_LOG_ERROR("screenshot: the window's pixels cannot be read");
        return;
    }
    flipRows(picture);
    writeScreenshot(nextScreenshotPath(engine::FileUtils::getInstance().getWritablePath()), picture);
}
