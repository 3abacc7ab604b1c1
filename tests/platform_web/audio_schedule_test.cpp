// Where the browser's audio context is handed the ring's chunks, and what it reports as heard.
#include "platform/web/audio_schedule.h"

#include "music/audio_stream.h"

#include <gtest/gtest.h>

namespace {

// Cases are written as offsets from this start, so a nonzero start shows that heard time is
// measured from the start rather than from zero.
constexpr double kStart = 2.0;  // context time of chunk 0
// A chunk is 1024 frames at 44100 frames a second, about 23.2 ms.
constexpr double kChunkSeconds = 1024.0 / 44100.0;

// heardTime is the context's time, heardBefore what was reported last, and frames what heardFrames
// should now report.
struct HeardCase {
    const char* what;
    double heardTime;
    std::uint64_t heardBefore;
    std::uint64_t frames;
};

// The cases show the rule: whole frames since the start, rounded down, nothing before the start,
// and never less than heardBefore. For example, 1.5/44100 s past the start is 1.5 frames and gives
// 1.
TEST(AudioScheduleTest, HeardFramesCountWholeFramesFromTheStartAndNeverGoBack) {
    const HeardCase cases[] = {
        {"before the start", kStart - 0.5, 0, 0},
        {"at the start", kStart, 0, 0},
        {"one second in", kStart + 1.0, 0, 44100},
        {"half a frame short of the second frame", kStart + 1.5 / 44100.0, 0, 1},
        {"an hour in", kStart + 3600.0, 0, 3600ull * 44100},
        {"a timestamp a block behind what was heard: held", kStart + 1.0, 44100 + 128, 44100 + 128},
    };
    for (const HeardCase& c : cases) EXPECT_EQ(heardFrames(c.heardTime, kStart, c.heardBefore), c.frames) << c.what;
}

TEST(AudioScheduleTest, ChunksStartOneChunkApartFromTheStart) {
    EXPECT_DOUBLE_EQ(chunkStartTime(kStart, 0), kStart);
    // 431 chunks come to about ten seconds past the start.
    EXPECT_DOUBLE_EQ(chunkStartTime(kStart, 431), kStart + 431 * kChunkSeconds);
}

struct HandOverCase {
    const char* what;
    std::uint64_t nextChunk;
    std::uint64_t heard;
    double contextTime;
    HandOver expected;
};

// A result covers chunks first up to end (end exclusive), after skipping late chunks that started
// too soon to be played. In the stall, chunks 5 to 11 began before 11.5 chunks, so 7 are late and
// first is 12. When heard is far behind, end is held at first and nothing is handed over.
TEST(AudioScheduleTest, HandsOverTheLeadAndSkipsWhatIsDueTooSoon) {
    const HandOverCase cases[] = {
        {"the first hand-over: the lead from chunk 0", 0, 0, kStart - 0.05, {0, kLeadChunks, 0}},
        {"steady: what the heard position moved on",
         kLeadChunks,
         10 * 1024 + 500,
         kStart + 10.5 * kChunkSeconds,
         {kLeadChunks, 10 + kLeadChunks, 0}},
        {"the lead is handed over already",
         10 + kLeadChunks,
         10 * 1024,
         kStart + 10.1 * kChunkSeconds,
         {10 + kLeadChunks, 10 + kLeadChunks, 0}},
        {"a stall: chunks 5 to 11 started before they could be handed over",
         5,
         8 * 1024,
         kStart + 11.5 * kChunkSeconds,
         {12, 8 + kLeadChunks, 7}},
        {"a chunk starting within the hand-over margin is late too",
         5,
         4 * 1024,
         kStart + 5 * kChunkSeconds - 0.001,
         {6, 4 + kLeadChunks, 1}},
        {"a long stall past the whole lead", 5, 200 * 1024, kStart + 300.5 * kChunkSeconds, {301, 301, 296}},
    };
    // Each field is checked on its own, so a failure names the field that differs.
    for (const HandOverCase& c : cases) {
        const HandOver got = chunksToHandOver(c.nextChunk, c.heard, c.contextTime, kStart);
        EXPECT_EQ(got.first, c.expected.first) << c.what;
        EXPECT_EQ(got.end, c.expected.end) << c.what;
        EXPECT_EQ(got.late, c.expected.late) << c.what;
    }
}

}  // namespace
