package com.vexaworks.common;

import com.vexaworks.desktop.AnalyticsLog;

/** Analytics on the desktop go to <data dir>/analytics.jsonl. */
public final class VexaAnalytics {
    private VexaAnalytics() {}

    public static void sendGoogleAnalyticsViewNew(String name) {
        AnalyticsLog.view(name);
    }

    public static void sendGoogleAnalyticsEventNew(String category, String action, String label, int value) {
        AnalyticsLog.event(category, action, label, value);
    }

    public static void setCustomMetric(int index, int value) {
        AnalyticsLog.metric(index, value);
    }

    public static void setCustomDimension(int index, String text) {
        AnalyticsLog.dimension(index, text);
    }

    /** Lines are written as they are sent; nothing waits. */
    public static void dispatchMessages() {}
}
