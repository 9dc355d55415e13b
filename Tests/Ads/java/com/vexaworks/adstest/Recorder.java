package com.vexaworks.adstest;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/** What the stand-in Java classes were called with, as "method|arg|arg" lines, in call order. */
public final class Recorder {
    private static final List<String> calls = new ArrayList<>();
    private static final Map<String, String> answers = new HashMap<>();

    private Recorder() {}

    public static synchronized void record(String... parts) {
        calls.add(String.join("|", parts));
    }

    /** The calls recorded since the last take. */
    public static synchronized String[] take() {
        String[] out = calls.toArray(new String[0]);
        calls.clear();
        return out;
    }

    /** What a stand-in answers for key. */
    public static synchronized void setAnswer(String key, String value) {
        answers.put(key, value);
    }

    public static synchronized String answer(String key, String fallback) {
        return answers.getOrDefault(key, fallback);
    }

    public static synchronized void reset() {
        calls.clear();
        answers.clear();
    }
}
