#pragma once
#include "app/render_size.h"
#include "app/show_clock.h"
#include "app/show_music.h"
#include "app/show_setup.h"
#include "app/sync_state.h"

class GLDevice;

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

// Frames until the user asks to quit (Escape or closing the window).
void runMainLoop(GLDevice& device, ShowState& show);
