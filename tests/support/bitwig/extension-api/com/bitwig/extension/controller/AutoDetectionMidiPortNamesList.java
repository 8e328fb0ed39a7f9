package com.bitwig.extension.controller;

public class AutoDetectionMidiPortNamesList {
    public void add(String[] inputs, String[] outputs) {}
}
