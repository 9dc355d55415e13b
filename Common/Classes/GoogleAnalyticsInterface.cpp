/*
 * Routes views and events through one shared instance to the platform's Impl operations, and turns
 * numbers into bucket labels. The base constructor registers the object, so creating the Android
 * implementation is enough to install it. Sending through the static calls creates the instance
 * when needed, while pausing and resuming touch only one that already exists. The last view name
 * is shared state that lets repeated views be skipped.
 */
#include "GoogleAnalyticsInterface.h"

#include "GoogleAnalyticsInterfaceAndroid.h"
#include "Log.h"

GoogleAnalyticsInterface* GoogleAnalyticsInterface::mInstance = nullptr;

GoogleAnalyticsInterface::GoogleAnalyticsInterface() {
    if (mInstance) ENGINE_REPORT("GoogleAnalyticsInterface: a second instance replaces the singleton");
    mInstance = this;
}

GoogleAnalyticsInterface::~GoogleAnalyticsInterface() {
    // An instance that has been replaced must not clear its successor.
    if (mInstance == this) mInstance = nullptr;
}

GoogleAnalyticsInterface* GoogleAnalyticsInterface::getGoogleAnalyticsInterface() {
    if (!mInstance) new GoogleAnalyticsInterfaceAndroid();  // registers itself; lives until the process ends
    return mInstance;
}

bool GoogleAnalyticsInterface::hasInstance() {
    return mInstance != nullptr;
}

void GoogleAnalyticsInterface::staticPause() {
    // Going to the background should not create analytics just to pause it.
    if (mInstance) mInstance->pause();
}

void GoogleAnalyticsInterface::staticResume() {
    if (mInstance) mInstance->resume();
}

void GoogleAnalyticsInterface::sendViewSTATIC(const std::string& name, bool onlyIfChanged) {
    GoogleAnalyticsInterface* analytics = getGoogleAnalyticsInterface();
    // Compares with the last view accepted by sendView, so A, B, A sends all three while A, A
    // sends one.
    if (onlyIfChanged && name == analytics->lastViewName) return;
    analytics->sendView(name);
}

void GoogleAnalyticsInterface::sendEventSTATIC(const std::string& category, const std::string& action,
                                               const std::string& label, int value) {
    getGoogleAnalyticsInterface()->sendEvent(category, action, label, value);
}

void GoogleAnalyticsInterface::sendView(const std::string& name) {
    if (viewsDisabled) return;
    // Recorded only past the disabled check, so a view suppressed earlier can still be sent once
    // views are enabled.
    lastViewName = name;
    sendViewImpl(name);
}

void GoogleAnalyticsInterface::sendEvent(const std::string& category, const std::string& action,
                                         const std::string& label, int value) {
    // Disabling views does not hold events back.
    sendEventImpl(category, action, label, value);
}

void GoogleAnalyticsInterface::sendTiming(const std::string& category, int milliseconds, const std::string& name,
                                          const std::string& label) {
    (void)category, (void)milliseconds, (void)name, (void)label;
}

namespace {
// Inclusive upper bounds of the buckets; the last bucket is open.
const int kBucketTops[] = {5, 10, 15, 30, 50, 100, 200};
// One label more than there are bounds, the last for values above 200. The order must follow the
// bounds.
const char* const kGamesPlayedLabels[] = {"1_between_0__5",     "2_between_6__10",   "3_between_11__15",
                                          "4_between_16__30",   "5_between_31__50",  "6_between_51__100",
                                          "7_between_101__200", "8_between_201__inf"};
const char* const kScoreLabels[] = {"1_score_between_0__5",     "2_score_between_6__10",   "3_score_between_11__15",
                                    "4_score_between_16__30",   "5_score_between_31__50",  "6_score_between_51__100",
                                    "7_score_between_101__200", "8_score_between_201__inf"};

// Counts the bounds below n: 12 passes 5 and 10 and stops at 15, giving index 2,
// "3_between_11__15". Zero and negative values land in the first bucket, and 201 gives index 7,
// the last label.
size_t bucketOf(int n) {
    size_t i = 0;
    while (i < sizeof kBucketTops / sizeof kBucketTops[0] && n > kBucketTops[i]) ++i;
    return i;
}
}  // namespace

std::string GoogleAnalyticsInterface::getLabelForGamesPlayed(int n) {
    return kGamesPlayedLabels[bucketOf(n)];
}

std::string GoogleAnalyticsInterface::getLabelForScore(int n) {
    return kScoreLabels[bucketOf(n)];
}
