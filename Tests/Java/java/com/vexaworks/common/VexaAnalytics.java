package com.vexaworks.common;

import com.vexaworks.test.Recorder;

/** Stand-in that records each call. */
public final class VexaAnalytics {
    private VexaAnalytics() {}

    public static void sendGoogleAnalyticsViewNew(String name) {
        Recorder.record("sendGoogleAnalyticsViewNew", name);
    }

    public static void sendGoogleAnalyticsEventNew(String category, String action, String label, int value) {
        Recorder.record("sendGoogleAnalyticsEventNew", category, action, label, Integer.toString(value));
    }

    public static void setCustomMetric(int index, int value) {
        Recorder.record("setCustomMetric", Integer.toString(index), Integer.toString(value));
    }

    public static void setCustomDimension(int index, String text) {
        Recorder.record("setCustomDimension", Integer.toString(index), text);
    }

    public static void dispatchMessages() {
        Recorder.record("dispatchMessages");
    }
}
