#include "image/noise.h"

#include "base/random_source.h"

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
    RuntimeRandom random;
    fillNoise(image, random);
    const auto [low, high] = std::minmax_element(pixels.begin(), pixels.end());
    EXPECT_GE(*low, 128);   // neither the grain nor the sparkle term goes below the grey base
    EXPECT_EQ(*high, 255);  // the brightest sparkles clamp
    std::nth_element(pixels.begin(), pixels.begin() + pixels.size() / 2, pixels.end());
    EXPECT_LE(pixels[pixels.size() / 2], 159);  // most pixels are plain grain: u^10 is small
}

TEST(FillNoise, TakesTwoRandomNumbersPerPixelRowByRow) {
    constexpr int kWidth = 128, kHeight = 2;
    std::srand(12345);
    std::vector<int> sequence;
    for (int i = 0; i < 2 * kWidth * kHeight + 1; ++i) sequence.push_back(std::rand());

    std::srand(12345);
    std::vector<uint8_t> pixels(kWidth * kHeight);
    ImageBuffer image{kWidth, kHeight, 1, pixels.data()};
    RuntimeRandom random;
    fillNoise(image, random);
    EXPECT_EQ(std::rand(), sequence.back());
    // Each pixel is made from the next two numbers a, b: grain a / 1024, sparkle 128 (b / 32768)^10.
    // A hundred-odd pixels hold enough bright ones that another power would show.
    for (int i = 0; i < kWidth * kHeight; ++i) {
        const double u = (sequence[2 * i + 1] & 0x7FFF) / 32768.0;
        const double expected = (sequence[2 * i] & 0x7FFF) / 1024.0 + 128.0 * std::pow(u, 10.0) + 128.0;
        EXPECT_NEAR(pixels[i], std::floor(std::min(expected, 255.0)), 1.0) << i;
    }
}

}  // namespace
