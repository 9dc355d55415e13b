package com.vexaworks.common;

import com.bda.controller.Controller;

/** Stands in for the common Java class: hands out the controller object the test chose. */
public final class Common {
    private static Controller controller;
    private static int handedOut;

    private Common() {}

    public static Controller getMogaControllerInstance() {
        ++handedOut;
        return controller;
    }

    public static void useController(Controller c) {
        controller = c;
        handedOut = 0;
    }

    public static int handedOutCount() {
        return handedOut;
    }
}
