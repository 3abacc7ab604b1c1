#pragma once
#include "app/frame_lead.h"
#include "app/render_size.h"
#include "app/show_clock.h"
#include "app/show_music.h"
#include "app/show_setup.h"
#include "app/sync_state.h"

// The show's own state, owned by runProgram (or the capture) for the length of the run.
struct ShowState {
    bool showText = true;
    RenderSize renderSize{0, 0};
    ShowMusic music;
    SyncState sync;
    ShowClock clock;
    FrameLead lead;  // the live show's: how long a frame takes to reach the screen
    ShowObjects objects;
};
