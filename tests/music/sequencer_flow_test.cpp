// How the song moves: tempo, row length, jumps, breaks, loops and delays.
#include "music/chunk_renderer.h"
#include "played_song.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace testing_song;
using Position = std::pair<int, int>;  // order, row

// The expected frame counts match 44100 × 2.5 / BPM rounded to the nearest frame, for example
// 110250 / 125 = 882 and 110250 / 32 ≈ 3445.3 → 3445. A BPM of 0 gives 1 << 24 frames per tick
// instead of a division by zero.
TEST(SetBpm, FramesPerTickAt44100) {
    struct Case {
        int bpm;
        std::int32_t framesPerTick;
    };
    // clang-format off
    const Case cases[] = {
        {125, 882},
        {100, 1103},  // 1102.5 and a hair: the single-precision constants decide
        {32, 3445},
        {255, 432},
        {0, 1 << 24},  // a damaged header: slow, but the song still moves on
    };
    // clang-format on
    PlayedSong song(oneInstrumentSong());
    ASSERT_TRUE(song.loaded());
    for (const Case& c : cases) {
        // setBpm changes both the player's samplesPerTick and the module's bpm, so each case
        // checks both fields.
        setBpm(song.player(), c.bpm);
        EXPECT_EQ(song.player().samplesPerTick, c.framesPerTick) << c.bpm << " BPM";
        EXPECT_EQ(song.module().bpm, c.bpm);
    }
}

// Renders one frame at a time and notes the frame at which each row starts.
std::vector<int> rowStartFrames(PlayedSong& song, int frames) {
    // renderChunk is only run here with a player that has one snapshot slot.
    song.player().snapshots = std::make_unique<SnapshotSlot[]>(1);
    std::vector<int> starts;
    int lastRow = -1, lastOrderChanges = -1;
    float out[2];
    for (int frame = 0; frame < frames; ++frame) {
        // Rendering one frame per call lets a row change be pinned to the exact frame it happens
        // on.
        renderChunk(song.player(), out, 1, 0);
        // A row counts as started once the module's tick reads 1. Comparing the order-change count
        // as well catches a jump that lands on the same row number in another position.
        if (song.module().tick == 1 &&
            (song.module().row != lastRow || song.player().orderChangeCount != lastOrderChanges)) {
            starts.push_back(frame);
            lastRow = song.module().row;
            lastOrderChanges = song.player().orderChangeCount;
        }
    }
    return starts;
}

// At speed 4 a row is 4 ticks of 882 frames, so 3528 frames. Rendering 4 × 3528 + 1 frames takes
// in the start of the fifth row at frame 14112.
TEST(PlayTick, RowOfSpeedFourAt125BpmLasts3528Frames) {
    PlayedSong song(oneInstrumentSong(2, 16, 4));
    ASSERT_TRUE(song.loaded());
    const std::vector<int> starts = rowStartFrames(song, 4 * 3528 + 1);
    EXPECT_EQ(starts, (std::vector<int>{0, 3528, 2 * 3528, 3 * 3528, 4 * 3528}));
}

// One flow scenario, together with the sequence of (order, row) positions the sequencer must
// visit.
struct FlowCase {
    std::string name;
    int patternRows;
    int songLength;
    // The order position where playback continues after the last position ends naturally.
    int restartPosition;
    // (order position, row, channel, cell) written into the pattern of that position
    std::vector<std::tuple<int, int, int, xm::Cell>> cells;
    // The number of song.tick() calls to make. At speed 1 each of them is a row tick.
    int rowTicks;
    std::vector<Position> expected;  // positions of the row ticks in order
    // The player's orderChangeCount after all ticks. A natural move to the next order counts, and
    // so do jumps and breaks.
    int expectedOrderChanges;
};

// Every order position plays its own pattern; speed 1 makes every tick a row tick.
xm::Module flowSong(const FlowCase& c) {
    // Order position i always plays pattern i, so the order index in each cell tuple also indexes
    // song.patterns.
    xm::Module song;
    song.channelCount = 2;
    song.defaultSpeed = 1;
    song.restartPosition = static_cast<std::uint16_t>(c.restartPosition);
    for (int order = 0; order < c.songLength; ++order) {
        song.orders.push_back(static_cast<std::uint8_t>(order));
        song.addPattern(c.patternRows);
    }
    for (const auto& [order, row, channel, cell] : c.cells) song.patterns[order].at(row, channel) = cell;
    return song;
}

// Both bounds are inclusive: positionsSeq(0, 8, 15) gives the eight rows 8 to 15.
std::vector<Position> positionsSeq(int order, int firstRow, int lastRow) {
    std::vector<Position> positions;
    for (int row = firstRow; row <= lastRow; ++row) positions.push_back({order, row});
    return positions;
}

std::vector<Position> join(std::initializer_list<std::vector<Position>> parts) {
    std::vector<Position> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The cases below read B05 as a jump to order 5 and D10 as a break to row 10.
const xm::Cell kB05 = effect(xm::kPositionJump, 0x05);
const xm::Cell kD10 = effect(xm::kPatternBreak, 0x10);

// clang-format off
const FlowCase kFlowCases[] = {
    {"natural end continues at the restart position", 2, 2, 1, {}, 6,
     {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {1, 0}, {1, 1}}, 2},
    {"B05 before D10 in the row goes to order 5 row 10", 16, 8, 0,
     {{0, 0, 0, kB05}, {0, 0, 1, kD10}}, 2, {{0, 0}, {5, 10}}, 1},
    {"D10 before B05 in the row goes to order 5 row 0", 16, 8, 0,
     {{0, 0, 0, kD10}, {0, 0, 1, kB05}}, 2, {{0, 0}, {5, 0}}, 1},
    {"D70 breaks to row 0 of the next position", 4, 3, 0, {{0, 1, 0, effect(xm::kPatternBreak, 0x70)}}, 3,
     {{0, 0}, {0, 1}, {1, 0}}, 1},
    {"a break from the last position goes to order 0, not to the restart", 2, 2, 1,
     {{1, 0, 1, effect(xm::kPatternBreak, 0x01)}}, 4, {{0, 0}, {0, 1}, {1, 0}, {0, 1}}, 2},
    {"a jump past the song goes to order 0", 2, 3, 2, {{0, 0, 0, effect(xm::kPositionJump, 0x03)}}, 2, {{0, 0}, {0, 0}}, 1},
    {"a jump to the current position counts as an order change", 2, 1, 0, {{0, 1, 0, effect(xm::kPositionJump, 0x00)}}, 4,
     {{0, 0}, {0, 1}, {0, 0}, {0, 1}}, 1},
    {"E60 on row 8 and E62 on row 15 play rows 8-15 three times", 32, 1, 0,
     {{0, 8, 1, effect(xm::kExtended, xm::extended(xm::kPatternLoop, 0))}, {0, 15, 1, effect(xm::kExtended, xm::extended(xm::kPatternLoop, 2))}}, 48,
     join({positionsSeq(0, 0, 15), positionsSeq(0, 8, 15), positionsSeq(0, 8, 15), positionsSeq(0, 16, 31)}), 0},
    {"an outer loop in another channel runs the inner loop again", 8, 1, 0,
     {{0, 0, 0, effect(xm::kExtended, xm::extended(xm::kPatternLoop, 0))}, {0, 1, 0, effect(xm::kExtended, xm::extended(xm::kPatternLoop, 1))}, {0, 2, 1, effect(xm::kExtended, xm::extended(xm::kPatternLoop, 1))}}, 12,
     join({positionsSeq(0, 0, 1), positionsSeq(0, 0, 2), positionsSeq(0, 0, 1), positionsSeq(0, 0, 4)}), 0},
};
// clang-format on

TEST(PlayTick, FollowsJumpsBreaksAndLoops) {
    // Each case builds a fresh song, so no playback state carries over between cases.
    for (const FlowCase& c : kFlowCases) {
        PlayedSong song(flowSong(c));
        ASSERT_TRUE(song.loaded()) << c.name;
        std::vector<Position> visited;
        for (int i = 0; i < c.rowTicks; ++i) {
            song.tick();
            // The position is read after the tick, so it shows the row that tick has just played.
            visited.push_back({song.module().orderIndex, song.module().row});
        }
        EXPECT_EQ(visited, c.expected) << c.name;
        EXPECT_EQ(song.player().orderChangeCount, c.expectedOrderChanges) << c.name;
    }
}

// The tick counter keeps counting through the delayed repeats. A note cut set for tick 9 at speed
// 6 therefore lands in the second repeat.
TEST(PlayTick, PatternDelayRepeatsTheRowsEffectTicksWithTheirOwnNumbers) {
    // EE2 at speed 6: the row lasts 18 ticks, and a note cut at tick 9 still happens.
    xm::Module song = oneInstrumentSong(2, 4, 6);
    song.patterns[0].at(0, 0) = note(xm::noteNumber(4, 0), 1, xm::kExtended, xm::extended(xm::kPatternDelay, 2));
    song.patterns[0].at(0, 1) = note(xm::noteNumber(4, 0), 1, xm::kExtended, xm::extended(xm::kNoteCut, 9));
    PlayedSong played(song);
    ASSERT_TRUE(played.loaded());
    // The first tick plays row 0, which already makes one tick of the row.
    played.tick();
    int ticksInRow = 1;
    // The cap of 100 ends the loop if the row never advances.
    while (played.module().row == 0 && ticksInRow < 100) {
        // The tick number is read before the tick is played. The channel's volume after that tick
        // is then checked against it.
        const int tickNumber = played.module().tick;
        played.tick();
        if (played.module().row != 0) break;
        ++ticksInRow;
        EXPECT_EQ(played.channel(1).volume, tickNumber >= 9 ? 0 : 64) << "tick " << tickNumber;
    }
    // 18 = (1 + 2 repeats) × 6 ticks.
    EXPECT_EQ(ticksInRow, 18);
}

TEST(PlayTick, SpeedZeroMakesEveryTickARowTick) {
    xm::Module song = oneInstrumentSong(1, 8, 6);
    song.patterns[0].at(1, 0) = effect(xm::kSetSpeed, 0x00);
    PlayedSong played(song);
    ASSERT_TRUE(played.loaded());
    // Six ticks at speed 6 finish row 0. Row 1 then holds F00, which sets speed 0.
    played.ticks(6);  // row 0
    std::vector<int> rows;
    for (int i = 0; i < 4; ++i) {
        played.tick();
        rows.push_back(played.module().row);
    }
    EXPECT_EQ(played.module().speed, 0);
    // Once the speed is 0, each tick moves on to the next row.
    EXPECT_EQ(rows, (std::vector<int>{1, 2, 3, 4}));
}

// F1F sets the speed to 31, and F20 is read as a tempo of 32 BPM.
TEST(PlayTick, SpeedAndTempoFromFxx) {
    xm::Module song = oneInstrumentSong(1, 8, 6);
    song.patterns[0].at(0, 0) = effect(xm::kSetSpeed, 0x1F);
    song.patterns[0].at(1, 0) = effect(xm::kSetSpeed, 0x20);
    PlayedSong played(song);
    ASSERT_TRUE(played.loaded());
    played.tick();
    EXPECT_EQ(played.module().speed, 31);
    // 31 ticks at speed 31 finish row 0, so row 1's F20 has taken effect. That gives 3445 frames
    // per tick, the same value as in the SetBpm table.
    played.ticks(31);
    EXPECT_EQ(played.module().row, 1);
    EXPECT_EQ(played.module().bpm, 32);
    EXPECT_EQ(played.player().samplesPerTick, 3445);
}

}  // namespace
