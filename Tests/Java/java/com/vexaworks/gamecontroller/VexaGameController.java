package com.vexaworks.gamecontroller;

/** Stand-in declaring the natives controller events go through. */
public final class VexaGameController {
    private VexaGameController() {}

    public static native void setJoystickValueNATIVE(float x, float y, int deviceId);

    public static native void setKeyDownNATIVE(int keyCode, int deviceId);

    public static native void setKeyUpNATIVE(int keyCode, int deviceId);
}
