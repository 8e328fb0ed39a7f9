package com.bitwig.extension.controller.api;

public interface Device {
    BooleanValue exists();
    IntegerValue position();
    StringValue name();
    StringValue presetName();
    StringValue deviceType();
    SettableBooleanValue isEnabled();
    BooleanValue isPlugin();
    BooleanValue isNested();
    InsertionPoint afterDeviceInsertionPoint();
}
