#pragma once
// The advertising service on the Java side: banners, full-screen ads and rewarded videos.
// An implementation releases its Java binding in pause() and restores it in resume(); the static
// calls do nothing while no instance exists.

class AdInterface {
public:
    static bool isInstanceCreated();
    // The singleton's pause()/resume() when it exists.
    static void staticPause();
    static void staticResume();

    virtual ~AdInterface();
    virtual void pause() {}
    virtual void resume() {}

protected:
    // The instance constructed becomes the singleton, so the platform implementation takes its place.
    AdInterface();

private:
    static AdInterface* mInstance;
};
