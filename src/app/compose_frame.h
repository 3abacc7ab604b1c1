#pragma once

class GLDevice;
struct ShowState;

// Draws one whole frame: the glass scene into its target, one step of the water, then the scene's
// picture seen through the water in the letterboxed window, and the message over it when the text
// is on. Leaves the frame perspective as projection, an identity model-view, the depth test on
// and texture unit 0 active with nothing bound.
void composeFrame(GLDevice& device, ShowState& show, float showTime, float frameDelta);
