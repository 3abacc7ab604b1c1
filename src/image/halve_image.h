#pragma once
#include "image/image_buffer.h"

#include <cstdint>

// 2 x 2 box reduction in place with a truncating average: (a + b + c + d) >> 2.
// Each output lies before every input it still needs, so the buffer is rewritten from the front.

// Reduces `buffer`, whose rows are 2 x `outputWidth` bytes wide, to `outputRows` rows of
// `outputWidth` bytes.
void halveImage(uint8_t* buffer, int32_t outputRows, int32_t outputWidth);

// Halves `width` and `height` (an odd last row or column is dropped) and stores the new size.
void halveImage(ImageBuffer& image);
