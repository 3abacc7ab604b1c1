#include "app/show_clock.h"

#include "app/sync_state.h"

#include <optional>

int sceneTypeFor(std::int32_t orderChangeCount) { return (orderChangeCount >> 2) % 6; }

namespace {

constexpr std::uint64_t kWrapBytes = std::uint64_t{1} << 32;
constexpr double kSecondsPerByteExact = 1.0 / 176400.0;

// The most a count may move across the top of its range between two frames and still be taken
// for a wrap: a few seconds, far more than a frame ever takes.
constexpr std::uint64_t kMostWrapStep = 8 * 176400;

// The device's 32-bit count placed after the bytes played before. A count that fell has wrapped
// only when it went over the top by a plausible step; any other fall (a read that failed and
// returned 0, a step back) is no position at all: nothing, and the clock holds where it was, so
// the show never runs backwards and a bad read never throws it a lap ahead.
std::optional<std::uint64_t> bytesPlayed(std::uint64_t previous, std::uint32_t playBytes) {
    const auto previousCount = static_cast<std::uint32_t>(previous);
    const std::uint64_t laps = previous - previousCount;
    if (playBytes >= previousCount) return laps + playBytes;
    const std::uint64_t acrossTheTop = kWrapBytes - previousCount + playBytes;
    if (acrossTheTop < kMostWrapStep) return laps + kWrapBytes + playBytes;
    return std::nullopt;
}

// Seconds from one byte count to the next, as exact as a float of that difference can be.
float secondsBetween(std::uint64_t from, std::uint64_t to) {
    return static_cast<float>(static_cast<double>(static_cast<std::int64_t>(to - from)) * kSecondsPerByteExact);
}

}  // namespace

FrameClock advanceShowClock(ShowClock& clock, SyncState& sync, std::uint32_t playBytes,
                            const PositionSnapshot& playing) {
    // Recomputed from the position every frame, never accumulated, so it cannot drift from the sound.
    const std::optional<std::uint64_t> position = bytesPlayed(clock.previousBytes, playBytes);
    // A held clock shows the previous frame's moment again; the snapshot read for the bad count
    // belongs to another moment and is not taken.
    if (!position) return {clock.previousTime, 0.0f, false, clock.previousRow};
    const std::uint64_t played = *position;
    const float showTime = static_cast<float>(played) * kSecondsPerByte;
    sync.songPosition = playing.orderIndex;

    // Up to the wrap the difference of the two float times is at most 1 ms off (6% of a frame at
    // 60 fps). Past it the float's steps are 4 ms and more (16 ms after two days) and that
    // difference would jerk the motion; the bytes between the frames are exact.
    const float frameDelta =
        played < kWrapBytes ? showTime - clock.previousTime : secondsBetween(clock.previousBytes, played);
    clock.previousTime = showTime;
    clock.previousBytes = played;
    sync.sceneTime += frameDelta;

    sync.sceneType = sceneTypeFor(playing.orderChangeCount);
    if (sync.sceneType != clock.previousSceneType) {
        clock.previousSceneType = sync.sceneType;
        sync.sceneTime = 0.0f;  // a new scene starts at exactly 0, not at frameDelta
    }

    const int row = playing.row;
    const bool rowChanged = row != clock.previousRow;
    if (rowChanged) clock.previousRow = row;
    return {showTime, frameDelta, rowChanged, row};
}
