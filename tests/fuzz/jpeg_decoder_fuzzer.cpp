// The decoder stays inside its buffers and ends with a result code whatever the input.
#include "image/jpeg_decoder.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// Frames past this many pixels are left out: a frame of millions of pixels read from the 1-bit
// padding after a short input is valid work for the decoder but takes the fuzzer seconds and
// gigabytes per run. The size limit itself (OutOfMemory) is covered by the unit tests.
constexpr uint64_t kMaxFuzzedPixels = 1u << 22;

bool declaresHugeFrame(const uint8_t* data, size_t size) {
    for (size_t i = 0; i + 8 < size; ++i) {
        if (data[i] != 0xFF || data[i + 1] != 0xC0) continue;
        const uint64_t height = static_cast<uint64_t>(data[i + 5] << 8 | data[i + 6]);
        const uint64_t width = static_cast<uint64_t>(data[i + 7] << 8 | data[i + 8]);
        if (width * height > kMaxFuzzedPixels) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto decoder = std::make_unique<JpegDecoder>();
    if (size > 0x7FFFFFFF || declaresHugeFrame(data, size)) return 0;
    const JpegResult result = decoder->decode(data, static_cast<int32_t>(size));
    if (result == JpegResult::Ok) {
        // Touch every byte of the image the caller would read.
        const size_t bytes = static_cast<size_t>(decoder->imageWidth()) * decoder->imageHeight() *
                             static_cast<size_t>(decoder->componentCount());
        volatile uint8_t sink = 0;
        for (size_t i = 0; i < bytes; ++i) sink = sink ^ decoder->imageData()[i];
    }
    return 0;
}
