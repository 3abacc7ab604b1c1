#pragma once
#include "music/music.h"

#include <atomic>
#include <cstdint>

// One entry of the snapshot table. The audio thread writes it, the main loop reads it for the
// chunk being played; each field is atomic so the two never race. The write happens before the
// chunk index is published through playChunk (release), which the reader loads with acquire.
class SnapshotSlot {
public:
    void store(const PositionSnapshot& snapshot) {
        orderIndex_.store(snapshot.orderIndex, std::memory_order_relaxed);
        row_.store(snapshot.row, std::memory_order_relaxed);
        songMillis_.store(snapshot.songMillis, std::memory_order_relaxed);
        orderChangeCount_.store(snapshot.orderChangeCount, std::memory_order_relaxed);
    }
    PositionSnapshot load() const {
        return {orderIndex_.load(std::memory_order_relaxed), row_.load(std::memory_order_relaxed),
                songMillis_.load(std::memory_order_relaxed), orderChangeCount_.load(std::memory_order_relaxed)};
    }

private:
    std::atomic<std::uint8_t> orderIndex_{0};
    std::atomic<std::uint8_t> row_{0};
    std::atomic<std::int32_t> songMillis_{0};
    std::atomic<std::int32_t> orderChangeCount_{0};
};
