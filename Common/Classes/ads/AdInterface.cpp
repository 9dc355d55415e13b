#include "AdInterface.h"

#include "Log.h"

AdInterface* AdInterface::mInstance = nullptr;

AdInterface::AdInterface() {
    if (mInstance) ENGINE_REPORT("AdInterface: a second instance replaces the singleton");
    mInstance = this;
}

AdInterface::~AdInterface() {
    if (mInstance == this) mInstance = nullptr;
}

AdInterface* AdInterface::getInstanceOrNull() {
    return mInstance;
}

bool AdInterface::isInstanceCreated() {
    return mInstance != nullptr;
}

void AdInterface::staticPause() {
    if (mInstance) mInstance->pause();
}

void AdInterface::staticResume() {
    if (mInstance) mInstance->resume();
}
