#pragma once
#include "app/compose_frame.h"
#include "app/music_sync.h"
#include "app/render_size.h"
#include "app/show_clock.h"
#include "app/show_music.h"
#include "app/show_setup.h"
#include "app/sync_state.h"

class GLDevice;
struct Module;

// The show's own state, owned by runProgram for the length of the run.
struct ShowState {
    bool showText = true;
    RenderSize renderSize{0, 0};
    ShowMusic music;
    SyncState sync;
    ShowClock clock;
    ShowObjects objects;
};

// The clock of this frame from the sound now heard; updates the song position and the scenes.
FrameClock readShowClock(ShowState& show);

// What a pass does once it has read the clock: the show's own steps, unless a test stands in.
struct FrameSteps {
    void (*syncToRow)(SyncState& sync, const Module& module, int row) = musicSync;
    void (*compose)(GLDevice& device, ShowState& show, float showTime, float frameDelta) = composeFrame;
};

// Frames until the user asks to quit (Escape or closing the window).
void runMainLoop(GLDevice& device, ShowState& show, const FrameSteps& steps = FrameSteps{});
