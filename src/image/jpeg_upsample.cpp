// The chroma filter: four taps in units of 1/128, with shorter ones at the ends of a run.
#include "image/jpeg_upsample.h"

#include <algorithm>
#include <cstddef>

namespace {

// The weights of one output for its four inputs. Every set sums to 128, so a flat run stays flat;
// the inner pair falls a quarter step either side of the middle of s[i+1] and s[i+2].
struct Taps {
    int16_t w0, w1, w2, w3;
};
static constexpr Taps kFirst = {139, -11, 0, 0};
static constexpr Taps kSecond = {104, 27, -3, 0};
static constexpr Taps kThird = {28, 109, -9, 0};
static constexpr Taps kPairLeft = {-9, 111, 29, -3};
static constexpr Taps kPairRight = {-3, 29, 111, -9};

// A weighted sum of samples lies in -3060..35700 for every set of taps, so with 64 for rounding
// and an offset of 32 x 128 it lies in 0..65535. Unsigned 16 bits hold it exactly, which lets
// the compiler work on eight samples per vector register instead of four; the offset comes off
// again after the shift.
constexpr int32_t kRounding = 64;
constexpr int32_t kOffsetSteps = 32;
constexpr int32_t kOffset = kOffsetSteps * 128;

// One output sample from inputs s0..s3 (unused taps are 0): clamp((sum + 64) >> 7).
inline uint8_t apply(const Taps& t, int32_t s0, int32_t s1, int32_t s2, int32_t s3) {
    const uint16_t sum = static_cast<uint16_t>(t.w0 * s0 + t.w1 * s1 + t.w2 * s2 + t.w3 * s3 + kRounding + kOffset);
    const int32_t v = (sum >> 7) - kOffsetSteps;
    return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// The run in outputs order: first, second, third from s0, s1, s2; the inner pairs from
// s[i..i+3]; then third from last, second from last and last, mirrored from s[n-1] backwards.
template <typename Sample, typename Put>
inline void filterRun(int32_t n, Sample s, Put put) {
    // Inputs a tap does not use are passed as s0; their weight is 0.
    put(0, kFirst, s(0), s(1), s(0), s(0));
    put(1, kSecond, s(0), s(1), s(2), s(0));
    put(2, kThird, s(0), s(1), s(2), s(0));
    for (int32_t i = 0; i + 3 < n; ++i) {
        put(3 + 2 * i, kPairLeft, s(i), s(i + 1), s(i + 2), s(i + 3));
        put(4 + 2 * i, kPairRight, s(i), s(i + 1), s(i + 2), s(i + 3));
    }
    put(2 * n - 3, kThird, s(n - 1), s(n - 2), s(n - 3), s(n - 1));
    put(2 * n - 2, kSecond, s(n - 1), s(n - 2), s(n - 3), s(n - 1));
    put(2 * n - 1, kFirst, s(n - 1), s(n - 2), s(n - 1), s(n - 1));
}

}  // namespace

void upsampleRun(const uint8_t* in, int32_t inStep, int32_t n, uint8_t* out, int32_t outStep) {
    filterRun(
        n, [&](int32_t i) -> int32_t { return in[static_cast<std::ptrdiff_t>(i) * inStep]; },
        [&](int32_t k, const Taps& t, int32_t s0, int32_t s1, int32_t s2, int32_t s3) {
            out[static_cast<std::ptrdiff_t>(k) * outStep] = apply(t, s0, s1, s2, s3);
        });
}

// One row: the three outputs at each end one by one, the inner pairs a stretch at a time into
// two arrays (which vectorises) and then interleaved.
void upsampleRow(const uint8_t* s, int32_t n, uint8_t* o) {
    constexpr int32_t kStretch = 256;
    o[0] = apply(kFirst, s[0], s[1], 0, 0);
    o[1] = apply(kSecond, s[0], s[1], s[2], 0);
    o[2] = apply(kThird, s[0], s[1], s[2], 0);
    for (int32_t i0 = 0; i0 + 3 < n; i0 += kStretch) {
        const int32_t count = std::min(kStretch, n - 3 - i0);
        uint8_t left[kStretch], right[kStretch];
        for (int32_t j = 0; j < count; ++j) {
            const int32_t i = i0 + j;
            left[j] = apply(kPairLeft, s[i], s[i + 1], s[i + 2], s[i + 3]);
            right[j] = apply(kPairRight, s[i], s[i + 1], s[i + 2], s[i + 3]);
        }
        uint8_t* pair = o + 3 + 2 * i0;
        for (int32_t j = 0; j < count; ++j) {
            pair[2 * j] = left[j];
            pair[2 * j + 1] = right[j];
        }
    }
    o[2 * n - 3] = apply(kThird, s[n - 1], s[n - 2], s[n - 3], 0);
    o[2 * n - 2] = apply(kSecond, s[n - 1], s[n - 2], s[n - 3], 0);
    o[2 * n - 1] = apply(kFirst, s[n - 1], s[n - 2], 0, 0);
}

void upsampleRows(const uint8_t* in, int32_t inStride, int32_t width, int32_t rows, uint8_t* out) {
    for (int32_t y = 0; y < rows; ++y) {
        upsampleRow(in + static_cast<std::ptrdiff_t>(y) * inStride, width,
                    out + static_cast<std::ptrdiff_t>(y) * 2 * width);
    }
}

void upsampleColumns(const uint8_t* in, int32_t inStride, int32_t width, int32_t rows, uint8_t* out) {
    // Each output row is the same weighted sum of up to four input rows, taken across the row.
    filterRun(
        rows, [in, inStride](int32_t i) { return in + static_cast<std::ptrdiff_t>(i) * inStride; },
        [out, width](int32_t k, const Taps& t, const uint8_t* r0, const uint8_t* r1, const uint8_t* r2,
                     const uint8_t* r3) {
            uint8_t* o = out + static_cast<std::ptrdiff_t>(k) * width;
            for (int32_t x = 0; x < width; ++x) o[x] = apply(t, r0[x], r1[x], r2[x], r3[x]);
        });
}

void upsampleBoth(const uint8_t* in, int32_t inStride, int32_t width, int32_t rows, uint8_t* out, uint8_t* ring) {
    const int32_t outWidth = 2 * width;
    // A column output needs at most four consecutive rows, so four slots hold every row in use.
    int32_t slotRow[4] = {-1, -1, -1, -1};
    auto doubledRow = [&](int32_t r) -> const uint8_t* {
        uint8_t* slot = ring + static_cast<std::ptrdiff_t>(r & 3) * outWidth;
        if (slotRow[r & 3] != r) {
            upsampleRows(in + static_cast<std::ptrdiff_t>(r) * inStride, inStride, width, 1, slot);
            slotRow[r & 3] = r;
        }
        return slot;
    };
    filterRun(rows, doubledRow,
              [out, outWidth](int32_t k, const Taps& t, const uint8_t* r0, const uint8_t* r1, const uint8_t* r2,
                              const uint8_t* r3) {
                  uint8_t* o = out + static_cast<std::ptrdiff_t>(k) * outWidth;
                  for (int32_t x = 0; x < outWidth; ++x) o[x] = apply(t, r0[x], r1[x], r2[x], r3[x]);
              });
}
