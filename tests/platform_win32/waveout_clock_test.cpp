// The show's clock on a waveOut device, fed with made-up device positions and real times.
#include "platform/win32/waveout_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr std::uint64_t kStep = 1764;  // 10 ms: the steps Wine's device moves in
constexpr std::uint32_t kError = 0;    // marks a reading that failed

struct Reading {
    std::uint64_t now;       // real time, bytes
    std::uint32_t device;    // the device's position
    bool ok;                 // false: the device answered with an error
    std::uint64_t expected;  // the show's position
};

// Every case starts with a device that has started (moved once at time 0 to position 0 + kStep).
// A stall (the device still past the stall limit) runs the clock on by real time but keeps the
// device; only an error or a much longer silence loses it, to be closed and opened again.
TEST(WaveOutClock, FollowsTheDeviceAndRunsOnAloneWhenItStopsOrFails) {
    const std::uint64_t stall = kWaveOutStallBytes;
    const std::uint64_t loss = kWaveOutLossBytes;
    const std::uint64_t smooth = kWaveOutSmoothingBytes;
    const struct {
        const char* what;
        std::vector<Reading> readings;
        bool lostAtEnd;
    } cases[] = {
        {"moving: one step behind the device, going on with real time through each step",
         {{0, 0, true, 0},
          {100, kStep, true, 0},
          {100 + 400, kStep, true, 400},
          {100 + 1000, 2 * kStep, true, kStep},
          {100 + 1500, 3 * kStep, true, 2 * kStep}},
         false},
        {"a step that comes late: the clock waits at the device's position; a long step is spread out",
         {{0, 0, true, 0},
          {100, kStep, true, 0},
          {100 + smooth + 4000, kStep, true, kStep},
          {100 + smooth + 5000, 2 * kStep, true, kStep},
          {100 + smooth + 9000, 6 * kStep, true, 6 * kStep - smooth},
          {100 + smooth + 9000 + 2000, 6 * kStep, true, 6 * kStep - smooth + 2000}},
         false},
        {"coarse steps of 100 ms: the clock runs no more than the smoothing behind the device",
         {{0, 0, true, 0},
          {100, 10 * kStep, true, 10 * kStep - smooth},
          {100 + 5000, 10 * kStep, true, 10 * kStep - smooth + 5000},
          {100 + 10 * kStep, 20 * kStep, true, 20 * kStep - smooth}},
         false},
        {"stopped briefly (just under the stall limit): followed again, no loss",
         {{0, 0, true, 0},
          {100, kStep, true, 0},
          {100 + stall, kStep, true, kStep},
          {100 + stall + 8, 2 * kStep, true, kStep},
          {100 + stall + 16, 3 * kStep, true, 2 * kStep}},
         false},
        {"stopped past the stall limit: on by real time from the held position, the device kept",
         {{0, 0, true, 0},
          {100, kStep, true, 0},
          {100 + stall + 4, kStep, true, kStep},
          {100 + stall + 4 + 4000, kStep, true, kStep + 4000}},
         false},
        {"a stalled device that moves again is followed again, the clock held until the device passes it",
         {{0, 0, true, 0},
          {100, kStep, true, 0},
          {100 + stall + 4, kStep, true, kStep},
          {100 + stall + 404, kStep, true, kStep + 400},
          {100 + stall + 804, 2 * kStep, true, kStep + 400},
          {100 + stall + 1804, 2 * kStep, true, kStep + 1000}},
         false},
        {"still past the loss limit: lost, alone on from where the clock ran to",
         {{0, 0, true, 0},
          {100, kStep, true, 0},
          {100 + stall + 4, kStep, true, kStep},
          {100 + loss + 4, kStep, true, kStep + loss - stall},
          {100 + loss + 1004, kStep, true, kStep + loss - stall + 1000}},
         true},
        {"a device that moves again after the loss is not followed: it is reopened instead",
         {{0, 0, true, 0},
          {100, kStep, true, 0},
          {100 + loss + 4, kStep, true, kStep},
          {100 + loss + 804, 9 * kStep, true, kStep + 800}},
         true},
        {"an error (MMSYSERR_NODRIVER, device gone): alone at once, from the last position",
         {{0, 0, true, 0},
          {100, kStep, true, 0},
          {600, kStep, true, 500},
          {700, kError, false, 500},
          {1700, kError, false, 1500},
          {1900, 2 * kStep, true, 1700}},
         true},
        {"an error on the very first reading: the show does not wait for the device",
         {{0, kError, false, 0}, {4000, kError, false, 4000}},
         true},
        {"the 32-bit count wraps: the position goes on past 2^32",
         {{0, 0xFFFFF000u, true, 0},
          {100, 0xFFFFF800u, true, 0xFFFFF000u},
          {200, 0x00000400u, true, 0xFFFFF800u},
          {200 + 0x800, 0x00000400u, true, 0x100000000u}},
         false},
        {"a device that never starts moving: the show waits up to the start limit, then runs alone",
         {{0, 0, true, 0},
          {kWaveOutStartBytes, 0, true, 0},
          {kWaveOutStartBytes + 4, 0, true, 0},
          {kWaveOutStartBytes + 404, 0, true, 400}},
         true},
    };
    for (const auto& c : cases) {
        WaveOutClock clock;
        for (const Reading& r : c.readings) {
            EXPECT_EQ(clock.read(r.ok, r.device, r.now), r.expected) << c.what << ", at " << r.now;
        }
        EXPECT_EQ(clock.lost(), c.lostAtEnd) << c.what;
        EXPECT_EQ(clock.losses(), c.lostAtEnd ? 1u : 0u) << c.what;
    }
}

// The clock never goes back, whatever the device reports: steps of any size, late and early,
// a stall, and a device that jumps back by a step; nor does it go past what the device played.
TEST(WaveOutClock, NeverGoesBackNorRunsAhead) {
    const std::uint32_t positions[] = {0, 1764, 1764, 5292, 5292, 5292, 7056, 5292, 8820, 8820, 8820, 8820};
    WaveOutClock clock;
    std::uint64_t last = 0;
    std::uint64_t now = 0;
    std::uint64_t furthest = 0;
    for (std::uint32_t position : positions) {
        furthest = std::max<std::uint64_t>(furthest, position);
        for (int i = 0; i < 4; ++i, now += 500) {
            const std::uint64_t read = clock.read(true, position, now);
            EXPECT_GE(read, last) << "at " << now;
            EXPECT_LE(read, furthest) << "at " << now;
            last = read;
        }
    }
}

// After a loss a new device is opened at the clock's position. The clock waits there until the
// device moves, then follows it. A new device that never moves is given up after the start limit
// and the clock runs on alone from where it waited.
TEST(WaveOutClock, FollowsADeviceOpenedAgainOnceItMoves) {
    WaveOutClock clock;
    clock.read(true, 0, 0);
    clock.read(true, 1764, 100);
    clock.read(true, 1764, 1864);
    EXPECT_EQ(clock.readAlone(1900), 1764u) << "closed after a loss: alone from the last position";
    EXPECT_EQ(clock.readAlone(11900), 1764u + 10000);
    EXPECT_TRUE(clock.lost());

    clock.deviceOpened(11764, 11900);
    EXPECT_TRUE(clock.lost());
    EXPECT_FALSE(clock.alone()) << "waiting for the new device to move";
    EXPECT_EQ(clock.read(true, 0, 12900), 11764u) << "not moved yet: the clock waits where the device starts";
    EXPECT_EQ(clock.read(true, 1000, 13100), 11764u) << "its first step";
    EXPECT_EQ(clock.read(true, 3000, 13300), 11764u + 1000) << "follows it, one step behind";
    EXPECT_FALSE(clock.lost());
    EXPECT_EQ(clock.losses(), 1u);

    clock.read(true, 3000, 13300 + kWaveOutStallBytes + 4);
    EXPECT_FALSE(clock.lost()) << "a stall of the new device is waited out";
    const std::uint64_t stoodStill = 13300 + kWaveOutLossBytes + 4;
    clock.read(true, 3000, stoodStill);
    EXPECT_EQ(clock.losses(), 2u) << "the new device can be lost in its turn";
    const std::uint64_t reopened = stoodStill + 50000;
    const std::uint64_t at = clock.readAlone(reopened);
    clock.deviceOpened(at, reopened);
    EXPECT_EQ(clock.read(true, 0, reopened + kWaveOutStartBytes + 4), at) << "waited, then given up";
    EXPECT_TRUE(clock.alone()) << "a reopened device that never moves is given up";
    EXPECT_EQ(clock.losses(), 2u) << "a device that never played is not lost again";
    EXPECT_EQ(clock.readAlone(reopened + kWaveOutStartBytes + 8), at + 4) << "alone from where it waited";
}

// A device opened again at the clock's position plays, byte after byte, the ring at that position
// on: first the lead-in, then the looped ring. Were it to start at the ring's start, sound and
// picture would stay apart by up to a ring for the rest of the show.
TEST(WaveOutClock, ADeviceOpenedAgainPlaysTheRingFromTheClocksPosition) {
    constexpr std::uint32_t kRing = 64 * 4096;
    const std::uint64_t positions[] = {0, 4096 * 5 + 8, 3ull * kRing + 4, 0x100000000ull + 12 * 4096};
    for (std::uint64_t at : positions) {
        const WaveOutLeadIn lead = leadInFrom(at, kRing);
        const auto ringByteHeard = [&](std::uint64_t played) {
            return played < lead.bytes ? lead.offset + played : (played - lead.bytes) % kRing;
        };
        for (std::uint64_t played : {0ull, 4ull, kRing - 4ull, kRing + 0ull, 5ull * kRing + 16})
            EXPECT_EQ(ringByteHeard(played), (at + played) % kRing)
                << "opened at " << at << ", " << played << " played";
    }
}

}  // namespace
