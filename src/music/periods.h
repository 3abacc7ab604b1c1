#pragma once
#include <cstdint>

// Periods and frequencies of the two frequency tables. A smaller period is a higher pitch.

// Linear table: 64 period units per semitone, 7680 at note 0.
std::int32_t linearPeriod(int realNote, int finetune);

// Amiga table: the classic period of `note` (0-based), bent toward its neighbour by finetune / 128.
std::int32_t amigaPeriod(int note, int finetune);

// The period of `realNote` in the module's table.
std::int32_t notePeriod(bool linear, int realNote, int finetune);

// Period offset that raises `realNote` by `semitones` (arpeggio).
std::int32_t semitoneOffset(bool linear, int realNote, int finetune, int semitones);

// Playback frequency in Hz of a period.
std::int32_t periodFrequency(bool linear, std::int32_t period);

// 32.32 position step per output frame for a frequency; slower than 100 Hz plays at 100 Hz.
std::int64_t frequencyStep(std::int32_t frequency, std::int32_t sampleRate);
