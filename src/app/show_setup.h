#pragma once
#include "fx/glass_scene.h"
#include "fx/ripple.h"
#include "render/shader_program.h"

class GLDevice;
struct ShowState;
struct TextScroller;

// What every frame draws with, built once after the device and before the music.
struct ShowObjects {
    TextScroller* scroller = nullptr;     // font atlas, text program and the message's letters
    RippleSim ripple;                     // the water the picture is seen through
    GlassScene glass;                     // the lamps, drawn into glass.target
    ShaderProgram distortionProgram = 0;  // shows the scene through the water; 0: unrippled
    bool framePerspectiveSet = false;     // the first frame sets the projection the scene draws under
};

// Builds, in this order, the text scroller, the water, the glass scene at the render size, the
// distortion program and the message. The order fixes who draws which random numbers: the glass
// scene's noise takes the runtime's first ones, the message's letters the ones after.
void setUpShow(GLDevice& device, ShowState& show, int renderWidth, int renderHeight);

// Frees the text scroller. The GL objects of the show go with the context.
void releaseShow(ShowState& show);
