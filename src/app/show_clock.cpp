#include "app/show_clock.h"

#include "app/sync_state.h"

int sceneTypeFor(std::int32_t orderChangeCount) { return (orderChangeCount >> 2) % 6; }

FrameClock advanceShowClock(ShowClock& clock, SyncState& sync, std::uint32_t playBytes,
                            const PositionSnapshot& playing) {
    // Recomputed from the position every frame, never accumulated, so it cannot drift from the sound.
    const float showTime = static_cast<float>(playBytes) * kSecondsPerByte;
    sync.songPosition = playing.orderIndex;

    const float frameDelta = showTime - clock.previousTime;
    clock.previousTime = showTime;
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
