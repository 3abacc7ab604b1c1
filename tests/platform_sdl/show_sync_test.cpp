// The live show's clock against a sound server and a screen that are simulated: the server plays
// what it was handed after a latency and reports that latency, frames take their time to reach
// the screen. Each frame must show the moment that is heard in the middle of the time it is seen.
#include "app/frame_lead.h"
#include "app/show_clock.h"
#include "app/sync_state.h"
#include "music/audio_stream.h"
#include "platform/sdl/heard_clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

constexpr std::int64_t kMs = 1000;  // microseconds
constexpr std::uint64_t kChunkBytes = kChunkFrames * kBytesPerFrame;
constexpr std::int64_t kNever = -1;

struct SyncRun {
    const char* what;
    std::int64_t latencyMs;      // from a byte handed to the server to its being heard
    std::int64_t frameMs;        // from a frame's clock read to the end of its present
    std::int64_t laterFrameMs;   // the same from 2 s on
    std::int64_t stallFrameMs;   // the one frame that starts at 2 s takes this long (0: none)
    std::int64_t serverPauseMs;  // the server stops playing this long at 2 s, and so stops asking (0: none)
    std::int64_t dryMs;          // the writer hands nothing over this long at 2 s; the server plays on (0: none)
    std::int64_t lostAtMs;       // the server goes away (kNever: stays)
    std::int64_t endMs;
    std::int64_t checkFromMs;  // frames from here on are judged
    double mostBehindMs, mostAheadMs;
};

// clang-format off
const SyncRun kRuns[] = {
    {"20 ms of latency, 60 fps",                            20,  16,  16,    0,   0,   0, kNever, 3000, 1000,  1.5,  1.5},
    {"the default latency, 60 fps",                         93,  16,  16,    0,   0,   0, kNever, 3000, 1000,  1.5,  1.5},
    {"200 ms of latency, 60 fps",                          200,  16,  16,    0,   0,   0, kNever, 3000, 1000,  1.5,  1.5},
    {"200 ms of latency, 7 fps",                           200, 143, 143,    0,   0,   0, kNever, 8000, 5000,  3.0,  1.5},
    {"a 2 s stall of one frame: not thrown ahead",          93,  16,  16, 2000,   0,   0, kNever, 6000, 1000,  1.5, 45.0},
    {"the server pauses 300 ms: the picture holds",         93,  16,  16,    0, 300,   0, kNever, 4000, 1000, 25.5, 25.5},
    {"the server goes away: real time runs on",             93,  16,  16,    0,   0,   0,   2000, 4000, 1000,  1.5,  1.5},
    {"frames slow from 60 to 7 fps",                        93,  16, 143,    0,   0,   0, kNever, 9000, 6500,  3.0,  1.5},
    {"frames speed up from 7 to 60 fps",                    93, 143,  16,    0,   0,   0, kNever, 5000, 3500,  1.5,  3.0},
    {"the writer is 200 ms late: the server plays on dry",  20,  16,  16,    0,   0, 200, kNever, 4000, 1000,  1.5,  1.5},
};
// clang-format on

// The server of one run: it starts playing at 0, keeps the latency's worth of whole chunks handed
// to it, and reports its latency with the small errors of its timing updates (every 100 ms, off by
// half a millisecond one way or the other).
class FakeServer {
public:
    explicit FakeServer(const SyncRun& run) : run_(run) {}

    // Microseconds of sound heard by `now`.
    std::int64_t heardMicros(std::int64_t now) const {
        const std::int64_t pauseStart = 2000 * kMs;
        const std::int64_t pause = run_.serverPauseMs * kMs;
        if (now < pauseStart) return now;
        return now < pauseStart + pause ? pauseStart : now - pause;
    }

    ServerReading read(std::int64_t now) const {
        ServerReading reading;
        reading.connected = run_.lostAtMs == kNever || now < run_.lostAtMs * kMs;
        if (!reading.connected) return reading;
        const std::uint64_t heard = bytesIn(heardMicros(now));
        reading.timed = true;
        reading.handedOut = handedOut(now);
        const double exact = (static_cast<double>(reading.handedOut) - static_cast<double>(heard)) * 1e6 /
                             (kOutputSampleRate * kBytesPerFrame);
        const double updateError = (now / (100 * kMs)) % 2 == 0 ? 500.0 : -500.0;
        reading.latencyMicros = std::llround(exact + updateError);
        return reading;
    }

private:
    static std::uint64_t bytesIn(std::int64_t micros) {
        return outputBytesInMicros(static_cast<std::uint64_t>(micros));
    }

    // The latency's worth of whole chunks ahead of what is heard; nothing more while the writer is late.
    std::uint64_t handedOut(std::int64_t now) const {
        const std::int64_t dryStart = 2000 * kMs;
        const std::int64_t asked = now >= dryStart && now < dryStart + run_.dryMs * kMs ? dryStart : now;
        const std::uint64_t wanted = bytesIn(heardMicros(asked)) + bytesIn(run_.latencyMs * kMs);
        return (wanted + kChunkBytes - 1) / kChunkBytes * kChunkBytes;
    }

    const SyncRun& run_;
};

std::int64_t frameMicros(const SyncRun& run, std::int64_t start, bool& stalled) {
    const std::int64_t stallStart = 2000 * kMs;
    stalled = run.stallFrameMs > 0 && start >= stallStart && start < stallStart + run.frameMs * kMs;
    if (stalled) return run.stallFrameMs * kMs;
    return (start < stallStart ? run.frameMs : run.laterFrameMs) * kMs;
}

TEST(ShowSync, EachFrameShowsWhatIsHeardWhenItIsSeen) {
    for (const SyncRun& run : kRuns) {
        const FakeServer server(run);
        HeardClock heard;
        FrameLead lead;
        ShowClock clock;
        SyncState sync;
        float lastShowTime = 0.0f;
        int judged = 0;
        for (std::int64_t now = 0; now < run.endMs * kMs;) {
            const std::int64_t leadMicros = startTimedFrame(lead, static_cast<std::uint64_t>(now));
            const std::uint64_t heardBytes = heard.heardBytes(server.read(now), static_cast<std::uint64_t>(now));
            const auto seenBytes =
                static_cast<std::uint32_t>(heardBytes + outputBytesInMicros(static_cast<std::uint64_t>(leadMicros)));
            const FrameClock frame = advanceShowClock(clock, sync, seenBytes, {0, 0, 0, 0});
            bool stalled = false;
            const std::int64_t shownAt = now + frameMicros(run, now, stalled);
            endTimedFrame(lead, static_cast<std::uint64_t>(shownAt));
            // Frames follow one another: this one stays on screen until the next is presented.
            bool nextStalled = false;
            const std::int64_t seenAt = shownAt + frameMicros(run, shownAt, nextStalled) / 2;

            EXPECT_GE(frame.showTime, lastShowTime) << run.what << ": ran backwards at " << now / kMs << " ms";
            lastShowTime = frame.showTime;
            // What is heard in the middle of the time the frame is seen; once the server is gone, the real time.
            const bool lost = run.lostAtMs != kNever && seenAt >= run.lostAtMs * kMs;
            const double truthMs = static_cast<double>(lost ? seenAt : server.heardMicros(seenAt)) / kMs;
            const double errorMs = frame.showTime * 1000.0 - truthMs;
            if (now >= run.checkFromMs * kMs && !stalled && !nextStalled) {
                ++judged;
                EXPECT_GE(errorMs, -run.mostBehindMs) << run.what << ": behind at " << now / kMs << " ms";
                EXPECT_LE(errorMs, run.mostAheadMs) << run.what << ": ahead at " << now / kMs << " ms";
            }
            now = shownAt;
        }
        EXPECT_GT(judged, 5) << run.what;
    }
}

// The server's timing updates correct its latency up as well as down. A correction that would put
// the listener back (here by a millisecond, across a chunk's end) holds the position until the
// sound catches up: a position that went back would make the writer refill the whole ring.
TEST(ShowSync, TheHeardPositionNeverGoesBackWhenTheLatencyIsCorrectedUp) {
    HeardClock heard;
    ServerReading reading;
    reading.timed = true;
    reading.handedOut = 10 * kChunkBytes + outputBytesInMicros(20 * kMs);
    reading.latencyMicros = 20 * kMs;
    ASSERT_EQ(heard.heardBytes(reading, 0), 10 * kChunkBytes) << "the start of chunk 10";
    reading.latencyMicros = 21 * kMs;
    EXPECT_EQ(heard.heardBytes(reading, 1 * kMs), 10 * kChunkBytes) << "held, not back into chunk 9";
    reading.handedOut += kChunkBytes;
    EXPECT_EQ(heard.heardBytes(reading, 30 * kMs), reading.handedOut - outputBytesInMicros(21 * kMs))
        << "followed again once past";
}

}  // namespace
