package com.vexaworks.common;

import com.vexaworks.desktop.DesktopLog;
import java.util.concurrent.atomic.AtomicBoolean;

/**
 * Advertising on the desktop: no network and no banner or full-screen ads. A rewarded video is
 * always available; playing one covers the game for a moment, as a real video would, and then
 * counts as watched, so the whole reward path of the game runs on the desktop.
 */
public final class AdModule {
    /** The failure code a rewarded video reports when there is none to show. */
    public static final int NO_AD = 3;
    /** How long the stand-in video covers the game. */
    public static final long REWARDED_VIDEO_MILLIS = 2000;

    private static final AtomicBoolean videoPlaying = new AtomicBoolean();

    private AdModule() {}

    public static void showBannerAd(int y, int placement, int z) {}

    public static void hideBannerAd() {}

    public static void showFullScreenAd(boolean flag) {}

    public static void cancelFullScreenAd() {}

    /**
     * Displayed at once, watched after REWARDED_VIDEO_MILLIS, then closed; all from a thread of
     * its own, as the phone's ad service calls back. A request while one plays is refused.
     */
    public static void playRewardedAd() {
        if (!videoPlaying.compareAndSet(false, true)) {
            startVideoThread(() -> onRewardedAdFailedToShow(NO_AD));
            return;
        }
        startVideoThread(() -> {
            try {
                onAdDisplayedNATIVE();
                if (sleepQuietly(REWARDED_VIDEO_MILLIS)) rewardedAdWatchedSuccessfully();
                else onRewardedAdFailedToShow(NO_AD);
            } finally {
                videoPlaying.set(false);
                onAdClosedNATIVE();
            }
        });
    }

    /** False when interrupted: the video was cut short. */
    private static boolean sleepQuietly(long millis) {
        try {
            Thread.sleep(millis);
            return true;
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            return false;
        }
    }

    public static boolean isRewardedAdAvailable() {
        return !videoPlaying.get();
    }

    public static int getBannerSizeType() {
        return 0;
    }

    public static String getCountryCodeOrEmptyIfNotReceived() {
        return "";
    }

    /** A daemon, so a video playing never holds up the VM's shutdown. */
    private static void startVideoThread(Runnable task) {
        Thread t = new Thread(() -> {
            try {
                task.run();
            } catch (Throwable e) {
                DesktopLog.warn("rewarded video failed: " + e);
            }
        }, "rallox2-rewarded-video");
        t.setDaemon(true);
        t.start();
    }

    public static native void adReceivedSuccessfully(int adType);

    public static native void adFailedToReceive(int adType, String reason);

    public static native void rewardedAdWatchedSuccessfully();

    public static native void onRewardedAdFailedToShow(int errorCode);

    public static native void onAdDisplayedNATIVE();

    public static native void onAdClosedNATIVE();
}
