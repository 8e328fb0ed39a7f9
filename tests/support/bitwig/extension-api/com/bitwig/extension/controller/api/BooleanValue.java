package com.bitwig.extension.controller.api;

public interface BooleanValue extends Value { boolean get(); }
