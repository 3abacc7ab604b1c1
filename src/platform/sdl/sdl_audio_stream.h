#pragma once
#include "music/audio_stream.h"

#include <array>
#include <atomic>
#include <cstdint>

// The clock the stream times its device by: SDL's performance counter, or a test's own.
struct StreamClock {
    std::uint64_t (*now)();
    std::uint64_t ticksPerSecond;
};

// Whether SDL has lost the device of that id (its sound server gone): SDL's answer, or a test's.
using DeviceLostQuery = bool (*)(std::uint32_t device);
bool sdlDeviceLost(std::uint32_t device);

// The output ring on an SDL audio device. SDL pulls sound through a callback; the callback copies
// from the ring at its cursor and wraps, so the ring loops for ever as a waveOut buffer does.
class SdlAudioStream final : public AudioStream {
public:
    SdlAudioStream();  // on the performance counter
    explicit SdlAudioStream(StreamClock clock, DeviceLostQuery deviceLost = &sdlDeviceLost);

    bool open() override;
    bool start() override;
    std::uint32_t playPositionBytes() override;
    void silence(std::int32_t firstChunk) override;
    void close() override;

    // Bytes the device asks for in one callback, as it was opened.
    std::uint32_t deviceBlockBytes() const { return blockBytes_; }

    // One request of the device: `length` bytes from the ring at the cursor, which moves on by
    // them, and first by the time the clock ran on alone if the device stalled. SDL's callback
    // calls it; a test plays the device through it on a clock of its own.
    void fill(std::uint8_t* out, int length);

private:
    static void callback(void* self, std::uint8_t* out, int length);
    void countRequest(std::uint64_t from, std::uint32_t length);
    std::uint64_t stallLimit(std::uint64_t handedOut) const;
    std::uint64_t bytesInTicks(std::uint64_t ticks) const;

    StreamClock clock_;
    DeviceLostQuery isDeviceLost_;
    std::uint32_t device_ = 0;        // SDL_AudioDeviceID
    std::uint32_t blockBytes_ = 0;    // bytes per callback, as the device was opened
    std::uint32_t blocksBehind_ = 2;  // the listener's distance from the hand-over, in blocks

    // What the callback publishes for the position: bytes handed to the device so far and the
    // performance-counter time of that hand-over. A sequence count makes the pair consistent:
    // odd while the callback writes it.
    std::atomic<std::uint32_t> sequence_{0};
    std::atomic<std::uint64_t> handedOut_{0};
    std::atomic<std::uint64_t> handedOutAt_{0};

    // The pump asks for the position after writing the chunks it rendered before. Counting the
    // questions with release, and reading the count with acquire before copying, orders those
    // writes before the callback copies the chunks again, a lap of the ring later.
    std::atomic<std::uint32_t> positionReads_{0};

    std::array<std::uint32_t, kChunkCount> writesSeen_{};  // the callback's: each chunk's count when last started
    std::atomic<bool> deviceLost_{false};                  // SDL lost the device; its callbacks now come on a timer
};

// How long a working device may go without asking before the clock runs on without it: a quarter
// of a second, ten times the time between its requests.
inline constexpr std::uint64_t kStallBytes = kOutputBytesPerSecond / 4;

// Where the listener is, in bytes since start, from the last hand-over of `block` bytes that
// brought the total to `handedOut`, `elapsedBytes` of real time ago, on a device that holds
// `blocksBehind` blocks between the callback and the listener. Never beyond what was handed over
// while the device keeps asking, never below 0, and continuous from one hand-over to the next
// when they come on time; past `stallLimit` it moves on with the clock.
std::uint64_t heardBytes(std::uint64_t handedOut, std::uint32_t block, std::uint64_t elapsedBytes,
                         std::uint64_t stallLimit = kStallBytes, std::uint32_t blocksBehind = 2);

// Blocks between what SDL's driver so named has just been handed and what is heard at that moment.
std::uint32_t blocksBehindFor(const char* driver);

// An underrun: the device starts a chunk of `ring` that the writer has not written again since the
// device last started it, and old music plays. Counts those whose first byte lies in
// [from, from + length), bytes since the start; a chunk entered in the middle (after a stall) is
// not judged. `writesSeen` holds each chunk's write count at its last start.
int staleChunkStarts(const AudioStream& ring, std::uint32_t* writesSeen, std::uint64_t from, std::uint32_t length);

// Whole frames of `elapsedBytes` past `stallLimit`: how far the clock has run on alone. The
// callback moves its cursor on by as much, so the device resumes where the clock is.
std::uint64_t stalledBytes(std::uint64_t elapsedBytes, std::uint64_t stallLimit = kStallBytes);
