package com.vexaworks.desktop;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardOpenOption;

/**
 * Analytics on the desktop: one JSON object per line, appended to <data dir>/analytics.jsonl
 * (-Drallox2.dataDir). Each line is written at once, so a crash loses nothing sent before it.
 */
public final class AnalyticsLog {
    private static boolean warned;

    private AnalyticsLog() {}

    public static void view(String name) {
        append("{\"type\":\"view\",\"name\":" + quote(name) + "}");
    }

    public static void event(String category, String action, String label, int value) {
        append("{\"type\":\"event\",\"category\":" + quote(category) + ",\"action\":" + quote(action)
               + ",\"label\":" + quote(label) + ",\"value\":" + value + "}");
    }

    public static void metric(int index, int value) {
        append("{\"type\":\"metric\",\"index\":" + index + ",\"value\":" + value + "}");
    }

    public static void dimension(int index, String text) {
        append("{\"type\":\"dimension\",\"index\":" + index + ",\"value\":" + quote(text) + "}");
    }

    public static Path file() {
        String dir = System.getProperty("rallox2.dataDir");
        return dir == null || dir.isEmpty() ? null : Paths.get(dir, "analytics.jsonl");
    }

    private static synchronized void append(String line) {
        Path file = file();
        if (file == null) {
            if (!warned) DesktopLog.warn("no data directory is set; analytics are not kept");
            warned = true;
            return;
        }
        try {
            Files.write(file, (line + "\n").getBytes(StandardCharsets.UTF_8), StandardOpenOption.CREATE,
                        StandardOpenOption.APPEND);
        } catch (IOException e) {
            if (!warned) DesktopLog.warn("analytics not written to " + file + ": " + e.getMessage());
            warned = true;
        }
    }

    /** A JSON string; null becomes JSON null. */
    public static String quote(String text) {
        if (text == null) return "null";
        StringBuilder out = new StringBuilder(text.length() + 2).append('"');
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            switch (c) {
                case '"': out.append("\\\""); break;
                case '\\': out.append("\\\\"); break;
                case '\n': out.append("\\n"); break;
                case '\r': out.append("\\r"); break;
                case '\t': out.append("\\t"); break;
                default:
                    if (c < 0x20 || c == 0x2028 || c == 0x2029) out.append(String.format("\\u%04x", (int) c));
                    else out.append(c);
            }
        }
        return out.append('"').toString();
    }
}
