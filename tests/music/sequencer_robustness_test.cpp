// Any pattern data, instrument or effect parameter: the sequencer stays inside its tables and the
// song keeps moving.
#include "music/chunk_renderer.h"
#include "played_song.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using namespace testing_song;

// A small deterministic generator so the sweep is the same on every run.
class Lcg {
public:
    std::uint8_t next() {
        state_ = state_ * 1103515245u + 12345u;
        return static_cast<std::uint8_t>(state_ >> 16);
    }

private:
    std::uint32_t state_ = 1;
};

xm::Module everythingSong() {
    xm::Module song;
    song.channelCount = 6;
    song.defaultSpeed = 3;
    song.defaultBpm = 255;
    song.restartPosition = 7;  // past the song: the song starts over at 0
    song.orders = {0, 1, 2, 0, 3};
    song.addPattern(64);
    song.addPattern(3);
    song.addPattern(1);
    song.addPattern(64);
    Lcg random;
    constexpr std::uint8_t kParams[] = {0x00, 0x0F, 0xF0, 0xFF, 0x37, 0x61, 0xE2, 0x01};
    int cellNumber = 0;
    for (xm::Pattern& pattern : song.patterns)
        for (xm::Cell& cell : pattern.cells) {
            cell.note = random.next();            // all 256 values, key-off and beyond B-7 included
            cell.instrument = random.next() % 5;  // instruments 3 and 4 do not exist
            cell.volume = random.next();          // every volume-column byte
            cell.effect = static_cast<std::uint8_t>(cellNumber++ % 40);  // 36-39 are no effect
            cell.param = kParams[random.next() % 8];
        }

    xm::Sample pingPong;
    pingPong.data.assign(300, 1000);
    pingPong.loop = xm::LoopType::PingPong;
    pingPong.loopStart = 100;
    pingPong.loopLength = 50;
    pingPong.relativeNote = 100;  // pushes notes past the top of the table
    pingPong.finetune = -128;
    xm::Instrument full = xm::singleSampleInstrument(pingPong);
    full.volumeEnvelope.points = {{0, 64}, {3, 20}, {5, 64}, {9, 0}};
    full.volumeEnvelope.on = full.volumeEnvelope.sustainOn = full.volumeEnvelope.loopOn = true;
    full.volumeEnvelope.sustainPoint = 2;
    full.volumeEnvelope.loopStart = 1;
    full.volumeEnvelope.loopEnd = 2;
    full.panningEnvelope.points = {{0, 0}, {4, 64}};
    full.panningEnvelope.on = true;
    full.vibratoType = 2;
    full.vibratoSweep = 10;
    full.vibratoDepth = 255;
    full.vibratoRate = 255;
    full.fadeout = 0xFFF;
    full.sampleMap.fill(3);  // beyond the one sample: the empty sample
    for (int n = 0; n < 48; ++n) full.sampleMap[static_cast<std::size_t>(n)] = 0;
    song.instruments.push_back(full);

    xm::Instrument empty;  // no samples at all
    song.instruments.push_back(empty);
    return song;
}

TEST(SequencerRobustness, AnyDataStaysInRangeAndTheSongMovesOn) {
    for (bool linear : {true, false}) {
        xm::Module song = everythingSong();
        song.linearFrequencies = linear;
        PlayedSong played(song);
        ASSERT_TRUE(played.loaded());
        played.player().snapshots = std::make_unique<SnapshotSlot[]>(1);
        std::vector<float> out(2 * 1024);
        for (int chunk = 0; chunk < 400; ++chunk) {
            std::fill(out.begin(), out.end(), 0.0f);
            renderChunk(played.player(), out.data(), 1024, 0);
            const Module& m = played.module();
            ASSERT_GE(m.orderIndex, 0);
            ASSERT_LT(m.orderIndex, m.songLength);
            for (int c = 0; c < m.channelCount; ++c) {
                const Channel& channel = m.channels[c];
                const std::ptrdiff_t voice = channel.voice - played.player().mixer->voices;
                ASSERT_TRUE(voice == c || voice == c + 32) << "channel " << c;
                ASSERT_GE(channel.volumeEnvelopeOutput, 0);
                ASSERT_LE(channel.volumeEnvelopeOutput, 64);
                ASSERT_GE(channel.voice->panning, 0);
                ASSERT_LE(channel.voice->panning, 255);
                ASSERT_GT(channel.voice->step, 0);
            }
        }
        // Jumps, breaks and pattern ends keep entering order positions.
        EXPECT_GT(played.player().orderChangeCount, 10) << (linear ? "linear" : "amiga");
    }
}

}  // namespace
