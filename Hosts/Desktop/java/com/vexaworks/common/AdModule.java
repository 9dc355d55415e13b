package com.vexaworks.common;

import com.vexaworks.desktop.Worker;

/** Advertising on the desktop: there are no ads, and every request is answered that way. */
public final class AdModule {
    /** The failure code a rewarded video reports when there is none to show. */
    public static final int NO_AD = 3;

    private AdModule() {}

    public static void showBannerAd(int y, int placement, int z) {}

    public static void hideBannerAd() {}

    public static void showFullScreenAd(boolean flag) {}

    public static void cancelFullScreenAd() {}

    public static void playRewardedAd() {
        Worker.run(() -> onRewardedAdFailedToShow(NO_AD));
    }

    public static boolean isRewardedAdAvailable() {
        return false;
    }

    public static int getBannerSizeType() {
        return 0;
    }

    public static String getCountryCodeOrEmptyIfNotReceived() {
        return "";
    }

    public static native void adReceivedSuccessfully(int adType);

    public static native void adFailedToReceive(int adType, String reason);

    public static native void rewardedAdWatchedSuccessfully();

    public static native void onRewardedAdFailedToShow(int errorCode);

    public static native void onAdDisplayedNATIVE();

    public static native void onAdClosedNATIVE();
}
