#include "VexaAds2Interface.h"

#include "Log.h"

VexaAds2Interface* VexaAds2Interface::mInstance = nullptr;

VexaAds2Interface::VexaAds2Interface() {
    if (mInstance) ENGINE_REPORT("VexaAds2Interface: a second instance replaces the singleton");
    mInstance = this;
}

VexaAds2Interface::~VexaAds2Interface() {
    if (mInstance == this) mInstance = nullptr;
}

VexaAds2Interface* VexaAds2Interface::getInstanceOrNull() {
    return mInstance;
}

bool VexaAds2Interface::hasInstance() {
    return mInstance != nullptr;
}

void VexaAds2Interface::staticPause() {
    if (mInstance) mInstance->pause();
}

void VexaAds2Interface::staticResume() {
    if (mInstance) mInstance->resume();
}
