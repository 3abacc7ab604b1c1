#pragma once
// Playing a song into a device's ring: the parts of the live player below the front door
// (createPlayer, startPlayback and pumpAudio are declared in music.h).
#include "music/music.h"
#include "music/player_state.h"

#include <cstdint>

// The chunk the device is in at a byte position.
std::int32_t chunkAtBytePosition(std::uint32_t bytes, std::int32_t chunkFrames, std::int32_t chunkCount);

// After the audio thread has finished: silence the ring from writeChunk on, once round.
void silenceRing(ModulePlayer& player);
