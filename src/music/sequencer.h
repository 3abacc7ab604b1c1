#pragma once
#include <cstdint>

struct ModulePlayer;

// The sequencer's part of the start of playback: playback fields to their start values,
// samplesPerTick from the default tempo, voice c assigned to channel c.
void startSequencer(ModulePlayer& player);

// Advances the song by one tick and pushes the changes of every channel into its voice.
// Called by the chunk renderer whenever a tick's frames have been rendered.
void playTick(ModulePlayer& player);

// Stores the tempo and the frames per tick it gives at the mixer's sample rate.
void setBpm(ModulePlayer& player, int bpm);
