#include "platform/sdl/sdl_audio_stream.h"

#include "platform/sdl/sdl_show_counters.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <limits>

// SDL tells us only the size of the blocks it asks for and its driver's name, not how far the sound
// card is. The driver says how many blocks wait between a callback and the listener (see
// blocksBehindFor). Between callbacks the position moves on with the clock, up to one block, so the
// show's clock runs smoothly instead of jumping a block at a time. A device that stops asking (its
// sound server gone) would stop the show with it: past `stallLimit` bytes of time without a
// callback the position runs on with the clock, and the show goes on without sound.
std::uint64_t heardBytes(std::uint64_t handedOut, std::uint32_t block, std::uint64_t elapsedBytes,
                         std::uint64_t stallLimit, std::uint32_t blocksBehind) {
    const std::uint64_t behind = blocksBehind * static_cast<std::uint64_t>(block);
    const std::uint64_t played = std::min<std::uint64_t>(elapsedBytes, block) + stalledBytes(elapsedBytes, stallLimit);
    if (handedOut + played < behind) return 0;
    const std::uint64_t bytes = handedOut + played - behind;
    return bytes - bytes % kBytesPerFrame;
}

// SDL 2's ALSA driver gives the card a buffer of two blocks and blocks in its write until one is
// free: a callback comes as the older of the two starts playing, so the listener is three blocks
// behind the total handed over with the block just filled (the block size is the one reported).
// Other drivers keep about one block beside the one being filled.
std::uint32_t blocksBehindFor(const char* driver) {
    return driver != nullptr && std::strcmp(driver, "alsa") == 0 ? 3 : 2;
}

std::uint64_t stalledBytes(std::uint64_t elapsedBytes, std::uint64_t stallLimit) {
    if (elapsedBytes <= stallLimit) return 0;
    const std::uint64_t stalled = elapsedBytes - stallLimit;
    return stalled - stalled % kBytesPerFrame;
}

namespace {

std::uint64_t monotonicMicros() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000 + static_cast<std::uint64_t>(now.tv_nsec) / 1000;
}

// Frames SDL asks for at a time. The sound server keeps about one such block, so the block is what
// a late sound thread may cost before the server runs dry: four chunks, 93 ms, ride out a busy
// machine that a single chunk (23 ms) does not. The ring still holds 16 of them ahead.
constexpr int kDeviceBlockFrames = 4 * kChunkFrames;

}  // namespace

SdlAudioStream::SdlAudioStream()
    : SdlAudioStream(StreamClock{&SDL_GetPerformanceCounter, SDL_GetPerformanceFrequency()}) {}

SdlAudioStream::SdlAudioStream(StreamClock clock, DeviceLostQuery deviceLost)
    : clock_(clock), isDeviceLost_(deviceLost) {}

bool sdlDeviceLost(std::uint32_t device) { return SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_STOPPED; }

// Bytes of output in `ticks` of the clock, without overflow for any time.
std::uint64_t SdlAudioStream::bytesInTicks(std::uint64_t ticks) const {
    const std::uint64_t frequency = clock_.ticksPerSecond;
    constexpr std::uint64_t kBytesPerSecond = kOutputBytesPerSecond;
    return ticks / frequency * kBytesPerSecond + ticks % frequency * kBytesPerSecond / frequency;
}

bool SdlAudioStream::open() {
    allocateRing();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec wanted{};
    wanted.freq = kOutputSampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = static_cast<Uint16>(kDeviceBlockFrames);
    wanted.callback = &SdlAudioStream::callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts if the card wants another format, and the ring stays 44100 Hz
    // 16-bit stereo, so the byte position means the same as on waveOut.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0) return false;
    blockBytes_ = obtained.size;
    blocksBehind_ = blocksBehindFor(SDL_GetCurrentAudioDriver());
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
    // The callback is the only writer of the cursor, so it may read it back relaxed.
    std::uint64_t total = handedOut_.load(std::memory_order_relaxed);
    const std::uint64_t now = clock_.now();
    // A device SDL has lost (its server gone) is still called back, on a timer of SDL's own that
    // runs late on a busy machine: from then on the clock goes by real time alone.
    if (isDeviceLost_(device_)) deviceLost_.store(true, std::memory_order_relaxed);
    if (total > 0) {
        // After a stall the clock ran on without the device; the device takes up the ring where
        // the clock is now, so that what it plays is what the show shows.
        const std::uint64_t gap = bytesInTicks(now - handedOutAt_.load(std::memory_order_relaxed));
        const std::uint64_t skipped = stalledBytes(gap, stallLimit(total));
        total += skipped;
        ShowCounters& counters = showCounters();
        counters.stalledBytes.fetch_add(skipped, std::memory_order_relaxed);
        if (gap > counters.longestRequestGap.load(std::memory_order_relaxed)) {
            counters.longestRequestGap.store(gap, std::memory_order_relaxed);  // the callback is its only writer
        }
    }
    countRequest(total, static_cast<std::uint32_t>(length));
    std::uint32_t cursor = static_cast<std::uint32_t>(total % kRingBytes);
    int left = length;
    while (left > 0) {
        const int piece =
            static_cast<int>(std::min<std::uint32_t>(static_cast<std::uint32_t>(left), kRingBytes - cursor));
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
    handedOutAt_.store(now, std::memory_order_release);
    sequence_.store(sequence + 2, std::memory_order_release);
}

int staleChunkStarts(const AudioStream& ring, std::uint32_t* writesSeen, std::uint64_t from, std::uint32_t length) {
    const std::uint64_t chunkBytes = static_cast<std::uint64_t>(ring.chunkFrames) * kBytesPerFrame;
    int stale = 0;
    for (std::uint64_t start = (from + chunkBytes - 1) / chunkBytes * chunkBytes; start < from + length;
         start += chunkBytes) {
        const auto k = static_cast<std::int32_t>(start / chunkBytes % static_cast<std::uint64_t>(ring.chunkCount));
        const std::uint32_t writes = ring.chunkWrites(k);
        if (writes == writesSeen[k]) ++stale;
        writesSeen[k] = writes;
    }
    return stale;
}

void SdlAudioStream::countRequest(std::uint64_t from, std::uint32_t length) {
    ShowCounters& counters = showCounters();
    counters.deviceRequests.fetch_add(1, std::memory_order_relaxed);
    const int stale = staleChunkStarts(*this, writesSeen_.data(), from, length);
    if (stale > 0) counters.underruns.fetch_add(static_cast<std::uint64_t>(stale), std::memory_order_relaxed);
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
    const std::uint64_t heard =
        heardBytes(total, blockBytes_, bytesInTicks(clock_.now() - at), stallLimit(total), blocksBehind_);
    // For a measurement beside the show: the position, the moment it stands for on the system's
    // monotonic clock, and the latency assumed (the blocks behind: SDL reports nothing finer).
    ShowCounters& counters = showCounters();
    counters.heardBytes.store(heard, std::memory_order_relaxed);
    counters.heardAtMicros.store(monotonicMicros(), std::memory_order_relaxed);
    counters.latencyMicros.store(blocksBehind_ * static_cast<std::int64_t>(blockBytes_) * 1000000 /
                                     kOutputBytesPerSecond,
                                 std::memory_order_relaxed);
    // A 32-bit count wraps after a whole number of rings, as the waveOut position does.
    return static_cast<std::uint32_t>(heard);
}

// The sound server may take a second or more to start playing after the first request; the clock
// waits for it then, and runs on alone only once a whole ring has been taken.
std::uint64_t SdlAudioStream::stallLimit(std::uint64_t handedOut) const {
    if (deviceLost_.load(std::memory_order_relaxed)) return blockBytes_;
    return handedOut >= kRingBytes ? kStallBytes : std::numeric_limits<std::uint64_t>::max();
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
