package com.vexaworks.desktop;

import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;

/**
 * The desktop Java side's own thread. Answers that the phone's services give later (pages, typed
 * text, ad events) come from here, so the game meets them on a thread other than its own, as it
 * does on the phone. A daemon, so it never holds up the VM's shutdown.
 */
public final class Worker {
    private static final ExecutorService EXECUTOR = Executors.newSingleThreadExecutor(task -> {
        Thread t = new Thread(task, "rallox2-java-worker");
        t.setDaemon(true);
        return t;
    });

    private Worker() {}

    public static void run(Runnable task) {
        EXECUTOR.execute(() -> {
            try {
                task.run();
            } catch (Throwable t) {
                DesktopLog.warn("worker task failed: " + t);
            }
        });
    }
}
