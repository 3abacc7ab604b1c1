#include "app/show_clock.h"
#include "app/sync_state.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kBytesPerSecond = 176400;

// One frame of the main loop: the device position and the snapshot of the chunk it plays, and
// what the frame must see.
struct Frame {
    const char* what;
    std::uint32_t playBytes;
    PositionSnapshot playing;  // orderIndex, row, songMillis, orderChangeCount
    float showTime, frameDelta;
    bool rowChanged;
    int sceneType;
    float sceneTime;
};

// clang-format off
const Frame kShow[] = {
    {"first frame synchronises and starts its scene at 0", kBytesPerSecond / 10, {0, 0, 100, 0}, 0.1f, 0.1f, true, 0, 0.0f},
    {"same row: no synchronisation, scene clock runs", kBytesPerSecond * 3 / 20, {0, 0, 150, 0}, 0.15f, 0.05f, false, 0, 0.05f},
    {"several rows passed: only the row now heard counts", kBytesPerSecond / 2, {0, 5, 500, 0}, 0.5f, 0.35f, true, 0, 0.4f},
    {"no audio moved: nothing fades, nothing changes", kBytesPerSecond / 2, {0, 5, 500, 0}, 0.5f, 0.0f, false, 0, 0.4f},
    {"next pattern entered on the same row number", kBytesPerSecond * 6 / 10, {1, 5, 600, 1}, 0.6f, 0.1f, false, 0, 0.5f},
    {"fourth order entry starts the next scene at exactly 0", kBytesPerSecond, {4, 0, 1000, 4}, 1.0f, 0.4f, true, 1, 0.0f},
    {"sixth scene", kBytesPerSecond * 2, {20, 1, 2000, 20}, 2.0f, 1.0f, true, 5, 0.0f},
    {"the song looped: the scenes go round, the show time keeps growing", kBytesPerSecond * 200, {20, 1, 200000, 24}, 200.0f, 198.0f, false, 0, 0.0f},
    {"a loop later", kBytesPerSecond * 300, {21, 2, 300000, 29}, 300.0f, 100.0f, true, 1, 0.0f},
};
// clang-format on

TEST(ShowClock, FollowsTheChunkNowHeard) {
    ShowClock clock;
    SyncState sync;
    for (const Frame& f : kShow) {
        const FrameClock frame = advanceShowClock(clock, sync, f.playBytes, f.playing);
        EXPECT_FLOAT_EQ(frame.showTime, f.showTime) << f.what;
        EXPECT_NEAR(frame.frameDelta, f.frameDelta, 1e-5f) << f.what;
        EXPECT_EQ(frame.rowChanged, f.rowChanged) << f.what;
        EXPECT_EQ(frame.row, f.playing.row) << f.what;
        EXPECT_EQ(sync.songPosition, f.playing.orderIndex) << f.what;
        EXPECT_EQ(sync.sceneType, f.sceneType) << f.what;
        EXPECT_NEAR(sync.sceneTime, f.sceneTime, 1e-5f) << f.what;
    }
}

TEST(ShowClock, SceneTypeAdvancesEveryFourOrderEntriesThroughSix) {
    const struct {
        std::int32_t orderChangeCount;
        int sceneType;
    } cases[] = {{0, 0}, {3, 0}, {4, 1}, {11, 2}, {23, 5}, {24, 0}, {27, 0}, {28, 1}, {1000, 4}};
    for (const auto& c : cases) EXPECT_EQ(sceneTypeFor(c.orderChangeCount), c.sceneType) << c.orderChangeCount;
}

TEST(ShowClock, ShowTimeIsTheWholeUnsignedBytePosition) {
    // Past 2^31 bytes (over three hours) the position must not turn negative.
    ShowClock clock;
    SyncState sync;
    const FrameClock frame = advanceShowClock(clock, sync, 0xF0000000u, {0, 0, 0, 0});
    EXPECT_FLOAT_EQ(frame.showTime, 4026531840.0f / 176400.0f);
}

// Frames 1/60 s apart on a device count that starts just below 2^32 and wraps to 0, then runs on
// for hours: the show time keeps rising and every frame moves the show by the same 1/60 s.
TEST(ShowClock, CarriesThePositionPastTheWrapOfTheDeviceCount) {
    constexpr std::uint32_t kFrameBytes = kBytesPerSecond / 60;  // 2940
    constexpr double kWrapSeconds = 4294967296.0 / kBytesPerSecond;
    const struct {
        const char* what;
        std::uint32_t firstBytes;
        int frames;
        double secondsAtEnd;  // after the last frame, counted from the wraps of the first
        int wrapsBefore;      // wraps the clock has already seen before the first frame
        double deltaError;    // how far a frame's step may be off
        // clang-format off
    } runs[] = {
        // Up to the wrap the step is the difference of two float times 2 ms apart at most.
        {"crossing the first wrap", 0xFFFFFFFFu - 3 * kFrameBytes, 8, kWrapSeconds + 4.0 / 60, 0, 0.0021},
        {"a day later, three wraps on", 0x80000000u, 600, 3 * kWrapSeconds + 2147483648.0 / kBytesPerSecond + 599.0 / 60, 3, 1e-5},
    };
    // clang-format on
    for (const auto& run : runs) {
        ShowClock clock;
        SyncState sync;
        // The laps seen so far, as a clock that had run for them remembers them.
        clock.previousBytes = (static_cast<std::uint64_t>(run.wrapsBefore) << 32) + run.firstBytes - kFrameBytes;
        clock.previousTime = static_cast<float>(clock.previousBytes) * kSecondsPerByte;
        float last = clock.previousTime;
        FrameClock frame{};
        for (int n = 0; n < run.frames; ++n) {
            frame = advanceShowClock(clock, sync, run.firstBytes + static_cast<std::uint32_t>(n) * kFrameBytes,
                                     {0, 0, 0, 0});
            EXPECT_GT(frame.showTime, last) << run.what << ", frame " << n;
            // A float show time of a day has steps of 8 ms; the frame's step must still be exact.
            EXPECT_NEAR(frame.frameDelta, 1.0 / 60, run.deltaError) << run.what << ", frame " << n;
            last = frame.showTime;
        }
        EXPECT_NEAR(frame.showTime, run.secondsAtEnd, 0.01) << run.what;
    }
}

// One position read after a frame at `previousBytes` (laps included): a count that fell is a wrap
// only when it crossed the top within a few seconds; any other drop, a failed read returning 0
// among them, holds the clock where it was, and the song position and row with it.
TEST(ShowClock, CountsAWrapOnlyAcrossTheTop) {
    constexpr std::uint64_t kLap = std::uint64_t{1} << 32;
    const struct {
        const char* what;
        std::uint64_t previousBytes;
        std::uint32_t playBytes;
        std::uint64_t bytesAfter;
        // clang-format off
    } reads[] = {
        {"a second across the top is a wrap", kLap - kBytesPerSecond / 2, kBytesPerSecond / 2, kLap + kBytesPerSecond / 2},
        {"a read of 0 three hours in holds", 0xC0000000u, 0, 0xC0000000u},
        {"a read of 0 a second before the top is a wrap by a second", kLap - kBytesPerSecond, 0, kLap},
        {"a read of 0 ten seconds in holds", 10 * kBytesPerSecond, 0, 10 * kBytesPerSecond},
        {"a read of 0 just after a wrap holds", kLap + 4000, 0, kLap + 4000},
        {"a small step back holds", 0xF0000000u, 0xF0000000u - 2940, 0xF0000000u},
        {"a long way across the top holds", kLap - 60 * kBytesPerSecond, 60 * kBytesPerSecond, kLap - 60 * kBytesPerSecond},
    };
    // clang-format on
    for (const auto& read : reads) {
        ShowClock clock;
        SyncState sync;
        clock.previousBytes = read.previousBytes;
        clock.previousTime = static_cast<float>(read.previousBytes) * kSecondsPerByte;
        clock.previousRow = 0;
        // The snapshot read with a bad count names another row, in another pattern.
        const FrameClock frame = advanceShowClock(clock, sync, read.playBytes, {7, 9, 0, 0});
        const bool held = read.bytesAfter == read.previousBytes;
        EXPECT_EQ(clock.previousBytes, read.bytesAfter) << read.what;
        EXPECT_GE(frame.frameDelta, 0.0f) << read.what;
        EXPECT_EQ(frame.rowChanged, !held) << read.what;
        EXPECT_EQ(sync.songPosition, held ? 0 : 7) << read.what;
    }
}

}  // namespace
