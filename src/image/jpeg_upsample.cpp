// The chroma filter: four taps in units of 1/128, with shorter ones at the ends of a run.
#include "image/jpeg_upsample.h"

#include <cstddef>

namespace {

inline uint8_t filtered(int32_t v) {
    v = (v + 64) >> 7;
    return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

}  // namespace

void upsampleRun(const uint8_t* in, int32_t inStep, int32_t n, uint8_t* out, int32_t outStep) {
    auto s = [&](int32_t i) -> int32_t { return in[static_cast<std::ptrdiff_t>(i) * inStep]; };
    auto put = [&](int32_t v) {
        *out = filtered(v);
        out += outStep;
    };
    put(139 * s(0) - 11 * s(1));
    put(104 * s(0) + 27 * s(1) - 3 * s(2));
    put(28 * s(0) + 109 * s(1) - 9 * s(2));
    for (int32_t i = 0; i + 3 < n; ++i) {
        put(-9 * s(i) + 111 * s(i + 1) + 29 * s(i + 2) - 3 * s(i + 3));
        put(-3 * s(i) + 29 * s(i + 1) + 111 * s(i + 2) - 9 * s(i + 3));
    }
    put(28 * s(n - 1) + 109 * s(n - 2) - 9 * s(n - 3));
    put(104 * s(n - 1) + 27 * s(n - 2) - 3 * s(n - 3));
    put(139 * s(n - 1) - 11 * s(n - 2));
}
