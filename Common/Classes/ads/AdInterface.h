#pragma once
// Banner, full-screen and rewarded-video advertisements shown by the Java side, behind one switch
// that turns every request off.
//
// The platform implementation (AdInterfaceAndroid) supplies the *Impl operations and binds the
// Java class; the rules live here. The base Impl operations do nothing, so a stand-in overrides
// only what it observes. The static calls never create the singleton, except the accessors that
// say so.
#include <string>

#include "AdsCallbackInterface.h"
#include "BaseClassAndroid.h"

class AdInterface : public BaseClassAndroid {
public:
    // The singleton, created on first use as the platform implementation, with ads enabled.
    static AdInterface* getAdInterface();
    static AdInterface* getInstance() { return getAdInterface(); }
    static bool isInstanceCreated();
    // The singleton, or null while none exists.
    static AdInterface* getInstanceOrNull();
    // The singleton's pause()/resume() when it exists.
    static void staticPause();
    static void staticResume();
    // Tests only: destroys the singleton so the next getAdInterface() starts afresh.
    static void destroyInstance_FOR_TESTS();

    ~AdInterface() override;

    // The switch. Off, no full-screen or banner request reaches the Java side.
    void setWhetherToShowAds(bool on) { setAdsEnabled(on); }
    void setAdsEnabled(bool on) { adsEnabled = on; }
    bool isAdsEnabled() const { return adsEnabled; }
    bool currentlyShowingAds() const { return adsEnabled; }

    void showFullScreenAd(bool flag);
    void cancelFullScreenAd();
    void showBannerAd(int y, int placement, int z);
    void showGameBannerAd_LeftBottom() { showBannerAd(-1, 1, 0); }
    void hideBannerAd();
    // 0 while ads are off; otherwise the Java side's answer, 1 when it cannot be asked.
    int getBannerSizeType();
    // Empty while it is not known (or cannot be asked).
    std::string getCountryCodeOrEmptyIfNotReceived();

    // Rewarded videos are offered by a screen on the player's request, whatever the switch says.
    bool isRewardedAdAvailable();
    void playRewardedAd();

    // Polling, for a game without a listener. With consume a set flag is cleared once read.
    // Asking while a listener is registered is a mistake (reported); the answer is given anyway.
    bool isRewardedAdWatchedSuccessfully(bool consume);
    bool isRewardedAdFailedToShow(int& code, bool consume);

    // Not owned; null unregisters.
    void setCallbackInterface(AdsCallbackInterface* listener) { callbackInterface = listener; }
    AdsCallbackInterface* getCallbackInterface() const { return callbackInterface; }

    // Every second call asks for a full-screen ad.
    void gameResumed();
    void gameOver_increaseRoundsEnded();
    int getRoundsEnded() const { return roundsEnded; }

    // True between a full-screen ad's displayed and closed notifications.
    bool isFullScreenAdOnScreen() const { return fullScreenAdOnScreen; }

    // What the Java side reports, delivered on the main thread.
    virtual void notifyAdReceived(int adType);
    virtual void notifyAdFailedToReceive(int adType, const std::string& reason);
    virtual void notifyRewardedAdWatched();
    virtual void notifyRewardedAdFailedToShow(int code);
    // A full-screen ad covers the game: the audio and every screen go to the background (a run
    // pauses); closing it brings them back. The Java-backed services are left bound.
    virtual void notifyFullScreenAdDisplayed();
    virtual void notifyFullScreenAdClosed();

protected:
    // The instance constructed becomes the singleton, so the platform implementation takes its place.
    AdInterface();

    virtual void showFullScreenAdImpl(bool flag) { (void)flag; }
    virtual void cancelFullScreenAdImpl() {}
    virtual void showBannerAdImpl(int y, int placement, int z) { (void)y, (void)placement, (void)z; }
    virtual void hideBannerAdImpl() {}
    virtual int getBannerSizeTypeImpl() { return 1; }
    virtual std::string getCountryCodeImpl() { return std::string(); }
    virtual bool isRewardedAdAvailableImpl() { return false; }
    virtual void playRewardedAdImpl() {}

private:
    static AdInterface* mInstance;

    void reportPollingWithListener() const;

    bool adsEnabled = true;
    bool resumedFlag = false;
    int roundsEnded = 0;
    bool rewardedWatched = false;
    bool rewardedFailed = false;
    int rewardedFailCode = 0;
    AdsCallbackInterface* callbackInterface = nullptr;
    bool fullScreenAdOnScreen = false;
};
