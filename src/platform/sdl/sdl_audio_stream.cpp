#include "platform/sdl/sdl_audio_stream.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

// SDL tells us only the size of the blocks it asks for, not how far the sound card is. At the
// moment of a callback the device has just started playing the block handed over before, and the
// block being filled now waits behind it: the listener is two blocks behind what was handed over.
// Between callbacks the position moves on with the clock, up to one block, so the show's clock
// runs smoothly instead of jumping a block at a time.
std::uint64_t heardBytes(std::uint64_t handedOut, std::uint32_t block, std::uint64_t elapsedBytes) {
    const std::uint64_t behind = 2 * static_cast<std::uint64_t>(block);
    const std::uint64_t played = std::min<std::uint64_t>(elapsedBytes, block);
    if (handedOut + played < behind) return 0;
    const std::uint64_t bytes = handedOut + played - behind;
    return bytes - bytes % kBytesPerFrame;
}

bool SdlAudioStream::open() {
    allocateRing();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec wanted{};
    wanted.freq = kOutputSampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = static_cast<Uint16>(kChunkFrames);
    wanted.callback = &SdlAudioStream::callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts if the card wants another format, and the ring stays 44100 Hz
    // 16-bit stereo, so the byte position means the same as on waveOut.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0) return false;
    blockBytes_ = obtained.size;
    return true;
}

bool SdlAudioStream::start() {
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudioStream::callback(void* self, std::uint8_t* out, int length) {
    static_cast<SdlAudioStream*>(self)->fill(out, length);
}

void SdlAudioStream::fill(std::uint8_t* out, int length) {
    positionReads_.load(std::memory_order_acquire);  // the chunks copied below were written before a read
    const auto* ring = reinterpret_cast<const std::uint8_t*>(buffer);
    std::uint64_t total = handedOut_.load(std::memory_order_relaxed);
    // The callback is the only writer of the cursor, so it may read it back relaxed.
    std::uint32_t cursor = static_cast<std::uint32_t>(total % kRingBytes);
    int left = length;
    while (left > 0) {
        const int piece = static_cast<int>(std::min<std::uint32_t>(static_cast<std::uint32_t>(left), kRingBytes - cursor));
        std::memcpy(out, ring + cursor, static_cast<std::size_t>(piece));
        out += piece;
        left -= piece;
        cursor = (cursor + static_cast<std::uint32_t>(piece)) % kRingBytes;
    }
    total += static_cast<std::uint64_t>(length);

    // Release on each field: a reader that sees a new field also sees the odd count before it.
    const std::uint32_t sequence = sequence_.load(std::memory_order_relaxed);
    sequence_.store(sequence + 1, std::memory_order_relaxed);
    handedOut_.store(total, std::memory_order_release);
    handedOutAt_.store(SDL_GetPerformanceCounter(), std::memory_order_release);
    sequence_.store(sequence + 2, std::memory_order_release);
}

std::uint32_t SdlAudioStream::playPositionBytes() {
    positionReads_.fetch_add(1, std::memory_order_release);
    std::uint64_t total = 0;
    std::uint64_t at = 0;
    for (;;) {
        const std::uint32_t before = sequence_.load(std::memory_order_acquire);
        if (before & 1u) continue;
        total = handedOut_.load(std::memory_order_acquire);
        at = handedOutAt_.load(std::memory_order_acquire);
        if (sequence_.load(std::memory_order_relaxed) == before) break;
    }
    if (total == 0) return 0;  // the device has not asked for anything yet
    const std::uint64_t frequency = SDL_GetPerformanceFrequency();
    const std::uint64_t ticks = std::min(SDL_GetPerformanceCounter() - at, frequency);  // at most a second
    const std::uint64_t elapsedBytes = ticks * static_cast<std::uint64_t>(kOutputSampleRate * kBytesPerFrame) / frequency;
    // A 32-bit count wraps after a whole number of rings, as the waveOut position does.
    return static_cast<std::uint32_t>(heardBytes(total, blockBytes_, elapsedBytes));
}

void SdlAudioStream::silence(std::int32_t firstChunk) {
    // The callback reads the ring under SDL's device lock; hold it so it never copies a half-cleared chunk.
    SDL_LockAudioDevice(device_);
    AudioStream::silence(firstChunk);
    SDL_UnlockAudioDevice(device_);
}

void SdlAudioStream::close() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    releaseRing();
}
