package com.vexaworks.common;

import com.vexaworks.adstest.Recorder;

/** Stand-in of the first house-ad system: records what the game asks; the test answers. */
public final class VexaAdsOriginal {
    private VexaAdsOriginal() {}

    public static void refreshOwnAdState(String currentAdId) {
        Recorder.record("refreshOwnAdState", currentAdId);
    }

    public static void speak(String text, int mode) {
        Recorder.record("speak", text, Integer.toString(mode));
    }

    public static native void adDataAcquired(int adId, String url, byte[] image, int length);

    public static native void doNotShowAds();
}
