#include "platform/sdl/heard_clock.h"

#include "music/audio_stream.h"

#include <algorithm>

std::uint64_t HeardClock::heardBytes(const ServerReading& reading, std::uint64_t nowMicros) {
    if (!started_) {
        started_ = true;
        heardAtMicros_ = nowMicros;
    }
    if (!reading.connected) {
        return heard_ + outputBytesInMicros(nowMicros > heardAtMicros_ ? nowMicros - heardAtMicros_ : 0);
    }
    heardAtMicros_ = nowMicros;
    if (!reading.timed) return heard_;
    const std::uint64_t latency = outputBytesInMicros(reading.latencyMicros);
    const std::uint64_t heard = reading.handedOut > latency ? reading.handedOut - latency : 0;
    heard_ = std::max(heard_, heard - heard % kBytesPerFrame);
    return heard_;
}
