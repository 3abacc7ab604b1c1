#include "music/module_player.h"
#include "module_bytes.h"
#include "music/chunk_renderer.h"
#include "music/module.h"
#include "support/fake_audio_stream.h"
#include "xm_writer/xm_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

TEST(OutputStage, DoublesRoundsHalfToEvenAndClips) {
    const struct {
        float in;
        std::int16_t out;
    } cases[] = {
        {16383.75f, 32767},
        {20000.0f, 32767},
        {-0.25f, 0},
        {0.75f, 2},
        {1.25f, 2},
        {1.75f, 4},
        {-1.25f, -2},
        {-16384.0f, -32768},
        {-16384.25f, -32768},
        {-20000.0f, -32768},
        {100.2f, 200},
        {0.0f, 0},
        // Far outside the range the rounding bias itself would wrap: still clipped.
        {-1.0e7f, -32768},
        {1.0e7f, 32767},
        {-1.0e30f, -32768},
        {1.0e30f, 32767},
    };
    std::vector<float> in;
    for (const auto& c : cases) {
        EXPECT_EQ(convertSample(c.in), c.out) << c.in;
        in.push_back(c.in);
    }
    std::vector<std::int16_t> out(in.size());
    convertTo16Bit(in.data(), out.data(), static_cast<int>(in.size()));
    for (std::size_t i = 0; i < in.size(); ++i) EXPECT_EQ(out[i], cases[i].out) << in[i];
}

TEST(ModulePlayer, DevicePositionNamesTheChunkBeingPlayed) {
    const struct {
        std::uint32_t bytes;
        std::int32_t chunk;
    } cases[] = {
        {0, 0}, {4095, 0}, {4096, 1}, {262143, 63}, {262144, 0}, {262144 + 3 * 4096, 3}, {0xFFFFFFFFu, 63},
    };
    for (const auto& c : cases) EXPECT_EQ(chunkAtBytePosition(c.bytes, kChunkFrames, kChunkCount), c.chunk) << c.bytes;
}

// One note on a long looping sample at speed 1, so that every tick starts a row.
xm::Module toneSong() {
    xm::Module song;
    song.channelCount = 1;
    song.defaultSpeed = 1;
    song.defaultBpm = 125;
    song.orders = {0, 0};
    xm::Pattern& p = song.addPattern(256);
    p.at(0, 0) = {xm::noteNumber(4, 0), 1, 0, 0, 0};
    xm::Sample sample;
    for (int i = 0; i < 1000; ++i) sample.data.push_back(static_cast<std::int16_t>(i % 100 - 50));
    sample.loop = xm::LoopType::Forward;
    sample.loopLength = 1000;
    song.instruments.push_back(xm::singleSampleInstrument(sample));
    return song;
}

struct PlayerFixture {
    FakeAudioStream stream;
    std::unique_ptr<Module> module = std::make_unique<Module>();
    Player player;

    explicit PlayerFixture(const xm::Module& song = toneSong()) {
        EXPECT_TRUE(testing_bytes::loadBytes(xm::writeModule(song), *module).ok);
        stream.open();
        player = createPlayer(stream);
    }
    ~PlayerFixture() { stream.close(); }

    std::vector<std::int16_t> chunkCopy(int k) const {
        const std::int16_t* c = stream.chunk(k);
        return std::vector<std::int16_t>(c, c + 2 * kChunkFrames);
    }
    // Copied out: the snapshot is packed, its fields cannot be bound to references.
    int millisOf(int chunk) const { return player->snapshots[chunk].load().songMillis; }
    void pumpAt(std::uint32_t bytes) {
        stream.position = bytes;
        pumpAudio(*player);
    }
};

TEST(ModulePlayer, CreatePlayerSetsUpMixerAndBuffers) {
    PlayerFixture f;
    EXPECT_EQ(f.player->stream, &f.stream);
    EXPECT_EQ(f.player->mixer->sampleRate, 44100);
    EXPECT_EQ(f.player->mixer->rampLength, 128);
    EXPECT_FLOAT_EQ(f.player->secondsPerSample, 1.0f / 44100.0f);
    EXPECT_EQ(f.player->writeChunk, 0);
    EXPECT_EQ(f.player->playChunk.load(), 0);
    EXPECT_FALSE(f.player->running.load());
}

// Frames are rendered in one piece per tick; the sequencer runs before the first frame of its tick.
TEST(ModulePlayer, PrefillRendersEveryChunkWithItsSnapshot) {
    PlayerFixture f;
    startPlayback(*f.player, *f.module);
    EXPECT_EQ(f.player->writeChunk, 0);
    EXPECT_EQ(f.player->module, f.module.get());
    int previousMillis = 0;
    for (int k = 0; k < kChunkCount; ++k) {
        const PositionSnapshot s = f.player->snapshots[k].load();
        const int endFrame = (k + 1) * kChunkFrames;
        const int ticksStarted = (endFrame + 881) / 882;  // a tick every 882 frames from frame 0
        EXPECT_EQ(s.row, (ticksStarted - 1) & 0xFF) << "chunk " << k;
        EXPECT_EQ(s.orderIndex, ticksStarted > 256 ? 1 : 0) << "chunk " << k;
        const int millis = s.songMillis;
        EXPECT_GT(millis, previousMillis) << "chunk " << k;
        EXPECT_NEAR(millis, endFrame * 1000.0 / 44100.0, 2.0) << "chunk " << k;
        previousMillis = millis;
    }
    // 882 frames (20 ms) and then 142 frames (3.22 ms, rounded per piece) in the first chunk.
    EXPECT_EQ(f.millisOf(0), 23);
    EXPECT_EQ(f.module->tickSamplesLeft, 882 * 75 - 64 * 1024);
    const std::vector<std::int16_t> first = f.chunkCopy(0);
    EXPECT_TRUE(std::any_of(first.begin(), first.end(), [](std::int16_t v) { return v != 0; }));
}

TEST(ModulePlayer, PumpRendersExactlyWhatHasBeenPlayed) {
    PlayerFixture f;
    startPlayback(*f.player, *f.module);
    const int prefillMillis = f.millisOf(kChunkCount - 1);

    f.pumpAt(100);  // still in chunk 0: nothing to do
    EXPECT_EQ(f.player->writeChunk, 0);
    EXPECT_EQ(f.millisOf(0), 23);

    const std::vector<std::int16_t> playing = f.chunkCopy(1);
    const std::vector<std::int16_t> ahead = f.chunkCopy(2);
    f.pumpAt(4096);  // the device moved into chunk 1: chunk 0 and only chunk 0 is rendered again
    EXPECT_EQ(f.player->playChunk.load(), 1);
    EXPECT_EQ(f.player->writeChunk, 1);
    EXPECT_EQ(f.millisOf(0), prefillMillis + 23);
    EXPECT_EQ(f.chunkCopy(1), playing);
    EXPECT_EQ(f.chunkCopy(2), ahead);

    f.pumpAt(262144 + 4096 * 5 + 12);  // once round the ring and on into chunk 5
    EXPECT_EQ(f.player->playChunk.load(), 5);
    EXPECT_EQ(f.player->writeChunk, 5);
    EXPECT_EQ(f.millisOf(4), f.millisOf(3) + 23);
}

TEST(ModulePlayer, PumpFollowsTheDeviceCounterAcrossItsWrap) {
    PlayerFixture f;
    startPlayback(*f.player, *f.module);
    f.pumpAt(0xFFFFFFFFu - 4096 * 2);  // chunk 61
    EXPECT_EQ(f.player->writeChunk, 61);
    f.pumpAt(4096 * 2 + 7);  // the counter wrapped: chunk 2
    EXPECT_EQ(f.player->playChunk.load(), 2);
    EXPECT_EQ(f.player->writeChunk, 2);
}

// Whatever the device reports, the pump never skips music: a position that went back across a
// chunk's end is held, not taken for the ring played round.
TEST(ModulePlayer, PumpHoldsAPositionThatWentBack) {
    PlayerFixture f;
    startPlayback(*f.player, *f.module);
    f.pumpAt(4096 * 5);
    const int heldMillis = f.millisOf(6);
    f.pumpAt(4096 * 5 - 4);  // back into chunk 4
    EXPECT_EQ(f.player->playChunk.load(), 5);
    EXPECT_EQ(f.player->writeChunk, 5);
    EXPECT_EQ(f.millisOf(6), heldMillis) << "chunks not yet played were rendered again";
    f.pumpAt(4096 * 6);  // on again
    EXPECT_EQ(f.player->writeChunk, 6);
}

TEST(ModulePlayer, SilenceRingClearsEveryChunk) {
    PlayerFixture f;
    startPlayback(*f.player, *f.module);
    f.pumpAt(4096 * 10);
    silenceRing(*f.player);
    const std::int16_t* ring = f.stream.buffer;
    EXPECT_TRUE(std::all_of(ring, ring + 2 * kChunkFrames * kChunkCount, [](std::int16_t v) { return v == 0; }));
}

TEST(ModulePlayer, SameSongRendersTheSameRing) {
    PlayerFixture a;
    PlayerFixture b;
    startPlayback(*a.player, *a.module);
    startPlayback(*b.player, *b.module);
    EXPECT_EQ(std::memcmp(a.stream.buffer, b.stream.buffer, kRingBytes), 0);
}

}  // namespace
