package com.bitwig.extension.controller.api;

public interface Track {
    BooleanValue exists();
    IntegerValue position();
    StringValue name();
    StringValue trackType();
    void addIsSelectedInEditorObserver(BooleanValueChangedCallback callback);
    InsertionPoint startOfDeviceChainInsertionPoint();
    DeviceBank createDeviceBank(int numDevices);
}
