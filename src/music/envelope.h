#pragma once
#include <cstdint>

// Envelope flag bits of an instrument.
inline constexpr std::uint8_t kEnvelopeOn = 1;
inline constexpr std::uint8_t kEnvelopeSustain = 2;
inline constexpr std::uint8_t kEnvelopeLoop = 4;

inline constexpr int kEnvelopeLoadedPoints = 12;  // points the file gives
inline constexpr int kEnvelopeCapacity = 20;      // points an instrument has room for

struct EnvelopePoint {
    std::uint16_t x;  // tick
    std::uint16_t y;  // value 0-64
};
