#pragma once
// An AudioStream without a device: the ring is real, the play position is whatever the test sets.
#include "music/audio_stream.h"

#include <atomic>
#include <cstdint>

class FakeAudioStream final : public AudioStream {
public:
    bool open() override {
        allocateRing();
        return true;
    }
    bool start() override {
        started = true;
        return true;
    }
    std::uint32_t playPositionBytes() override { return position.load(std::memory_order_relaxed); }
    void close() override { releaseRing(); }

    std::atomic<std::uint32_t> position{0};
    bool started = false;
};
