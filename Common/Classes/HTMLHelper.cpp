#include "HTMLHelper.h"

#include "Log.h"

HTMLHelper* HTMLHelper::mInstance = nullptr;

HTMLHelper::HTMLHelper() {
    if (mInstance) ENGINE_REPORT("HTMLHelper: a second instance replaces the singleton");
    mInstance = this;
}

HTMLHelper::~HTMLHelper() {
    if (mInstance == this) mInstance = nullptr;
}

bool HTMLHelper::hasInstance() {
    return mInstance != nullptr;
}

void HTMLHelper::staticPause() {
    if (mInstance) mInstance->pause();
}

void HTMLHelper::staticResume() {
    if (mInstance) mInstance->resume();
}
