#pragma once
// The desktop window: SDL2 with an OpenGL ES 2 context, 60 frames a second, and every input a
// desktop has turned into what the game knows from a phone.
//   mouse (left button)   touch 0
//   touch screen          one touch per finger, ids from kFirstFingerTouchId
//   Right / D, Left / A   hold a touch on the right half (gas) / left half (brake)
//   Space / N             hold a touch on the nitro button (setNitroButtonPoint)
//   Esc / Backspace       the back key
//   F12                   a screenshot into the data directory
//   F11 / Alt+Enter       fullscreen on and off
//   game controllers      ControllerForwarder
// With --autoplay in attract mode, any key, click, finger or pad button hands the game back.
// Losing focus or minimising sends the game to the background; frames stop until it comes back.
#include <SDL.h>

#include <map>
#include <memory>
#include <string>

#include "ControllerForwarder.h"
#include "Director.h"
#include "HostOptions.h"
#include "KeyTouchMapper.h"
#include "ScreenReport.h"
#include "WindowFit.h"

class AutoplaySession;
class WindowRenderer;

// The host key of an SDL key, if the game uses it.
bool hostKeyFromSdl(SDL_Keycode sym, HostKey& out);

class DesktopHost : private KeyTouchSink {
public:
    static constexpr int kMouseTouchId = 0;
    static constexpr int kFirstFingerTouchId = 1;

    DesktopHost();
    ~DesktopHost() override;
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // Opens the window and its GL context and gives the Director its renderer. False with a
    // message for the player when there is no display or no GL ES 2.
    bool open(const HostOptions& options, std::string& error);
    // Frames until the window closes, the game ends or 'maxFrames' (< 0: no limit) were drawn.
    // Returns the exit code.
    int run(engine::Application& app, long maxFrames);
    // Lets go of the renderer, the context and the window (also done by the destructor).
    void close();

    // Where Space and N touch, as fractions of the window from its bottom-left corner.
    void setNitroButtonPoint(const engine::Vec2& fractions) { mMapper.setNitroButtonPoint(fractions); }
    ControllerForwarder& controllers() { return mControllers; }
    // The bot's session, told of every frame and of every key, click, finger and pad button.
    void setAutoplay(AutoplaySession* session) { mAutoplay = session; }

private:
    void handleEvent(const SDL_Event& e, engine::Application& app);
    void handleWindowEvent(const SDL_WindowEvent& e, engine::Application& app);
    void enterBackground(engine::Application& app);
    void enterForeground(engine::Application& app);
    void openController(int deviceIndex);
    void closeController(SDL_JoystickID id);
    // The game's picture in the window, in SDL window coordinates (letterboxed, WindowFit.h).
    PixelRect windowPicture() const;
    // Window pixels (SDL window coordinates) to window points of the game's fixed size, and back.
    engine::Vec2 toPoints(float x, float y) const;
    engine::Vec2 toWindowPixels(const engine::Vec2& gamePoint) const;
    static bool isFullscreenToggle(const SDL_KeyboardEvent& key);
    void toggleFullscreen();
    int fingerTouchId(SDL_FingerID finger, bool create);
    void endAllTouches();
    void writePendingScreenshot();

    // KeyTouchSink
    void touchBegin(int id, const engine::Vec2& p) override {
        engine::Director::getInstance().handleTouchBegin(id, p.x, p.y);
    }
    void touchEnd(int id, const engine::Vec2& p) override {
        engine::Director::getInstance().handleTouchEnd(id, p.x, p.y);
    }
    void backKey() override { engine::Director::getInstance().handleBackKey(); }
    void screenshotKey() override { mScreenshotPending = true; }

    SDL_Window* mWindow = nullptr;
    SDL_GLContext mGl = nullptr;
    bool mSdlStarted = false;
    std::unique_ptr<WindowRenderer> mRenderer;
    engine::Size mDesign{1280, 720};
    KeyTouchMapper mMapper;
    ControllerForwarder mControllers;
    std::map<SDL_JoystickID, SDL_GameController*> mPads;
    std::map<SDL_FingerID, std::pair<int, engine::Vec2>> mFingers;  // touch id, last point
    bool mMouseDown = false;
    engine::Vec2 mMousePoint;
    bool mBackground = false;
    bool mScreenshotPending = false;
    bool mQuit = false;  // the window was closed: nothing holds the end then
    AutoplaySession* mAutoplay = nullptr;
    ScreenReport mScreens;
};
