#pragma once
// No Windows header: the rule is plain arithmetic, so the Linux unit tests run it too.
#include "music/audio_stream.h"

#include <cstdint>

// Positions and times in bytes of output.
inline constexpr std::uint64_t kWaveOutBytesPerSecond = kOutputBytesPerSecond;
// How long a started device may report the same position before the clock runs on without it:
// half a second. A working device moves every 10 ms or so, but Wine's, on a machine loaded far
// beyond its processors, was seen to stand still for 375 ms while it still played.
inline constexpr std::uint64_t kWaveOutStallBytes = kWaveOutBytesPerSecond / 2;
// How long a device may stand still before it is taken for lost, closed and opened again: a
// stall of the starved process (Wine's device was seen still for over half a second after a
// reopen) is waited out, as closing and reopening the device is itself a gap the listener hears.
inline constexpr std::uint64_t kWaveOutLossBytes = 3 * kWaveOutBytesPerSecond;
// How long a device just opened may take to start moving.
inline constexpr std::uint64_t kWaveOutStartBytes = kWaveOutBytesPerSecond;
// The longest step of the device's position that the clock spreads over real time. Some devices
// report their position in steps of 10 ms or more; the clock runs one step behind and moves
// through each step with real time, so the picture moves evenly.
inline constexpr std::uint64_t kWaveOutSmoothingBytes = kWaveOutBytesPerSecond / 25;

// The show's clock taken from a waveOut device's byte position, read against real time:
// - it follows the device's position, continued past the wraps of its 32-bit count, one step
//   behind it and moving with real time through each step (of up to kWaveOutSmoothingBytes):
//   even, never backwards, and never past what the device has played (the writer refills every
//   chunk before the clock's, so a clock ahead of the device would overwrite music not yet heard);
// - when its position stands still longer than the stall limit, the clock runs on by real time
//   from where it was, so the picture never stops; a device that moves again is followed again
//   (the clock holding until the device passes it, never going back). The device is kept: the
//   music refilled ahead of it meanwhile is a short skip, where closing it would be a gap;
// - when the device reports an error, or stands still longer than the loss limit (unplugged, its
//   sound service restarted or gone), the device is lost: the clock runs on alone by real time;
// - a device opened again after a loss plays the ring from the clock's position: the clock waits
//   there until the device moves (up to the start limit), then follows it again.
class WaveOutClock {
public:
    // One reading: `ok` is false when the device answered with an error. Returns the show's
    // position in bytes since the start.
    std::uint64_t read(bool ok, std::uint32_t deviceBytes, std::uint64_t nowBytes);
    // No device to ask (closed after a loss): the clock runs on alone.
    std::uint64_t readAlone(std::uint64_t nowBytes);
    // A new device, whose position 0 plays the ring at show position `at` (bytes, whole frames).
    void deviceOpened(std::uint64_t at, std::uint64_t nowBytes);

    // The device was lost and the clock has not followed a device since.
    bool lost() const { return state_ == State::Alone || state_ == State::Rejoining; }
    // Lost, and no new device is being waited for: one still open can be closed.
    bool alone() const { return state_ == State::Alone; }
    // How many times a device was lost.
    unsigned losses() const { return losses_; }

private:
    enum class State { Starting, Following, Stalled, Alone, Rejoining };

    void loseDevice(std::uint64_t nowBytes);
    void runOnFrom(std::uint64_t nowBytes);
    std::uint64_t alonePosition(std::uint64_t nowBytes) const;
    std::uint64_t settle(std::uint64_t position);

    State state_ = State::Starting;
    std::uint64_t deviceBase_ = 0;   // the show position at device position 0
    std::uint64_t deviceTotal_ = 0;  // the device's position, beyond 32 bits
    std::uint32_t lastDevice_ = 0;   // its last 32-bit reading
    std::uint64_t movedAt_ = 0;      // real time of its last step (or of its opening)
    std::uint64_t lastStep_ = 0;     // the size of that step, up to kWaveOutSmoothingBytes
    bool timed_ = false;             // movedAt_ holds a time: the first reading has been seen
    std::uint64_t aloneFrom_ = 0;    // stalled or alone: the position at aloneAt_
    std::uint64_t aloneAt_ = 0;
    std::uint64_t last_ = 0;  // the last position returned
    unsigned losses_ = 0;
};

// What a device opened again at show position `at` is handed before the looped ring: the rest of
// the ring from `at`'s place in it (no bytes when that is the ring's start). Its byte count then
// plus `at` is the show's position, as the clock takes it.
struct WaveOutLeadIn {
    std::uint32_t offset;  // into the ring
    std::uint32_t bytes;
};
WaveOutLeadIn leadInFrom(std::uint64_t at, std::uint32_t ringBytes);
