#pragma once

struct ModulePlayer;

// The row tick: reads the cells of the current row into every channel.
void processRow(ModulePlayer& player);

// An effect tick: advances the running effects, envelopes and fade-out of every channel.
void processTickEffects(ModulePlayer& player);
