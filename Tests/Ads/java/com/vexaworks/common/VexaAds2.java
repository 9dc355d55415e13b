package com.vexaworks.common;

import com.vexaworks.adstest.Recorder;

/** Stand-in of the second house-ad system. */
public final class VexaAds2 {
    private VexaAds2() {}

    public static void openUrl(String url) {
        Recorder.record("openUrl", url);
    }

    public static void refreshAndDownloadNewAds() {
        Recorder.record("refreshAndDownloadNewAds");
    }

    public static native void adDataAcquired(int adId, String url, byte[] image, int length);

    public static native void showAdWithId(int adId);

    public static native int isAdWithIdAlreadyDownloaded(int adId);

    public static native void clearCurrentlyVisibleAdList();
}
