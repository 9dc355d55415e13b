package com.vexaworks.common;

import com.vexaworks.adstest.Recorder;

/** Stand-in that records each request; its answers are what the test set. */
public final class AdModule {
    private AdModule() {}

    public static void showBannerAd(int y, int placement, int z) {
        Recorder.record("showBannerAd", Integer.toString(y), Integer.toString(placement), Integer.toString(z));
    }

    public static void hideBannerAd() {
        Recorder.record("hideBannerAd");
    }

    public static void showFullScreenAd(boolean flag) {
        Recorder.record("showFullScreenAd", Boolean.toString(flag));
    }

    public static void cancelFullScreenAd() {
        Recorder.record("cancelFullScreenAd");
    }

    public static void playRewardedAd() {
        Recorder.record("playRewardedAd");
    }

    public static boolean isRewardedAdAvailable() {
        Recorder.record("isRewardedAdAvailable");
        return Boolean.parseBoolean(Recorder.answer("rewardedAvailable", "true"));
    }

    public static int getBannerSizeType() {
        Recorder.record("getBannerSizeType");
        return Integer.parseInt(Recorder.answer("bannerSizeType", "2"));
    }

    public static String getCountryCodeOrEmptyIfNotReceived() {
        Recorder.record("getCountryCodeOrEmptyIfNotReceived");
        return Recorder.answer("countryCode", "fi");
    }

    public static native void adReceivedSuccessfully(int adType);

    public static native void adFailedToReceive(int adType, String reason);

    public static native void rewardedAdWatchedSuccessfully();

    public static native void onRewardedAdFailedToShow(int errorCode);

    public static native void onAdDisplayedNATIVE();

    public static native void onAdClosedNATIVE();
}
