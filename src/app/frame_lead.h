#pragma once
#include <cstdint>

// A frame is seen from its present until the next frame replaces it. The live show draws each frame
// for the middle of that time: the heard position plus the time recent frames took from reading the
// clock to the end of their present, plus half the time between recent presents. So a flash shows
// within half a frame of its note, early or late, rather than up to a whole frame after it. Both
// times are averages, so one slow frame moves them little, and each frame's share is capped, so a
// stall (a hidden window, a busy machine) never throws the show far ahead of its sound.
struct FrameLead {
    std::int64_t averageMicros = 0;        // recent frames, clock read to end of present; grows from 0
    std::int64_t averagePeriodMicros = 0;  // recent frames, one present to the next; grows from 0
    std::uint64_t readAtMicros = 0;        // when the frame now drawing read its clock
    std::uint64_t presentedAtMicros = 0;   // when the frame before it was presented
    bool presentedBefore = false;          // whether one was
};

// The most a frame counts for in either average, and so about the most the show is drawn ahead of
// its sound: a quarter of a second, two frames at 8 frames per second.
inline constexpr std::int64_t kMostFrameLeadMicros = 250000;
// Each frame moves an average by this fraction of its difference from it.
inline constexpr std::int64_t kFrameLeadSmoothing = 8;

// The frame whose clock is read at `nowMicros`: how far ahead of the heard sound to draw it, in
// microseconds.
std::int64_t startTimedFrame(FrameLead& lead, std::uint64_t nowMicros);

// The frame read at startTimedFrame was presented by `nowMicros`.
void endTimedFrame(FrameLead& lead, std::uint64_t nowMicros);
