/*
 * Drives one frame of the engine and turns host events into scene changes and touch callbacks. A
 * new scene waits in mNextScene until drawFrame swaps it in, so a scene is not torn down while its
 * own callbacks run within the frame. Touches live in mTouches from begin to end or cancel, and
 * their events go to the touch dispatcher as they arrive. Other threads reach this code through
 * the locked queue, which is emptied at the start of drawFrame.
 */
#include "Director.h"

#include <algorithm>

#include "Layer.h"
#include "Log.h"
#include "Renderer.h"

namespace engine {

Director& Director::getInstance() {
    static Director* director = new Director();  // lives for the whole process
    return *director;
}

// The first scene is retained and entered at once, unlike a replacement, which waits for the next
// animated frame. A null scene is ignored.
void Director::runWithScene(Scene* scene) {
    if (mRunningScene) {
        ENGINE_REPORT("Director::runWithScene: a scene is already running; use replaceScene");
        replaceScene(scene);
        return;
    }
    if (!scene) return;
    scene->retain();
    mRunningScene = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    // Retaining before releasing the pending scene keeps it alive when the same scene is passed
    // twice. Of several calls within one frame, the last one wins.
    scene->retain();
    if (mNextScene) mNextScene->release();
    mNextScene = scene;
}

void Director::drawFrame(float dt) {
    // Queued work runs even while the loop is stopped, so a queued call to startAnimation can
    // start it again.
    drainMainThreadQueue();
    if (!mAnimating) return;
    if (mNextScene) {
        if (mRunningScene) {
            mRunningScene->onExit();
            mRunningScene->cleanup();
            mRunningScene->release();
        }
        mRunningScene = mNextScene;
        mNextScene = nullptr;
        mRunningScene->onEnter();
        mRunningScene->onEnterTransitionDidFinish();
    }
    mDeltaTime = dt;
    mScheduler.update(dt);
    // Read after the scheduler has run, so a time scale changed in a scheduled callback counts in
    // this frame. With dt 0.02 and scale 0.5, actions advance by 0.01.
    mActionManager.update(dt * mScheduler.getTimeScale());
    if (mRenderer) {
        mRenderer->beginFrame(mWinSize, Color4F(0, 0, 0, 1));
        if (mRunningScene) {
            RenderContext ctx;
            ctx.renderer = mRenderer;
            mRunningScene->visit(ctx);
        }
        mRenderer->endFrame();
    }
    ++mTotalFrames;
    AutoreleasePool::instance().drain();
}

void Director::handleTouchBegin(int id, float windowX, float windowY) {
    auto it = std::find_if(mTouches.begin(), mTouches.end(), [&](const auto& t) { return t->getID() == id; });
    if (it != mTouches.end()) {
        // A begin for a touch we still hold means its end was lost; finish it first.
        handleTouchCancel(id);
    }
    mTouches.push_back(std::make_unique<Touch>(id, convertToGL({windowX, windowY})));
    mTouchDispatcher.touchesBegan({mTouches.back().get()});
}

void Director::handleTouchMove(int id, float windowX, float windowY) {
    for (auto& t : mTouches) {
        if (t->getID() != id) continue;
        t->moveTo(convertToGL({windowX, windowY}));
        mTouchDispatcher.touchesMoved({t.get()});
        return;
    }
}

void Director::handleTouchEnd(int id, float windowX, float windowY) {
    for (size_t i = 0; i < mTouches.size(); ++i) {
        if (mTouches[i]->getID() != id) continue;
        // Taken out of the list before the callback, so activeTouchCount no longer counts it,
        // while the local pointer keeps it alive until the dispatch returns.
        std::unique_ptr<Touch> t = std::move(mTouches[i]);
        mTouches.erase(mTouches.begin() + static_cast<long>(i));
        t->moveTo(convertToGL({windowX, windowY}));
        mTouchDispatcher.touchesEnded({t.get()});
        return;
    }
}

void Director::handleTouchCancel(int id) {
    for (size_t i = 0; i < mTouches.size(); ++i) {
        if (mTouches[i]->getID() != id) continue;
        std::unique_ptr<Touch> t = std::move(mTouches[i]);
        mTouches.erase(mTouches.begin() + static_cast<long>(i));
        mTouchDispatcher.touchesCancelled({t.get()});
        return;
    }
}

void Director::runOnMainThread(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(mQueueMutex);
    mMainQueue.push_back(std::move(fn));
}

void Director::drainMainThreadQueue() {
    std::deque<std::function<void()>> work;
    {
        // The lock covers only the swap. A queued function may therefore call runOnMainThread
        // without a deadlock, and what it adds waits for the next drain.
        std::lock_guard<std::mutex> lock(mQueueMutex);
        work.swap(mMainQueue);
    }
    for (auto& fn : work) fn();
}

// The scene leaves while the scheduler, actions and delegates are still in place, so its onExit
// and cleanup can use them. The renderer and window size are kept.
void Director::reset() {
    if (mNextScene) {
        mNextScene->release();
        mNextScene = nullptr;
    }
    if (mRunningScene) {
        mRunningScene->onExit();
        mRunningScene->cleanup();
        Scene* s = mRunningScene;
        mRunningScene = nullptr;
        s->release();
    }
    mTouches.clear();
    AutoreleasePool::instance().drain();
    mScheduler.unscheduleAll();
    mActionManager.removeAllActions();
    mTouchDispatcher.removeAllDelegates();
    {
        std::lock_guard<std::mutex> lock(mQueueMutex);
        mMainQueue.clear();
    }
    mAnimating = true;
    mEnding = false;
    mTotalFrames = 0;
}

namespace {
Application* gApplication = nullptr;
}

Application::Application() { gApplication = this; }
Application::~Application() {
    if (gApplication == this) gApplication = nullptr;
}
Application* Application::getInstance() { return gApplication; }

}  // namespace engine
