#include "app/music_sync.h"

#include "music/music.h"
#include "xm_writer/xm_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr int kRow = 5;
constexpr std::uint8_t kHigh = 54;  // F-4, the lowest note that counts as high
constexpr std::uint8_t kLow = 53;

struct PlacedCell {
    int channel;
    xm::Cell cell;
};

// A 16-channel module whose one pattern holds `cells` in row kRow; every order entry names it,
// so any song position reads the same pattern.
Song moduleWith(const std::vector<PlacedCell>& cells) {
    xm::Module m;
    m.channelCount = 16;
    m.orders.assign(24, 0);
    xm::Pattern& p = m.addPattern(8);
    for (const PlacedCell& placed : cells) p.at(kRow, placed.channel) = placed.cell;
    const std::vector<std::uint8_t> bytes = xm::writeModule(m);
    Song module = loadSong(bytes.data(), bytes.size());
    EXPECT_TRUE(module);
    return module;
}

xm::Cell hit(std::uint8_t instrument, std::uint8_t note = 49, std::uint8_t volume = 0) {
    return {note, instrument, volume, 0, 0};
}

struct Case {
    const char* what;
    int position;
    std::vector<PlacedCell> cells;
    float before[4];
    int toggleBefore;
    float expected[4];
    int toggleAfter;
    int row = kRow;
};

const Case kCases[] = {
    // Intro: the chord instrument splits at F-4, the arpeggios alternate between lamps 2 and 3.
    {"intro chord high", 0, {{4, hit(1, kHigh)}}, {}, 0, {1.3f, 0, 0, 0}, 0},
    {"intro chord low", 3, {{6, hit(1, kLow)}}, {}, 0, {0, 1.2f, 0, 0}, 0},
    {"intro key-off counts as high", 1, {{5, hit(1, xm::kKeyOff)}}, {}, 0, {1.3f, 0, 0, 0}, 0},
    {"intro chord without note counts as low", 1, {{5, hit(1, 0)}}, {}, 0, {0, 1.2f, 0, 0}, 0},
    {"intro chord on another channel", 0, {{3, hit(1, kHigh)}, {7, hit(1, kHigh)}}, {}, 0, {}, 0},
    {"intro three arpeggio notes: 2, 3, 2", 2, {{7, hit(2)}, {9, hit(2)}, {15, hit(2)}}, {}, 0, {0, 0, 1.3f, 1.3f}, 1},
    {"intro arpeggio starts at lamp 3 after an odd count", 2, {{8, hit(2)}}, {}, 1, {0, 0, 0, 1.3f}, 0},
    // Main part: arpeggios on lamp 3, the drum channel on the others.
    {"main arpeggio leaves the toggle", 4, {{7, hit(2)}, {15, hit(2)}}, {}, 0, {0, 0, 0, 1.3f}, 0},
    {"main kick", 15, {{2, hit(14)}}, {}, 0, {0, 0, 1.5f, 0}, 0},
    {"main rim", 8, {{2, hit(11)}}, {}, 0, {1.1f, 0, 0, 0}, 0},
    {"main shaker", 8, {{2, hit(13)}}, {}, 0, {1.1f, 0, 0, 0}, 0},
    {"main snare, clap, tom", 9, {{2, hit(12)}}, {}, 0, {0, 1.3f, 0, 0}, 0},
    {"main drums elsewhere", 5, {{3, hit(14)}, {1, hit(9)}}, {}, 0, {}, 0},
    {"main ignores the intro chord", 6, {{4, hit(1, kHigh)}}, {}, 0, {}, 0},
    // Break.
    {"break chord", 16, {{5, hit(1)}}, {}, 0, {0, 0, 0, 1.3f}, 0},
    {"break kick", 17, {{2, hit(14)}}, {}, 0, {0, 0, 1.3f, 0}, 0},
    {"break hook without volume", 18, {{14, hit(19)}}, {}, 0, {1.5f, 0, 0, 0}, 0},
    {"break hook echo with volume", 18, {{14, hit(19, 49, 0x20)}}, {}, 0, {}, 0},
    {"break bell", 19, {{12, hit(18)}}, {}, 0, {0, 1.1f, 0, 0}, 0},
    {"break ignores arpeggios", 19, {{7, hit(2)}}, {}, 0, {}, 0},
    // Loop, and every position after it.
    {"loop bass", 20, {{0, hit(8)}}, {}, 0, {0, 0, 0, 1.1f}, 0},
    {"loop far beyond the song", 200, {{2, hit(14)}, {14, hit(19)}, {12, hit(18)}}, {}, 0, {1.5f, 1.1f, 1.3f, 0}, 0},
    {"loop bass is silent before the loop", 15, {{0, hit(8)}}, {}, 0, {}, 0},
    // A trigger overwrites the pulse, even a brighter one still fading.
    {"trigger lowers a brighter pulse", 21, {{0, hit(8)}}, {0.2f, 0.4f, 0.6f, 1.5f}, 0, {0.2f, 0.4f, 0.6f, 1.1f}, 0},
    // Only the row asked for is read.
    {"other rows are not read", 21, {{0, hit(8)}}, {}, 0, {}, 0, kRow + 1},
};

TEST(MusicSync, TriggerRules) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const Song module = moduleWith(c.cells);
        SyncState sync;
        sync.songPosition = c.position;
        for (int lamp = 0; lamp < 4; ++lamp) sync.lightPulse[lamp] = c.before[lamp];
        sync.pulseToggle = c.toggleBefore;

        musicSync(sync, *module, c.row);

        for (int lamp = 0; lamp < 4; ++lamp)
            EXPECT_FLOAT_EQ(sync.lightPulse[lamp], c.expected[lamp]) << "lamp " << lamp;
        EXPECT_EQ(sync.pulseToggle, c.toggleAfter);
    }
}

}  // namespace
