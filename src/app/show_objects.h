#pragma once
#include "fx/glass_scene.h"
#include "fx/ripple.h"
#include "fx/text_scroller.h"
#include "render/shader_program.h"

#include <memory>

// What every frame draws with, built once after the device and before the music.
struct ShowObjects {
    std::unique_ptr<TextScroller> scroller;  // font atlas, text program and the message's letters
    std::unique_ptr<RippleSim> ripple;       // the water the picture is seen through
    std::unique_ptr<GlassScene> glass;       // the lamps, drawn into glass->target
    ShaderProgram distortionProgram = 0;     // shows the scene through the water; 0: unrippled
};
