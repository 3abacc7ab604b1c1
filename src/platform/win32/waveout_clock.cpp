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
        lastStep_ = std::min<std::uint64_t>(step, kWaveOutSmoothingBytes);
        state_ = State::Following;
    }
    const std::uint64_t still = nowBytes - movedAt_;
    switch (state_) {
        case State::Starting:
            if (still > kWaveOutStartBytes) break;
            return settle(deviceBase_);  // the show waits for its sound to start
        case State::Rejoining:
            if (still > kWaveOutStartBytes) break;
            return settle(deviceBase_);  // the new device has not moved yet
        case State::Following: {
            // One step behind the device, moving on with real time over the time of a step: even,
            // and never past what the device has played, so the writer never refills a chunk the
            // device has still to play.
            const std::uint64_t played = deviceBase_ + deviceTotal_;
            const std::uint64_t position = played - lastStep_ + wholeFrames(std::min(still, lastStep_));
            settle(position);
            if (still <= kWaveOutStallBytes) return last_;
            runOnFrom(nowBytes);  // stalled: on by real time from the position held
            state_ = State::Stalled;
            [[fallthrough]];
        }
        case State::Stalled:
            settle(alonePosition(nowBytes));
            if (still <= kWaveOutLossBytes) return last_;
            break;  // lost: alone from here
        case State::Alone: break;
    }
    loseDevice(nowBytes);
    return readAlone(nowBytes);
}

std::uint64_t WaveOutClock::readAlone(std::uint64_t nowBytes) {
    if (state_ != State::Alone) loseDevice(nowBytes);
    return settle(alonePosition(nowBytes));
}

void WaveOutClock::deviceOpened(std::uint64_t at, std::uint64_t nowBytes) {
    if (state_ != State::Alone && state_ != State::Rejoining) loseDevice(nowBytes);
    deviceBase_ = at;
    deviceTotal_ = 0;
    lastDevice_ = 0;
    lastStep_ = 0;
    movedAt_ = nowBytes;
    timed_ = true;
    state_ = State::Rejoining;
}

void WaveOutClock::loseDevice(std::uint64_t nowBytes) {
    // A reopened device that never moved was not playing: it is given up, not lost again.
    if (state_ != State::Rejoining) ++losses_;
    runOnFrom(nowBytes);
    state_ = State::Alone;
}

void WaveOutClock::runOnFrom(std::uint64_t nowBytes) {
    aloneFrom_ = last_;
    aloneAt_ = nowBytes;
}

std::uint64_t WaveOutClock::alonePosition(std::uint64_t nowBytes) const {
    return aloneFrom_ + wholeFrames(nowBytes - aloneAt_);
}

// Whatever the device reports, the clock never goes back.
std::uint64_t WaveOutClock::settle(std::uint64_t position) {
    last_ = std::max(last_, position);
    return last_;
}

WaveOutLeadIn leadInFrom(std::uint64_t at, std::uint32_t ringBytes) {
    const auto offset = static_cast<std::uint32_t>(at % ringBytes);
    return {offset, offset == 0 ? 0 : ringBytes - offset};
}
