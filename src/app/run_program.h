#pragma once
#include <memory>

class GLDevice;
class Platform;
struct DisplaySettings;
struct ShowState;

inline constexpr int kExitNormal = 0;        // a normal end, Cancel, or a device that could not start
inline constexpr int kExitAudioFailed = -1;  // the music could not be loaded or played

// The whole program, from the dialog to the teardown; returns the process exit code.
int runProgram(Platform& platform);

// Start-up after the dialog: the device, the show's objects and the music, ready for the first
// frame; the device. Null when the program is to end instead, with `exitCode` set; the show and
// the music are not released then, the device is. A host whose frames come one at a time (a
// browser) starts the show with this and ends it with tearDownShow.
std::unique_ptr<GLDevice> startShow(Platform& platform, const DisplaySettings& settings, ShowState& show,
                                    int& exitCode);

// After the last frame: the device shuts down (the window goes), the show and the device are
// released, and only then does the music stop, so it may sound a moment longer.
void tearDownShow(Platform& platform, std::unique_ptr<GLDevice> device, ShowState& show);
