/*
 * Fills an image with one byte per pixel, packed row after row with no gaps between rows; each
 * byte is a grey grain plus a rare sparkle, from two random numbers drawn in that order.
 */
#include "image/noise.h"

#include "base/random_source.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr float kRandomScale = 1.0f / 32768.0f;  // 2^-15: the source's numbers have 15 bits

uint8_t noisePixel(int a, int b) {
    const float grain = static_cast<float>(a) / 1024.0f;  // 0 <= grain < 32
    const float u = static_cast<float>(b) * kRandomScale;
    const float u2 = u * u;
    const float u4 = u2 * u2;
    const float u8 = u4 * u4;
    // With b = 16384, u = 0.5 and u^10 is about 0.001, so it adds about 0.125; near b = 32767 it
    // adds almost 128, and v can reach about 287 before the clamp.
    const float sparkle = u8 * u2;  // u^10: close to 0 for most pixels, up to 1 for a few
    float v = 128.0f * sparkle + grain + 128.0f;
    if (v < 0.0f) v = 0.0f;
    if (v > 255.0f) v = 255.0f;
    return static_cast<uint8_t>(std::floor(v));
}

}  // namespace

void fillNoise(ImageBuffer& image, RandomSource& random) {
    uint8_t* out = image.pixels;
    for (int32_t y = 0; y < image.height; ++y) {
        for (int32_t x = 0; x < image.width; ++x) {
            const int a = random.next();
            const int b = random.next();
            *out++ = noisePixel(a, b);
        }
    }
}
