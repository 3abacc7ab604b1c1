#pragma once
#include "app/show_frame.h"

#include <cstdint>

class GLDevice;
struct ShowState;

// A clock in microseconds that only moves forward, for timing frames.
using MicrosClock = std::uint64_t (*)();

// The standard library's steady clock.
std::uint64_t steadyClockMicros();

// One frame of the live show: the heard position and the time frames take to reach the screen give
// the moment the frame is drawn for, then the frame runs (clock, sync, draw, present). The loop
// below calls it until the user quits; a host that drives frames itself (a browser's animation
// frames) calls it once per frame while the device has not asked to quit.
void runLiveFrame(GLDevice& device, ShowState& show, const FrameSteps& steps = FrameSteps{},
                  MicrosClock now = steadyClockMicros);

// Frames until the user asks to quit (Escape or closing the window).
void runMainLoop(GLDevice& device, ShowState& show, const FrameSteps& steps = FrameSteps{},
                 MicrosClock now = steadyClockMicros);
