package com.bitwig.extension.controller.api;

public interface CursorTrack extends Track {
    PinnableCursorDevice createCursorDevice(String id, String name, int numSends, CursorDeviceFollowMode mode);
}
