package com.vexaworks.desktop;

import java.io.File;
import java.io.IOException;
import java.net.URI;
import java.net.URISyntaxException;
import java.net.URLEncoder;
import java.nio.charset.StandardCharsets;
import java.util.Locale;
import java.util.Set;
import java.util.regex.Pattern;

/**
 * Opens links with the desktop's opener (xdg-open), started with an argument vector and never
 * through a shell. Only http, https and mailto links are opened; a store link becomes its web
 * page. The opener program can be replaced with -Drallox2.opener, and -Drallox2.openLinks=false
 * (headless runs) logs links instead of opening them.
 */
public final class Links {
    private static final Set<String> ALLOWED_SCHEMES = Set.of("http", "https", "mailto");
    // Legal in a link but meaningful to a shell; xdg-open is a shell script, so none get that far.
    private static final String SHELL_CHARACTERS = "`$;|<>\\\"'(){}^!";
    private static final int MAX_LENGTH = 2048;
    private static final Pattern MAIL_ADDRESS = Pattern.compile("[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+");
    private static final String STORE_WEB = "https://play.google.com/store/";

    private static Process lastStarted;

    private Links() {}

    /** The link to hand to the opener, or null (with a log line) when it must not be opened. */
    public static String launchable(String url) {
        String problem = problemWith(url);
        if (problem == null && url.regionMatches(true, 0, "market:", 0, 7)) {
            String web = storeWebPage(url);
            if (web == null) problem = "a store link of an unknown kind";
            else url = web;
        }
        if (problem == null) problem = schemeProblem(url);
        if (problem != null) {
            DesktopLog.warn("link refused (" + problem + "): " + url);
            return null;
        }
        return url;
    }

    /** Checks the link and starts the opener on it; true when a process was started. */
    public static boolean open(String url) {
        String target = launchable(url);
        if (target == null) return false;
        if ("false".equals(System.getProperty("rallox2.openLinks"))) {
            DesktopLog.info("link not opened in this run: " + target);
            return false;
        }
        String opener = System.getProperty("rallox2.opener", "xdg-open");
        ProcessBuilder builder = new ProcessBuilder(opener, target);
        builder.redirectInput(ProcessBuilder.Redirect.from(new File("/dev/null")));
        builder.redirectOutput(ProcessBuilder.Redirect.DISCARD);
        builder.redirectError(ProcessBuilder.Redirect.INHERIT);
        try {
            Process p = builder.start();
            synchronized (Links.class) {
                lastStarted = p;
            }
            DesktopLog.info("opening " + target);
            return true;
        } catch (IOException e) {
            DesktopLog.warn("could not start " + opener + ": " + e.getMessage());
            return false;
        }
    }

    /** A mailto link to the recipient with the subject and, when not null, the body. */
    public static String mailLink(String recipient, String subject, String body) {
        String to = recipient == null ? "" : recipient;
        if (!to.isEmpty() && !MAIL_ADDRESS.matcher(to).matches()) {
            DesktopLog.warn("e-mail refused: not an address: " + to);
            return null;
        }
        StringBuilder link = new StringBuilder("mailto:").append(to);
        link.append("?subject=").append(encode(subject));
        if (body != null) link.append("&body=").append(encode(body));
        return link.toString();
    }

    public static boolean openMail(String recipient, String subject, String body) {
        String link = mailLink(recipient, subject, body);
        return link != null && open(link);
    }

    /** The process the last successful open() started, for whoever waits for it. */
    public static synchronized Process lastStarted() {
        return lastStarted;
    }

    private static String encode(String text) {
        // Spaces as %20: mail programs take '+' literally.
        return URLEncoder.encode(text == null ? "" : text, StandardCharsets.UTF_8).replace("+", "%20");
    }

    private static String problemWith(String url) {
        if (url == null || url.isEmpty()) return "empty";
        if (url.length() > MAX_LENGTH) return "longer than " + MAX_LENGTH + " characters";
        for (int i = 0; i < url.length(); i++) {
            char c = url.charAt(i);
            if (c <= 0x20 || c >= 0x7f) return "a space, control or non-ASCII character";
            if (SHELL_CHARACTERS.indexOf(c) >= 0) return "the shell character " + c;
        }
        return null;
    }

    private static String schemeProblem(String url) {
        int colon = url.indexOf(':');
        if (colon <= 0) return "no scheme";
        String scheme = url.substring(0, colon).toLowerCase(Locale.ROOT);
        if (!ALLOWED_SCHEMES.contains(scheme)) return "the scheme " + scheme + " is not allowed";
        URI uri;
        try {
            uri = new URI(url);
        } catch (URISyntaxException e) {
            return "not a valid link";
        }
        if (scheme.equals("mailto")) {
            String address = uri.getSchemeSpecificPart();
            return address == null || address.isEmpty() ? "no address" : null;
        }
        return uri.getHost() == null || uri.getHost().isEmpty() ? "no host" : null;
    }

    // market://details?id=X and friends name pages of the store's web site.
    private static String storeWebPage(String url) {
        String rest = url.substring("market:".length());
        if (!rest.startsWith("//")) return null;
        rest = rest.substring(2);
        if (rest.startsWith("details?")) return STORE_WEB + "apps/" + rest;
        if (rest.startsWith("dev?")) return STORE_WEB + "apps/" + rest;
        if (rest.startsWith("search?")) return STORE_WEB + rest;
        return null;
    }
}
