#pragma once
#include <cstdint>

// Wave shapes of vibrato, tremolo and auto-vibrato.

// Magnitude 0-256 of the vibrato / tremolo wave at `position` (-32..31) for waveform 0-3:
// 0 sine, 1 ramp, 2 and 3 square. The caller gives the sign.
int vibratoWave(int waveform, int position);

// Signed auto-vibrato wave, -64..64, at phase 0-255 for the instrument's type:
// 0 sine, 1 square, 2 ramp down, 3 ramp up, other types flat.
int autoVibratoWave(int type, int phase);
