#pragma once
// The online game service on the Java side.
// An implementation releases its Java binding in pause() and restores it in resume(); the static
// calls do nothing while no instance exists.

class GooglePlayServiceAndroid {
public:
    static bool hasInstance();
    // The singleton's pause()/resume() when it exists.
    static void staticPause();
    static void staticResume();

    virtual ~GooglePlayServiceAndroid();
    virtual void pause() {}
    virtual void resume() {}

protected:
    // The instance constructed becomes the singleton, so the platform implementation takes its place.
    GooglePlayServiceAndroid();

private:
    static GooglePlayServiceAndroid* mInstance;
};
