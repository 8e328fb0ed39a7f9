package com.bitwig.extension.controller.api;

public interface StringValue extends Value { String get(); }
