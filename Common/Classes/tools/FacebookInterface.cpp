/*
 * Tracks the current instance of the class and passes the static pause and resume calls to it,
 * doing nothing while there is none.
 */
#include "FacebookInterface.h"

#include "Log.h"

FacebookInterface* FacebookInterface::mInstance = nullptr;

FacebookInterface::FacebookInterface() {
    if (mInstance) ENGINE_REPORT("FacebookInterface: a second instance replaces the singleton");
    mInstance = this;
}

FacebookInterface::~FacebookInterface() {
    // A replaced instance must not clear its successor's registration.
    if (mInstance == this) mInstance = nullptr;
}

bool FacebookInterface::hasInstance() {
    return mInstance != nullptr;
}

void FacebookInterface::staticPause() {
    if (mInstance) mInstance->pause();
}

void FacebookInterface::staticResume() {
    if (mInstance) mInstance->resume();
}
