package com.bitwig.extension.controller.api;

public interface Application { StringValue projectName(); }
