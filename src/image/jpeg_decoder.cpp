/*
 * Decodes one JPEG by clearing the state, checking the start-of-image marker, then handing each
 * marker segment to readMarkerSegment while the status stays Ok. Segment handlers end the loop by
 * setting Finished or an error. Only Finished is turned back into Ok, and then the planes are
 * converted for output.
 */
#include "image/jpeg_decoder.h"

#include <cstring>
#include <type_traits>

namespace {

constexpr uint8_t kMarkerPrefix = 0xFF;
constexpr uint8_t kStartOfImage = 0xD8;

}  // namespace

JpegDecoder::JpegDecoder() {
    static_assert(std::is_trivially_copyable_v<State>, "the state is cleared with memset");
    std::memset(&s_, 0, sizeof s_);
}

JpegDecoder::~JpegDecoder() { release(); }

void JpegDecoder::release() {
    for (int i = 0; i < kMaxComponents; ++i) {
        storage_.planes[i].release();
        storage_.spares[i].release();
    }
    storage_.ring.release();
    storage_.rgb.release();
    // Clearing after freeing leaves no plane or RGB pointer aimed at freed storage.
    std::memset(&s_, 0, sizeof s_);
}

JpegResult JpegDecoder::decode(const uint8_t* data, int32_t count) {
    std::memset(&s_, 0, sizeof s_);
    s_.input.pos = data;
    // Masking off the sign bit keeps a negative count from becoming a negative remaining length.
    s_.input.remaining = count & 0x7FFFFFFF;
    if (s_.input.remaining < 2 || data[0] != kMarkerPrefix || data[1] != kStartOfImage) {
        return JpegResult::NotJpeg;
    }
    s_.input.skip(2);
    while (ok()) {
        // Every segment must begin with 0xFF; anything else ends decoding as a syntax error.
        if (s_.input.remaining < 2 || s_.input.peek() != kMarkerPrefix) return JpegResult::SyntaxError;
        const uint8_t marker = s_.input.peek(1);
        s_.input.skip(2);
        readMarkerSegment(marker);
    }
    // An error met by a segment handler is returned as it stands.
    if (s_.status != JpegResult::Finished) return s_.status;
    s_.status = JpegResult::Ok;
    convertOutput();
    return s_.status;
}
