package com.vexaworks.adstest;

import com.vexaworks.common.AdModule;
import com.vexaworks.common.VexaAdsOriginal;

/** Calls the game's natives from a Java thread of their own, as the phone's services do. */
public final class Callers {
    private Callers() {}

    private static void onJavaThread(Runnable call) throws InterruptedException {
        Thread t = new Thread(call, "ads-caller");
        t.start();
        t.join();
    }

    public static void adReceived(int type) throws InterruptedException {
        onJavaThread(() -> AdModule.adReceivedSuccessfully(type));
    }

    public static void adFailed(int type, String reason) throws InterruptedException {
        onJavaThread(() -> AdModule.adFailedToReceive(type, reason));
    }

    public static void rewardedWatched() throws InterruptedException {
        onJavaThread(AdModule::rewardedAdWatchedSuccessfully);
    }

    public static void rewardedFailed(int code) throws InterruptedException {
        onJavaThread(() -> AdModule.onRewardedAdFailedToShow(code));
    }

    public static void adDisplayed() throws InterruptedException {
        onJavaThread(AdModule::onAdDisplayedNATIVE);
    }

    public static void adClosed() throws InterruptedException {
        onJavaThread(AdModule::onAdClosedNATIVE);
    }

    public static void houseAd(int id, String url, byte[] image, int length) throws InterruptedException {
        onJavaThread(() -> VexaAdsOriginal.adDataAcquired(id, url, image, length));
    }

    public static void noHouseAd() throws InterruptedException {
        onJavaThread(VexaAdsOriginal::doNotShowAds);
    }
}
