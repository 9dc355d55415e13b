package com.vexaworks.common;

import com.vexaworks.desktop.Worker;

/** The first house-ad system on the desktop: no server to ask, so there is never an ad. */
public final class VexaAdsOriginal {
    private VexaAdsOriginal() {}

    public static void refreshOwnAdState(String currentAdId) {
        Worker.run(VexaAdsOriginal::doNotShowAds);
    }

    public static void speak(String text, int mode) {}

    public static native void adDataAcquired(int adId, String url, byte[] image, int length);

    public static native void doNotShowAds();
}
