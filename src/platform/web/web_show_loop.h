#pragma once
// The live show in a browser: started by the page's Start, one frame per animation frame, the
// music pumped after each frame, by a timer and as each chunk ends playing, ended by Escape (in its
// key event), the page's close button, a lost context or the page going away; Start plays it again.

// What webStartShow tells the page.
inline constexpr int kShowRunning = 0;
inline constexpr int kShowDeviceFailed = 1;  // no WebGL 2 context, or one without what the show needs
inline constexpr int kShowAudioFailed = 2;   // no Web Audio

// The page's calls (exported to JavaScript).
extern "C" {
// Starts the show with the page's choices; `aspectIndex` and `samplesIndex` index the dialog's
// lists; the drawing buffers are kept within `maxSide`, the GPU's largest (drawing_limits.h).
int webStartShow(int width, int height, int fullscreen, int showText, int aspectIndex, int samplesIndex, int maxSide);
// Ends the show through the normal teardown (Escape, the page's close button, a lost context, the
// page being left); nothing when none runs. The page can start the next showing afterwards.
void webEndShow();
// The canvas box of a show fitted to the window changed size.
void webResizeShow(int width, int height);
// The page's box took the shape of the Aspect list's entry `aspectIndex`: the picture is
// letterboxed to it.
void webReshapeShow(int aspectIndex);
// The frame-rate guard's step down: the canvas and the scene's render target (the Samples scale
// times it) redrawn at width x height, within the GPU's limits; the rest of the show goes on.
void webRedrawShowAt(int width, int height);
// Frames presented so far on this page, by every showing.
unsigned webFramesPresented();
// Renders and hands over the music due; the end of each chunk played calls it.
void webPumpMusic();
// The moment of the song the last frame was drawn for, in seconds; -1 when no show runs.
double webShowSeconds();
// The running showing's letters' flight (start points and spins) as one number, 0 when none runs:
// every showing on a page draws the same show, so each gives the first's.
unsigned webLettersDigest();
}
