package com.bitwig.extension.controller.api;

public interface SettableBooleanValue extends BooleanValue {}
