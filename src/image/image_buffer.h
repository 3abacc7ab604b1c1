#pragma once
#include <cstdint>

// An 8-bit single-channel image: `width` x `height` bytes, row-major, top row first, no padding.
// Whoever creates one allocates and frees `pixels`; the texture builders only rewrite the
// size fields and the bytes in place.
struct ImageBuffer {
    int32_t width = 0;
    int32_t height = 0;
    int32_t channels = 1;  // always 1; kept for the callers that fill it in
    uint8_t* pixels = nullptr;
};
