#pragma once
#include "app/render_size.h"

class GLDevice;

// The show's own state, owned by runProgram for the length of the run.
struct ShowState {
    bool showText = true;
    RenderSize renderSize{0, 0};
};

// Frames until the user asks to quit (Escape or closing the window).
void runMainLoop(GLDevice& device, ShowState& show);
