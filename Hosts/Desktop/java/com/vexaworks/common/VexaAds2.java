package com.vexaworks.common;

import com.vexaworks.desktop.Links;

/** The second house-ad system on the desktop: nothing to download; its links open as any link. */
public final class VexaAds2 {
    private VexaAds2() {}

    public static void openUrl(String url) {
        Links.open(url);
    }

    public static void refreshAndDownloadNewAds() {}

    public static native void adDataAcquired(int adId, String url, byte[] image, int length);

    public static native void showAdWithId(int adId);

    public static native int isAdWithIdAlreadyDownloaded(int adId);

    public static native void clearCurrentlyVisibleAdList();
}
