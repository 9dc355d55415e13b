package com.vexaworks.gamecontroller;

/** Where controller events enter the game; the desktop host forwards its controllers natively. */
public final class VexaGameController {
    private VexaGameController() {}

    public static native void setJoystickValueNATIVE(float x, float y, int deviceId);

    public static native void setKeyDownNATIVE(int keyCode, int deviceId);

    public static native void setKeyUpNATIVE(int keyCode, int deviceId);
}
