#pragma once
// The live show in a browser: started by the page's Start, one frame per animation frame, the
// music pumped after each frame and by a timer, ended by Escape or the page going away.

// What webStartShow tells the page.
inline constexpr int kShowRunning = 0;
inline constexpr int kShowDeviceFailed = 1;  // no WebGL 2 context, or one without what the show needs
inline constexpr int kShowAudioFailed = 2;   // no Web Audio

// The page's calls (exported to JavaScript).
extern "C" {
// Starts the show with the page's choices; `aspectIndex` and `samplesIndex` index the dialog's
// lists.
int webStartShow(int width, int height, int fullscreen, int showText, int aspectIndex, int samplesIndex);
// Ends the show through the normal teardown (the page is being left); nothing when none runs.
void webEndShow();
// The canvas box of a show fitted to the window changed size.
void webResizeShow(int width, int height);
// Frames presented so far by the running show, or by the last one.
unsigned webFramesPresented();
}
