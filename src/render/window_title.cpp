/*
 * Counts frames into the device's fps fields; when an interval closes, it writes the rate into the
 * caller's buffer and restarts the count.
 */
#include "render/window_title.h"

#include "render/gl_device.h"

#include <cstdio>

bool countFrame(GLDevice& device, std::uint32_t nowMs, char* title, std::size_t titleSize) {
    device.fpsFrames += 1;
    const std::uint32_t elapsed = nowMs - device.fpsStartMs;  // unsigned: survives the clock wrapping
    // Exactly 1000 ms still waits. For example, 61 frames over 1016 ms give 61000 / 1016 = 60 fps,
    // truncated.
    if (elapsed <= kFrameRateIntervalMs) return false;
    const unsigned rate = device.fpsFrames * 1000u / elapsed;
    device.fpsStartMs = nowMs;
    device.fpsFrames = 0;
    std::snprintf(title, titleSize, "Velqorn BBQ 2010 [%d fps]", static_cast<int>(rate));
    return true;
}
