#pragma once

class GLDevice;
struct ShowState;

// Builds, in this order, the text scroller, the water, the glass scene at the render size, the
// distortion program and the message. The order fixes who draws which random numbers: the glass
// scene's noise takes the runtime's first ones, the message's letters the ones after.
void setUpShow(GLDevice& device, ShowState& show, int renderWidth, int renderHeight);

// Frees the text scroller. The GL objects of the show go with the context.
void releaseShow(ShowState& show);
