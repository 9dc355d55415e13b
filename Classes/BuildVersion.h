#pragma once
// Configuration compiled into the game: feature switches and the addresses the game opens.
#include <string>

class BuildVersion {
public:
    static int getNetworkMode() { return 0; }
    static bool isVexaAdsEnabled() { return true; }
    static bool isVexaAds2Enabled() { return true; }
    static bool isFacebookEnabled() { return true; }
    static bool isNetworkEnabled() { return true; }
    static bool isAdsEnabledAtAll() { return true; }
    static int getMoneyRatio() { return 1; }

    // The build's version text, set by the build system.
    static std::string getVersion();
    static std::string getPackageId();
    // The game's page in the Android store (the desktop side opens its web page instead).
    static std::string getStorePageUrl();
    static std::string getSupportEmail();
    // Names the game and the platform, so support mail can be sorted.
    static std::string getSupportEmailSubject();
    static std::string getLicenceUrl();
    static std::string getPrivacyPolicyUrl();
};
