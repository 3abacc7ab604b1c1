/*
 * Checks countFrame, which counts one frame per call against the device's fpsStartMs and
 * fpsFrames. Once the interval since fpsStartMs has run long enough, it writes the rate into the
 * title buffer, returns true and restarts the interval at the time given. Each test passes that
 * time itself, so the stub device's clock and its other overrides are never used.
 */
#include "render/window_title.h"

#include "render/gl_device.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ClockOnlyDevice final : public GLDevice {
public:
    std::uint32_t currentTimeMs() override { return 0; }
    bool init(int, int, bool, float, int, int) override { return true; }
    void shutdown() override {}
    void present() override {}
    void* glProcAddress(const char*) override { return nullptr; }
    void showMessageBox(const char*, const char*) override {}
};

TEST(FrameRateTitle, FirstFrameMeasuresAgainstSystemStart) {
    ClockOnlyDevice device;
    char title[64] = "";
    ASSERT_TRUE(countFrame(device, 5000, title, sizeof title));
    EXPECT_STREQ(title, "Velqorn BBQ 2010 [0 fps]");  // one frame over five seconds
    EXPECT_EQ(device.fpsStartMs, 5000u);
    // The frame counter restarts at zero along with the interval.
    EXPECT_EQ(device.fpsFrames, 0u);
}

TEST(FrameRateTitle, UpdatesOnlyAfterMoreThanOneSecond) {
    ClockOnlyDevice device;
    device.fpsStartMs = 10000;
    char title[64] = "";
    std::uint32_t now = 10000;
    for (int frame = 0; frame < 60; ++frame) {
        now += 16;
        ASSERT_FALSE(countFrame(device, now, title, sizeof title)) << "frame " << frame;
    }
    now += 41;  // 1001 ms after the interval began
    ASSERT_TRUE(countFrame(device, now, title, sizeof title));
    EXPECT_STREQ(title, "Velqorn BBQ 2010 [60 fps]");  // 61 frames * 1000 / 1001
}

TEST(FrameRateTitle, SurvivesTheMillisecondClockWrapping) {
    ClockOnlyDevice device;
    device.fpsStartMs = 0xFFFFFF00u;
    device.fpsFrames = 99;
    char title[64] = "";
    ASSERT_TRUE(countFrame(device, 1000, title, sizeof title));  // 1256 ms later
    // The 32-bit subtraction wraps around, so 100 frames over 1256 ms give 100000 / 1256 = 79.
    EXPECT_EQ(std::string(title), "Velqorn BBQ 2010 [79 fps]");
}

}  // namespace
