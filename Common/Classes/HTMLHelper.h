#pragma once
// Page requests served by the Java side.
// An implementation releases its Java binding in pause() and restores it in resume(); the static
// calls do nothing while no instance exists.

class HTMLHelper {
public:
    static bool hasInstance();
    // The singleton's pause()/resume() when it exists.
    static void staticPause();
    static void staticResume();

    virtual ~HTMLHelper();
    virtual void pause() {}
    virtual void resume() {}

protected:
    // The instance constructed becomes the singleton, so the platform implementation takes its place.
    HTMLHelper();

private:
    static HTMLHelper* mInstance;
};
