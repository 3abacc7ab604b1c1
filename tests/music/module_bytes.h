#pragma once
// Small helpers for tests that need module bytes a writer would not produce: overwrite a field,
// cut the file short, load from a byte vector.
#include "music/byte_cursor.h"
#include "music/module.h"
#include "music/xm_loader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace testing_bytes {

// File offsets of a module written with no patterns: the first instrument starts right after the header.
inline constexpr std::size_t kChannelCountOffset = 68;
inline constexpr std::size_t kPatternCountOffset = 70;
inline constexpr std::size_t kInstrumentCountOffset = 72;
inline constexpr std::size_t kSongLengthOffset = 64;
inline constexpr std::size_t kFirstPatternOffset = 60 + 276;
inline constexpr std::size_t kWrittenInstrumentHeaderSize = 263;
inline constexpr std::size_t kSampleHeaderSize = 40;

inline void putU16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value) {
    bytes.at(at) = static_cast<std::uint8_t>(value);
    bytes.at(at + 1) = static_cast<std::uint8_t>(value >> 8);
}

inline void putU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    putU16(bytes, at, static_cast<std::uint16_t>(value));
    putU16(bytes, at + 2, static_cast<std::uint16_t>(value >> 16));
}

// Loads and reports how far the cursor got.
struct LoadResult {
    bool ok;
    std::size_t consumed;
};

inline LoadResult loadBytes(const std::vector<std::uint8_t>& bytes, Module& module) {
    ByteCursor cursor(bytes.data(), bytes.size());
    const bool ok = loadModule(cursor, module);
    return {ok, cursor.offset()};
}

}  // namespace testing_bytes
