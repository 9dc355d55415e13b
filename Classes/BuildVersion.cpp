/*
 * Hands out the build's fixed texts; the version and platform name are chosen at compile time.
 */
#include "BuildVersion.h"

#ifndef RALLOX2_VERSION
// Used only when the build passes no version of its own.
#define RALLOX2_VERSION "0.0.0"
#endif

#if defined(__ANDROID__)
#define RALLOX2_PLATFORM_NAME "Android"
#else
#define RALLOX2_PLATFORM_NAME "Desktop"
#endif

std::string BuildVersion::getVersion() {
    return RALLOX2_VERSION;
}

std::string BuildVersion::getPackageId() {
    return "org.example.rallox2";
}

std::string BuildVersion::getStorePageUrl() {
    return "market://details?id=" + getPackageId();
}

std::string BuildVersion::getSupportEmail() {
    return "support@rallox2.example.org";
}

std::string BuildVersion::getSupportEmailSubject() {
    // The pieces join as adjacent literals at compile time, so both macros must stay quoted
    // strings.
    return "Rallox2 " RALLOX2_VERSION " (" RALLOX2_PLATFORM_NAME ") feedback";
}

std::string BuildVersion::getLicenceUrl() {
    return "https://rallox2.example.org/licence";
}

std::string BuildVersion::getPrivacyPolicyUrl() {
    return "https://rallox2.example.org/privacy";
}
