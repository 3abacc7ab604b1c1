#include "image/noise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

TEST(FillNoise, GreyGrainWithSparseSparkles) {
    constexpr int kSize = 256;
    std::vector<uint8_t> pixels(kSize * kSize, 0);
    ImageBuffer image{kSize, kSize, 1, pixels.data()};
    fillNoise(image);
    const auto [low, high] = std::minmax_element(pixels.begin(), pixels.end());
    EXPECT_GE(*low, 128);   // neither the grain nor the sparkle term goes below the grey base
    EXPECT_EQ(*high, 255);  // the brightest sparkles clamp
    std::nth_element(pixels.begin(), pixels.begin() + pixels.size() / 2, pixels.end());
    EXPECT_LE(pixels[pixels.size() / 2], 159);  // most pixels are plain grain: u^10 is small
}

TEST(FillNoise, TakesTwoRandomNumbersPerPixelRowByRow) {
    std::srand(12345);
    std::vector<int> sequence;
    for (int i = 0; i < 7; ++i) sequence.push_back(std::rand());

    std::srand(12345);
    uint8_t pixels[3] = {};
    ImageBuffer image{3, 1, 1, pixels};
    fillNoise(image);
    EXPECT_EQ(std::rand(), sequence[6]);
    // The first pixel is made from the first two numbers: grain a / 1024, sparkle 128 (b / 32768)^10.
    const float u = static_cast<float>(sequence[1] & 0x7FFF) / 32768.0f;
    const float expected = (sequence[0] & 0x7FFF) / 1024.0f + 128.0f * std::pow(u, 10.0f) + 128.0f;
    EXPECT_NEAR(pixels[0], std::min(expected, 255.0f), 1.0f);
}

}  // namespace
