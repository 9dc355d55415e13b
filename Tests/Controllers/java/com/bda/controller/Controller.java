package com.bda.controller;

import java.util.HashMap;
import java.util.HashSet;
import java.util.Map;
import java.util.Set;

/** Stands in for the dedicated controller object: it answers what the test set up. */
public class Controller {
    public static final int ACTION_DOWN = 0;
    public static final int ACTION_UP = 1;

    private final Map<Integer, Float> axes = new HashMap<>();
    private final Set<Integer> held = new HashSet<>();
    private final Map<Integer, Integer> states = new HashMap<>();
    private int infoCalls;

    public float getAxisValue(int axis) {
        return axes.getOrDefault(axis, 0f);
    }

    public int getInfo(int which) {
        ++infoCalls;
        return which;
    }

    public int getKeyCode(int keyCode) {
        return held.contains(keyCode) ? ACTION_DOWN : ACTION_UP;
    }

    public int getState(int which) {
        return states.getOrDefault(which, 0);
    }

    public void setAxis(int axis, float value) {
        axes.put(axis, value);
    }

    public void setKey(int keyCode, boolean down) {
        if (down) {
            held.add(keyCode);
        } else {
            held.remove(keyCode);
        }
    }

    public void setState(int which, int value) {
        states.put(which, value);
    }

    public int infoCalls() {
        return infoCalls;
    }
}
