package com.bitwig.extension.controller.api;

public interface PinnableCursorDevice extends Device { SettableBooleanValue isPinned(); }
