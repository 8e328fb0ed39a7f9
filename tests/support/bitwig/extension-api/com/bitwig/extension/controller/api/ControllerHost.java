package com.bitwig.extension.controller.api;

public interface ControllerHost {
    void scheduleTask(Runnable callback, long delayInMs);
    void println(String text);
    void errorln(String text);
    Application createApplication();
    CursorTrack createCursorTrack(String id, String name, int numSends, int numScenes, boolean shouldFollowSelection);
    TrackBank createMainTrackBank(int numTracks, int numSends, int numScenes);
}
