package com.vexaworks.desktop;

import com.vexaworks.common.Common;
import java.util.ArrayDeque;

/**
 * The desktop's text-input dialog: the host (or a script) fills a queue of answers, and each
 * question takes the next one, now or when it comes. The answer reaches the game from the worker.
 */
public final class TextInput {
    private static final class Answer {
        final boolean ok;
        final String text;

        Answer(boolean ok, String text) {
            this.ok = ok;
            this.text = text == null ? "" : text;
        }
    }

    private static final ArrayDeque<Answer> answers = new ArrayDeque<>();
    private static boolean asking;

    private TextInput() {}

    public static synchronized void ask(String title, String defaultText, int number, boolean flag) {
        DesktopLog.info("text input asked: " + title + " (default " + defaultText + ")");
        asking = true;
        deliverIfReady();
    }

    public static synchronized void answer(boolean ok, String text) {
        answers.add(new Answer(ok, text));
        deliverIfReady();
    }

    public static synchronized boolean isAsking() {
        return asking;
    }

    private static void deliverIfReady() {
        if (!asking || answers.isEmpty()) return;
        Answer a = answers.poll();
        asking = false;
        Worker.run(() -> Common.inputChanged(a.ok, a.text));
    }
}
