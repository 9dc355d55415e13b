#pragma once
// The second house-ad system: a list of promotional pictures pushed by the Java class
// com/vexaworks/common/VexaAds2 and kept on the device, and the ones it asked to show, in the
// order it asked. The game itself neither shows these ads nor asks for new ones.
//
// The binding is released in pause() and restored in resume(); the static calls do nothing while
// no instance exists. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "BaseClassAndroid.h"
#include "Texture2D.h"
#include "VexaAd2.h"

class VexaAds2Interface : public BaseClassAndroid {
public:
    static constexpr const char* JAVA_CLASS = "com/vexaworks/common/VexaAds2";
    static constexpr const char* ALL_ADS_KEY = "currentAdsAll";
    static constexpr const char* VISIBLE_ADS_KEY = "currentAdsVisible";

    // The singleton, created on first use with the lists kept on the device and bound to its
    // Java class.
    static VexaAds2Interface* getInstance();
    static bool hasInstance();
    // The singleton, or null while none exists.
    static VexaAds2Interface* getInstanceOrNull();
    // The singleton's pause()/resume() when it exists.
    static void staticPause();
    static void staticResume();
    // Tests only: destroys the singleton.
    static void destroyInstance_FOR_TESTS();

    // Store key of an ad's link, its picture file in the data directory, its picture among the
    // assets and its texture-cache key.
    static std::string getUrlKey(int id);
    static std::string getPictureFileName(int id);
    static std::string getAssetPictureName(int id);
    static std::string getTextureKey(int id);

    ~VexaAds2Interface() override;

    // What the Java side pushes, delivered on the main thread. A picture that does not decode
    // within the limits counts as none, and the ad is not taken.
    virtual void adDataAcquired(int id, const std::string& url, const std::vector<uint8_t>& image);
    virtual void showAdWithId(int id);
    virtual bool isAdWithIdAlreadyDownloaded(int id);
    virtual void clearCurrentlyVisibleAdList();

    const std::vector<VexaAd2>& getAllAds() const { return allAds; }
    const std::vector<VexaAd2>& getVisibleAds() const { return visibleAds; }
    // The picture of an ad: the asset when there is one, else the kept file (through the texture
    // cache); null when neither can be had.
    engine::Texture2D* getPictureForAd(int id);
    // The first visible ad when its picture exists, else null.
    const VexaAd2* getMostImportantAd();

    // Calls on the Java class.
    void openUrl(const std::string& url);
    void refreshAndDownloadNewAds();

protected:
    // The instance constructed becomes the singleton, so a stand-in can take its place.
    VexaAds2Interface();

private:
    void loadStoredLists();
    void storeLists();
    VexaAd2* findAd(int id);

    static VexaAds2Interface* mInstance;

    std::vector<VexaAd2> allAds;
    std::vector<VexaAd2> visibleAds;
};
