#pragma once
// The second house-ad system on the Java side.
// An implementation releases its Java binding in pause() and restores it in resume(); the static
// calls do nothing while no instance exists.

class VexaAds2Interface {
public:
    static bool hasInstance();
    // The singleton's pause()/resume() when it exists.
    static void staticPause();
    static void staticResume();

    virtual ~VexaAds2Interface();
    virtual void pause() {}
    virtual void resume() {}

protected:
    // The instance constructed becomes the singleton, so the platform implementation takes its place.
    VexaAds2Interface();

private:
    static VexaAds2Interface* mInstance;
};
