#pragma once
#include <cstdint>
#include <memory>

// Loop kinds of a loaded sample.
inline constexpr std::uint8_t kLoopNone = 1;
inline constexpr std::uint8_t kLoopForward = 2;
inline constexpr std::uint8_t kLoopPingPong = 4;

// Samples the loader allocates beyond `length`: the guard sample that the mixer interpolates
// against at the end of the playable region, and room so that reading one past it stays inside.
inline constexpr std::uint32_t kSampleTailRoom = 16;

// One loaded sample, ready for the mixer: 16-bit values, positions counted in samples.
// After loading, loopStart + loopLength is the end of the playable region (the loop end, or
// `length` for a sample without loop) and data[loopStart + loopLength] is the guard sample.
struct Sample {
    const std::int16_t* data = nullptr;       // `length` values + guard + tail room; null for an empty sample
    std::uint32_t length = 0;                 // samples
    std::uint32_t loopStart = 0;              // samples
    std::uint32_t loopLength = 0;             // samples; the whole sample when it does not loop
    std::uint8_t volume = 0;                  // 0-64
    std::int8_t finetune = 0;                 // -128..127, changed by E5y at play time
    std::uint8_t panning = 0;                 // 0-255
    std::uint8_t bits = 0;                    // 16 after loading
    std::uint8_t loopKind = 0;                // kLoopNone, kLoopForward or kLoopPingPong
    std::int8_t relativeNote = 0;             // semitones added to every note
    std::unique_ptr<std::int16_t[]> storage;  // owns what `data` points to

    std::uint32_t playableEnd() const { return loopStart + loopLength; }
};
