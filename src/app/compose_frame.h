#pragma once

class GLDevice;
struct ShowState;

// Draws one whole frame: the glass scene into its target, one step of the water, then the scene's
// picture seen through the water in the letterboxed window, and the message over it when the text
// is on. Leaves the frame perspective as projection, an identity model-view, the depth test on
// and texture unit 0 active with nothing bound.
void composeFrame(GLDevice& device, ShowState& show, float showTime, float frameDelta);

// A frame not drawn: everything composeFrame changes besides the pictures moves on as it would
// (the pulses fade, the letters queue their splashes, the water takes its step with them) and the
// GL state is left as a drawn frame leaves it. With `keepReflections` the lamps' cube maps are
// drawn too (see skipGlassScene); frames so skipped just before a drawn one make it the same frame
// a show drawing every frame shows.
void skipFrame(GLDevice& device, ShowState& show, float showTime, float frameDelta, bool keepReflections);
