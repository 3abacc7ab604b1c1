#pragma once
// Still mode: one frame of the show drawn exactly as the capture draws it (the virtual clock, the
// lamps' cube maps of the frames before it, the seeded letters), with no sound, so that the page
// can be compared with the offscreen golden frames.

extern "C" {
// Draws the frame showing `seconds` at `framesPerSecond` into a width x height canvas, moving the
// show on frame by frame over several animation frames; the page is told when it is drawn.
// 0 when started; kShowDeviceFailed when the canvas cannot draw the show.
int webDrawStill(double seconds, int width, int height, int framesPerSecond, int showText);
// Once a still is drawn: moves the same show on to the frame showing the later moment `seconds`
// and draws it, as a capture writing several stills does. kShowDeviceFailed for an earlier moment.
int webMoveStillTo(double seconds);
}
