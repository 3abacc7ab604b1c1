#pragma once
#include <cstddef>
#include <cstdint>

// A read position inside a block of bytes that can never move past its end. Every read
// reports whether the bytes were there; a failed read leaves the position unchanged and
// marks the cursor as failed, so a loader can read a whole header and test once.
class ByteCursor {
public:
    ByteCursor(const std::uint8_t* data, std::size_t size) : begin_(data), at_(data), end_(data + size) {}

    std::size_t offset() const { return static_cast<std::size_t>(at_ - begin_); }
    std::size_t remaining() const { return static_cast<std::size_t>(end_ - at_); }
    const std::uint8_t* position() const { return at_; }
    bool failed() const { return failed_; }

    bool skip(std::size_t count);
    // Moves to `offset` bytes from the start of the data.
    bool seek(std::uint64_t offset);
    // Hands out a view of the next `count` bytes and moves past them; null when they are not there.
    const std::uint8_t* take(std::size_t count);
    bool copy(void* destination, std::size_t count);

    std::uint8_t u8();
    std::int8_t s8() { return static_cast<std::int8_t>(u8()); }
    std::uint16_t u16();  // little-endian
    std::uint32_t u32();  // little-endian

private:
    const std::uint8_t* begin_;
    const std::uint8_t* at_;
    const std::uint8_t* end_;
    bool failed_ = false;
};
