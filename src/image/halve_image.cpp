/*
 * Reduces an 8-bit image in place by averaging each 2 x 2 block. halveRows walks the input two
 * rows at a time with a given stride, and the ImageBuffer overload passes the real width as that
 * stride.
 */
#include "image/halve_image.h"

#include <cstddef>

namespace {

void halveRows(uint8_t* buffer, int32_t outputRows, int32_t outputWidth, int32_t inputStride) {
    // Output (i, j) sits at i * outputWidth + j, never past its first input at 2i * stride + 2j,
    // so writing from the front never overwrites an input still to be read.
    uint8_t* out = buffer;
    for (int32_t i = 0; i < outputRows; ++i) {
        // The offset is computed as ptrdiff_t so that tall images do not overflow int32.
        const uint8_t* top = buffer + static_cast<std::ptrdiff_t>(2 * i) * inputStride;
        const uint8_t* bottom = top + inputStride;
        for (int32_t j = 0; j < outputWidth; ++j) {
            // Example: 1 + 2 + 3 + 5 = 11, and 11 >> 2 = 2.
            const int sum = top[2 * j] + top[2 * j + 1] + bottom[2 * j] + bottom[2 * j + 1];
            *out++ = static_cast<uint8_t>(sum >> 2);
        }
    }
}

}  // namespace

void halveImage(uint8_t* buffer, int32_t outputRows, int32_t outputWidth) {
    halveRows(buffer, outputRows, outputWidth, 2 * outputWidth);
}

void halveImage(ImageBuffer& image) {
    const int32_t outputWidth = image.width >> 1;
    const int32_t outputRows = image.height >> 1;
    // With an odd width the input rows are one byte longer than twice the output.
    halveRows(image.pixels, outputRows, outputWidth, image.width);
    image.width = outputWidth;
    image.height = outputRows;
}
