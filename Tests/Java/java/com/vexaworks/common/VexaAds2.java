package com.vexaworks.common;

/** Stand-in declaring the natives of the second house-ad system. */
public final class VexaAds2 {
    private VexaAds2() {}

    public static native void adDataAcquired(int adId, String url, byte[] image, int length);

    public static native void showAdWithId(int adId);

    public static native int isAdWithIdAlreadyDownloaded(int adId);

    public static native void clearCurrentlyVisibleAdList();
}
