package com.bitwig.extension.controller.api;

public enum CursorDeviceFollowMode { FOLLOW_SELECTION, FIRST_DEVICE, FIRST_INSTRUMENT, LAST_DEVICE }
