package com.bitwig.extension.controller.api;

public interface IntegerValue extends Value { int get(); }
