package com.vexaworks.test;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/** What the stand-in Java classes were called with, as "method|arg|arg" lines, in call order. */
public final class Recorder {
    private static final List<String> calls = new ArrayList<>();
    private static final Map<String, String> answers = new HashMap<>();
    private static boolean keepOnlyLast;
    private static long count;
    private static String last;

    private Recorder() {}

    public static synchronized void record(String... parts) {
        String call = String.join("|", parts);
        count++;
        last = call;
        if (!keepOnlyLast) calls.add(call);
    }

    /** The calls recorded since the last take. */
    public static synchronized String[] take() {
        String[] out = calls.toArray(new String[0]);
        calls.clear();
        return out;
    }

    /** For long loops: count the calls and keep only the last one. */
    public static synchronized void setKeepOnlyLast(boolean on) {
        keepOnlyLast = on;
    }

    public static synchronized long count() {
        return count;
    }

    public static synchronized String last() {
        return last;
    }

    /** What a stand-in answers for key; a null value makes it answer null. */
    public static synchronized void setAnswer(String key, String value) {
        answers.put(key, value);
    }

    public static synchronized String answer(String key, String fallback) {
        return answers.containsKey(key) ? answers.get(key) : fallback;
    }

    public static synchronized void reset() {
        calls.clear();
        answers.clear();
        keepOnlyLast = false;
        count = 0;
        last = null;
    }
}
