#pragma once
#include <cstdint>

// A frame is seen when its drawing is presented, some time after its clock was read. The live show
// draws each frame for that moment: the heard position plus the time recent frames took from
// reading the clock to the end of their present. The time is an average, so one slow frame moves
// it little, and each frame's share is capped, so a stall (a hidden window, a busy machine) never
// throws the show ahead of its sound.
struct FrameLead {
    std::int64_t averageMicros = 0;  // recent frames, clock read to end of present; grows from 0
    std::uint64_t readAtMicros = 0;  // when the frame now drawing read its clock
};

// The most a frame counts for, and so the most the show is drawn ahead of its sound: a quarter of a
// second, two frames at 8 frames per second.
inline constexpr std::int64_t kMostFrameLeadMicros = 250000;
// Each frame moves the average by this fraction of its difference from it.
inline constexpr std::int64_t kFrameLeadSmoothing = 8;

// The frame whose clock is read at `nowMicros`: how far ahead of the heard sound to draw it, in
// microseconds.
std::int64_t startTimedFrame(FrameLead& lead, std::uint64_t nowMicros);

// The frame read at startTimedFrame was presented by `nowMicros`.
void endTimedFrame(FrameLead& lead, std::uint64_t nowMicros);
