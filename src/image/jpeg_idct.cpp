// Separable integer inverse DCT: rows first, then columns straight into the plane. Three
// multiplications per rotation, and a short cut for rows and columns without AC terms.
//
// The arithmetic is 32-bit two's complement throughout: sums and products wrap the way the
// transform has always computed them, so it is done on unsigned values (defined wrapping) and
// only the right shifts see the signed value (arithmetic shift, rounding toward minus infinity).
#include "image/jpeg_idct.h"

#include <cstddef>

namespace {

// 2048 x sqrt(2) x cos(k x pi / 16), rounded.
constexpr uint32_t W1 = 2841;
constexpr uint32_t W2 = 2676;
constexpr uint32_t W3 = 2408;
constexpr uint32_t W5 = 1609;
constexpr uint32_t W6 = 1108;
constexpr uint32_t W7 = 565;
constexpr uint32_t kHalfSqrt2 = 181;  // 128 x sqrt(2), rounded

using u32 = uint32_t;

inline u32 asr(u32 v, int shift) { return static_cast<u32>(static_cast<int32_t>(v) >> shift); }

inline uint8_t clampSample(u32 v) {
    const int32_t s = static_cast<int32_t>(v);
    return static_cast<uint8_t>(s < 0 ? 0 : (s > 255 ? 255 : s));
}

void transformRow(int32_t* row) {
    u32 b[8];
    for (int i = 0; i < 8; ++i) b[i] = static_cast<u32>(row[i]);
    if ((b[1] | b[2] | b[3] | b[4] | b[5] | b[6] | b[7]) == 0) {
        const int32_t dc = static_cast<int32_t>(b[0] << 3);
        for (int i = 0; i < 8; ++i) row[i] = dc;
        return;
    }
    u32 x0 = (b[0] << 11) + 128, x1 = b[4] << 11, x2 = b[6], x3 = b[2];
    u32 x4 = b[1], x5 = b[7], x6 = b[5], x7 = b[3], x8;

    x8 = W7 * (x4 + x5);
    x4 = x8 + (W1 - W7) * x4;
    x5 = x8 - (W1 + W7) * x5;
    x8 = W3 * (x6 + x7);
    x6 = x8 - (W3 - W5) * x6;
    x7 = x8 - (W3 + W5) * x7;

    x8 = x0 + x1;
    x0 -= x1;
    x1 = W6 * (x3 + x2);
    x2 = x1 - (W2 + W6) * x2;
    x3 = x1 + (W2 - W6) * x3;
    x1 = x4 + x6;
    x4 -= x6;
    x6 = x5 + x7;
    x5 -= x7;

    x7 = x8 + x3;
    x8 -= x3;
    x3 = x0 + x2;
    x0 -= x2;
    x2 = asr(kHalfSqrt2 * (x4 + x5) + 128, 8);
    x4 = asr(kHalfSqrt2 * (x4 - x5) + 128, 8);

    row[0] = static_cast<int32_t>(asr(x7 + x1, 8));
    row[1] = static_cast<int32_t>(asr(x3 + x2, 8));
    row[2] = static_cast<int32_t>(asr(x0 + x4, 8));
    row[3] = static_cast<int32_t>(asr(x8 + x6, 8));
    row[4] = static_cast<int32_t>(asr(x8 - x6, 8));
    row[5] = static_cast<int32_t>(asr(x0 - x4, 8));
    row[6] = static_cast<int32_t>(asr(x3 - x2, 8));
    row[7] = static_cast<int32_t>(asr(x7 - x1, 8));
}

// All eight columns at once, so the compiler can run the columns side by side in vector
// registers. A column without AC terms takes the short cut value instead of the full result
// (they agree unless the arithmetic wraps, where the short cut is what counts). The results stay
// 32-bit until the columns are done: narrowing them to bytes inside the loop takes instructions
// that plain SSE2 lacks, and would keep the loop from being vectorised at all.
void transformColumns(const int32_t* block, uint8_t* dest, int32_t stride) {
    u32 out[8][8];
    for (int c = 0; c < 8; ++c) {
        u32 b[8];
        for (int i = 0; i < 8; ++i) b[i] = static_cast<u32>(block[8 * i + c]);
        const bool dcOnly = (b[1] | b[2] | b[3] | b[4] | b[5] | b[6] | b[7]) == 0;
        const u32 flat = asr(b[0] + 32, 6) + 128;

        u32 x0 = (b[0] + 32) << 8, x1 = b[4] << 8, x2 = b[6], x3 = b[2];
        u32 x4 = b[1], x5 = b[7], x6 = b[5], x7 = b[3], x8;

        x8 = W7 * (x4 + x5) + 4;
        x4 = asr(x8 + (W1 - W7) * x4, 3);
        x5 = asr(x8 - (W1 + W7) * x5, 3);
        x8 = W3 * (x6 + x7) + 4;
        x6 = asr(x8 - (W3 - W5) * x6, 3);
        x7 = asr(x8 - (W3 + W5) * x7, 3);

        x8 = x0 + x1;
        x0 -= x1;
        x1 = W6 * (x3 + x2) + 4;
        x2 = asr(x1 - (W2 + W6) * x2, 3);
        x3 = asr(x1 + (W2 - W6) * x3, 3);
        x1 = x4 + x6;
        x4 -= x6;
        x6 = x5 + x7;
        x5 -= x7;

        x7 = x8 + x3;
        x8 -= x3;
        x3 = x0 + x2;
        x0 -= x2;
        x2 = asr(kHalfSqrt2 * (x4 + x5) + 128, 8);
        x4 = asr(kHalfSqrt2 * (x4 - x5) + 128, 8);

        const u32 t[8] = {x7 + x1, x3 + x2, x0 + x4, x8 + x6, x8 - x6, x0 - x4, x3 - x2, x7 - x1};
        for (int i = 0; i < 8; ++i) out[i][c] = dcOnly ? flat : asr(t[i], 14) + 128;
    }
    for (int i = 0; i < 8; ++i) {
        for (int c = 0; c < 8; ++c) dest[static_cast<std::ptrdiff_t>(i) * stride + c] = clampSample(out[i][c]);
    }
}

}  // namespace

// Only the first row holds coefficients, so every column takes the short cut.
void flatColumns(const int32_t* block, uint8_t* dest, int32_t stride) {
    uint8_t row[8];
    for (int c = 0; c < 8; ++c) row[c] = clampSample(asr(static_cast<u32>(block[c]) + 32, 6) + 128);
    for (int i = 0; i < 8; ++i) {
        for (int c = 0; c < 8; ++c) dest[static_cast<std::ptrdiff_t>(i) * stride + c] = row[c];
    }
}

void inverseTransformBlock(int32_t block[64], uint8_t* dest, int32_t stride, uint32_t rowsWithCoefficients) {
    // An all-zero row stays zero through the row pass.
    for (int row = 0; row < 8; ++row) {
        if (rowsWithCoefficients & (1u << row)) transformRow(block + 8 * row);
    }
    if ((rowsWithCoefficients & 0xFE) == 0) {
        flatColumns(block, dest, stride);
    } else {
        transformColumns(block, dest, stride);
    }
}
