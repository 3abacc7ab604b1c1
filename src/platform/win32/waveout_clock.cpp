#include "platform/win32/waveout_clock.h"

#include <algorithm>

namespace {

constexpr std::uint64_t kBytesPerFrame = 4;

// A step of more than half the 32-bit count is taken for a step back.
constexpr std::uint32_t kBackwards = 0x80000000u;

std::uint64_t wholeFrames(std::uint64_t bytes) { return bytes - bytes % kBytesPerFrame; }

}  // namespace

std::uint64_t WaveOutClock::read(bool ok, std::uint32_t deviceBytes, std::uint64_t nowBytes) {
    if (!timed_) {
        // The first reading starts the device's clocks: a device opened at start-up has not
        // been given a time by deviceOpened.
        movedAt_ = nowBytes;
        lastDevice_ = deviceBytes;
        deviceTotal_ = deviceBytes;
        timed_ = true;
    }
    if (state_ == State::Alone) return readAlone(nowBytes);
    if (!ok) {
        loseDevice(nowBytes);
        return readAlone(nowBytes);
    }
    // The difference in 32 bits carries the count over its wraps; a difference of more than half
    // the count is a step back, which a device should not make, and is not followed.
    const std::uint32_t step = deviceBytes - lastDevice_;
    if (step != 0 && step < kBackwards) {
        deviceTotal_ += step;
        lastDevice_ = deviceBytes;
        movedAt_ = nowBytes;
        state_ = State::Following;
    }
    const std::uint64_t still = nowBytes - movedAt_;
    switch (state_) {
        case State::Starting:
            if (still > kWaveOutStartBytes) break;
            return settle(deviceBase_);  // the show waits for its sound to start
        case State::Rejoining:
            if (still > kWaveOutStartBytes) break;
            return readAlone(nowBytes);  // the new device has not moved yet
        case State::Following: {
            const std::uint64_t position =
                settle(deviceBase_ + deviceTotal_ + wholeFrames(std::min(still, kWaveOutSmoothingBytes)));
            if (still > kWaveOutStallBytes) break;  // from here alone, from the position held
            return position;
        }
        case State::Alone: break;
    }
    loseDevice(nowBytes);
    return readAlone(nowBytes);
}

std::uint64_t WaveOutClock::readAlone(std::uint64_t nowBytes) {
    if (state_ == State::Starting || state_ == State::Following) loseDevice(nowBytes);
    return settle(alonePosition(nowBytes));
}

void WaveOutClock::deviceOpened(std::uint64_t at, std::uint64_t nowBytes) {
    if (state_ != State::Alone && state_ != State::Rejoining) loseDevice(nowBytes);
    deviceBase_ = at;
    deviceTotal_ = 0;
    lastDevice_ = 0;
    movedAt_ = nowBytes;
    timed_ = true;
    state_ = State::Rejoining;
}

void WaveOutClock::loseDevice(std::uint64_t nowBytes) {
    if (state_ == State::Rejoining) {
        // A reopened device that never moved: the clock was running alone all the while.
        state_ = State::Alone;
        return;
    }
    ++losses_;
    aloneFrom_ = last_;
    aloneAt_ = nowBytes;
    state_ = State::Alone;
}

std::uint64_t WaveOutClock::alonePosition(std::uint64_t nowBytes) const {
    return aloneFrom_ + wholeFrames(nowBytes - aloneAt_);
}

// A device that rejoins starts where the clock was when it opened, a little behind the clock
// now: the clock holds until the device has caught up rather than going back.
std::uint64_t WaveOutClock::settle(std::uint64_t position) {
    last_ = std::max(last_, position);
    return last_;
}
