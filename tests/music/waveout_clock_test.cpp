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
TEST(WaveOutClock, FollowsTheDeviceAndRunsOnAloneWhenItStopsOrFails) {
    const std::uint64_t stall = kWaveOutStallBytes;
    const std::uint64_t smooth = kWaveOutSmoothingBytes;
    const struct {
        const char* what;
        std::vector<Reading> readings;
        bool lostAtEnd;
    } cases[] = {
        {"moving: the device's position, going on with real time between its steps",
         {{0, 0, true, 0},
          {100, kStep, true, kStep},
          {100 + 400, kStep, true, kStep + 400},
          {100 + 1000, 2 * kStep, true, 2 * kStep},
          {100 + 1500, 3 * kStep, true, 3 * kStep}},
         false},
        {"a step that comes late: the clock holds at the smoothing limit ahead of the last step",
         {{0, 0, true, 0},
          {100, kStep, true, kStep},
          {100 + smooth + 4000, kStep, true, kStep + smooth},
          {100 + smooth + 5000, 2 * kStep, true, kStep + smooth},
          {100 + smooth + 9000, 6 * kStep, true, 6 * kStep}},
         false},
        {"stopped briefly (just under the stall limit): followed again, no loss",
         {{0, 0, true, 0},
          {100, kStep, true, kStep},
          {100 + stall, kStep, true, kStep + smooth},
          {100 + stall + 8, 2 * kStep, true, kStep + smooth},
          {100 + stall + 16, 6 * kStep, true, 6 * kStep}},
         false},
        {"stopped past the stall limit: from the held position on by real time",
         {{0, 0, true, 0},
          {100, kStep, true, kStep},
          {100 + stall + 4, kStep, true, kStep + smooth},
          {100 + stall + 4 + 4000, kStep, true, kStep + smooth + 4000}},
         true},
        {"a device that moves again after the loss is not followed: it is reopened instead",
         {{0, 0, true, 0},
          {100, kStep, true, kStep},
          {100 + stall + 4, kStep, true, kStep + smooth},
          {100 + stall + 804, 9 * kStep, true, kStep + smooth + 800}},
         true},
        {"an error (MMSYSERR_NODRIVER, device gone): alone at once, from the last position",
         {{0, 0, true, 0},
          {100, kStep, true, kStep},
          {200, kError, false, kStep},
          {1200, kError, false, kStep + 1000},
          {1400, 2 * kStep, true, kStep + 1200}},
         true},
        {"an error on the very first reading: the show does not wait for the device",
         {{0, kError, false, 0}, {4000, kError, false, 4000}},
         true},
        {"the 32-bit count wraps: the position goes on past 2^32",
         {{0, 0xFFFFF000u, true, 0}, {100, 0xFFFFF800u, true, 0xFFFFF800u}, {200, 0x00000400u, true, 0x100000400u}},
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
// a stall, and a device that jumps back by a step; nor does it run off ahead of the device.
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
            EXPECT_LE(read, furthest + kWaveOutSmoothingBytes) << "at " << now;
            last = read;
        }
    }
}

// After a loss a new device is opened at the clock's position. Until it moves the clock runs on
// alone; then it follows the new device, holding (not going back) while the device catches up
// with the time its start took. A new device that never moves is given up after the start limit.
TEST(WaveOutClock, FollowsADeviceOpenedAgainOnceItMoves) {
    WaveOutClock clock;
    clock.read(true, 0, 0);
    clock.read(true, 1764, 100);
    EXPECT_EQ(clock.readAlone(200), 1764u);  // closed after a loss: alone from the last position
    EXPECT_EQ(clock.readAlone(10200), 1764u + 10000);
    EXPECT_TRUE(clock.lost());

    clock.deviceOpened(11764, 10200);
    EXPECT_TRUE(clock.lost());
    EXPECT_FALSE(clock.alone()) << "waiting for the new device to move";
    EXPECT_EQ(clock.read(true, 0, 12200), 11764u + 2000) << "not moved yet: alone";
    EXPECT_EQ(clock.read(true, 1000, 12400), 11764u + 2000) << "moved: behind the clock, which holds";
    EXPECT_EQ(clock.read(true, 3000, 12600), 11764u + 3000) << "caught up: follows it";
    EXPECT_FALSE(clock.lost());
    EXPECT_EQ(clock.losses(), 1u);

    const std::uint64_t stalled = 12600 + kWaveOutStallBytes + 4;
    clock.read(true, 3000, stalled);
    EXPECT_EQ(clock.losses(), 2u) << "the new device can be lost in its turn";
    const std::uint64_t reopened = stalled + 50000;
    const std::uint64_t at = clock.readAlone(reopened);
    clock.deviceOpened(at, reopened);
    clock.read(true, 0, reopened + kWaveOutStartBytes + 4);
    EXPECT_TRUE(clock.alone()) << "a reopened device that never moves is given up";
    EXPECT_EQ(clock.losses(), 2u) << "a device that never played is not lost again";
    EXPECT_EQ(clock.readAlone(reopened + kWaveOutStartBytes + 8), at + kWaveOutStartBytes + 8);
}

}  // namespace
