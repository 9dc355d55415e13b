#pragma once
// Analytics: views and events sent through the Java side, with label buckets for event labels.
//
// The platform implementation (GoogleAnalyticsInterfaceAndroid) supplies the *Impl operations and
// its Java binding's pause()/resume(); this class keeps the rules shared by every platform. The
// base Impl operations send nothing, so a stand-in needs to override only what it observes.
#include <string>

class GoogleAnalyticsInterface {
public:
    // The singleton, created on first use as the platform implementation (views enabled).
    static GoogleAnalyticsInterface* getGoogleAnalyticsInterface();
    static bool hasInstance();
    // The singleton's pause()/resume() when it exists.
    static void staticPause();
    static void staticResume();

    // With onlyIfChanged a name equal to the last view sent is not sent again.
    static void sendViewSTATIC(const std::string& name, bool onlyIfChanged);
    static void sendEventSTATIC(const std::string& category, const std::string& action, const std::string& label,
                                int value);
    // Labels for event values, in buckets with inclusive upper bounds 5, 10, 15, 30, 50, 100, 200.
    static std::string getLabelForGamesPlayed(int n);
    static std::string getLabelForScore(int n);

    virtual ~GoogleAnalyticsInterface();
    virtual void pause() {}
    virtual void resume() {}

    // Nothing is sent while views are disabled, and the last view stays as it was.
    void sendView(const std::string& name);
    void sendEvent(const std::string& category, const std::string& action, const std::string& label, int value);
    void setViewsDisabled(bool disabled) { viewsDisabled = disabled; }
    bool isViewsDisabled() const { return viewsDisabled; }
    const std::string& getLastViewName() const { return lastViewName; }
    void setCustomMetric(int index, int value) { setCustomMetricImpl(index, value); }
    void setCustomDimension(int index, const std::string& text) { setCustomDimensionImpl(index, text); }
    void dispatchStoredEventsImmediately() { dispatchImpl(); }
    // Timings are not collected.
    void sendTiming(const std::string& category, int milliseconds, const std::string& name, const std::string& label);

protected:
    // The instance constructed becomes the singleton, so the platform implementation takes its place.
    GoogleAnalyticsInterface();

    virtual void sendViewImpl(const std::string& name) { (void)name; }
    virtual void sendEventImpl(const std::string& category, const std::string& action, const std::string& label,
                               int value) {
        (void)category, (void)action, (void)label, (void)value;
    }
    virtual void setCustomMetricImpl(int index, int value) { (void)index, (void)value; }
    virtual void setCustomDimensionImpl(int index, const std::string& text) { (void)index, (void)text; }
    virtual void dispatchImpl() {}

private:
    static GoogleAnalyticsInterface* mInstance;
    bool viewsDisabled = false;
    std::string lastViewName;
};
