#pragma once
// What a listener of the advertising module hears. Everything arrives on the main thread.
#include <string>

#include "AdType.h"

class AdsCallbackInterface {
public:
    virtual ~AdsCallbackInterface() = default;

    virtual void adReceivedSuccessfully(AdType type) = 0;
    virtual void failedToReceiveAd(AdType type, const std::string& reason) = 0;
    virtual void rewardedAdWatchedSuccessfully() = 0;
    virtual void rewardedAdWatchFailed(int code) { (void)code; }
};
