#pragma once

class GLDevice;
struct ShowState;

// The runtime's random numbers restart from this seed, the one a program that never seeds draws
// from, at every set-up: each showing on a page, and every capture, shows the letters and the floor
// grain the native show shows.
inline constexpr unsigned kShowRandomSeed = 1;

// Restarts the runtime's random sequence, then builds, in this order, the text scroller, the water,
// the glass scene at the render size, the distortion program and the message. The order fixes who
// draws which random numbers: the glass scene's noise takes the sequence's first ones, the
// message's letters the ones after.
void setUpShow(GLDevice& device, ShowState& show, int renderWidth, int renderHeight);

// A new render target of renderWidth x renderHeight for the glass scene; the rest of the show goes
// on (a page drawing smaller to keep its frame rate). The GL the core speaks frees no framebuffer,
// so the old target is the caller's to free, or goes with the context.
void resizeSceneTarget(ShowState& show, int renderWidth, int renderHeight);

// One number for where the message's letters start and how they spin: equal for two set-ups that
// drew the same random numbers, so a page can tell that its showings are the same show.
unsigned lettersDigest(const ShowState& show);

// Frees the text scroller. The GL objects of the show go with the context.
void releaseShow(ShowState& show);
