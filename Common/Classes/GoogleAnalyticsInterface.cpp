#include "GoogleAnalyticsInterface.h"

#include "Log.h"

GoogleAnalyticsInterface* GoogleAnalyticsInterface::mInstance = nullptr;

GoogleAnalyticsInterface::GoogleAnalyticsInterface() {
    if (mInstance) ENGINE_REPORT("GoogleAnalyticsInterface: a second instance replaces the singleton");
    mInstance = this;
}

GoogleAnalyticsInterface::~GoogleAnalyticsInterface() {
    if (mInstance == this) mInstance = nullptr;
}

bool GoogleAnalyticsInterface::hasInstance() {
    return mInstance != nullptr;
}

void GoogleAnalyticsInterface::staticPause() {
    if (mInstance) mInstance->pause();
}

void GoogleAnalyticsInterface::staticResume() {
    if (mInstance) mInstance->resume();
}
