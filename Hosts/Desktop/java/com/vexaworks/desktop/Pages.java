package com.vexaworks.desktop;

import com.vexaworks.common.Common;
import java.io.IOException;
import java.net.URI;
import java.nio.ByteBuffer;
import java.nio.charset.CodingErrorAction;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;

/**
 * Page requests on the desktop, which has no network: only file: addresses of files under the
 * asset root (-Drallox2.assetRoot) are read. The answer comes from the worker thread.
 */
public final class Pages {
    private static final long MAX_BYTES = 4L << 20;

    private Pages() {}

    public static void fetch(String url, int id) {
        Worker.run(() -> {
            String text = read(url);
            if (text != null) Common.htmlPageReceived(text, id);
            else Common.failedToGetHtmlPage(id);
        });
    }

    /** The page's text, or null (with a log line) when it may not or cannot be read. */
    public static String read(String url) {
        if (url == null || !url.regionMatches(true, 0, "file:", 0, 5)) {
            DesktopLog.warn("page refused, only file: addresses are read here: " + url);
            return null;
        }
        String rootName = System.getProperty("rallox2.assetRoot");
        if (rootName == null || rootName.isEmpty()) {
            DesktopLog.warn("page refused, no asset root is set: " + url);
            return null;
        }
        try {
            Path root = Paths.get(rootName).toRealPath();
            // The real path, so neither ".." nor a link leads out of the root.
            Path file = Paths.get(new URI(url)).toRealPath();
            if (!file.startsWith(root)) {
                DesktopLog.warn("page refused, outside the asset root: " + url);
                return null;
            }
            if (!Files.isRegularFile(file) || Files.size(file) > MAX_BYTES) {
                DesktopLog.warn("page refused, not a file or too large: " + url);
                return null;
            }
            return StandardCharsets.UTF_8.newDecoder()
                .onMalformedInput(CodingErrorAction.REPLACE)
                .onUnmappableCharacter(CodingErrorAction.REPLACE)
                .decode(ByteBuffer.wrap(Files.readAllBytes(file)))
                .toString();
        } catch (IOException | IllegalArgumentException | java.net.URISyntaxException
                 | java.nio.file.FileSystemNotFoundException e) {
            DesktopLog.warn("page not read: " + url + ": " + e.getMessage());
            return null;
        }
    }
}
