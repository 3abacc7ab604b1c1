/*
 * Runs the audio thread against a device whose play position the test sets. The tests check that
 * the thread renders up to the chunk being played, that stopping waits for a pump in progress and
 * then silences the ring, and that when no thread can be started, start fails and stop still
 * returns. GatedStream lets a test park the thread inside playPositionBytes: call
 * moveAndCloseGate, then waitUntilPumpIsHeld, then act, then openGate.
 */
#include "music/audio_thread.h"
#include "module_bytes.h"
#include "music/audio_stream.h"
#include "music/module.h"
#include "music/module_player.h"
#include "std_thread_service.h"
#include "xm_writer/xm_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kChunkBytes = kChunkFrames * kBytesPerFrame;

// A device whose position the test sets, and which can hold the audio thread inside a pump: while
// the gate is closed, reading the position blocks.
class GatedStream final : public AudioStream {
public:
    bool open() override {
        allocateRing();
        return true;
    }
    bool start() override { return true; }
    // Sets insidePump_ and notifies before waiting, so waitUntilPumpIsHeld wakes. While the gate
    // is open, the wait returns at once.
    std::uint32_t playPositionBytes() override {
        std::unique_lock lock(mutex_);
        insidePump_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return gateOpen_; });
        insidePump_ = false;
        return position_;
    }
    void close() override { releaseRing(); }

    // Moves the device and keeps the next pump waiting at its first step until openGate().
    void moveAndCloseGate(std::uint32_t position) {
        std::lock_guard lock(mutex_);
        position_ = position;
        gateOpen_ = false;
    }
    void waitUntilPumpIsHeld() {
        std::unique_lock lock(mutex_);
        // Both conditions are needed: insidePump_ can also be set by a pump passing through a gate
        // that is still open.
        changed_.wait(lock, [this] { return insidePump_ && !gateOpen_; });
    }
    void openGate() {
        std::lock_guard lock(mutex_);
        gateOpen_ = true;
        changed_.notify_all();
    }
    // Moves the device without touching the gate, so the thread reads the new position on its next
    // pump.
    void moveTo(std::uint32_t position) {
        std::lock_guard lock(mutex_);
        position_ = position;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::uint32_t position_ = 0;
    bool gateOpen_ = true;
    bool insidePump_ = false;
};

// A looping square wave from the first row on, so that every rendered chunk holds sound.
xm::Module humSong() {
    xm::Module song;
    song.channelCount = 1;
    song.orders = {0};
    song.addPattern(64).at(0, 0) = {xm::noteNumber(4, 0), 1, 0, 0, 0};
    xm::Sample sample;
    // Eight samples, four up and four down, loop forward, so the note sounds without end and no
    // rendered chunk is silent.
    sample.data = {60, 60, 60, 60, -60, -60, -60, -60};
    sample.loop = xm::LoopType::Forward;
    sample.loopLength = 8;
    song.instruments.push_back(xm::singleSampleInstrument(sample));
    return song;
}

bool chunkIsSilent(const AudioStream& stream, int k) {
    const std::int16_t* c = stream.chunk(k);
    return std::all_of(c, c + 2 * kChunkFrames, [](std::int16_t v) { return v == 0; });
}

int silentChunks(const AudioStream& stream) {
    int count = 0;
    for (int k = 0; k < kChunkCount; ++k) count += chunkIsSilent(stream, k) ? 1 : 0;
    return count;
}

struct AudioThreadFixture : testing::Test {
    GatedStream stream;
    StdThreadService threads;
    std::unique_ptr<Module> module = std::make_unique<Module>();
    Player player;

    void SetUp() override {
        // Fails the set-up before startPlayback if the written song does not load.
        ASSERT_TRUE(testing_bytes::loadBytes(xm::writeModule(humSong()), *module).ok);
        stream.open();
        player = createPlayer(stream);
        startPlayback(*player, *module);
        // Gives meaning to the later silence checks: any silent chunk afterwards was silenced by
        // the stop.
        ASSERT_EQ(silentChunks(stream), 0) << "the prefill should have filled every chunk with sound";
    }
    void TearDown() override { stream.close(); }

    template <typename Done>
    bool waitFor(Done done) {
        // Polls every millisecond for up to five seconds, then checks once more after the
        // deadline, so a condition met at the last moment still counts.
        for (auto until = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < until;) {
            if (done()) return true;
            std::this_thread::sleep_for(1ms);
        }
        return done();
    }
};

TEST_F(AudioThreadFixture, RefillsWhatTheDeviceHasPlayedUntilStopped) {
    ASSERT_TRUE(startAudioThread(*player, threads));
    // Five chunks plus 100 bytes lies inside chunk 5.
    stream.moveTo(5 * kChunkBytes + 100);
    EXPECT_TRUE(waitFor([&] { return player->playChunk.load() == 5; }));
    stream.moveTo(kRingBytes + 2 * kChunkBytes);  // once round the ring and into chunk 2
    EXPECT_TRUE(waitFor([&] { return player->playChunk.load() == 2; }));

    stopAudioThread(*player, threads);
    EXPECT_TRUE(player->threadFinished.load());
    EXPECT_FALSE(player->running.load());
    EXPECT_EQ(player->writeChunk, 2) << "every chunk up to the one being played was rendered";
    EXPECT_EQ(silentChunks(stream), kChunkCount) << "the ring is silenced once the thread has ended";
}

TEST_F(AudioThreadFixture, StoppingWaitsForThePumpInProgressAndSilencesAfterIt) {
    ASSERT_TRUE(startAudioThread(*player, threads));
    stream.moveAndCloseGate(3 * kChunkBytes);
    stream.waitUntilPumpIsHeld();

    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
        stopAudioThread(*player, threads);
        stopped = true;
    });
    // The pause gives the stopper time to return if it did not wait. The stopper stays blocked
    // because the held pump cannot leave playPositionBytes until openGate.
    std::this_thread::sleep_for(150ms);
    EXPECT_FALSE(stopped.load()) << "stop returned while a pump was still running";
    EXPECT_EQ(silentChunks(stream), 0) << "the ring was silenced under a running pump";

    stream.openGate();
    stopper.join();
    // The held pump read the position 3*kChunkBytes, so it rendered every chunk up to chunk 3.
    EXPECT_EQ(player->writeChunk, 3) << "the held pump finished its work before the thread ended";
    EXPECT_EQ(silentChunks(stream), kChunkCount);
}

TEST_F(AudioThreadFixture, WithoutAThreadStartFailsAndStopDoesNotWait) {
    // Makes the thread service refuse to start the audio thread.
    threads.refuseThreads = true;
    EXPECT_FALSE(startAudioThread(*player, threads));
    EXPECT_FALSE(player->running.load());
    stopAudioThread(*player, threads);  // must return: no thread will ever set the finished flag
    EXPECT_EQ(silentChunks(stream), kChunkCount);
}

}  // namespace
