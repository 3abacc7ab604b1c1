#pragma once
// The random sequence the native Linux build's C runtime gives: an additive feedback generator
// over 34 words whose table is filled by the Park-Miller generator. The show's floor grain and
// the letters' flight paths are drawn from rand(), and a browser's C runtime has another
// generator, so the web build draws from this one to show the pictures the native capture shows.
// Plain arithmetic, free of the browser, so it is compared with the native runtime natively.
#include <array>
#include <cstdint>

class AdditiveFeedbackRandom {
public:
    // Seed 0 gives the sequence of seed 1, as the native runtime's does.
    explicit AdditiveFeedbackRandom(std::uint32_t seed = 1) { reseed(seed); }

    void reseed(std::uint32_t seed);

    // The next value, 0..2^31-1.
    int next();

private:
    // r[i] = r[i - kFarLag] + r[i - kNearLag], modulo 2^32.
    static constexpr int kFarLag = 31;
    static constexpr int kNearLag = 3;
    std::array<std::uint32_t, kFarLag> history_{};
    int newest_ = 0;  // index in history_ of r[i - 1]

    void push(std::uint32_t value);
    std::uint32_t back(int lag) const;  // r[i - lag]
};
