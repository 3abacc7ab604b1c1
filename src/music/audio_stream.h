#pragma once
#include "music/music.h"

#include <atomic>
#include <cstdint>
#include <memory>

// The sound device as the music sees it: one looping ring buffer that the device plays for ever,
// and the device's play position. The core writes music into chunks that have been played; each
// backend (waveOut, SDL) implements the device side.
class AudioStream {
public:
    virtual ~AudioStream() = default;

    std::int32_t sampleRate = 0;   // 44100 once open
    std::int32_t chunkFrames = 0;  // 1024
    std::int32_t chunkCount = 0;   // 64
    std::int16_t* buffer =
        nullptr;  // chunkCount x chunkFrames frames of (left, right); chunk k at frame k * chunkFrames

    // Sets the numbers above, allocates the ring filled with silence and opens the device.
    virtual bool open() = 0;
    // Hands the ring to the device, which plays chunk 0 first and loops the whole ring for ever.
    virtual bool start() = 0;
    // Bytes played since start, unsigned 32-bit and wrapping: 2^32 is a whole number of rings.
    virtual std::uint32_t playPositionBytes() = 0;
    // Fills every chunk with silence, starting at `firstChunk` and going once round the ring, for
    // a device that keeps looping after the music stops. A backend whose device reads the ring
    // under a lock overrides this to hold it.
    virtual void silence(std::int32_t firstChunk);
    // Stops and closes the device and releases the ring.
    virtual void close() = 0;

    std::int16_t* chunk(std::int32_t index) const { return buffer + 2 * index * chunkFrames; }

    // The writer calls this after each chunk it writes, the prefill included. A backend that sees
    // its device start a chunk whose count has not moved since the device last started it knows
    // that old music is playing: the writer fell behind.
    void chunkWritten(std::int32_t index) { writes_[index].fetch_add(1, std::memory_order_release); }
    std::uint32_t chunkWrites(std::int32_t index) const { return writes_[index].load(std::memory_order_acquire); }

protected:
    AudioStream() = default;

    // For open and close: the ring with the standard numbers, zeroed, and its release.
    void allocateRing();
    void releaseRing();

private:
    std::unique_ptr<std::int16_t[]> ring_;
    std::unique_ptr<std::atomic<std::uint32_t>[]> writes_;  // one count per chunk
};
