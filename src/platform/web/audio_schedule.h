#pragma once
// Where the ring's chunks go on a Web Audio context's timeline, and what is heard when. Plain
// arithmetic, free of the browser, so it is tested natively.
//
// The ring is played by handing each chunk, as a buffer of its own, to the context at the exact
// context time it is due: chunk n from the start (ring slot n mod 64) starts at
// startTime + n * 1024 / 44100 seconds, so the chunks join sample to sample.
#include "music/audio_stream.h"

#include <cstdint>

// Chunks handed over ahead of what is heard: 1.3 s, inside the 63 chunks (1.46 s) the pump keeps
// rendered ahead. A timer clamped to once a second in a hidden page still finds music to hand over.
inline constexpr std::uint64_t kLeadChunks = 56;
static_assert(kLeadChunks < kChunkCount, "a chunk is handed over only once the pump has rendered it");
// Chunk 0 starts this long after the first hand-over, so it is handed over in time.
inline constexpr double kFirstChunkDelaySeconds = 0.05;
// A chunk due sooner than this is not handed over: it would start late and overlap its neighbour.
inline constexpr double kLatestHandOverSeconds = 0.005;

// Frames of the song heard at context time `heardTime` for a ring started at `startTime`: 0 before
// the start, whole frames after it, and never fewer than `heardBefore`: the output timestamp moves
// in steps of the device's blocks, and a step back would have the ring refilled as if played round.
std::uint64_t heardFrames(double heardTime, double startTime, std::uint64_t heardBefore);

// The context time chunk `chunk` from the start begins.
double chunkStartTime(double startTime, std::uint64_t chunk);

// The chunks to hand over now, [first, end), and how many were due too soon to be handed over
// (`late`, from `nextChunk` on: heard as silence, like an underrun).
struct HandOver {
    std::uint64_t first;
    std::uint64_t end;
    std::uint64_t late;
};

// `nextChunk` is the first chunk not yet handed over, `heard` the frames heard now, `contextTime`
// the context's current time (the time of the sound it is rendering, ahead of what is heard).
HandOver chunksToHandOver(std::uint64_t nextChunk, std::uint64_t heard, double contextTime, double startTime);
