/*
 * Registers the latest instance constructed as the singleton and forwards the static pause and
 * resume calls to it; without an instance they do nothing.
 */
#include "GooglePlayServiceAndroid.h"

#include "Log.h"

GooglePlayServiceAndroid* GooglePlayServiceAndroid::mInstance = nullptr;

GooglePlayServiceAndroid::GooglePlayServiceAndroid() {
    if (mInstance) ENGINE_REPORT("GooglePlayServiceAndroid: a second instance replaces the singleton");
    mInstance = this;
}

GooglePlayServiceAndroid::~GooglePlayServiceAndroid() {
    // The check keeps the destruction of a replaced instance from unregistering the newer one.
    if (mInstance == this) mInstance = nullptr;
}

bool GooglePlayServiceAndroid::hasInstance() {
    return mInstance != nullptr;
}

void GooglePlayServiceAndroid::staticPause() {
    if (mInstance) mInstance->pause();
}

void GooglePlayServiceAndroid::staticResume() {
    if (mInstance) mInstance->resume();
}
