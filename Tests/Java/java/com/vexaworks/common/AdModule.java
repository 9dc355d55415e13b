package com.vexaworks.common;

/** Stand-in declaring the natives the game exports for advertising. */
public final class AdModule {
    private AdModule() {}

    public static native void adReceivedSuccessfully(int adType);

    public static native void adFailedToReceive(int adType, String reason);

    public static native void rewardedAdWatchedSuccessfully();

    public static native void onRewardedAdFailedToShow(int errorCode);

    public static native void onAdDisplayedNATIVE();

    public static native void onAdClosedNATIVE();
}
