// The page's drawing buffers are kept within the GPU's limits, render target included.
#include "platform/web/drawing_limits.h"

#include "ui/display_settings.h"

#include <gtest/gtest.h>

namespace {

constexpr int kNoSamples = 0;
constexpr int kTwoTimes = 1;   // the render target is 1.5 times as wide and tall, rounded to nearest
constexpr int kFourTimes = 2;  // the render target is twice as wide and tall

struct LimitCase {
    const char* what;
    int width, height, samplesIndex, maxSide;
    int expectedWidth, expectedHeight;
};

TEST(DrawingLimitsTest, BuffersShrinkToTheGpusLimitsKeepingTheirShape) {
    const LimitCase cases[] = {
        {"a size that fits stays", 1280, 720, kFourTimes, 4096, 1280, 720},
        {"a 1440p screen at density 2 with 4x keeps to 4K's pixels", 5120, 2880, kFourTimes, 16384, 1920, 1080},
        {"a small GPU's side limit binds the render target, not the canvas", 1920, 1080, kFourTimes, 2048, 1024, 576},
        {"the side limit binds without samples", 4096, 1024, kNoSamples, 2048, 2048, 512},
        {"an upright phone's height binds", 1024, 4096, kNoSamples, 2048, 512, 2048},
        {"an unknown side limit leaves the pixel cap", 7680, 4320, kNoSamples, 0, 3840, 2160},
        {"the canvas rounds down so the rounded-up target stays within the side", 1367, 600, kTwoTimes, 2048, 1365,
         599},
    };
    for (const LimitCase& c : cases) {
        DisplaySettings settings;
        settings.width = c.width;
        settings.height = c.height;
        settings.samplesIndex = c.samplesIndex;
        keepWithinDrawingLimits(settings, c.maxSide);
        EXPECT_EQ(settings.width, c.expectedWidth) << c.what;
        EXPECT_EQ(settings.height, c.expectedHeight) << c.what;
    }
}

}  // namespace
