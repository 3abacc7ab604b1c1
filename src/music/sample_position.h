#pragma once
#include <cstdint>

// Sample positions and steps: 32.32 fixed point, the high half the signed whole-sample index.
inline constexpr int kFractionBits = 32;
inline constexpr std::int64_t kOneSample = std::int64_t{1} << kFractionBits;
