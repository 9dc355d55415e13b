#pragma once
// The whole game, started as a player starts it: each launch runs in a process of its own (a
// fork of the test, set up the way the rallox2 host sets itself up), so every singleton, the
// store, the Java VM and the GL context are new, and only the data directory carries over from
// one launch to the next. Drawing is real (EGL offscreen on Mesa), the store is the SQLite file
// in the data directory, the desktop Java side runs when there is a JDK, and sound goes to a
// silent backend that still checks every file the game asks for.
//
// Frames are counted, never timed: each frame advances the game by exactly 1/60 s, inputs land
// between frames, and a test waits for a state by frames, not by the clock.
//
// GoogleTest checks made inside a launch are sent to the test that started it, with their file
// and line. After every launch the test also fails on any report of a missing text key, picture,
// sound or file in the launch's log (see LogChecks.h).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Node.h"
#include "Types.h"

class GameApplication;
class VexaButton;
class VexaScene;
class VexaScreenBase;

namespace e2e {

struct LaunchOptions {
    int width = 1280;
    int height = 720;
    bool java = true;
    long seed = 7;
    std::string deviceLanguage = "en";
};

struct LaunchResult {
    int exitCode = -1;  // -1: the launch crashed or was killed
    std::string log;    // every log line, each starting with its frame: "[12] ..."
    // The game asked to end (the exit dialog's yes) before the launch's script ran out.
    bool gameEnded = false;
    // What the launch handed back with Game::note (a launch is another process).
    std::map<std::string, std::string> notes;
};

class Game;
using Play = std::function<void(Game&)>;

// Starts the game with 'dataDir' as its data directory, runs 'play' on it and ends the process
// as the host does (the store flushed, the scene taken down). The exit code is the host's: 0.
LaunchResult launchGame(const std::string& dataDir, const Play& play, const LaunchOptions& options = {});

// The rallox2 binary itself, headless and drawing, on 'dataDir' with a script of timed inputs
// (Hosts/Desktop/InputScript.h) and at most 'frames' frames. Its log is checked like a launch's.
LaunchResult runBinary(const std::string& dataDir, const std::string& script, long frames,
                       const std::string& extraArgs = "");

// The game of one launch, as the test inside it sees and touches it.
class Game {
public:
    // Frames, each exactly 1/60 s of game time. frames() stops early when the game ends.
    void frames(int n);
    // Frames until 'done' holds (checked after each frame); false when it still does not hold
    // after 'maxFrames' frames or the game ended.
    bool runUntil(const std::function<bool()>& done, int maxFrames);
    long frame() const { return mFrame; }
    bool hasEnded() const;

    // The screen chain.
    VexaScene* scene() const;
    VexaScreenBase* topmost() const;
    VexaScreenBase* front() const;  // the childmost screen, the one that takes input
    template <class T>
    T* frontIs() const {
        return dynamic_cast<T*>(front());
    }
    template <class T>
    T* topmostIs() const {
        return dynamic_cast<T*>(topmost());
    }
    // Waits until the front screen is a T; null (with a test failure naming 'what') when it
    // does not come within maxFrames.
    template <class T>
    T* waitForFront(const char* what, int maxFrames = 120) {
        if (!runUntil([this] { return frontIs<T>() != nullptr; }, maxFrames))
            ADD_FAILURE() << what << " did not come to the front within " << maxFrames << " frames; the front is "
                          << describeFront();
        return frontIs<T>();
    }
    std::string describeFront() const;

    // Input. A tap is a touch that begins in one frame and ends in the next, at the centre of
    // the front screen's visible button with this id (a failure when there is none, or when its
    // centre lies outside the window, as on a slider page that is not shown).
    bool tapButton(int id);
    VexaButton* findButton(int id) const;
    // A tap at a point given as fractions of the window (origin top-left).
    void tapAt(float fx, float fy);
    void touchDown(int touchId, float fx, float fy);
    void touchUp(int touchId, float fx, float fy);
    void touchMove(int touchId, float fx, float fy);
    // A finger drawn across the window at height fy from fromX to toX over 'steps' frames, then
    // lifted (a slider swipe).
    void swipe(float fromX, float toX, float fy, int steps = 12);
    void back();
    void background();
    void foreground();

    // What the Java side reports about a full-screen ad, delivered as its callbacks are: on the
    // main thread in the next frame.
    void fullScreenAdDisplayed();
    void fullScreenAdClosed();
    // Full-screen ad requests that passed the game's ads switch, with their flag.
    const std::vector<bool>& fullScreenAdRequests() const;

    // Picture of the last drawn frame; false when nothing is drawn on this machine.
    bool screenshot(const std::string& path);
    bool isDrawing() const;

    // The music playing now ("" when none) and every sound file the game played so far.
    std::string musicPlaying() const;
    const std::vector<std::string>& soundsPlayed() const;

    // Whether a visible label of the front screen shows exactly this text.
    bool frontShows(const std::string& text) const;
    // The button's centre as fractions of the window (origin top-left), for scripts.
    engine::Vec2 buttonFraction(int id) const;

    // Hands a value back to the test that started the launch (LaunchResult::notes).
    void note(const std::string& name, const std::string& value);

    bool logged(const std::string& part) const;
    const std::vector<std::string>& logLines() const { return mLog; }

    struct Host;  // the process's host: renderer, store, Java side, audio
    Game(Host& host) : mHost(host) {}
    std::vector<std::string> mLog;
    long mFrame = 0;
    GameApplication* mApp = nullptr;
    std::string mNotesPath;

private:
    engine::Vec2 windowPoint(float fx, float fy) const;
    Host& mHost;
};

// Nodes by class, depth first, visible ones only when asked.
void collectNodes(engine::Node* root, const std::function<void(engine::Node*)>& visit, bool visibleOnly);

// A fresh, empty directory under /tmp, removed when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return mPath; }
    std::string operator/(const std::string& name) const { return mPath + "/" + name; }

private:
    std::string mPath;
};

}  // namespace e2e
