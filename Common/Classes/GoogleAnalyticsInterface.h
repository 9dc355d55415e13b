#pragma once
// The analytics service on the Java side: views and events.
// An implementation releases its Java binding in pause() and restores it in resume(); the static
// calls do nothing while no instance exists.

class GoogleAnalyticsInterface {
public:
    static bool hasInstance();
    // The singleton's pause()/resume() when it exists.
    static void staticPause();
    static void staticResume();

    virtual ~GoogleAnalyticsInterface();
    virtual void pause() {}
    virtual void resume() {}

protected:
    // The instance constructed becomes the singleton, so the platform implementation takes its place.
    GoogleAnalyticsInterface();

private:
    static GoogleAnalyticsInterface* mInstance;
};
