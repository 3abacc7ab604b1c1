#pragma once
#include <cstdint>

struct ModulePlayer;

// Renders `frames` stereo frames into `out` (zeroed by the caller), running the sequencer at every
// tick boundary, and records the position reached in the snapshot of chunk `chunkIndex`. Returns
// the frames rendered: all of them unless the player's tick observer stops at a tick. With a
// null `out` only the sequencer runs: the song moves on by `frames` through the same ticks, rows,
// jumps and tempo changes, and no voice is mixed or moved on, so what it sounds like afterwards is
// not the song's.
int renderChunk(ModulePlayer& player, float* out, int frames, int chunkIndex);

// Output stage: each float doubled, rounded to nearest with ties to even, clipped to 16 bits.
std::int16_t convertSample(float value);
void convertTo16Bit(const float* in, std::int16_t* out, int sampleCount);
