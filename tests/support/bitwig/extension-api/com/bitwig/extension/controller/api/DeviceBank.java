package com.bitwig.extension.controller.api;

public interface DeviceBank {
    int getSizeOfBank();
    Device getItemAt(int index);
}
