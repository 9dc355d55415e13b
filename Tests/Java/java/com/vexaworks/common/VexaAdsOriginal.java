package com.vexaworks.common;

/** Stand-in declaring the natives of the first house-ad system. */
public final class VexaAdsOriginal {
    private VexaAdsOriginal() {}

    public static native void adDataAcquired(int adId, String url, byte[] image, int length);

    public static native void doNotShowAds();
}
