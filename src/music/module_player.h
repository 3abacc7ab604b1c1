#pragma once
// Playing a song into a device's ring: make the player, start the song, pump while it plays.
#include "music/player_state.h"

#include <cstdint>
#include <memory>

class AudioStream;
struct Module;

// A player for `stream` (open: its numbers are set), with its mixer at the stream's rate. The
// new player becomes the one the audio thread finds through currentPlayer().
std::unique_ptr<ModulePlayer> createPlayer(AudioStream& stream);
ModulePlayer* currentPlayer();

// Starts the song from its beginning and fills the whole ring, chunk 0 first; writeChunk stays 0.
void startPlayback(ModulePlayer& player, Module& module);

// Reads the device position, publishes playChunk, and renders every chunk played since the last
// pump. The chunk being played is never written.
void pumpAudio(ModulePlayer& player);

// The chunk the device is in at a byte position.
std::int32_t chunkAtBytePosition(std::uint32_t bytes, std::int32_t chunkFrames, std::int32_t chunkCount);

// After the audio thread has finished: silence the ring from writeChunk on, once round.
void silenceRing(ModulePlayer& player);
