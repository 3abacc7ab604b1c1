#pragma once
#include <cstdint>

// Inverse-transforms the dequantised coefficients of `block` (row-major, changed in place by the
// row pass) and writes the 8 x 8 level-shifted, clamped samples to `dest`, rows `stride` apart.
// Bit r of `rowsWithCoefficients` is set when row r may hold a non-zero coefficient; the other
// rows are known to be zero, which saves their work.
void inverseTransformBlock(int32_t block[64], uint8_t* dest, int32_t stride, uint32_t rowsWithCoefficients = 0xFF);
