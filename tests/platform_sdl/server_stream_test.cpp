// The sound server's stream without a server: the ring as the server's requests read it, and the
// heard clock fed the server's timing as its client library reports it.
#include "platform/sdl/heard_clock.h"
#include "platform/sdl/pulse_audio_stream.h"
#include "platform/sdl/ring_reader.h"
#include "platform/sdl/sdl_show_counters.h"
#include "support/fake_audio_stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr std::uint32_t kChunkBytes = kChunkFrames * kBytesPerFrame;
constexpr std::uint64_t kSecondMicros = 1000000;

// A ring whose chunks each hold their own number in every sample, all written once (the prefill).
struct NumberedRing {
    NumberedRing() {
        ring.open();
        for (std::int32_t k = 0; k < kChunkCount; ++k) write(k);
    }
    ~NumberedRing() { ring.close(); }
    void write(std::int32_t k) {
        for (std::int32_t i = 0; i < 2 * kChunkFrames; ++i) ring.chunk(k)[i] = static_cast<std::int16_t>(k);
        ring.chunkWritten(k);
    }
    FakeAudioStream ring;
};

std::uint64_t underruns() { return showCounters().underruns.load(); }

// The server reads a lap of the ring, then the writer renders only some of its chunks again before
// the server reads the next lap: each chunk it starts without a new write plays old music.
TEST(ServerRing, CountsEveryChunkStartedBeforeItWasWrittenAgain) {
    const struct {
        const char* what;
        std::int32_t rewritten;  // chunks written again after the first lap, from chunk 0
        std::uint64_t underruns;
    } cases[] = {
        {"the writer keeps up", kChunkCount, 0},
        {"the writer fell behind by a quarter of the ring", 3 * kChunkCount / 4, kChunkCount / 4},
        {"the writer stopped", 0, kChunkCount},
    };
    for (const auto& c : cases) {
        NumberedRing ring;
        RingReader reader(ring.ring);
        std::vector<std::uint8_t> request(kChunkBytes);
        for (std::int32_t k = 0; k < kChunkCount; ++k) reader.copy(request.data(), request.size());
        for (std::int32_t k = 0; k < c.rewritten; ++k) ring.write(k);
        const std::uint64_t before = underruns();
        for (std::int32_t k = 0; k < kChunkCount; ++k) reader.copy(request.data(), request.size());
        EXPECT_EQ(underruns() - before, c.underruns) << c.what;
    }
}

// A server that came back plays the ring from where the show's clock stands, across its end.
TEST(ServerRing, ANewStreamPlaysFromTheClocksPosition) {
    NumberedRing ring;
    RingReader reader(ring.ring);
    const std::uint64_t clock = 3 * std::uint64_t{kRingBytes} + 62 * kChunkBytes + 6;  // not a whole frame
    reader.moveTo(clock);
    std::vector<std::uint8_t> request(3 * kChunkBytes);
    reader.copy(request.data(), request.size());
    const auto* samples = reinterpret_cast<const std::int16_t*>(request.data());
    EXPECT_EQ(samples[0], 62) << "the chunk the clock is in";
    EXPECT_EQ(samples[kChunkBytes], 0) << "two chunks on, past the ring's end: its start";
    EXPECT_EQ(reader.handedOut(), clock - 2 + request.size()) << "whole frames from the clock's";
}

// What the client library reports, turned into the listener's position.
TEST(ServerClock, ListenerIsWhatWasHandedOutLessTheLatency) {
    constexpr std::uint64_t kHandedOut = 100 * kChunkBytes;
    const std::uint64_t latency = outputBytesInMicros(50000);
    const struct {
        const char* what;
        std::uint64_t latencyMicros;
        bool negative;
        std::uint64_t heard;
    } cases[] = {
        {"the server holds 50 ms of ours", 50000, false, kHandedOut - latency},
        {"the server ran dry and played on 50 ms past what it had", 50000, true, kHandedOut + latency},
    };
    for (const auto& c : cases) {
        HeardClock clock;
        EXPECT_EQ(clock.heardBytes(serverReading(kHandedOut, c.latencyMicros, c.negative), 0), c.heard) << c.what;
    }
}

// The server goes away and comes back: the position runs on by real time meanwhile, holds while the
// new stream has no timing yet, and follows the new stream, which took up the ring there.
TEST(ServerClock, AServerThatComesBackTakesUpThePositionWhereRealTimeBroughtIt) {
    HeardClock clock;
    ServerReading gone;
    gone.connected = false;
    ServerReading untimed;
    EXPECT_EQ(clock.heardBytes(serverReading(kOutputBytesPerSecond, 0, false), 0), kOutputBytesPerSecond);
    EXPECT_EQ(clock.heardBytes(gone, 3 * kSecondMicros), 4u * kOutputBytesPerSecond) << "by real time";
    EXPECT_EQ(clock.heardBytes(untimed, 3 * kSecondMicros + 1000), 4u * kOutputBytesPerSecond)
        << "the new stream not timed yet: held, not back to the last server's position";
    const std::uint64_t resumed = 4u * kOutputBytesPerSecond + 1000;
    EXPECT_EQ(clock.heardBytes(serverReading(resumed + outputBytesInMicros(50000), 50000, false),
                               3 * kSecondMicros + 2000),
              resumed);
    EXPECT_EQ(clock.ranAlone(), 3u * kOutputBytesPerSecond);
}

// A server that answers without timing yet (before its first update) still answers: when it
// goes, the position runs on by real time from that answer, not from the last timed one.
TEST(ServerClock, RunsAloneFromTheServersLastAnswerTimedOrNot) {
    HeardClock clock;
    ServerReading gone;
    gone.connected = false;
    ServerReading untimed;
    EXPECT_EQ(clock.heardBytes(serverReading(0, 0, false), 0), 0u);
    EXPECT_EQ(clock.heardBytes(untimed, kSecondMicros), 0u) << "no timing: held";
    EXPECT_EQ(clock.heardBytes(gone, 2 * kSecondMicros), std::uint64_t{kOutputBytesPerSecond})
        << "gone a second after its last answer";
}

}  // namespace
