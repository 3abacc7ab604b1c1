#include "show_pictures.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kQuality = 92;

// Brightness of a glow at `distance` from its edge, in half pixels: 255 at the edge, falling
// off as k^2 / (k + d)^2.
int glow(int distance, int falloff) {
    const int64_t k2 = static_cast<int64_t>(falloff) * falloff;
    const int64_t denominator = static_cast<int64_t>(falloff + distance) * (falloff + distance);
    return static_cast<int>((255 * k2 + denominator / 2) / denominator);
}

}  // namespace

GreyPicture drawEmissionPicture() {
    constexpr int kSize = 256;
    constexpr int kHalfFootprint = 2 * 64;  // the square's edge, in half pixels from (0, 0)
    constexpr int kOuterFalloff = 2 * 18;
    constexpr int kInnerFalloff = 2 * 3;
    GreyPicture picture{kSize, kSize, std::vector<uint8_t>(kSize * kSize)};
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Pixel centres in half pixels; the footprint is square, so distances are taken along
            // the axes (the larger of the two outside the square, the smaller inside).
            const int dx = 2 * x + 1 - kHalfFootprint;
            const int dy = 2 * y + 1 - kHalfFootprint;
            int value;
            if (dx > 0 || dy > 0) {
                value = glow(std::max(dx, dy), kOuterFalloff) - 3;  // the far field goes fully black
            } else {
                value = glow(-std::max(dx, dy), kInnerFalloff) - 3;
            }
            picture.pixels[y * kSize + x] = static_cast<uint8_t>(std::clamp(value, 0, 255));
        }
    }
    return picture;
}

GreyPicture drawPatternPicture() {
    constexpr int kWidth = 128;
    constexpr int kHeight = 256;
    constexpr int kLineWidth = 2;
    constexpr int kLine = 235;
    GreyPicture picture{kWidth, kHeight, std::vector<uint8_t>(kWidth * kHeight)};
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Soft shading from the top-left towards the bottom-right, with a gentle diagonal
            // band (a triangle wave along x + y) so the glass shows some structure.
            const int diagonal = x + y;  // 0..382
            const int ramp = 70 + diagonal * 60 / 382;
            const int phase = diagonal % 96;
            const int band = (phase < 48 ? phase : 96 - phase) / 3;  // 0..16
            int value = ramp + band;
            const int edgeDistance = std::min({x, y, kHeight - 1 - y});
            if (edgeDistance < kLineWidth) {
                value = kLine;
            } else if (edgeDistance == kLineWidth) {
                value = value - 20;  // a thin dark seam inside the line makes it read as a frame
            }
            picture.pixels[y * kWidth + x] = static_cast<uint8_t>(std::clamp(value, 0, 255));
        }
    }
    return picture;
}

std::vector<uint8_t> emissionJpeg() { return encodeGreyJpeg(drawEmissionPicture(), "emission", kQuality); }

std::vector<uint8_t> patternJpeg() { return encodeGreyJpeg(drawPatternPicture(), "symcubemap", kQuality); }
