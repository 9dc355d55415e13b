#pragma once
// The Director owns the running scene and the frame: input arrives from the host, then the
// scheduler, the actions, drawing and the pool drain. Hosts call drawFrame() at the frame interval.
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "Action.h"
#include "Scheduler.h"
#include "Touch.h"
#include "Types.h"

namespace engine {

class Scene;
class Renderer;

class Director {
public:
    static Director& getInstance();

    // The renderer used for drawing; null means nothing is drawn. Not owned.
    void setRenderer(Renderer* r) { mRenderer = r; }
    Renderer* getRenderer() const { return mRenderer; }

    void setWinSize(const Size& points) { mWinSize = points; }
    const Size& getWinSize() const { return mWinSize; }
    Rect getVisibleRect() const { return {0, 0, mWinSize.width, mWinSize.height}; }

    void setAnimationInterval(double seconds) { mAnimationInterval = seconds; }
    double getAnimationInterval() const { return mAnimationInterval; }
    void setDisplayStats(bool on) { mDisplayStats = on; }
    bool isDisplayStats() const { return mDisplayStats; }
    void setDepthTest(bool on) { mDepthTest = on; }
    bool isDepthTest() const { return mDepthTest; }

    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return mRunningScene; }

    // Stopping the loop means no drawing and no per-frame calls until it starts again.
    void stopAnimation() { mAnimating = false; }
    void startAnimation() { mAnimating = true; }
    bool isAnimating() const { return mAnimating; }
    // Ends the application: the host leaves its loop after the current frame.
    void end() { mEnding = true; }
    bool isEnding() const { return mEnding; }

    // One frame with the given frame time. Does nothing while the loop is stopped.
    void drawFrame(float dt);
    unsigned long long getTotalFrames() const { return mTotalFrames; }
    float getDeltaTime() const { return mDeltaTime; }

    Scheduler& getScheduler() { return mScheduler; }
    ActionManager& getActionManager() { return mActionManager; }
    TouchDispatcher& getTouchDispatcher() { return mTouchDispatcher; }
    KeypadDispatcher& getKeypadDispatcher() { return mKeypadDispatcher; }
    AccelerometerDispatcher& getAccelerometerDispatcher() { return mAccelerometerDispatcher; }

    // Window coordinates (origin top-left) to scene points (origin bottom-left).
    Vec2 convertToGL(const Vec2& windowPoint) const { return {windowPoint.x, mWinSize.height - windowPoint.y}; }

    // Host input in window coordinates. Each touch keeps its id from begin to end or cancel.
    void handleTouchBegin(int id, float windowX, float windowY);
    void handleTouchMove(int id, float windowX, float windowY);
    void handleTouchEnd(int id, float windowX, float windowY);
    void handleTouchCancel(int id);
    void handleBackKey() { mKeypadDispatcher.dispatchBack(); }
    void handleAcceleration(const Acceleration& a) { mAccelerometerDispatcher.dispatch(a); }
    size_t activeTouchCount() const { return mTouches.size(); }

    // Queues work for the main thread from any thread; run at the start of the next frame.
    void runOnMainThread(std::function<void()> fn);
    // Runs what was queued so far (drawFrame does this itself).
    void drainMainThreadQueue();

    // Tears everything down: scene, schedules, actions, delegates, pool. For tests and exit.
    void reset();

private:
    Director() = default;
    Renderer* mRenderer = nullptr;
    Size mWinSize{1280, 720};
    double mAnimationInterval = 1.0 / 60.0;
    bool mDisplayStats = false;
    bool mDepthTest = false;
    bool mAnimating = true;
    bool mEnding = false;
    Scene* mRunningScene = nullptr;  // retained
    Scene* mNextScene = nullptr;     // retained
    unsigned long long mTotalFrames = 0;
    float mDeltaTime = 0.f;
    Scheduler mScheduler;
    ActionManager mActionManager;
    TouchDispatcher mTouchDispatcher;
    KeypadDispatcher mKeypadDispatcher;
    AccelerometerDispatcher mAccelerometerDispatcher;
    std::vector<std::unique_ptr<Touch>> mTouches;
    std::mutex mQueueMutex;
    std::deque<std::function<void()>> mMainQueue;
};

// The application base the engine calls at launch and on background and foreground.
class Application {
public:
    Application();
    virtual ~Application();
    static Application* getInstance();
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

}  // namespace engine
