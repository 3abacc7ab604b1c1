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
        {"never past the block being played", 2 * kBlock, kStallBytes, kBlock},
        {"a device that stopped asking: the clock runs on", 2 * kBlock, kStallBytes + 10 * kBlock + 3, 11 * kBlock},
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

// The sound server goes away: the device asks for nothing for ten seconds, or SDL, having lost
// it, calls back on a late timer of its own (a block every 1.25 blocks) and the stream goes by
// real time. Then requests come on time again. The position keeps rising all the while, never
// runs ahead of real time, and stays within the stall limit of it.
TEST(SdlHeardPosition, RunsOnWithTheClockWhenTheDeviceStopsAsking) {
    constexpr std::uint64_t kSecond = 176400;
    const struct {
        const char* what;
        std::uint64_t lostGap;     // real time between requests while the server is gone; 0: none
        std::uint64_t stallLimit;  // while it is gone
    } cases[] = {
        {"no requests", 0, kStallBytes},
        {"requests on a late timer", kBlock * 5 / 4, kBlock},
    };
    for (const auto& c : cases) {
        std::uint64_t handedOut = 0;
        std::uint64_t clock = 0;  // real time in bytes
        std::uint64_t handedOutAt = 0;
        std::uint64_t last = 0;
        std::uint64_t limit = kStallBytes;
        const auto request = [&] {
            handedOut += stalledBytes(clock - handedOutAt, limit) + kBlock;
            handedOutAt = clock;
        };
        const auto readUntil = [&](std::uint64_t end) {
            for (; clock < end; clock += kBlock / 4) {
                const std::uint64_t heard = heardBytes(handedOut, kBlock, clock - handedOutAt, limit);
                EXPECT_GE(heard, last) << c.what << ": went back at " << clock;
                EXPECT_LE(heard, clock) << c.what << ": ahead of the clock at " << clock;
                EXPECT_GE(heard + 3 * kBlock + limit, clock) << c.what << ": fell behind at " << clock;
                last = heard;
            }
        };
        for (int n = 0; n < 100; ++n) {  // the device on time
            request();
            readUntil(clock + kBlock);
        }
        limit = c.stallLimit;
        if (c.lostGap == 0) {
            readUntil(clock + 10 * kSecond);
        } else {
            for (int n = 0; n < 400; ++n) {
                request();
                readUntil(clock + c.lostGap);
            }
        }
        for (int n = 0; n < 100; ++n) {  // on time again
            request();
            readUntil(clock + kBlock);
        }
    }
}

}  // namespace
