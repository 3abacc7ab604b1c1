/*
 * Reads from a fixed block of bytes; every read goes through take, the only bounds check, and a
 * failed read or seek sets the failed flag and leaves the position where it was.
 */
#include "music/byte_cursor.h"

#include <cstring>

bool ByteCursor::skip(std::size_t count) { return take(count) != nullptr; }

bool ByteCursor::seek(std::uint64_t offset) {
    // Seeking exactly to the end is allowed and leaves nothing to read.
    if (offset > static_cast<std::uint64_t>(end_ - begin_)) {
        failed_ = true;
        return false;
    }
    at_ = begin_ + static_cast<std::size_t>(offset);
    return true;
}

const std::uint8_t* ByteCursor::take(std::size_t count) {
    // Comparing with remaining() never forms a pointer past end_.
    if (count > remaining()) {
        failed_ = true;
        return nullptr;
    }
    const std::uint8_t* bytes = at_;
    at_ += count;
    return bytes;
}

bool ByteCursor::copy(void* destination, std::size_t count) {
    const std::uint8_t* bytes = take(count);
    if (bytes == nullptr) return false;
    // Skipping memcpy for zero bytes lets a null destination pass when count is 0.
    if (count != 0) std::memcpy(destination, bytes, count);
    return true;
}

std::uint8_t ByteCursor::u8() {
    const std::uint8_t* bytes = take(1);
    // A short read returns 0, which looks like a real zero, so callers test failed().
    return bytes ? bytes[0] : 0;
}

std::uint16_t ByteCursor::u16() {
    const std::uint8_t* bytes = take(2);
    return bytes ? static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8) : 0;
}

std::uint32_t ByteCursor::u32() {
    const std::uint8_t* bytes = take(4);
    if (bytes == nullptr) return 0;
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}
