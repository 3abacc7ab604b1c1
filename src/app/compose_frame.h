#pragma once

class GLDevice;
struct ShowState;

// Draws one whole frame: the glass scene into its target, one step of the water, then the scene's
// picture seen through the water in the letterboxed window, and the message over it when the text
// is on. Each pass sets the GL state it draws with; only the device's start-of-show state is
// assumed.
void composeFrame(GLDevice& device, ShowState& show, float showTime, float frameDelta);

// A frame not drawn: everything composeFrame changes besides the pictures moves on as it would
// (the pulses fade, the letters queue their splashes, the water takes its step with them). With `keepReflections` the
// lamps' cube maps are drawn too (see skipGlassScene); frames so skipped just before a drawn one make it the same frame
// a show drawing every frame shows.
void skipFrame(GLDevice& device, ShowState& show, float showTime, float frameDelta, bool keepReflections);
