// Release, envelopes, fade-out and auto-vibrato of an instrument, tick by tick.
#include "music/envelopes.h"
#include "music/channel.h"
#include "music/instrument.h"
#include "played_song.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace testing_song;

constexpr std::uint8_t kC4 = xm::noteNumber(4, 0);

// One tick of a channel's volume envelope: its output and the fade-out volume.
struct EnvelopeTick {
    std::int32_t output;
    std::int32_t fadeout;
};

// Equality and printing let EXPECT_EQ compare whole vectors of ticks and show them on failure.
bool operator==(const EnvelopeTick& a, const EnvelopeTick& b) { return a.output == b.output && a.fadeout == b.fadeout; }

std::ostream& operator<<(std::ostream& out, const EnvelopeTick& t) {
    return out << "{" << t.output << ", " << t.fadeout << "}";
}

// Speed 4: note on row 0, release on row 2.
xm::Module releasedNoteSong(xm::Cell release) {
    xm::Module song = oneInstrumentSong(1, 8, 4);
    song.instruments[0].fadeout = 0x400;  // 2048 per tick once released
    song.patterns[0].at(0, 0) = note(kC4);
    // At speed 4 the release falls on the first tick of row 2, which is the ninth tick.
    song.patterns[0].at(2, 0) = release;
    return song;
}

TEST(KeyOff, WithoutVolumeEnvelopeSilencesTheNoteAtOnce) {
    // A key-off note, and the key-off effect with parameters 0x00 and 0x37; each is expected to
    // release on that first tick of row 2.
    const xm::Cell releases[] = {{xm::kKeyOff, 0, 0, 0, 0},
                                 effect(xm::kKeyOffEffect, 0x00),
                                 effect(xm::kKeyOffEffect, 0x37)};
    for (const xm::Cell& release : releases) {
        PlayedSong played(releasedNoteSong(release));
        ASSERT_TRUE(played.loaded());
        // Eight ticks play rows 0 and 1, with the note at its full volume of 128.
        played.ticks(8);
        EXPECT_EQ(played.voice(0).volume, 128);
        played.tick();
        EXPECT_TRUE(played.channel(0).keyOff);
        EXPECT_EQ(played.channel(0).volumeEnvelopeOutput, 0);
        // One tick of fade-out: 65536 - 2048 = 63488.
        EXPECT_EQ(played.channel(0).fadeoutVolume, 65536 - 2048);
        // Without a volume envelope, the release drops the envelope output to 0, so the voice is
        // silent at once although the fade-out has only begun.
        EXPECT_EQ(played.voice(0).volume, 0);
        EXPECT_EQ(played.voice(0).targetLeft, 0);
        EXPECT_EQ(played.voice(0).targetRight, 0);
    }
}

TEST(KeyOff, EnvelopeHoldsAtItsSustainPointUntilTheRelease) {
    xm::Module song = releasedNoteSong({xm::kKeyOff, 0, 0, 0, 0});
    xm::Envelope& envelope = song.instruments[0].volumeEnvelope;
    // From 64 at tick 0 to 32 at tick 4 the value falls 8 per tick, then from 32 to 0 over ticks 4
    // to 8.
    envelope.points = {{0, 64}, {4, 32}, {8, 0}};
    envelope.on = true;
    envelope.sustainOn = true;
    envelope.sustainPoint = 1;
    PlayedSong played(song);
    ASSERT_TRUE(played.loaded());
    std::vector<EnvelopeTick> ticks;
    for (int i = 0; i < 14; ++i) {
        played.tick();
        ticks.push_back({played.channel(0).volumeEnvelopeOutput, played.channel(0).fadeoutVolume});
    }
    // clang-format off
    const std::vector<EnvelopeTick> expected = {
        {64, 65536}, {56, 65536}, {48, 65536}, {40, 65536},  // row 0: toward the sustain point
        {32, 65536}, {32, 65536}, {32, 65536}, {32, 65536},  // row 1: held
        {32, 63488}, {24, 61440}, {16, 59392}, {8, 57344},   // row 2: released, fading
        {0, 55296},  {0, 53248},                             // the last point
    };
    // clang-format on
    EXPECT_EQ(ticks, expected);
    // Once the envelope passes its last point it is marked done, and its output stays at that
    // point's 0.
    EXPECT_TRUE(played.channel(0).volumeEnvelopeDone);
}

// The envelope walked directly: (tick, value) points, with its loop and sustain.
struct EnvelopeCase {
    std::string name;
    std::vector<EnvelopePoint> points;
    std::uint8_t flags;
    std::uint8_t sustain, loopStart, loopEnd;
    bool keyOff;
    std::vector<std::int32_t> outputs;
    // The last case claims 200 points against the 20 it gives.
    int pointCount = -1;  // the count the instrument claims; -1: the points given
};

// Points (i, 3i): one point per tick.
std::vector<EnvelopePoint> rampPoints(int count) {
    std::vector<EnvelopePoint> points;
    for (int i = 0; i < count; ++i)
        points.push_back({static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(3 * i)});
    return points;
}

std::vector<std::int32_t> rampOutputs(int ticks) {
    std::vector<std::int32_t> outputs;
    // Outputs climb 3 per tick and hold at 57, the value of point (19, 57), from tick 19 on.
    for (int i = 0; i < ticks; ++i) outputs.push_back(3 * std::min(i, 19));
    return outputs;
}

// clang-format off
const EnvelopeCase kEnvelopeCases[] = {
    {"rises and stops at its last point", {{0, 0}, {2, 64}}, kEnvelopeOn, 0, 0, 0, false, {0, 32, 64, 64, 64}},
    {"loops between two points", {{0, 0}, {2, 32}, {4, 0}}, kEnvelopeOn | kEnvelopeLoop, 0, 0, 2, false,
     {0, 16, 32, 16, 0, 16, 32, 16, 0}},
    // The slope of two points at one tick is 0, and the tick has already passed the next point.
    {"two points at the same tick hold the value", {{0, 64}, {2, 64}, {2, 0}, {4, 0}}, kEnvelopeOn, 0, 0, 0,
     false, {64, 64, 64, 64, 64, 64}},
    {"sustain holds without a release", {{0, 0}, {2, 64}, {4, 0}}, kEnvelopeOn | kEnvelopeSustain, 1, 0, 0, false,
     {0, 32, 64, 64, 64}},
    {"values above 64 of a damaged file count as 64", {{0, 0}, {1, 0xFFFF}}, kEnvelopeOn, 0, 0, 0, false,
     {0, 64, 64}},
    {"x going backwards in a damaged file stays in range", {{0, 0}, {4, 64}, {2, 0}}, kEnvelopeOn, 0, 0, 0,
     false, {0, 16, 32, 48, 64, 64, 64, 64, 64, 64}},
    {"loop points past the last point are ignored", {{0, 0}, {2, 64}}, kEnvelopeOn | kEnvelopeLoop, 0, 9, 1,
     false, {0, 32, 64, 64}},
    {"a point count beyond the room for points ends at the last point there is room for", rampPoints(20),
     kEnvelopeOn, 0, 0, 0, false, rampOutputs(21), 200},
};
// clang-format on

TEST(StepEnvelope, WalksPointsLoopsAndSustain) {
    for (const EnvelopeCase& c : kEnvelopeCases) {
        Channel channel{};
        Instrument instrument;
        for (std::size_t i = 0; i < c.points.size(); ++i) instrument.volumeEnvelope[i] = c.points[i];
        // A claimed count of 200 still fits the uint8_t it is cast to.
        instrument.volumePointCount = static_cast<std::uint8_t>(c.pointCount >= 0 ? c.pointCount : c.points.size());
        instrument.volumeEnvelopeFlags = c.flags;
        instrument.volumeSustainPoint = c.sustain;
        instrument.volumeLoopStart = c.loopStart;
        instrument.volumeLoopEnd = c.loopEnd;
        std::vector<std::int32_t> outputs;
        // There is one stepEnvelope call per expected output, so the first recorded value is the
        // one at tick 0.
        for (std::size_t i = 0; i < c.outputs.size(); ++i) {
            stepEnvelope(volumeEnvelopeShape(instrument), volumeEnvelopeState(channel), c.keyOff);
            outputs.push_back(channel.volumeEnvelopeOutput);
        }
        EXPECT_EQ(outputs, c.outputs) << c.name;
    }
}

TEST(EnvelopePosition, LxxJumpsIntoTheSegment) {
    struct Case {
        int tick;
        std::int32_t output, nextPoint;
        bool done;
    };
    // Points (0, 0), (10, 40), (20, 20).
    // clang-format off
    const Case cases[] = {
        {0, 0, 1, false}, {5, 20, 1, false}, {10, 40, 1, false}, {15, 30, 2, false}, {20, 20, 2, false},
        {21, 20, 0, true},  {255, 20, 0, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        xm::Module song = oneInstrumentSong(1, 4, 4);
        xm::Envelope& envelope = song.instruments[0].volumeEnvelope;
        envelope.points = {{0, 0}, {10, 40}, {20, 20}};
        envelope.on = true;
        song.patterns[0].at(0, 0) = note(kC4);
        // The parameter is the envelope tick to jump to.
        song.patterns[0].at(1, 0) = effect(xm::kEnvelopePosition, static_cast<std::uint8_t>(c.tick));
        PlayedSong played(song);
        ASSERT_TRUE(played.loaded());
        // Five ticks are the four of row 0 and the first of row 1, where the jump takes effect.
        played.ticks(5);
        const Channel& channel = played.channel(0);
        // With L15, tick 15 lies halfway from (10, 40) to (20, 20), so the output is 30 and the
        // next point is 2. L21 and beyond are past the last point, so the envelope is done and
        // holds 20.
        EXPECT_EQ(channel.volumeEnvelopeOutput, c.output) << "L" << c.tick;
        EXPECT_EQ(channel.volumeEnvelopeDone != 0, c.done) << "L" << c.tick;
        // The point and the tick are checked only while the envelope is still running.
        if (!c.done) {
            EXPECT_EQ(channel.volumeEnvelopePoint, c.nextPoint) << "L" << c.tick;
            EXPECT_EQ(channel.volumeEnvelopeTick, c.tick) << "L" << c.tick;
        }
    }
}

TEST(PanningEnvelope, SwingsThePanningByTheRoomToTheNearerEdge) {
    struct Case {
        std::uint8_t panning;
        std::uint16_t envelopeValue;
        std::int32_t voicePanning;
    };
    // clang-format off
    const Case cases[] = {
        {128, 32, 128}, {128, 64, 255}, {128, 0, 0}, {200, 64, 232}, {200, 0, 168}, {16, 64, 16}, {0, 0, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        xm::Module song = oneInstrumentSong(1, 4, 4);
        xm::Instrument& ins = song.instruments[0];
        ins.samples[0].panning = c.panning;
        // Two points with the same value keep the envelope flat, so the case's value is its output
        // at every tick.
        ins.panningEnvelope.points = {{0, c.envelopeValue}, {10, c.envelopeValue}};
        ins.panningEnvelope.on = true;
        song.patterns[0].at(0, 0) = note(kC4);
        PlayedSong played(song);
        ASSERT_TRUE(played.loaded());
        played.tick();
        // A centred panning of 128 swings over the full range, from 0 at envelope value 0 to 255
        // at 64, and value 32 leaves it unchanged.
        EXPECT_EQ(played.voice(0).panning, c.voicePanning) << int(c.panning) << " " << c.envelopeValue;
        // The targets scale to 128 at full level. Panning 255 gives left 0 and right 128; panning
        // 128 gives left 127*128/255 = 63 and right 128*128/255 = 64.
        EXPECT_EQ(played.voice(0).targetLeft, (255 - c.voicePanning) * 128 / 255);
        EXPECT_EQ(played.voice(0).targetRight, 128 * c.voicePanning / 255);
    }
}

TEST(AutoVibrato, WavesSweepInAndPhaseAdvances) {
    struct Case {
        std::string name;
        std::uint8_t type, sweep, depth, rate;
        std::vector<std::int32_t> offsets;
    };
    // clang-format off
    const Case cases[] = {
        {"square, sweeping in over two ticks", 1, 2, 32, 64, {0, 16, -32, -32, 32}},
        {"sine at full depth", 0, 0, 64, 32, {0, 45, 64, 45, 0, -45, -64, -45}},
        {"type 2 ramp", 2, 0, 64, 64, {0, -32, 64, 32, 0}},
        {"type 3 ramp", 3, 0, 64, 64, {0, 32, 64, -32, 0}},
        {"unknown type is flat", 7, 0, 64, 64, {0, 0, 0}},
    };
    // clang-format on
    for (const Case& c : cases) {
        Channel channel{};
        Instrument instrument;
        // Rate 32 in the sine case reaches the peak in two steps (0, 45, 64) and the trough two
        // steps after returning to 0.
        instrument.autoVibratoType = c.type;
        instrument.autoVibratoSweep = c.sweep;
        instrument.autoVibratoDepth = c.depth;
        instrument.autoVibratoRate = c.rate;
        std::vector<std::int32_t> offsets;
        for (std::size_t i = 0; i < c.offsets.size(); ++i) {
            // Resetting both fields before each step records what that one step writes, not a
            // running total.
            channel.periodOffset = 0;
            channel.flags = 0;
            autoVibratoStep(channel, instrument);
            offsets.push_back(channel.periodOffset);
            // Every step is expected to flag a frequency change, even the flat wave of an unknown
            // type.
            EXPECT_EQ(channel.flags, kChannelFrequency) << c.name;
        }
        EXPECT_EQ(offsets, c.offsets) << c.name;
    }
}

}  // namespace
