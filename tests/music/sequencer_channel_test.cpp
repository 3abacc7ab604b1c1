// What the row and effect ticks do to one channel and its voice, tick by tick.
#include "music/periods.h"
#include "played_song.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace testing_song;

constexpr std::uint8_t kC4 = xm::noteNumber(4, 0);
constexpr std::uint8_t kD4 = xm::noteNumber(4, 2);
constexpr std::uint8_t kE4 = xm::noteNumber(4, 4);
constexpr std::uint8_t kB3 = xm::noteNumber(3, 11);
// Each semitone is 64 period units on the linear table, so E-4 is 4608 - 4*64 = 4352, D-4 is 4480
// and B-3 is 4672, the periods the cases below expect.
constexpr std::int32_t kC4LinearPeriod = 4608;

// Plays `ticks` ticks and records what `probe` reads after each.
template <typename Probe>
auto recordTicks(PlayedSong& song, int ticks, Probe probe) {
    // The element type follows whatever the probe returns. Each reading is taken after its tick,
    // so entry 0 is the state after the first tick played here.
    std::vector<decltype(probe(song))> values;
    for (int i = 0; i < ticks; ++i) {
        song.tick();
        values.push_back(probe(song));
    }
    return values;
}

// This is the probe most tests use: channel 0's period with its per-tick offset included.
std::int32_t channelZeroPeriod(PlayedSong& s) { return s.effectivePeriod(0); }

// In 047 the arpeggio adds 4 and then 7 semitones: 4608 - 256 = 4352 and 4608 - 448 = 4160 on the
// linear table. Tick 0 plays the base note and the cycle restarts every third tick, so six ticks
// show it twice.
TEST(Arpeggio, CyclesThroughTheThreeNotesByTickNumber) {
    struct Case {
        bool linear;
        std::vector<std::int32_t> periods;
    };
    // clang-format off
    const Case cases[] = {
        {true, {4608, 4352, 4160, 4608, 4352, 4160}},
        {false, {1712, 1359, 1143, 1712, 1359, 1143}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // At speed 6 the six recorded ticks are exactly row 0.
        xm::Module song = oneInstrumentSong(1, 4, 6);
        song.linearFrequencies = c.linear;
        song.patterns[0].at(0, 0) = note(kC4, 1, xm::kArpeggio, 0x47);
        PlayedSong played(song);
        ASSERT_TRUE(played.loaded());
        EXPECT_EQ(recordTicks(played, 6, channelZeroPeriod), c.periods) << (c.linear ? "linear" : "amiga");
    }
}

// In 484 the offset peaks at -32 on the third effect tick, which is the sine's 256 times depth 4
// shifted right by 5. The seventh value falls on row 1's first tick, where +20 shows 400 going on
// from the phase reached rather than from 0. The volume-column pair A8 and B4 splits speed and
// depth across rows yet gives the same offsets.
TEST(Vibrato, OffsetsFollowTheSineAndKeepTheirPhase) {
    struct Case {
        std::string name;
        std::vector<xm::Cell> rows;  // rows 0, 1, ...
        int firstTick;               // ticks played before recording
        std::vector<std::int32_t> offsets;
    };
    // clang-format off
    const Case cases[] = {
        {"484, then 400 goes on from the phase reached", {note(kC4, 1, xm::kVibrato, 0x84), effect(xm::kVibrato, 0x00)}, 0,
         {0, 0, -20, -32, -20, 0, +20}},
        {"volume column: A8 sets the speed, B4 runs the vibrato on effect ticks",
         {note(kC4, 1, 0, 0, 0xA8), {0, 0, 0xB4, 0, 0}}, 6, {0, 0, -20, -32, -20, 0}},
        {"E42 picks the square wave", {note(kC4, 1, xm::kExtended, xm::extended(xm::kVibratoWaveform, 2)), effect(xm::kVibrato, 0x88)}, 6,
         {-60, -60, -60, -60, -60, +60}},  // (8 x 255) >> 5 = 63, in steps of 4
    };
    // clang-format on
    for (const Case& c : cases) {
        xm::Module song = oneInstrumentSong(1, 4, 6);
        for (std::size_t row = 0; row < c.rows.size(); ++row) {
            song.patterns[0].at(static_cast<int>(row), 0) = c.rows[row];
        }
        PlayedSong played(song);
        ASSERT_TRUE(played.loaded());
        // Six ticks is one whole row at speed 6, so those cases record from row 1, where the
        // effect under test sits.
        played.ticks(c.firstTick);
        std::vector<std::int32_t> expected;
        // No case changes the note, so every expected period is C-4's plus the vibrato offset.
        for (std::int32_t offset : c.offsets) expected.push_back(kC4LinearPeriod + offset);
        EXPECT_EQ(recordTicks(played, static_cast<int>(c.offsets.size()), channelZeroPeriod), expected) << c.name;
    }
}

TEST(Finetune, E5ChangesTheSharedSampleForLaterNotes) {
    // At speed 1 every tick is a row tick, so each tick() starts the next row.
    xm::Module song = oneInstrumentSong(1, 4, 1);
    song.patterns[0].at(0, 0) = note(kC4, 1, xm::kExtended, xm::extended(xm::kSetFinetune, 8));
    song.patterns[0].at(1, 0) = note(kC4);
    PlayedSong played(song);
    ASSERT_TRUE(played.loaded());
    played.tick();
    EXPECT_EQ(played.effectivePeriod(0), 4608);  // this row's note was already set
    played.tick();
    // The second C-4 picks up finetune 8, which is halved to 4 on the linear table: 4608 - 4 =
    // 4604.
    EXPECT_EQ(played.effectivePeriod(0), 4604);
    EXPECT_EQ(played.module().instruments[0].samples[0]->finetune, 8);
}

TEST(TonePortamento, SlidesTowardTheNewNoteWithoutRestartingIt) {
    xm::Module song = oneInstrumentSong(1, 4, 6);
    song.instruments.push_back(song.instruments[0]);
    // Instrument 2 differs only in its sample volume of 40, which lets the test tell which
    // instrument's volume the channel took.
    song.instruments[1].samples[0].volume = 40;
    song.patterns[0].at(0, 0) = note(kC4, 1, xm::kSetVolume, 0x0A);  // volume 10
    // The instrument number restarts the volume, but from the instrument already playing.
    song.patterns[0].at(1, 0) = note(kD4, 2, xm::kTonePorta, 0x05);
    song.patterns[0].at(2, 0) = effect(xm::kTonePorta, 0x00);
    PlayedSong played(song);
    ASSERT_TRUE(played.loaded());
    // Row 0 plays its six ticks and leaves volume 10 from C0A.
    played.ticks(6);
    EXPECT_EQ(played.channel(0).volume, 10);
    // Speed 5 moves 5*4 = 20 per effect tick toward D-4's 4480. The row tick holds 4608 and five
    // effect ticks reach 4508. Row 2's 300 reuses the 20 and stops on 4480 instead of passing it
    // to 4468.
    const std::vector<std::int32_t> expected = {4608, 4588, 4568, 4548, 4528, 4508, 4508, 4488, 4480, 4480};
    EXPECT_EQ(recordTicks(played, 10, channelZeroPeriod), expected);
    // The channel stores the cell's note minus one, and the value is still C-4's: the portamento
    // moved the period, not the note.
    EXPECT_EQ(played.channel(0).note, kC4 - 1);  // the old note stays
    // The volume is 64, not instrument 2's 40, and the instrument index below stays 0.
    EXPECT_EQ(played.channel(0).volume, 64);
    EXPECT_EQ(played.channel(0).instrumentIndex, 0);
    EXPECT_EQ(played.voice(0).index, 0);  // never restarted
}

// Voices 0 and 32 form a pair. Starting a note moves the channel to the other voice of its pair,
// so the recorded index flips at each restart.
TEST(NoteStart, HowANewNoteReachesTheVoice) {
    struct Case {
        std::string name;
        xm::Cell secondRow;
        std::vector<std::int32_t> periods;  // of the six ticks of the second row
        std::vector<std::int32_t> voices;
    };
    // 30A moves 10*4 = 40 a tick, so on the second effect tick 4608 + 80 would pass 4672 and B-3
    // is held instead. The F1 column gives 64 per step twice a tick, so 4608 - 128 = 4480 is
    // followed by E-4's 4352.
    const std::int32_t c4 = 4608, e4 = 4352, b3 = 4672;
    // clang-format off
    const Case cases[] = {
        {"a new note moves to the partner voice", note(kE4), {e4, e4, e4, e4, e4, e4}, {32, 32, 32, 32, 32, 32}},
        {"the volume column's tone portamento sets the pitch at once but starts nothing",
         note(kE4, 1, 0, 0, 0xF5), {e4, e4, e4, e4, e4, e4}, {0, 0, 0, 0, 0, 0}},
        {"a note delay starts the note on its tick", note(kE4, 1, xm::kExtended, xm::extended(xm::kNoteDelay, 3)), {c4, c4, c4, e4, e4, e4},
         {0, 0, 0, 32, 32, 32}},
        {"a multi-retrigger restarts the note every third tick", note(kE4, 1, xm::kRetrigger, 0x03),
         {e4, e4, e4, e4, e4, e4}, {32, 32, 32, 0, 0, 0}},
        {"E92 restarts the note on every second tick", note(kE4, 1, xm::kExtended, xm::extended(xm::kRetriggerNote, 2)), {e4, e4, e4, e4, e4, e4},
         {32, 32, 0, 0, 32, 32}},
        {"a tone portamento down to B-3 stops on it", note(kB3, 1, xm::kTonePorta, 0x0A),
         {c4, c4 + 40, b3, b3, b3, b3}, {0, 0, 0, 0, 0, 0}},
        // F1 is a speed of 16: 64 per step, and the column and 300 step it twice a tick.
        {"the volume column's tone portamento speed is 16 times its digit", note(kE4, 1, xm::kTonePorta, 0x00, 0xF1),
         {c4, c4 - 128, e4, e4, e4, e4}, {0, 0, 0, 0, 0, 0}},
    };
    // clang-format on
    for (const Case& c : cases) {
        xm::Module song = oneInstrumentSong(1, 4, 6);
        song.patterns[0].at(0, 0) = note(kC4);
        song.patterns[0].at(1, 0) = c.secondRow;
        PlayedSong played(song);
        ASSERT_TRUE(played.loaded());
        // Plays row 0 so the six recorded ticks are exactly row 1, with C-4 sounding on voice 0.
        played.ticks(6);
        std::vector<std::int32_t> periods, voices;
        for (int i = 0; i < 6; ++i) {
            played.tick();
            periods.push_back(played.effectivePeriod(0));
            voices.push_back(played.voice(0).index);
        }
        EXPECT_EQ(periods, c.periods) << c.name;
        EXPECT_EQ(voices, c.voices) << c.name;
    }
}

TEST(NoteStart, OldVoiceFadesOutAndNewOneRampsUpFromSilence) {
    // At speed 1 the first tick starts C-4 on voice 0 and the second starts E-4.
    xm::Module song = oneInstrumentSong(1, 4, 1);
    song.patterns[0].at(0, 0) = note(kC4);
    song.patterns[0].at(1, 0) = note(kE4);
    PlayedSong played(song);
    ASSERT_TRUE(played.loaded());
    played.tick();
    Voice& first = played.voiceNumber(0);
    // Gives the old voice a level and a position, so the next tick's effect on them can be seen.
    first.currentLeft = first.currentRight = 64 * 256;
    first.position = std::int64_t{700} << 32;
    played.tick();
    Voice& second = played.voiceNumber(32);
    EXPECT_EQ(&played.voice(0), &second);
    EXPECT_EQ(second.index, 32);
    EXPECT_EQ(second.position, 0);
    EXPECT_EQ(second.currentLeft, 0u);
    EXPECT_EQ(second.rampFramesLeft, 0);
    EXPECT_GT(second.targetLeft, 0);
    EXPECT_EQ(first.index, 0);
    EXPECT_EQ(first.volume, 0);
    EXPECT_EQ(first.targetLeft, 0);
    EXPECT_EQ(first.targetRight, 0);
    // tick() does not mix, so the level set above stays untouched; only the old voice's volume and
    // targets dropped to 0.
    EXPECT_EQ(first.currentLeft, 64u * 256u);  // the mixer ramps it down
}

// 9xx starts at param*256. 0x07 gives 1792, inside the 2000-frame sample, and the note moves to
// voice 32 there. 0x08 gives 2048, past the end, so the channel stays on voice 0 and restarts it
// from 0.
TEST(SampleOffset, StartsInsideTheSampleOrRestartsTheOldVoice) {
    struct Case {
        std::uint8_t param;
        int expectedVoice;
        std::int64_t expectedPosition;
        std::uint8_t firstParam = 0;  // of a 9xx on the first note
    };
    // The sample has 2000 samples: 0x07 starts at 1792, 0x08 (2048) is past the end.
    // clang-format off
    const Case cases[] = {
        {0x07, 32, std::int64_t{1792} << 32},
        {0x08, 0, 0},
        {0x00, 32, std::int64_t{1792} << 32, 0x07},  // 900 takes the offset last given
    };
    // clang-format on
    for (const Case& c : cases) {
        xm::Module song = oneInstrumentSong(1, 4, 1);
        // Without a first offset, the cell's effect is an arpeggio of 00, which adds no semitones
        // and leaves C-4 plain.
        song.patterns[0].at(0, 0) = note(kC4, 1, c.firstParam != 0 ? xm::kSampleOffset : xm::kArpeggio, c.firstParam);
        song.patterns[0].at(1, 0) = note(kE4, 1, xm::kSampleOffset, c.param);
        PlayedSong played(song);
        ASSERT_TRUE(played.loaded());
        played.tick();
        // A position of 500 on the old voice shows whether that voice is restarted from 0 or left
        // alone.
        played.voiceNumber(0).position = std::int64_t{500} << 32;
        played.tick();
        EXPECT_EQ(played.voice(0).index, c.expectedVoice) << int(c.param);
        EXPECT_EQ(played.voice(0).position, c.expectedPosition) << int(c.param);
        // In every case the voice steps at E-4's period of 4352.
        EXPECT_EQ(played.voice(0).step, frequencyStep(periodFrequency(true, 4352), kSampleRate)) << int(c.param);
        EXPECT_EQ(played.voice(0).startOffset, 0) << int(c.param);
    }
}

// The worked values start from a sample volume of 40. 0x30 sets 0x30 - 0x10 = 32, and 0x55 is
// above 0x50 and changes nothing. 0x7F reads 40 + 15 = 55, then 70 is clamped to 64. 0xC4 sets
// panning 4*16 = 64, and 0xD3 moves it left by 3.
TEST(VolumeColumn, RowAndEffectTicks) {
    struct Case {
        std::uint8_t volumeByte;
        std::int32_t volumeRow, volumeTick;  // after the row tick and after the first effect tick
        std::int32_t panningRow, panningTick;
    };
    // The sample starts at volume 40 and panning 128.
    // clang-format off
    const Case cases[] = {
        {0x10, 0, 0, 128, 128},   {0x30, 32, 32, 128, 128}, {0x50, 64, 64, 128, 128}, {0x55, 40, 40, 128, 128},
        {0x65, 35, 30, 128, 128}, {0x75, 45, 50, 128, 128}, {0x7F, 55, 64, 128, 128}, {0x85, 35, 35, 128, 128},
        {0x95, 45, 45, 128, 128}, {0xC4, 40, 40, 64, 64},   {0xD3, 40, 40, 125, 122}, {0xE3, 40, 40, 131, 134},
    };
    // clang-format on
    for (const Case& c : cases) {
        xm::Module song = oneInstrumentSong(1, 4, 6);
        song.instruments[0].samples[0].volume = 40;
        song.patterns[0].at(0, 0) = note(kC4, 1, 0, 0, c.volumeByte);
        PlayedSong played(song);
        ASSERT_TRUE(played.loaded());
        // The first tick() is the row tick, and the second below is the first effect tick.
        played.tick();
        EXPECT_EQ(played.channel(0).volume, c.volumeRow) << std::hex << int(c.volumeByte);
        EXPECT_EQ(played.channel(0).panning, c.panningRow) << std::hex << int(c.volumeByte);
        played.tick();
        EXPECT_EQ(played.channel(0).volume, c.volumeTick) << std::hex << int(c.volumeByte);
        EXPECT_EQ(played.channel(0).panning, c.panningTick) << std::hex << int(c.volumeByte);
    }
}

// A02 takes 2 per effect tick from 64. T12 is on for 1+1 ticks and off for 2+1. R13 retriggers
// every 3 ticks and lowers the volume by 1. The 0x30 column starts RF2 and R62 at 32: F doubles it
// to 64, while 6 cuts it to 32*2/3 = 21 and then to 14.
TEST(VolumeEffects, PerTickVolumes) {
    struct Case {
        std::string name;
        xm::Cell cell;
        std::vector<std::int32_t> volumes;  // channel volume + offset over the six ticks
    };
    // clang-format off
    const Case cases[] = {
        {"A02 slides down on effect ticks", note(kC4, 1, xm::kVolumeSlide, 0x02), {64, 62, 60, 58, 56, 54}},
        {"A20 stops at 64", note(kC4, 1, xm::kVolumeSlide, 0x20), {64, 64, 64, 64, 64, 64}},
        {"EA0 reuses the fine slide memory (none yet)", note(kC4, 1, xm::kExtended, xm::extended(xm::kFineVolumeSlideUp, 0)), {64, 64, 64, 64, 64, 64}},
        {"EB4 slides once on the row tick", note(kC4, 1, xm::kExtended, xm::extended(xm::kFineVolumeSlideDown, 4)), {60, 60, 60, 60, 60, 60}},
        {"EC3 cuts on tick 3", note(kC4, 1, xm::kExtended, xm::extended(xm::kNoteCut, 3)), {64, 64, 64, 0, 0, 0}},
        {"C50 is not limited to 64", note(kC4, 1, xm::kSetVolume, 0x50), {80, 80, 80, 80, 80, 80}},
        {"T12: two ticks on, three off", note(kC4, 1, xm::kTremor, 0x12), {64, 64, 0, 0, 0, 64}},
        {"R13 lowers the volume by one at each retrigger", note(kC4, 1, xm::kRetrigger, 0x13), {64, 64, 64, 63, 63, 63}},
        {"RF2 doubles it, up to 64", {kC4, 1, 0x30, xm::kRetrigger, 0xF2}, {32, 32, 64, 64, 64, 64}},
        {"R62 takes two thirds, truncated", {kC4, 1, 0x30, xm::kRetrigger, 0x62}, {32, 32, 21, 21, 14, 14}},
    };
    // clang-format on
    for (const Case& c : cases) {
        xm::Module song = oneInstrumentSong(1, 4, 6);
        song.patterns[0].at(0, 0) = c.cell;
        PlayedSong played(song);
        ASSERT_TRUE(played.loaded());
        std::vector<std::int32_t> volumes;
        for (int i = 0; i < 6; ++i) {
            played.tick();
            // The sum shows the level whether an effect writes the volume or its per-tick offset.
            volumes.push_back(played.channel(0).volume + played.channel(0).volumeOffset);
        }
        EXPECT_EQ(volumes, c.volumes) << c.name;
    }
}

TEST(Tremolo, LastOffsetStaysInTheVolumeWhenItStops) {
    xm::Module song = oneInstrumentSong(1, 4, 6);
    song.instruments[0].samples[0].volume = 32;
    song.patterns[0].at(0, 0) = note(kC4, 1, xm::kTremolo, 0x44);
    PlayedSong played(song);
    ASSERT_TRUE(played.loaded());
    std::vector<std::int32_t> offsets;
    for (int i = 0; i < 6; ++i) {
        played.tick();
        offsets.push_back(played.channel(0).volumeOffset);
    }
    // The row tick and the first effect tick sit at phase 0; after that the offset rises along a
    // depth-4 sine.
    EXPECT_EQ(offsets, (std::vector<std::int32_t>{0, 0, 6, 11, 14, 16}));
    played.tick();
    // Row 1 has no tremolo, and the last offset of 16 stays in the volume: 32 + 16 = 48.
    EXPECT_EQ(played.channel(0).volume, 48);
}

TEST(GlobalVolume, SetAndSlide) {
    // At speed 4, ticks 1 to 4 are row 0 and ticks 5 to 8 are row 1.
    xm::Module song = oneInstrumentSong(1, 4, 4);
    song.patterns[0].at(0, 0) = note(kC4, 1, xm::kSetGlobalVolume, 0x50);  // G50: at most 64
    song.patterns[0].at(1, 0) = effect(xm::kGlobalVolumeSlide, 0x08);      // H08: down 8 per effect tick
    PlayedSong played(song);
    ASSERT_TRUE(played.loaded());
    played.tick();
    EXPECT_EQ(played.module().globalVolume, 64);
    // Five ticks end on row 1's row tick, and H slides only on effect ticks.
    played.ticks(4);
    EXPECT_EQ(played.module().globalVolume, 64);
    played.ticks(3);
    // Three effect ticks give 64 - 3*8 = 40.
    EXPECT_EQ(played.module().globalVolume, 40);
}

// The voice's volume is the product of the channel's volume and offset, the envelope, the fade-out
// and the global volume: levels between silence and full scale show each factor.
TEST(VoiceVolume, EveryLevelReachesTheVoice) {
    // Full scale on the voice is 128, as the held envelope case shows. G20's global 32 of 64
    // halves it to 64. A sample volume of 32 doubles to 64, and tremolo's 6 and 11 then give
    // (32+6)*2 = 76 and (32+11)*2 = 86.
    struct Case {
        std::string name;
        std::vector<xm::Cell> rows;
        std::vector<std::int32_t> volumes;  // of the voice over every tick, speed 4
        std::uint8_t sampleVolume = 64;
        bool fallingEnvelope = false;    // 64 down to 0 over 16 ticks, else no envelope
        bool sustainedEnvelope = false;  // 64 held at a sustain point, fade-out 8192 per tick once released
    };
    // clang-format off
    const Case cases[] = {
        {"G20 halves it", {note(kC4, 1, xm::kSetGlobalVolume, 0x20)}, {64, 64, 64, 64}},
        {"fade-out after the release", {note(kC4), {xm::kKeyOff, 0, 0, 0, 0}}, {128, 128, 128, 128, 112, 96, 80, 64},
         64, false, true},
        {"tremolo's offset", {note(kC4, 1, xm::kTremolo, 0x44)}, {64, 64, 76, 86}, 32},
        {"tremor's offset silences an in-between volume", {note(kC4, 1, xm::kTremor, 0x11)}, {80, 80, 0, 0}, 40},
        // The note without an instrument number keeps the volume of C20 and the envelope's place.
        {"a note without an instrument number", {note(kC4, 1, xm::kSetVolume, 0x20), note(kE4, 0)},
         {64, 60, 56, 52, 48, 44, 40, 36}, 64, true},
        // EDy: the delayed tick restarts the instrument (envelope back at 64) and applies the
        // volume column again (0x40: 48), while the ticks before it keep the old voice.
        {"a note delay", {note(kC4, 1, xm::kSetVolume, 0x10), note(kE4, 1, xm::kExtended, xm::extended(xm::kNoteDelay, 2), 0x40)},
         {32, 30, 28, 26, 26, 26, 96, 96}, 64, true},
        // A delay past the row's last tick starts nothing: the row keeps the volume it had before.
        {"a note delay that never comes",
         {note(kC4, 1, xm::kSetVolume, 0x10), note(kE4, 1, xm::kExtended, xm::extended(xm::kNoteDelay, 5), 0x40), {}},
         {32, 30, 28, 26, 26, 26, 26, 26, 24, 22, 20, 18}, 64, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        xm::Module song = oneInstrumentSong(1, 4, 4);
        xm::Instrument& ins = song.instruments[0];
        ins.samples[0].volume = c.sampleVolume;
        if (c.fallingEnvelope) {
            // Falling 64 over 16 ticks is 4 a tick, so after C20 the voice goes 64, 60, 56 and
            // onward.
            ins.volumeEnvelope.points = {{0, 64}, {16, 0}};
            ins.volumeEnvelope.on = true;
        }
        if (c.sustainedEnvelope) {
            ins.volumeEnvelope.points = {{0, 64}, {16, 64}};
            ins.volumeEnvelope.on = true;
            ins.volumeEnvelope.sustainOn = true;
            // Once released, the voice loses an eighth of 128 per tick: 112, 96, 80, 64.
            ins.fadeout = 0x1000;
        }
        for (std::size_t row = 0; row < c.rows.size(); ++row) {
            song.patterns[0].at(static_cast<int>(row), 0) = c.rows[row];
        }
        PlayedSong played(song);
        ASSERT_TRUE(played.loaded());
        // A capture-free lambda, like the probes below, converts to the plain function pointer the
        // cases hold.
        const auto voiceVolume = [](PlayedSong& s) { return s.voice(0).volume; };
        EXPECT_EQ(recordTicks(played, static_cast<int>(c.volumes.size()), voiceVolume), c.volumes) << c.name;
    }
}

// A zero parameter (or nibble) carries on with the value given last.
TEST(EffectMemories, ZeroReusesTheLastValue) {
    struct Case {
        std::string name;
        std::vector<xm::Cell> rows;
        std::int32_t (*probe)(PlayedSong&);
        std::vector<std::int32_t> lastRow;  // over the four ticks of the last row, speed 4
    };
    // These lambdas capture nothing, so they convert to the Case's function-pointer probe.
    const auto volumeOffset = [](PlayedSong& s) { return s.channel(0).volumeOffset; };
    const auto panning = [](PlayedSong& s) { return s.channel(0).panning; };
    // clang-format off
    const Case cases[] = {
        {"700 goes on with speed 4 and depth 4", {note(kC4, 1, xm::kTremolo, 0x44), effect(xm::kTremolo, 0x00)}, volumeOffset,
         {0, 14, 16, 14}},
        {"P00 slides on by 5", {note(kC4, 1, xm::kPanningSlide, 0x05), effect(xm::kPanningSlide, 0x00)}, panning, {113, 108, 103, 98}},
        {"volume column F0 slides on at the speed of 302",
         {note(kC4), note(kE4, 1, xm::kTonePorta, 0x02), {0, 0, 0xF0, 0, 0}}, channelZeroPeriod,
         {4584, 4576, 4568, 4560}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The F0 column reuses 302's speed of 2, which is 8 period units a tick toward E-4. Row 1
        // reaches 4584, and the last row goes on to 4576, 4568 and 4560.
        xm::Module song = oneInstrumentSong(1, 4, 4);
        song.instruments[0].samples[0].volume = 32;  // room for the tremolo's offset both ways
        for (std::size_t row = 0; row < c.rows.size(); ++row) {
            song.patterns[0].at(static_cast<int>(row), 0) = c.rows[row];
        }
        PlayedSong played(song);
        ASSERT_TRUE(played.loaded());
        // Plays every row but the last, at 4 ticks each, so the recording covers only the last
        // row.
        played.ticks(4 * static_cast<int>(c.rows.size() - 1));
        EXPECT_EQ(recordTicks(played, 4, c.probe), c.lastRow) << c.name;
    }
}

// E83 sets 3*16 = 48. Column 0xCF sets 15*16 = 240, and P80 adds 8 a tick until 255 caps it. P05
// takes 5 a tick from the default 128.
TEST(Panning, EffectsAndSlides) {
    struct Case {
        std::string name;
        xm::Cell cell;
        std::vector<std::int32_t> panning;  // over four ticks
    };
    // clang-format off
    const Case cases[] = {
        {"8xx sets", note(kC4, 1, xm::kSetPanning, 0x40), {0x40, 0x40, 0x40, 0x40}},
        {"E8y sets in steps of 16", note(kC4, 1, xm::kExtended, 0x83), {48, 48, 48, 48}},
        {"P slides right by x and stops at 255", {kC4, 1, 0xCF, xm::kPanningSlide, 0x80}, {240, 248, 255, 255}},
        {"P slides left by y", note(kC4, 1, xm::kPanningSlide, 0x05), {128, 123, 118, 113}},
    };
    // clang-format on
    for (const Case& c : cases) {
        xm::Module song = oneInstrumentSong(1, 4, 4);
        song.patterns[0].at(0, 0) = c.cell;
        PlayedSong played(song);
        ASSERT_TRUE(played.loaded());
        std::vector<std::int32_t> panning;
        for (int i = 0; i < 4; ++i) {
            played.tick();
            panning.push_back(played.channel(0).panning);
        }
        EXPECT_EQ(panning, c.panning) << c.name;
    }
}

// 1xx and 2xx move 4 period units per unit on each effect tick, so 0x10 moves 64. E1y and E2y move
// 4*y once on the row tick, while X1y and X2y move y once. 1FF moves 1020 a tick from B-7's 1600,
// and 580 - 1020 is held at 56.
TEST(Portamento, SlidesAndFineSlides) {
    struct Case {
        std::string name;
        xm::Cell cell;
        std::vector<std::int32_t> periods;  // over four ticks
    };
    // clang-format off
    const Case cases[] = {
        {"1xx slides up by 4 per unit on effect ticks", note(kC4, 1, xm::kPortaUp, 0x10), {4608, 4544, 4480, 4416}},
        {"2xx slides down", note(kC4, 1, xm::kPortaDown, 0x02), {4608, 4616, 4624, 4632}},
        {"E12 once on the row tick", note(kC4, 1, xm::kExtended, xm::extended(xm::kFinePortaUp, 2)), {4600, 4600, 4600, 4600}},
        {"E23 once on the row tick", note(kC4, 1, xm::kExtended, xm::extended(xm::kFinePortaDown, 3)), {4620, 4620, 4620, 4620}},
        {"X15 in single units", note(kC4, 1, xm::kExtraFinePorta, 0x15), {4603, 4603, 4603, 4603}},
        {"X27 in single units", note(kC4, 1, xm::kExtraFinePorta, 0x27), {4615, 4615, 4615, 4615}},
        {"1FF stops at period 56", note(xm::noteNumber(7, 11), 1, 0x01, 0xFF), {1600, 580, 56, 56}},
    };
    // clang-format on
    for (const Case& c : cases) {
        xm::Module song = oneInstrumentSong(1, 4, 4);
        song.patterns[0].at(0, 0) = c.cell;
        PlayedSong played(song);
        ASSERT_TRUE(played.loaded());
        EXPECT_EQ(recordTicks(played, 4, channelZeroPeriod), c.periods) << c.name;
    }
}

}  // namespace
