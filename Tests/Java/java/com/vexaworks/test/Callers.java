package com.vexaworks.test;

import com.vexaworks.common.AdModule;
import com.vexaworks.common.Common;
import com.vexaworks.common.VexaAds2;
import com.vexaworks.common.VexaAdsOriginal;
import com.vexaworks.gamecontroller.VexaGameController;

/**
 * Calls the game's natives from Java, either on the calling thread or on a new Java thread that
 * is waited for, the way the Java side calls them from its own threads.
 */
public final class Callers {
    private static volatile boolean queryDone;
    private static volatile int queryAnswer;

    private Callers() {}

    private static void run(boolean onNewThread, Runnable call) throws InterruptedException {
        if (!onNewThread) {
            call.run();
            return;
        }
        Thread t = new Thread(call, "caller");
        t.start();
        t.join();
    }

    public static void htmlPageReceived(String page, int id, boolean thread) throws InterruptedException {
        run(thread, () -> Common.htmlPageReceived(page, id));
    }

    public static void failedToGetHtmlPage(int id, boolean thread) throws InterruptedException {
        run(thread, () -> Common.failedToGetHtmlPage(id));
    }

    public static void inputChanged(boolean finished, String text, boolean thread) throws InterruptedException {
        run(thread, () -> Common.inputChanged(finished, text));
    }

    public static String getString(String key) {
        return Common.getString(key);
    }

    public static void adReceivedSuccessfully(int type, boolean thread) throws InterruptedException {
        run(thread, () -> AdModule.adReceivedSuccessfully(type));
    }

    public static void adFailedToReceive(int type, String reason, boolean thread) throws InterruptedException {
        run(thread, () -> AdModule.adFailedToReceive(type, reason));
    }

    public static void rewardedAdWatchedSuccessfully(boolean thread) throws InterruptedException {
        run(thread, AdModule::rewardedAdWatchedSuccessfully);
    }

    public static void onRewardedAdFailedToShow(int code, boolean thread) throws InterruptedException {
        run(thread, () -> AdModule.onRewardedAdFailedToShow(code));
    }

    public static void onAdDisplayed(boolean thread) throws InterruptedException {
        run(thread, AdModule::onAdDisplayedNATIVE);
    }

    public static void onAdClosed(boolean thread) throws InterruptedException {
        run(thread, AdModule::onAdClosedNATIVE);
    }

    public static void firstHouseAd(int id, String url, byte[] image, int length, boolean thread)
        throws InterruptedException {
        run(thread, () -> VexaAdsOriginal.adDataAcquired(id, url, image, length));
    }

    public static void firstHouseAdNone(boolean thread) throws InterruptedException {
        run(thread, VexaAdsOriginal::doNotShowAds);
    }

    public static void secondHouseAd(int id, String url, byte[] image, int length, boolean thread)
        throws InterruptedException {
        run(thread, () -> VexaAds2.adDataAcquired(id, url, image, length));
    }

    public static void showAdWithId(int id, boolean thread) throws InterruptedException {
        run(thread, () -> VexaAds2.showAdWithId(id));
    }

    public static void clearCurrentlyVisibleAdList(boolean thread) throws InterruptedException {
        run(thread, VexaAds2::clearCurrentlyVisibleAdList);
    }

    /** On the calling thread: the answer at once. */
    public static int isAdWithIdAlreadyDownloaded(int id) {
        return VexaAds2.isAdWithIdAlreadyDownloaded(id);
    }

    /** On a new thread, whose answer needs the main thread: read it with queryAnswerOr. */
    public static void startDownloadedQuery(int id) {
        queryDone = false;
        new Thread(() -> {
            queryAnswer = VexaAds2.isAdWithIdAlreadyDownloaded(id);
            queryDone = true;
        }, "query").start();
    }

    public static int queryAnswerOr(int notYet) {
        return queryDone ? queryAnswer : notYet;
    }

    public static void joystick(float x, float y, int device, boolean thread) throws InterruptedException {
        run(thread, () -> VexaGameController.setJoystickValueNATIVE(x, y, device));
    }

    public static void keyDown(int code, int device, boolean thread) throws InterruptedException {
        run(thread, () -> VexaGameController.setKeyDownNATIVE(code, device));
    }

    public static void keyUp(int code, int device, boolean thread) throws InterruptedException {
        run(thread, () -> VexaGameController.setKeyUpNATIVE(code, device));
    }
}
