package com.vexaworks.testsupport;

import java.net.URL;
import java.net.URLClassLoader;
import java.nio.file.Paths;

/**
 * The desktop Java side, loaded beside the stand-ins with its own class loader: its classes have
 * the same names, so the two cannot share one.
 */
public final class DesktopSide {
    private static ClassLoader loader;

    private DesktopSide() {}

    public static synchronized Class<?> load(String classesDir, String name) throws Exception {
        if (loader == null) {
            URL[] urls = {Paths.get(classesDir).toUri().toURL()};
            loader = new URLClassLoader(urls, ClassLoader.getPlatformClassLoader());
        }
        return Class.forName(name, false, loader);
    }
}
