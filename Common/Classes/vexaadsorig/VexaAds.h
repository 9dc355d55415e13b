#pragma once
// The first house-ad system: one promotional picture with a store link, kept on the device and
// refreshed from our server through the Java class com/vexaworks/common/VexaAdsOriginal. The
// main menu shows it in a dialog at most once per process and at most five times per ad, and
// never again once the player has followed its link.
//
// Created at start-up with getInstance(true); it lives until the process ends. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "BaseClassAndroid.h"
#include "Texture2D.h"
#include "VexaAd.h"

class VexaAds : public BaseClassAndroid {
public:
    static constexpr const char* JAVA_CLASS = "com/vexaworks/common/VexaAdsOriginal";
    static constexpr const char* CURRENT_AD_ID_KEY = "tmp_currentAdId";
    static constexpr const char* CURRENT_AD_URL_KEY = "tmp_currentAdURL";
    static constexpr const char* PICTURE_FILE = "currentAdImage.png";
    // Times the dialog may show one ad.
    static constexpr int MAX_SHOWINGS = 5;
    // Ids the dialog acts on.
    static constexpr int MAX_AD_ID = 99999;

    // With createIfNeeded the first call creates the module: it loads the kept ad and asks the
    // Java side for a newer one. Otherwise null while none exists.
    static VexaAds* getInstance(bool createIfNeeded);
    static bool hasInstance();
    // Tests only: forgets the module and what it remembered in this process.
    static void destroyInstance_FOR_TESTS();

    // Store keys and the texture-cache key of ad id.
    static std::string getShownKey(int id);
    static std::string getClickedKey(int id);
    static std::string getTextureKey(int id);
    // Links we are willing to hand to the platform: store and web links, no control characters.
    static bool isAcceptableLink(const std::string& url);

    ~VexaAds() override;

    // The server's answer: an ad with its picture bytes, or id 0 without them when it has none.
    // A picture that does not decode within the limits counts as none.
    void adDataAcquired(int id, const std::string& url, const std::vector<uint8_t>& imageBytes);
    void doNotShowAds();
    // Replaces the current ad and stores it (id 0: there is none).
    void adReceived(const VexaAd& ad);

    // True at most once per process, while the current ad has been shown fewer than five times
    // and its link has not been followed; counts the showing.
    bool isItTimeToShowVexaAd();
    bool hasCurrentAd() const { return currentAd.id != 0; }
    // Null when there is no ad.
    const VexaAd* getCurrentAd() const { return hasCurrentAd() ? &currentAd : nullptr; }
    // The current ad's picture from the texture cache (put back there if it was purged); null
    // when there is no ad.
    engine::Texture2D* getCurrentAdTexture();
    bool wasShownThisProcess() const { return shownThisProcess; }
    bool isEnabled() const { return enabled; }
    bool isInitialized() const { return initialized; }

private:
    VexaAds();
    void init();
    void loadStoredAd();
    void storeCurrentAd();
    void clearStoredAd();
    // Puts the current ad's picture into the texture cache; sourceFile as for VexaAdPicture.
    engine::Texture2D* cacheCurrentAdTexture(const std::string& sourceFile);
    void refreshOwnAdState(int currentId);

    static VexaAds* mInstance;

    VexaAd currentAd;
    bool enabled = true;
    bool initialized = false;
    bool shownThisProcess = false;
};
