// After the scan: chroma upsampling, colour conversion, and packing the rows of a grey image.
#include "image/jpeg_decoder.h"
#include "image/jpeg_upsample.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

namespace {

// Fixed-point YCbCr to RGB, 8 fraction bits: each channel is (256 Y + weighted chroma + 128) >> 8.
constexpr int32_t kCrToR = 359;  // 1.402
constexpr int32_t kCbToG = 88;   // 0.344
constexpr int32_t kCrToG = 183;  // 0.714
constexpr int32_t kCbToB = 454;  // 1.772

// 256 Y, and 256 times a chroma value, come out of the shift whole. Taking them out first leaves
// remainders that fit 16 bits, so a vector register holds twice the pixels, and the results are
// the same: G is Y - Cr + (73 Cr - 88 Cb + 128) >> 8, and so on.
constexpr int32_t kCrToRBeyondWhole = kCrToR - 256;
constexpr int32_t kCbToBBeyondWhole = kCbToB - 256;
constexpr int32_t kCrToGShortOfWhole = 256 - kCrToG;

inline uint8_t clampByte(int32_t v) { return static_cast<uint8_t>(std::min(std::max(v, 0), 255)); }

// Interleaves R, G, B four pixels at a time: three 32-bit words hold R0 G0 B0 R1 | G1 B1 R2 G2 |
// B2 R3 G3 B3 in memory order. Returns how many pixels were stored (a multiple of 4; the rest
// is left to the caller).
int32_t interleaveGroups(const uint8_t* r, const uint8_t* g, const uint8_t* b, int32_t n, uint8_t* out) {
    if constexpr (std::endian::native != std::endian::little) return 0;
    int32_t i = 0;
    for (; i + 4 <= n; i += 4, out += 12) {
        uint32_t rs, gs, bs;
        std::memcpy(&rs, r + i, 4);
        std::memcpy(&gs, g + i, 4);
        std::memcpy(&bs, b + i, 4);
        const uint32_t words[3] = {
            (rs & 0xFF) | (gs & 0xFF) << 8 | (bs & 0xFF) << 16 | (rs & 0xFF00) << 16,
            (gs >> 8 & 0xFF) | (bs & 0xFF00) | (rs & 0xFF0000) | (gs & 0xFF0000) << 8,
            (bs >> 16 & 0xFF) | (rs >> 16 & 0xFF00) | (gs >> 8 & 0xFF0000) | (bs & 0xFF000000),
        };
        // Word by word: one 12-byte copy can be compiled into a 64-bit reload of two of the
        // words just built, which waits for both stores to reach the cache.
        for (int w = 0; w < 3; ++w) std::memcpy(out + 4 * w, &words[w], 4);
    }
    return i;
}

}  // namespace

void JpegDecoder::convertOutput() {
    for (int i = 0; i < s_.componentCount; ++i) {
        JpegComponent& c = s_.components[i];
        while (c.planeWidth < s_.imageWidth || c.planeHeight < s_.imageHeight) {
            if (!upsample(i)) return fail(JpegResult::OutOfMemory);
        }
    }
    if (s_.componentCount == 3) {
        convertToRgb();
    } else {
        packRows(s_.components[0]);
    }
}

// One round for component `index`: doubles the width if it falls short of the image, and the
// height if that does, both in one pass when both do. The result goes to the spare block, which
// then takes the plane's place. False when the memory cannot be had.
bool JpegDecoder::upsample(int index) {
    JpegComponent& c = s_.components[index];
    const bool wider = c.planeWidth < s_.imageWidth;
    const bool higher = c.planeHeight < s_.imageHeight;
    const int32_t outWidth = wider ? 2 * c.planeWidth : c.planeWidth;
    const int32_t outHeight = higher ? 2 * c.planeHeight : c.planeHeight;
    uint8_t* out = storage_.spares[index].reserve(static_cast<int64_t>(outWidth) * outHeight);
    if (!out) return false;
    if (wider && higher) {
        // Four doubled rows are all the vertical step needs at a time.
        uint8_t* ring = storage_.ring.reserve(static_cast<int64_t>(outWidth) * 4);
        if (!ring) return false;
        upsampleBoth(c.plane, c.stride, c.planeWidth, c.planeHeight, out, ring);
    } else if (wider) {
        upsampleRows(c.plane, c.stride, c.planeWidth, c.planeHeight, out);
    } else {
        upsampleColumns(c.plane, c.stride, c.planeWidth, c.planeHeight, out);
    }
    storage_.planes[index].swap(storage_.spares[index]);
    c.plane = out;
    c.planeWidth = outWidth;
    c.planeHeight = outHeight;
    c.stride = outWidth;
    return true;
}

// The three components are taken by position as Y, Cb, Cr. A row is converted a stretch at a
// time into separate R, G and B arrays, which vectorises, and then interleaved.
void JpegDecoder::convertToRgb() {
    constexpr int32_t kStretch = 64;
    const JpegComponent& cy = s_.components[0];
    const JpegComponent& cb = s_.components[1];
    const JpegComponent& cr = s_.components[2];
    uint8_t* out = s_.rgb;
    for (int32_t y = 0; y < s_.imageHeight; ++y) {
        const uint8_t* rowY = cy.plane + static_cast<std::ptrdiff_t>(y) * cy.stride;
        const uint8_t* rowCb = cb.plane + static_cast<std::ptrdiff_t>(y) * cb.stride;
        const uint8_t* rowCr = cr.plane + static_cast<std::ptrdiff_t>(y) * cr.stride;
        for (int32_t x0 = 0; x0 < s_.imageWidth; x0 += kStretch) {
            const int32_t n = std::min(kStretch, s_.imageWidth - x0);
            uint8_t r[kStretch], g[kStretch], b[kStretch];
            for (int32_t i = 0; i < n; ++i) {
                const int16_t luma = rowY[x0 + i];
                const int16_t blue = static_cast<int16_t>(rowCb[x0 + i] - 128);
                const int16_t red = static_cast<int16_t>(rowCr[x0 + i] - 128);
                const int16_t redPart = static_cast<int16_t>(kCrToRBeyondWhole * red + 128);
                const int16_t greenPart = static_cast<int16_t>(kCrToGShortOfWhole * red - kCbToG * blue + 128);
                const int16_t bluePart = static_cast<int16_t>(kCbToBBeyondWhole * blue + 128);
                r[i] = clampByte(luma + red + (redPart >> 8));
                g[i] = clampByte(luma - red + (greenPart >> 8));
                b[i] = clampByte(luma + blue + (bluePart >> 8));
            }
            const int32_t grouped = interleaveGroups(r, g, b, n, out);
            out += 3 * grouped;
            for (int32_t i = grouped; i < n; ++i) {
                out[0] = r[i];
                out[1] = g[i];
                out[2] = b[i];
                out += 3;
            }
        }
    }
}

// Rows move toward the front; one row's copy may overlap itself.
void JpegDecoder::packRows(JpegComponent& c) {
    if (c.stride == c.planeWidth) return;
    for (int32_t y = 1; y < c.planeHeight; ++y) {
        std::memmove(c.plane + static_cast<std::ptrdiff_t>(y) * c.planeWidth,
                     c.plane + static_cast<std::ptrdiff_t>(y) * c.stride, static_cast<size_t>(c.planeWidth));
    }
    c.stride = c.planeWidth;
}
