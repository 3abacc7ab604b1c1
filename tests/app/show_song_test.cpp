// The embedded song as the show uses it: its properties read through our own loader, and how its
// notes drive the lamps over one pass.
#include "app/music_sync.h"

#include "embedded/data.h"
#include "music/byte_cursor.h"
#include "music/module.h"
#include "music/sample.h"
#include "music/xm_effects.h"
#include "music/xm_loader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// Every order position 0 to 23 plays one 64-row pattern, and the sections below cover exactly
// these 24 positions.
constexpr int kSongLength = 24;
constexpr int kRows = 64;

class ShowSong : public ::testing::Test {
protected:
    // The embedded module is loaded once for the whole suite into the shared song_, and every test
    // asserts loaded_ before reading it.
    static void SetUpTestSuite() {
        song_ = new Module;
        ByteCursor cursor(embedded::music_xm.bytes, embedded::music_xm.size);
        loaded_ = loadModule(cursor, *song_);
    }
    static void TearDownTestSuite() { delete song_; }

    // Reads a little-endian 16-bit value straight from the raw file bytes, so header fields are
    // checked without going through the loader; offset + 1 must lie inside the file.
    static unsigned fileU16(std::size_t offset) {
        return embedded::music_xm.bytes[offset] | (embedded::music_xm.bytes[offset + 1] << 8);
    }

    static Module* song_;
    static bool loaded_;
};

Module* ShowSong::song_ = nullptr;
bool ShowSong::loaded_ = false;

TEST_F(ShowSong, HeaderAndPatterns) {
    ASSERT_TRUE(loaded_);
    EXPECT_EQ(fileU16(58), 0x0104u) << "XM version";
    EXPECT_EQ(fileU16(70), 19u) << "patterns in the file";
    EXPECT_EQ(song_->channelCount, 16);
    EXPECT_EQ(song_->songLength, kSongLength);
    EXPECT_EQ(song_->restartPosition, 20);
    EXPECT_EQ(song_->defaultSpeed, 4);
    EXPECT_EQ(song_->defaultBpm, 125);
    EXPECT_EQ(song_->flags & kLinearFrequencyTable, kLinearFrequencyTable);
    EXPECT_EQ(song_->usedPatternCount, 19);
    ASSERT_EQ(song_->patternSlotCount, 19);
    for (const Pattern& p : song_->patterns) EXPECT_EQ(p.rowCount, kRows);
}

// 8-bit sample data arrive as byte x 256 and stay multiples of 256 through the delta decoding.
bool eightBitSource(const Sample& s) {
    // A sample counts as 8-bit only when the low byte of every one of its length values is zero.
    for (std::uint32_t i = 0; i < s.length; ++i)
        if ((s.data[i] & 0xFF) != 0) return false;
    return true;
}

TEST_F(ShowSong, InstrumentsHaveOneEightBitSampleAndOnePingPong) {
    ASSERT_TRUE(loaded_);
    ASSERT_EQ(song_->instrumentCount, 20);
    // Counts samples per loop kind by indexing with loopKind, which the ASSERT_LE keeps inside the
    // array.
    int loops[5] = {};
    for (int i = 0; i < song_->instrumentCount; ++i) {
        const Instrument& ins = song_->instruments[i];
        ASSERT_EQ(ins.sampleCount, 1) << "instrument " << i + 1;
        const Sample& s = *ins.samples[0];
        EXPECT_GT(s.length, 0u) << "instrument " << i + 1;
        EXPECT_TRUE(eightBitSource(s)) << "instrument " << i + 1;
        ASSERT_LE(s.loopKind, kLoopPingPong);
        ++loops[s.loopKind];
    }
    EXPECT_GT(loops[kLoopNone], 0);
    EXPECT_GT(loops[kLoopForward], 0);
    EXPECT_EQ(loops[kLoopPingPong], 1);
}

bool allowedEffect(const PatternCell& c) {
    using namespace xm_effect;
    // Lets through only arpeggio, portamento down, tone portamento, retrigger, and the extended
    // command whose high nibble is note cut; any other extended command fails.
    switch (c.effect) {
        case kArpeggio:
        case kPortaDown:
        case kTonePorta:
        case kRetrigger: return true;
        case kExtended: return (c.param >> 4) == kNoteCut;
        default: return false;
    }
}

// In the XM volume column, bytes 0x10 to 0x50 set a volume of 0 to 64.
bool setsVolume(std::uint8_t volumeByte) { return volumeByte >= 0x10 && volumeByte <= 0x50; }

TEST_F(ShowSong, OnlyTheEffectsTheShowUses) {
    ASSERT_TRUE(loaded_);
    for (int p = 0; p < song_->patternSlotCount; ++p) {
        const Pattern& pattern = song_->patterns[p];
        for (int row = 0; row < pattern.rowCount; ++row)
            for (int ch = 0; ch < pattern.channelCount; ++ch) {
                // Cells are stored row by row, so the cell at row 2, channel 3 of a 16-channel
                // pattern is at index 2 x 16 + 3 = 35.
                const PatternCell& c = pattern.cells[row * pattern.channelCount + ch];
                EXPECT_TRUE(allowedEffect(c)) << "pattern " << p << " row " << row << " channel " << ch << ": effect "
                                              << int(c.effect) << " param " << int(c.param);
                // A volume byte of 0 means the cell leaves the volume column empty.
                EXPECT_TRUE(c.volume == 0 || setsVolume(c.volume))
                    << "pattern " << p << " row " << row << " channel " << ch << ": volume byte " << int(c.volume);
            }
    }
}

struct Section {
    const char* name;
    int first, last;
};
// Each section's first and last are inclusive order positions.
constexpr Section kSections[] = {{"intro", 0, 3}, {"main", 4, 15}, {"break", 16, 19}, {"loop", 20, 23}};

// How often a rule fires while position `position` plays through.
int firingsAt(const Module& song, const PulseTrigger& rule, int position) {
    int count = 0;
    // Counts each matching cell of the pattern at this position over the rule's inclusive channel
    // range; the rule's own position range is not consulted here.
    for (int row = 0; row < rowCountAtOrder(song, position); ++row)
        for (int ch = rule.firstChannel; ch <= rule.lastChannel; ++ch)
            count += cellMatches(rule, cellAt(song, position, row, ch)) ? 1 : 0;
    return count;
}

// Over one pass every rule fires in every pattern of its section, so each lamp answers the music
// all the way through; the counts per section are printed for the record.
TEST_F(ShowSong, EveryLampRuleFiresInEveryPatternOfItsSection) {
    ASSERT_TRUE(loaded_);
    const auto rules = pulseTriggers();
    for (std::size_t r = 0; r < rules.size(); ++r) {
        const PulseTrigger& rule = rules[r];
        std::string counts;
        for (const Section& section : kSections) {
            // A section is skipped only when it lies wholly outside the rule's positions, so a
            // rule touching a section must fire at each of that section's positions.
            if (section.last < rule.firstPosition || section.first > rule.lastPosition) continue;
            int inSection = 0;
            for (int position = section.first; position <= section.last; ++position) {
                const int fired = firingsAt(*song_, rule, position);
                inSection += fired;
                EXPECT_GT(fired, 0) << "rule " << r << " at song position " << position;
            }
            counts += std::string(" ") + section.name + " " + std::to_string(inSection);
        }
        // The rule's last position is clamped to 23 for printing, since it may reach past the
        // song's end.
        std::printf("rule %2zu (positions %d-%d, channels %d-%d):%s\n", r, rule.firstPosition,
                    std::min(rule.lastPosition, kSongLength - 1), rule.firstChannel, rule.lastChannel, counts.c_str());
    }
}

}  // namespace
