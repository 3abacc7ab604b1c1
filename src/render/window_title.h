#pragma once
#include <cstddef>
#include <cstdint>

// The window's title, and the frame-rate title that replaces it about once a second.
inline constexpr const char* kWindowTitle = "Velqorn BBQ 2010";
inline constexpr std::uint32_t kFrameRateIntervalMs = 1000;

class GLDevice;

// Counts one presented frame at `nowMs`. When more than a second has passed since the interval
// began, writes "Velqorn BBQ 2010 [<rate> fps]" into `title`, starts a new interval and returns true.
bool countFrame(GLDevice& device, std::uint32_t nowMs, char* title, std::size_t titleSize);
