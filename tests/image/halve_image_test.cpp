#include "image/halve_image.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(HalveImage, AverageTruncates) {
    uint8_t pixels[] = {1, 2, 3, 4};
    ImageBuffer image{2, 2, 1, pixels};
    halveImage(image);
    EXPECT_EQ(image.width, 1);
    EXPECT_EQ(image.height, 1);
    EXPECT_EQ(pixels[0], 2);  // 10 >> 2, not the rounded 3
}

TEST(HalveImage, WritesRowsFromTheFrontInPlace) {
    // 4 x 4 in, 2 x 2 out: each output is the truncated mean of its own 2 x 2 square.
    uint8_t pixels[] = {
        0,   4,   100, 101,  //
        8,   12,  102, 103,  //
        255, 255, 1,   0,    //
        255, 254, 0,   0,
    };
    ImageBuffer image{4, 4, 1, pixels};
    halveImage(image);
    ASSERT_EQ(image.width, 2);
    ASSERT_EQ(image.height, 2);
    EXPECT_EQ(pixels[0], 6);
    EXPECT_EQ(pixels[1], 101);
    EXPECT_EQ(pixels[2], 254);
    EXPECT_EQ(pixels[3], 0);
}

TEST(HalveImage, RawFormReducesAStackOfFacesEachWithinItself) {
    // Two 4 x 4 faces one after another (8 rows of 4) become two 2 x 2 faces (4 rows of 2).
    std::vector<uint8_t> stack(2 * 16);
    for (int i = 0; i < 16; ++i) stack[i] = 40;
    for (int i = 16; i < 32; ++i) stack[i] = 200;
    halveImage(stack.data(), 4, 2);
    EXPECT_EQ(std::vector<uint8_t>(stack.begin(), stack.begin() + 4), std::vector<uint8_t>(4, 40));
    EXPECT_EQ(std::vector<uint8_t>(stack.begin() + 4, stack.begin() + 8), std::vector<uint8_t>(4, 200));
}

TEST(HalveImage, OddLastRowAndColumnAreDropped) {
    uint8_t pixels[] = {
        4,  4,  99,  //
        8,  8,  99,  //
        99, 99, 99,
    };
    ImageBuffer image{3, 3, 1, pixels};
    halveImage(image);
    EXPECT_EQ(image.width, 1);
    EXPECT_EQ(image.height, 1);
    EXPECT_EQ(pixels[0], 6);
}

}  // namespace
