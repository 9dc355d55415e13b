package com.vexaworks.desktop;

/** Log lines of the desktop Java side, on stderr beside the game's own. */
public final class DesktopLog {
    private DesktopLog() {}

    public static void info(String message) {
        System.err.println("I/rallox2-java: " + printable(message));
    }

    public static void warn(String message) {
        System.err.println("W/rallox2-java: " + printable(message));
    }

    /** Control characters shown escaped, so text from outside cannot forge log lines. */
    public static String printable(String text) {
        if (text == null) return "null";
        StringBuilder out = new StringBuilder(text.length());
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            if (c < 0x20 || c == 0x7f) out.append(String.format("\\x%02x", (int) c));
            else out.append(c);
        }
        return out.toString();
    }
}
