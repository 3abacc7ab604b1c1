#pragma once
#include <cstdint>

// The one cursor every read of the compressed data goes through (the scan reads through a copy,
// see EntropyReader). `remaining` may go negative when a count in the data asks for more than
// there is; bytes are then never read past the end.
struct JpegInput {
    const uint8_t* pos;        // next unread byte
    int32_t remaining;         // bytes left in the input
    int32_t segmentRemaining;  // bytes left in the marker segment being parsed

    // The byte `offset` places ahead, or 0 past the end of the input.
    uint8_t peek(int32_t offset = 0) const { return offset < remaining ? pos[offset] : 0; }
    // The big-endian 16-bit number `offset` bytes ahead.
    uint16_t peek16(int32_t offset = 0) const { return static_cast<uint16_t>(peek(offset) << 8 | peek(offset + 1)); }

    // Advances by `n`; false when that went past the end of the input.
    bool skip(int32_t n) {
        const int32_t available = remaining > 0 ? remaining : 0;
        pos += n < available ? n : available;
        remaining -= n;
        segmentRemaining -= n;
        return remaining >= 0;
    }
};
