#pragma once
#include "fx/glass_scene.h"
#include "fx/ripple.h"
#include "render/shader_program.h"

struct TextScroller;

// What every frame draws with, built once after the device and before the music.
struct ShowObjects {
    TextScroller* scroller = nullptr;     // font atlas, text program and the message's letters
    RippleSim ripple;                     // the water the picture is seen through
    GlassScene glass;                     // the lamps, drawn into glass.target
    ShaderProgram distortionProgram = 0;  // shows the scene through the water; 0: unrippled
};
