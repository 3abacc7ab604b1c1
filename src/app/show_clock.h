#pragma once
#include "music/music.h"

#include <cstdint>

struct SyncState;

// Seconds per byte of output.
inline constexpr float kSecondsPerByte = 1.0f / static_cast<float>(kOutputBytesPerSecond);

// What the main loop remembers from one frame to the next.
struct ShowClock {
    float previousTime = 0.0f;
    int previousSceneType = -1;  // -1: the first frame always starts a scene
    int previousRow = -1;        // -1: the first frame always runs the music synchronisation
    // Bytes played up to the previous frame, carried past the device's 32-bit count: that count
    // wraps after 6.76 hours and the show time must not start again at 0.
    std::uint64_t previousBytes = 0;
};

// The clock of one frame, all from the audio position.
struct FrameClock {
    float showTime;    // seconds of audio played, rising through the wraps of the device's count
    float frameDelta;  // showTime minus the previous frame's
    bool rowChanged;   // the row now heard differs from the previous frame's: synchronise to it
    int row;           // the row now heard
};

// Advances the show by one frame from the device's play position and the snapshot of the chunk
// it is playing: the song position, the scene type and the scene clock in `sync`.
FrameClock advanceShowClock(ShowClock& clock, SyncState& sync, std::uint32_t playBytes,
                            const PositionSnapshot& playing);

// The scene selector for an order-change count: a new scene every four order entries, six in turn.
int sceneTypeFor(std::int32_t orderChangeCount);
