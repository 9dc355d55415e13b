package com.vexaworks.common;

import com.vexaworks.desktop.DesktopLog;
import com.vexaworks.desktop.Links;
import com.vexaworks.desktop.Pages;
import com.vexaworks.desktop.TextInput;
import java.net.URLDecoder;
import java.net.URLEncoder;
import java.nio.charset.StandardCharsets;
import java.util.Map;
import java.util.concurrent.ConcurrentHashMap;

/** The platform services the game asks for, as the desktop gives them. */
public final class Common {
    private static final Map<String, String> properties = new ConcurrentHashMap<>();
    private static volatile boolean keepingScreenOn;
    private static volatile int targetFps = 60;

    private Common() {}

    public static void openURL(String url) {
        Links.open(url);
    }

    /** There is no social-network app on the desktop: the fallback web link is opened. */
    public static void openURL_Fb(String pageId, String fallbackUrl) {
        Links.open(fallbackUrl);
    }

    public static void launchEmail(String recipient, String subject) {
        Links.openMail(recipient, subject, null);
    }

    public static void launchEmailContent(String recipient, String subject, String body) {
        Links.openMail(recipient, subject, body);
    }

    public static void setProperty(String key, String value) {
        if (key == null) return;
        if (value == null) properties.remove(key);
        else properties.put(key, value);
    }

    /** "version" is the build's version (-Drallox2.version); other keys what was set, or null. */
    public static String getProperty(String key) {
        if (key == null) return null;
        if (key.equals("version")) return System.getProperty("rallox2.version");
        return properties.get(key);
    }

    public static void keepScreenOnAnyThread() {
        keepingScreenOn = true;
    }

    public static void stopKeepingScreenAnyThread() {
        keepingScreenOn = false;
    }

    public static boolean isKeepingScreenOn() {
        return keepingScreenOn;
    }

    public static void setTargetFPS(int fps) {
        targetFps = fps;
    }

    public static int getTargetFPS() {
        return targetFps;
    }

    public static void getHtmlPage(String url, int requestId) {
        Pages.fetch(url, requestId);
    }

    public static String htmlEncode(String text) {
        return text == null ? null : URLEncoder.encode(text, StandardCharsets.UTF_8);
    }

    /** Text that is not validly encoded comes back as it was. */
    public static String htmlDecode(String text) {
        if (text == null) return null;
        try {
            return URLDecoder.decode(text, StandardCharsets.UTF_8);
        } catch (IllegalArgumentException e) {
            return text;
        }
    }

    public static void askForUserInput(String title, String defaultText, int number, boolean flag) {
        TextInput.ask(title, defaultText, number, flag);
    }

    /** The host's answer to the current or the next text-input question. */
    public static void provideInput(boolean ok, String text) {
        TextInput.answer(ok, text);
    }

    static {
        DesktopLog.info("desktop Java side, version " + System.getProperty("rallox2.version"));
    }

    public static native void htmlPageReceived(String page, int requestId);

    public static native void failedToGetHtmlPage(int requestId);

    public static native void inputChanged(boolean finished, String text);

    public static native String getString(String key);
}
