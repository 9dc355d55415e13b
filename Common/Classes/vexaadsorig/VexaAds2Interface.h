#pragma once
// The second house-ad system on the Java side.
// An implementation releases its Java binding in pause() and restores it in resume(); the static
// calls do nothing while no instance exists.
#include <cstdint>
#include <string>
#include <vector>

class VexaAds2Interface {
public:
    static bool hasInstance();
    // The singleton, or null while none exists.
    static VexaAds2Interface* getInstanceOrNull();
    // The singleton's pause()/resume() when it exists.
    static void staticPause();
    static void staticResume();

    virtual ~VexaAds2Interface();
    virtual void pause() {}
    virtual void resume() {}

    // What the Java side pushes, delivered on the main thread.
    virtual void adDataAcquired(int id, const std::string& url, const std::vector<uint8_t>& image) {
        (void)id, (void)url, (void)image;
    }
    virtual void showAdWithId(int id) { (void)id; }
    virtual bool isAdWithIdAlreadyDownloaded(int id) {
        (void)id;
        return false;
    }
    virtual void clearCurrentlyVisibleAdList() {}

protected:
    // The instance constructed becomes the singleton, so the platform implementation takes its place.
    VexaAds2Interface();

private:
    static VexaAds2Interface* mInstance;
};
