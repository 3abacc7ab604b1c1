// The audio thread must not allocate: a time-critical thread that waits on the allocator's lock
// behind the main thread can miss the device. Every allocation made on the audio thread is counted
// here while it plays the show's song.
#include "embedded/data.h"
#include "music/audio_thread.h"
#include "music/byte_cursor.h"
#include "music/module.h"
#include "music/module_player.h"
#include "music/thread_service.h"
#include "music/xm_loader.h"
#include "support/fake_audio_stream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <thread>

namespace {
thread_local bool tOnAudioThread = false;
std::atomic<int> gAudioThreadAllocations{0};
}  // namespace

// GCC takes free() after a replaced operator new for a mismatch; here both sides are malloc's.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
    if (tOnAudioThread) gAudioThreadAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

struct AudioThreadHandle {
    std::thread thread;
};

namespace {

using namespace std::chrono_literals;

// Marks the thread it starts, so that the allocator can tell it apart.
class MarkingThreadService final : public ThreadService {
public:
    AudioThreadHandle* startTimeCriticalThread(Entry entry, void* arg) override {
        return new AudioThreadHandle{std::thread([entry, arg] {
            tOnAudioThread = true;
            entry(arg);
        })};
    }
    void releaseThread(AudioThreadHandle* handle) override {
        handle->thread.join();
        delete handle;
    }
    void sleepMillis(unsigned milliseconds) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};

TEST(AudioThread, PlaysTheShowsSongWithoutAllocating) {
    auto module = std::make_unique<Module>();
    ByteCursor song(embedded::music_xm.bytes, embedded::music_xm.size);
    ASSERT_TRUE(loadModule(song, *module));
    FakeAudioStream stream;
    stream.open();
    Player player = createPlayer(stream);
    startPlayback(*player, *module);
    MarkingThreadService threads;
    ASSERT_TRUE(startAudioThread(*player, threads));

    // About 40 s of the song, the device moving on four chunks at a time.
    constexpr std::uint32_t kStep = 4 * kChunkFrames * kBytesPerFrame;
    constexpr int kSteps = 430;
    for (int i = 1; i <= kSteps; ++i) {
        stream.position.store(i * kStep, std::memory_order_relaxed);
        std::this_thread::sleep_for(1ms);
    }
    const std::int32_t lastChunk = (kSteps * 4) % kChunkCount;
    for (auto until = std::chrono::steady_clock::now() + 5s;
         player->playChunk.load() != lastChunk && std::chrono::steady_clock::now() < until;) {
        std::this_thread::sleep_for(1ms);
    }
    stopAudioThread(*player, threads);

    EXPECT_EQ(player->writeChunk, lastChunk) << "the thread did not keep up with the device";
    EXPECT_EQ(gAudioThreadAllocations.load(), 0);
    stream.close();
}

}  // namespace
