package com.vexaworks.test;

/** A class with none of the methods the game calls. */
public final class EmptyCommon {
    private EmptyCommon() {}
}
