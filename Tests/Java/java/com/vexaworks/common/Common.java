package com.vexaworks.common;

import com.vexaworks.test.Recorder;

/** Stand-in that records each call; getProperty answers what the test set (or "value of " + key). */
public final class Common {
    private Common() {}

    public static void openURL(String url) {
        Recorder.record("openURL", url);
    }

    public static void openURL_Fb(String pageId, String fallbackUrl) {
        Recorder.record("openURL_Fb", pageId, fallbackUrl);
    }

    public static void launchEmail(String recipient, String subject) {
        Recorder.record("launchEmail", recipient, subject);
    }

    public static void launchEmailContent(String recipient, String subject, String body) {
        Recorder.record("launchEmailContent", recipient, subject, body);
    }

    public static void setProperty(String key, String value) {
        Recorder.record("setProperty", key, value);
    }

    public static String getProperty(String key) {
        Recorder.record("getProperty", key);
        if ("throw".equals(key)) throw new IllegalStateException("asked to throw");
        return Recorder.answer("property:" + key, "value of " + key);
    }

    public static void keepScreenOnAnyThread() {
        Recorder.record("keepScreenOnAnyThread");
    }

    public static void stopKeepingScreenAnyThread() {
        Recorder.record("stopKeepingScreenAnyThread");
    }

    public static void setTargetFPS(int fps) {
        Recorder.record("setTargetFPS", Integer.toString(fps));
    }

    public static void getHtmlPage(String url, int requestId) {
        Recorder.record("getHtmlPage", url, Integer.toString(requestId));
    }

    public static String htmlEncode(String text) {
        Recorder.record("htmlEncode", text);
        return "enc(" + text + ")";
    }

    public static String htmlDecode(String text) {
        Recorder.record("htmlDecode", text);
        return "dec(" + text + ")";
    }

    public static void askForUserInput(String title, String defaultText, int number, boolean flag) {
        Recorder.record("askForUserInput", title, defaultText, Integer.toString(number), Boolean.toString(flag));
    }

    public static void provideInput(boolean ok, String text) {
        Recorder.record("provideInput", Boolean.toString(ok), text);
    }

    public static native void htmlPageReceived(String page, int requestId);

    public static native void failedToGetHtmlPage(int requestId);

    public static native void inputChanged(boolean finished, String text);

    public static native String getString(String key);
}
