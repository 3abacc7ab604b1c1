#pragma once
// Heap blocks that a decoder keeps from one decode to the next. A 2048 x 2048 colour picture
// needs about 26 MB of planes; allocating them afresh for every decode costs more in page faults
// than the colour conversion itself, because the C library hands blocks that large back to the
// system when they are freed.
#include <cstdint>
#include <cstdlib>
#include <utility>

class ReusableBuffer {
public:
    // Planes and the RGB buffer are addressed with 32-bit offsets, so anything that does not fit
    // in 31 bits is treated like a failed allocation.
    static constexpr int64_t kMaxSize = 0x7FFFFFFF;

    ReusableBuffer() = default;
    ~ReusableBuffer() { release(); }
    ReusableBuffer(const ReusableBuffer&) = delete;
    ReusableBuffer& operator=(const ReusableBuffer&) = delete;

    // At least `size` bytes, whose contents are left over from earlier use; nullptr when `size`
    // is not in 1..kMaxSize or the memory cannot be had. Grows by dropping the old block first,
    // so the two never need to fit at once.
    uint8_t* reserve(int64_t size) {
        if (size <= 0 || size > kMaxSize) return nullptr;
        if (size <= capacity_) return data_;
        release();
        data_ = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size)));
        capacity_ = data_ ? size : 0;
        return data_;
    }

    void release() {
        std::free(data_);
        data_ = nullptr;
        capacity_ = 0;
    }

    void swap(ReusableBuffer& other) {
        std::swap(data_, other.data_);
        std::swap(capacity_, other.capacity_);
    }

private:
    uint8_t* data_ = nullptr;
    int64_t capacity_ = 0;  // bytes at data_
};
