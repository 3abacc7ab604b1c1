#pragma once
#include <cstdint>

// The chroma filter doubles a run of n >= 3 samples into 2n. Each output is a weighted sum of
// up to four neighbouring inputs in units of 1/128, rounded and clamped.

// Doubles a run of n samples read `inStep` bytes apart into 2n results `outStep` bytes apart.
void upsampleRun(const uint8_t* in, int32_t inStep, int32_t n, uint8_t* out, int32_t outStep);

// Doubles each row of `rows` x `width` samples (rows `inStride` apart) into rows of 2 x `width`.
void upsampleRows(const uint8_t* in, int32_t inStride, int32_t width, int32_t rows, uint8_t* out);

// Doubles each column: `rows` rows of `width` samples (`inStride` apart) become 2 x `rows` rows
// of `width` samples, packed. Works a whole row at a time, so memory is read in order.
void upsampleColumns(const uint8_t* in, int32_t inStride, int32_t width, int32_t rows, uint8_t* out);

// Both at once: each row is doubled into `ring` (four rows of 2 x `width` bytes of scratch) as
// the columns need it, then the columns are doubled into `out` (2 x `rows` rows of 2 x `width`).
// Gives the same samples as upsampleRows followed by upsampleColumns without the intermediate
// plane.
void upsampleBoth(const uint8_t* in, int32_t inStride, int32_t width, int32_t rows, uint8_t* out, uint8_t* ring);
