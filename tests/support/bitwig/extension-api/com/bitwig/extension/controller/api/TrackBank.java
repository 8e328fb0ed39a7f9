package com.bitwig.extension.controller.api;

public interface TrackBank {
    int getSizeOfBank();
    Track getItemAt(int index);
}
