#pragma once
#include <cstdint>

// What the sound server says about the stream at one moment.
struct ServerReading {
    bool connected = true;        // the server still answers
    bool timed = false;           // it has reported the stream's timing at least once
    std::uint64_t handedOut = 0;  // bytes written to the server since the start
    // From a byte written now to its being heard, as the server reports it; below 0 when the server
    // ran dry and played on past what it was given.
    std::int64_t latencyMicros = 0;
};

// Where the listener is, in bytes of output since the start, from the server's readings. The
// server's latency is interpolated by its client library between its timing updates, so the
// position moves smoothly; it never runs backwards (a correction that would take it back holds it
// until the sound catches up). Without timing yet it waits where it is, as the server does before
// it plays. While the server is gone the position runs on with the real time from the last one
// heard, so the show goes on without sound; a server that answers again takes it up from there.
class HeardClock {
public:
    std::uint64_t heardBytes(const ServerReading& reading, std::uint64_t nowMicros);
    // Bytes the position ran on by real time, without a server, since the start.
    std::uint64_t ranAlone() const { return ranAlone_ + (lost_ ? heard_ - lostFrom_ : 0); }

private:
    std::uint64_t heard_ = 0;          // the position last given
    std::uint64_t heardAtMicros_ = 0;  // when the server last answered
    bool started_ = false;
    bool lost_ = false;           // the server is gone; the position runs by real time
    std::uint64_t lostFrom_ = 0;  // the position when it went
    std::uint64_t ranAlone_ = 0;  // bytes run by real time in the losses before this one
};
