#include "platform/sdl/sdl_audio_stream.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr std::uint32_t kBlock = 4096;  // 1024 frames per callback

TEST(SdlHeardPosition, TwoBlocksBehindWhatWasHandedOverAndMovingWithTheClock) {
    const struct {
        const char* what;
        std::uint64_t handedOut, elapsedBytes, heard;
    } cases[] = {
        {"nothing handed over yet", 0, 0, 0},
        {"first block: not heard yet, and no wrap below zero", kBlock, 500, 0},
        {"second block: the first starts playing", 2 * kBlock, 0, 0},
        {"moves with the clock", 2 * kBlock, 1000, 1000},
        {"whole frames only", 2 * kBlock, 1003, 1000},
        {"never past the block being played", 2 * kBlock, 100000, kBlock},
        {"steady state", 100 * kBlock, 2048, 98 * kBlock + 2048},
        {"beyond 32 bits the caller wraps it", (std::uint64_t{1} << 32) + 3 * kBlock, 0, (std::uint64_t{1} << 32) + kBlock},
    };
    for (const auto& c : cases) EXPECT_EQ(heardBytes(c.handedOut, kBlock, c.elapsedBytes), c.heard) << c.what;
}

TEST(SdlHeardPosition, NeverGoesBackWhenCallbacksComeEarlyOrLate) {
    // Callbacks with jitter; the position is read every 1/4 of a block in between.
    const std::uint64_t gaps[] = {kBlock, kBlock, kBlock / 2, 3 * kBlock, kBlock, kBlock / 4, kBlock * 2, kBlock};
    std::uint64_t handedOut = 0;
    std::uint64_t last = 0;
    for (std::uint64_t gap : gaps) {
        handedOut += kBlock;
        for (std::uint64_t elapsed = 0; elapsed <= gap; elapsed += kBlock / 4) {
            const std::uint64_t heard = heardBytes(handedOut, kBlock, elapsed);
            EXPECT_GE(heard, last) << "went back at " << handedOut << " + " << elapsed;
            EXPECT_LE(heard + kBlock, handedOut) << "ahead of the block being played";
            last = std::max(last, heard);
        }
    }
}

}  // namespace
