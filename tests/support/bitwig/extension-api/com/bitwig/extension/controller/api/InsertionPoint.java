package com.bitwig.extension.controller.api;

public interface InsertionPoint { void insertVST3Device(String id); }
