package com.vexaworks.common;

import com.vexaworks.adstest.Recorder;

/** Stand-in that records analytics events and views. */
public final class VexaAnalytics {
    private VexaAnalytics() {}

    public static void sendGoogleAnalyticsViewNew(String name) {
        Recorder.record("view", name);
    }

    public static void sendGoogleAnalyticsEventNew(String category, String action, String label, int value) {
        Recorder.record("event", category, action, label, Integer.toString(value));
    }

    public static void setCustomMetric(int index, int value) {}

    public static void setCustomDimension(int index, String text) {}

    public static void dispatchMessages() {}
}
