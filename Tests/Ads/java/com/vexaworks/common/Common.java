package com.vexaworks.common;

import com.vexaworks.adstest.Recorder;

/** Stand-in of the common class: records the links the game opens. */
public final class Common {
    private Common() {}

    public static void openURL(String url) {
        Recorder.record("openURL", url);
    }

    public static native void htmlPageReceived(String page, int requestId);

    public static native void failedToGetHtmlPage(int requestId);

    public static native void inputChanged(boolean finished, String text);

    public static native String getString(String key);
}
