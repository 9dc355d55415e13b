/*
 * Decides which advertisement requests reach the overridable Impl operations and what the reports
 * coming back do. Full-screen and banner requests pass the switch first; rewarded videos, the
 * country code and hiding a banner bypass it. Reports go to the registered listener, and without
 * one the rewarded outcomes are kept as flags for polling. Displayed and closed notices are
 * paired, so audio and scenes go to the background and return once per ad.
 */
#include "AdInterface.h"

#include "AdInterfaceAndroid.h"
#include "Log.h"
#include "audio/Audio.h"
#include "ui/VexaScene.h"

AdInterface* AdInterface::mInstance = nullptr;

AdInterface::AdInterface() {
    // The earlier object is not deleted here; the static calls simply reach the new one from now
    // on.
    if (mInstance) ENGINE_REPORT("AdInterface: a second instance replaces the singleton");
    mInstance = this;
}

AdInterface::~AdInterface() {
    // Only the registered instance clears the pointer, so destroying a replaced one leaves its
    // successor in place.
    if (mInstance == this) mInstance = nullptr;
}

AdInterface* AdInterface::getAdInterface() {
    if (!mInstance) new AdInterfaceAndroid();  // registers itself; lives until the process ends
    return mInstance;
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

void AdInterface::destroyInstance_FOR_TESTS() {
    delete mInstance;
    mInstance = nullptr;
}

void AdInterface::showFullScreenAd(bool flag) {
    if (adsEnabled) showFullScreenAdImpl(flag);
}

void AdInterface::cancelFullScreenAd() {
    if (adsEnabled) cancelFullScreenAdImpl();
}

void AdInterface::showBannerAd(int y, int placement, int z) {
    if (adsEnabled) showBannerAdImpl(y, placement, z);
}

void AdInterface::hideBannerAd() {
    // Hiding is always allowed: a banner shown before the switch went off must be able to go.
    hideBannerAdImpl();
}

int AdInterface::getBannerSizeType() {
    return adsEnabled ? getBannerSizeTypeImpl() : 0;
}

std::string AdInterface::getCountryCodeOrEmptyIfNotReceived() {
    return getCountryCodeImpl();
}

bool AdInterface::isRewardedAdAvailable() {
    return isRewardedAdAvailableImpl();
}

void AdInterface::playRewardedAd() {
    playRewardedAdImpl();
}

void AdInterface::reportPollingWithListener() const {
    if (callbackInterface) ENGINE_REPORT("TRYING TO ASK REWARDED AD VALUE MANUALLY, BUT A LISTENER ALREADY EXISTS!");
}

bool AdInterface::isRewardedAdWatchedSuccessfully(bool consume) {
    reportPollingWithListener();
    const bool watched = rewardedWatched;
    // Without consume the flag stays set, and the next poll reports the same video again.
    if (consume && watched) rewardedWatched = false;
    return watched;
}

bool AdInterface::isRewardedAdFailedToShow(int& code, bool consume) {
    reportPollingWithListener();
    // Written even when the answer is false: 0 before the first stored failure, afterwards the
    // last code, which consuming does not clear. It describes a fresh failure only when the result
    // is true.
    code = rewardedFailCode;
    const bool failed = rewardedFailed;
    if (consume && failed) rewardedFailed = false;
    return failed;
}

void AdInterface::gameResumed() {
    // The flag starts false, so calls 1, 3 and 5 ask for an ad and calls 2 and 4 do not. It flips
    // with ads off too, because the switch is tested inside showFullScreenAd().
    if (!resumedFlag) {
        showFullScreenAd(false);
        resumedFlag = true;
    } else {
        resumedFlag = false;
    }
}

void AdInterface::gameOver_increaseRoundsEnded() {
    ++roundsEnded;
    ENGINE_LOG("AdInterface : rounds ended, currently %d", roundsEnded);
    showFullScreenAd(false);
}

void AdInterface::notifyAdReceived(int adType) {
    // Nothing is stored for polling here; without a listener the report is dropped.
    if (callbackInterface) callbackInterface->adReceivedSuccessfully(static_cast<AdType>(adType));
}

void AdInterface::notifyAdFailedToReceive(int adType, const std::string& reason) {
    if (callbackInterface) callbackInterface->failedToReceiveAd(static_cast<AdType>(adType), reason);
}

void AdInterface::notifyRewardedAdWatched() {
    // The listener takes the place of the flag, so a video reported to it is not seen by a later
    // poll.
    if (callbackInterface)
        callbackInterface->rewardedAdWatchedSuccessfully();
    else
        rewardedWatched = true;
}

void AdInterface::notifyRewardedAdFailedToShow(int code) {
    if (callbackInterface) {
        callbackInterface->rewardedAdWatchFailed(code);
    } else {
        rewardedFailed = true;
        rewardedFailCode = code;
    }
}

void AdInterface::notifyFullScreenAdDisplayed() {
    // A repeated notice must not pause twice, or one close would leave the game paused.
    if (fullScreenAdOnScreen) {
        ENGINE_LOG("AdInterface: full-screen ad displayed again, already paused");
        return;
    }
    // Set before the calls below, so a further notice arriving during them already counts as a
    // repeat.
    fullScreenAdOnScreen = true;
    Audio::enterBackground();
    VexaScene::enterBackground_InGameOnlyHax();
}

void AdInterface::notifyFullScreenAdClosed() {
    // Without a displayed notice nothing was paused, so nothing comes back.
    if (!fullScreenAdOnScreen) {
        ENGINE_LOG("AdInterface: full-screen ad closed without being displayed, ignored");
        return;
    }
    fullScreenAdOnScreen = false;
    Audio::enterForeground();
    VexaScene::enterForeground_InGameOnlyHax();
}
