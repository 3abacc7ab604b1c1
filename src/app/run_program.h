#pragma once

class GLDevice;
class Platform;
struct ShowState;

inline constexpr int kExitNormal = 0;        // a normal end, Cancel, or a device that could not start
inline constexpr int kExitAudioFailed = -1;  // the music could not be loaded or played

// The whole program, from the dialog to the teardown; returns the process exit code.
int runProgram(Platform& platform);

// After the last frame: the device shuts down (the window goes), the show and the device are
// released, and only then does the music stop, so it may sound a moment longer.
void tearDownShow(Platform& platform, GLDevice* device, ShowState& show);
