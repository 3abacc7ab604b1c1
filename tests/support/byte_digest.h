#pragma once
// A 64-bit FNV-1a digest: one number that changes when any byte changes, so a test can pin a
// whole file or a whole decoded picture in one table column.
#include <cstddef>
#include <cstdint>

inline std::uint64_t fnv1a64(const void* data, std::size_t size) {
    constexpr std::uint64_t kOffsetBasis = 0xCBF29CE484222325ull;
    constexpr std::uint64_t kPrime = 0x100000001B3ull;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::uint64_t h = kOffsetBasis;
    for (std::size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * kPrime;
    return h;
}
