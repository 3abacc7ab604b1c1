/*
 * Turns sound-server readings into a listener position in output bytes that never goes backwards
 * and runs on real time while the server is gone.
 */
#include "platform/sdl/heard_clock.h"

#include "music/audio_stream.h"

#include <algorithm>
#include <cstdlib>

std::uint64_t HeardClock::heardBytes(const ServerReading& reading, std::uint64_t nowMicros) {
    if (!started_) {
        started_ = true;
        heardAtMicros_ = nowMicros;
    }
    if (!reading.connected) {
        if (!lost_) {
            lost_ = true;
            // Set only at the start of a loss, so the position runs on from where it stood then.
            lostFrom_ = heard_;
        }
        heard_ = lostFrom_ + outputBytesInMicros(nowMicros > heardAtMicros_ ? nowMicros - heardAtMicros_ : 0);
        return heard_;
    }
    if (lost_) {
        lost_ = false;
        // On reconnection, the span run alone moves into ranAlone_.
        ranAlone_ += heard_ - lostFrom_;
    }
    heardAtMicros_ = nowMicros;
    if (!reading.timed) return heard_;
    // What was handed out less the latency; a negative latency puts the listener past it.
    const auto latencyBytes =
        static_cast<std::int64_t>(outputBytesInMicros(static_cast<std::uint64_t>(std::abs(reading.latencyMicros))));
    const std::int64_t latency = reading.latencyMicros < 0 ? -latencyBytes : latencyBytes;
    // With 100000 bytes handed out, a latency of 8000 bytes gives 92000 and a latency of -2000
    // bytes gives 102000.
    const std::int64_t heard = static_cast<std::int64_t>(reading.handedOut) - latency;
    heard_ = std::max(heard_, static_cast<std::uint64_t>(std::max<std::int64_t>(heard, 0)));
    return heard_;
}
