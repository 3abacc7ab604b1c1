#pragma once
// One frame of the show, the same for the live loop and the capture: the clock from a heard
// position, the music synchronisation on a new row, then the picture drawn and presented, or
// the show only moved on.
#include "app/compose_frame.h"
#include "app/music_sync.h"
#include "app/show_clock.h"
#include "music/music.h"

#include <cstdint>

class GLDevice;
struct Module;
struct ShowState;

// How much of a frame is done.
enum class FrameWork {
    Draw,         // the whole frame, presented
    Reflections,  // moved on, with the lamps' cube maps drawn (see skipFrame)
    Skip,         // moved on only
};

// The steps a frame takes once it has its clock: the show's own, unless a test stands in.
struct FrameSteps {
    void (*syncToRow)(SyncState& sync, const Module& module, int row) = musicSync;
    void (*compose)(GLDevice& device, ShowState& show, float showTime, float frameDelta) = composeFrame;
};

// The frame for the moment the device's count reads `playBytes`, with the snapshot of the chunk
// that plays then. Returns the frame's clock.
FrameClock runShowFrame(GLDevice& device, ShowState& show, std::uint32_t playBytes, const PositionSnapshot& playing,
                        FrameWork work, const FrameSteps& steps = FrameSteps{});
