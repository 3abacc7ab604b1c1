#pragma once

// How the visuals follow the music: the song position now heard, the scene clock and the light
// pulses. One instance for the show, written on the main thread by the main loop and the music
// synchronisation, read by the glass cube scene.
struct SyncState {
    int songPosition = 0;           // order-table position of the chunk now heard (0 to 255)
    int sceneType = 0;              // scene selector 0 to 5, set on the first frame
    float sceneTime = 0.0f;         // seconds since sceneType last changed
    float lightPulse[4] = {};       // flash intensities, 0 when idle
    int pulseToggle = 0;            // which of pulses 2 and 3 the next alternating trigger sets
};
