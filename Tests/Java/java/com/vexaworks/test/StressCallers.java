package com.vexaworks.test;

import com.vexaworks.common.AdModule;
import com.vexaworks.common.Common;
import com.vexaworks.gamecontroller.VexaGameController;

/**
 * Java threads hammering the natives while the game's main thread runs frames. Thread t owns the
 * request ids firstId + t * perThread ... + perThread - 1: even ones get a page "page <id>", odd
 * ones fail. Each call also reports a watched video and moves stick 100 + t to (t, i).
 */
public final class StressCallers {
    private static Thread[] threads = new Thread[0];

    private StressCallers() {}

    public static void start(int threadCount, int perThread, int firstId) {
        threads = new Thread[threadCount];
        for (int t = 0; t < threadCount; t++) {
            final int thread = t;
            threads[t] = new Thread(() -> {
                for (int i = 0; i < perThread; i++) {
                    int id = firstId + thread * perThread + i;
                    if (i % 2 == 0) Common.htmlPageReceived("page " + id, id);
                    else Common.failedToGetHtmlPage(id);
                    AdModule.rewardedAdWatchedSuccessfully();
                    VexaGameController.setJoystickValueNATIVE(thread, i, 100 + thread);
                }
            }, "stress-" + t);
        }
        for (Thread th : threads) th.start();
    }

    public static boolean isDone() {
        for (Thread th : threads)
            if (th.isAlive()) return false;
        return true;
    }
}
