// The audio thread of the show, on the Linux backend's time-critical thread, against a device
// whose position runs at the real rate, while this thread reads what the main loop reads. Built
// with ThreadSanitizer it shows that the two threads share nothing but what they publish.
#include "embedded/data.h"
#include "music/audio_stream.h"
#include "music/audio_thread.h"
#include "music/byte_cursor.h"
#include "music/module.h"
#include "music/module_player.h"
#include "music/xm_loader.h"
#include "platform/sdl/sdl_thread_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr double kBytesPerSecond = 176400.0;
constexpr double kMillisPerChunk = 1000.0 * kChunkFrames / kOutputSampleRate;  // about 23.2
// A wake-up delayed by a busy machine stays well inside this; a snapshot from the ring's previous
// lap is 1486 ms old.
constexpr double kMarginMillis = 500.0;

// A device that plays at exactly the real rate from the moment it is started.
class RealTimeStream final : public AudioStream {
public:
    bool open() override {
        allocateRing();
        return true;
    }
    bool start() override {
        startedAt_.store(Clock::now().time_since_epoch().count(), std::memory_order_release);
        return true;
    }
    std::uint32_t playPositionBytes() override {
        const Clock::time_point start{Clock::duration{startedAt_.load(std::memory_order_acquire)}};
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const auto bytes = static_cast<std::uint64_t>(seconds * kBytesPerSecond);
        return static_cast<std::uint32_t>(bytes - bytes % kBytesPerFrame);
    }
    void close() override { releaseRing(); }

private:
    std::atomic<Clock::rep> startedAt_{0};
};

TEST(AudioThreadInRealTime, KeepsTheSnapshotOfTheChunkNowPlayingCurrent) {
    auto module = std::make_unique<Module>();
    ByteCursor song(embedded::music_xm.bytes, embedded::music_xm.size);
    ASSERT_TRUE(loadModule(song, *module));

    RealTimeStream stream;
    stream.open();
    Player player = createPlayer(stream);
    startPlayback(*player, *module);
    stream.start();
    SdlThreadService threads;
    ASSERT_TRUE(startAudioThread(*player, threads));

    // What the main loop does each frame: the position, then the snapshot of the chunk now playing.
    // The song's time in that snapshot is the end of that chunk, so it stays about a chunk ahead of
    // the device; a thread that fell behind would leave a snapshot up to a whole ring (1.5 s) old.
    int frames = 0;
    // Counted as the distance moved, so a reader starved by a busy machine, which misses chunks
    // between two looks, still counts every chunk the thread went through.
    int chunksAdvanced = 0;
    std::int32_t lastChunk = -1;
    std::int32_t lastMillis = 0;
    const auto until = Clock::now() + 3s;
    while (Clock::now() < until) {
        const double heardMillis = stream.playPositionBytes() * (1000.0 / kBytesPerSecond);
        const std::int32_t chunk = player->playChunk.load(std::memory_order_acquire);
        const PositionSnapshot playing = player->snapshots[chunk].load();
        if (frames > 10) {  // the thread needs its first pump to publish playChunk
            EXPECT_GE(playing.songMillis, lastMillis) << "the song went backwards at frame " << frames;
            EXPECT_LE(heardMillis - playing.songMillis, kMarginMillis) << "snapshot is stale at frame " << frames;
            EXPECT_LE(playing.songMillis - heardMillis, kMarginMillis + kMillisPerChunk)
                << "snapshot is ahead at frame " << frames;
        }
        if (lastChunk >= 0) chunksAdvanced += (chunk - lastChunk + kChunkCount) % kChunkCount;
        lastChunk = chunk;
        lastMillis = playing.songMillis;
        ++frames;
        std::this_thread::sleep_for(2ms);
    }
    stopAudioThread(*player, threads);

    EXPECT_GT(chunksAdvanced, 100) << "three seconds are about 129 chunks";
    const std::int16_t* ring = stream.buffer;
    EXPECT_TRUE(std::all_of(ring, ring + kRingBytes / 2, [](std::int16_t v) { return v == 0; }));
    stream.close();
}

}  // namespace
