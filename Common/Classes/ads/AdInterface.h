#pragma once
// The advertising service on the Java side: banners, full-screen ads and rewarded videos.
// An implementation releases its Java binding in pause() and restores it in resume(); the static
// calls do nothing while no instance exists.
#include <string>

class AdInterface {
public:
    static bool isInstanceCreated();
    // The singleton, or null while none exists.
    static AdInterface* getInstanceOrNull();
    // The singleton's pause()/resume() when it exists.
    static void staticPause();
    static void staticResume();

    virtual ~AdInterface();
    virtual void pause() {}
    virtual void resume() {}

    // What the Java side reports, delivered on the main thread.
    virtual void notifyAdReceived(int adType) { (void)adType; }
    virtual void notifyAdFailedToReceive(int adType, const std::string& reason) { (void)adType, (void)reason; }
    virtual void notifyRewardedAdWatched() {}
    virtual void notifyRewardedAdFailedToShow(int code) { (void)code; }
    virtual void notifyFullScreenAdDisplayed() {}
    virtual void notifyFullScreenAdClosed() {}

protected:
    // The instance constructed becomes the singleton, so the platform implementation takes its place.
    AdInterface();

private:
    static AdInterface* mInstance;
};
