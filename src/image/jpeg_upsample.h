#pragma once
#include <cstdint>

// Doubles a run of n >= 3 samples with the chroma filter: `in` is read `inStep` bytes apart,
// the 2n results are written to `out` `outStep` bytes apart.
void upsampleRun(const uint8_t* in, int32_t inStep, int32_t n, uint8_t* out, int32_t outStep);
