#pragma once
// Shared pieces of the controller tests: captured log lines and reports, the controller singleton
// of one test, and a Java VM with stand-ins for the controller object and the common Java class
// (Controllers/java, compiled into a scratch directory when the VM starts).
//
// The VM is handed to the bridge only for the tests that ask for it, so every other test sees
// the game without a Java side. RALLOX2_TEST_WITHOUT_JVM=1 starts no VM: those tests skip.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "JniHelper.h"
#include "Log.h"
#include "moga/VexaMoga.h"

class ControllerForwarder;

namespace controllertest {

// The controller singleton for one test; gone again when it is destroyed.
class TestMoga : public VexaMoga {
public:
    TestMoga() = default;
};

// Log lines and assertion reports of one test; the calling thread is the main thread.
class CaptureFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    bool logged(const std::string& line) const;
    long countLogged(const std::string& line) const;
    // Where line was logged first, or -1.
    long indexOfLog(const std::string& line) const;

    std::vector<std::string> logLines;
    std::vector<std::string> reports;

private:
    engine::LogSink mPreviousSink;
    engine::ReportListener mPreviousListener;
};

// SDL's virtual game controller with every axis and button in SDL's own order, on SDL's dummy
// video driver; the triggers start at rest.
class VirtualPad {
public:
    VirtualPad() = default;
    ~VirtualPad();
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    // Starts SDL's controller subsystem; false with SDL's reason when this machine has none.
    bool start(std::string& error);
    // Attaches and opens the pad; false with SDL's reason.
    bool attach(std::string& error);
    bool setAxis(SDL_GameControllerAxis axis, Sint16 value);
    bool setButton(SDL_GameControllerButton button, bool down);
    // SDL's queue into the forwarder, as the desktop host's event loop hands it on.
    void pump(ControllerForwarder& into);

private:
    bool mSdlStarted = false;
    int mIndex = -1;
    SDL_GameController* mPad = nullptr;
    SDL_Joystick* mStick = nullptr;
};

#ifdef RALLOX2_HAVE_JNI
// A stand-in controller object (com.bda.controller.Controller) that answers what it is told.
class StandInController {
public:
    StandInController();
    ~StandInController();
    StandInController(const StandInController&) = delete;
    StandInController& operator=(const StandInController&) = delete;

    void setAxis(int axis, float value);
    void setKey(int keyCode, bool down);
    void setState(int which, int value);
    int infoCalls() const;
    jobject get() const { return mRef; }

private:
    jobject mRef = nullptr;  // a global reference
};

// A test on the VM: the bridge has it for the test's length. The controller singleton is made by
// makeMoga() and destroyed before the VM is taken away again.
class JavaFixture : public CaptureFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    TestMoga& makeMoga();
    void destroyMoga() { mMoga.reset(); }
    // What the stand-in common class hands out next; null answers null.
    void handOut(const StandInController* controller);
    int handedOutCount();
    bool exceptionPending();

    JNIEnv* env = nullptr;

private:
    std::unique_ptr<TestMoga> mMoga;
    bool mOnVm = false;
};
#endif

}  // namespace controllertest
