package com.bitwig.extension.controller.api;

public interface BooleanValueChangedCallback { void valueChanged(boolean newValue); }
