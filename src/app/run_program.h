#pragma once

class Platform;

inline constexpr int kExitNormal = 0;     // a normal end, Cancel, or a device that could not start
inline constexpr int kExitAudioFailed = -1;  // the music could not be loaded or played

// The whole program, from the dialog to the teardown; returns the process exit code.
int runProgram(Platform& platform);
