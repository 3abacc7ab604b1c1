#pragma once
#include "fx/scene_cues.h"

// How the visuals follow the music: the song position now heard, the scene clock and the light
// pulses. One instance for the show, written on the main thread by the main loop and the music
// synchronisation, read by the glass cube scene. The glass scene declares the part it reads
// (songPosition, sceneType, sceneTime, lightPulse) as SceneCues.
struct SyncState : SceneCues {
    int pulseToggle = 0;  // which of pulses 2 and 3 the next alternating trigger sets
};
