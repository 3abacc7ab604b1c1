/*
 * Sets up and frees the ring of 16-bit stereo frames the device loops over, and zeroes it one
 * chunk at a time.
 */
#include "music/audio_stream.h"

#include <cstring>

void AudioStream::allocateRing() {
    sampleRate = kOutputSampleRate;
    chunkFrames = kChunkFrames;
    chunkCount = kChunkCount;
    // Two int16 values per frame, left then right; make_unique value-initialises the array, so the
    // ring starts as silence.
    ring_ = std::make_unique<std::int16_t[]>(static_cast<std::size_t>(2 * chunkFrames * chunkCount));
    buffer = ring_.get();
    writes_ = std::make_unique<std::atomic<std::uint32_t>[]>(static_cast<std::size_t>(chunkCount));
}

void AudioStream::releaseRing() {
    ring_.reset();
    buffer = nullptr;
}

void AudioStream::silence(std::int32_t firstChunk) {
    if (buffer == nullptr || chunkCount <= 0) return;
    for (std::int32_t n = 0; n < chunkCount; ++n) {
        // With 4 chunks and firstChunk 2, this clears 2, 3, 0, 1.
        const std::int32_t k = (firstChunk + n) % chunkCount;
        std::memset(chunk(k), 0, static_cast<std::size_t>(chunkFrames) * kBytesPerFrame);
    }
}
