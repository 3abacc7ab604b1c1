// The main loop, the start-up's early end and the teardown with a device, a sound output and a
// platform that only keep a log of what is asked of them.
#include "app/main_loop.h"
#include "app/platform.h"
#include "app/run_program.h"
#include "app/show_state.h"
#include "music/audio_stream.h"
#include "music/byte_cursor.h"
#include "music/module.h"
#include "music/module_player.h"
#include "music/thread_service.h"
#include "music/xm_loader.h"
#include "render/gl_device.h"
#include "ui/display_settings.h"
#include "xm_writer/xm_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<std::string> gLog;
// The fake clock of the frames' timing: only a present moves it, by the time the device takes.
std::uint64_t gNowMicros = 0;
std::uint64_t fakeClock() { return gNowMicros; }

// What the device's play position and the chunk it plays say at one frame.
struct Heard {
    std::uint32_t playBytes;
    std::uint8_t row;
};

class LoggingStream final : public AudioStream {
public:
    ~LoggingStream() override { gLog.push_back("destroy stream"); }
    bool open() override {
        allocateRing();
        return true;
    }
    bool start() override { return true; }
    std::uint32_t playPositionBytes() override { return position; }
    void close() override {
        gLog.push_back("close stream");
        releaseRing();
    }
    std::uint32_t position = 0;
};

// Presents frames; after each it moves the sound on to the next entry of `heard`, and asks to
// quit once they are used up.
class LoggingDevice final : public GLDevice {
public:
    ~LoggingDevice() override { gLog.push_back("destroy device"); }
    std::uint32_t currentTimeMs() override { return 0; }
    bool init(int, int, bool, float, int, int) override { return true; }
    void shutdown() override { gLog.push_back("device shutdown"); }
    void present() override {
        gLog.push_back("present");
        gNowMicros += presentMicros;
        if (++presented < heard.size()) {
            hear(heard[presented]);
        } else {
            quitRequested = true;
        }
    }
    void* glProcAddress(const char*) override { return nullptr; }  // a driver without any entry point
    void showMessageBox(const char*, const char*) override { gLog.push_back("message box"); }

    void hear(const Heard& h) {
        stream->position = h.playBytes;
        const std::int32_t chunk = chunkAtBytePosition(h.playBytes, kChunkFrames, kChunkCount);
        player->snapshots[chunk].store({0, h.row, 0, 0});
        player->playChunk.store(chunk);
    }

    std::vector<Heard> heard;
    std::size_t presented = 0;
    std::uint64_t presentMicros = 0;  // how long a frame takes to reach the screen
    LoggingStream* stream = nullptr;
    ModulePlayer* player = nullptr;
};

class LoggingThreads final : public ThreadService {
public:
    AudioThreadHandle* startTimeCriticalThread(Entry, void*) override { return nullptr; }
    void releaseThread(AudioThreadHandle*) override { gLog.push_back("release audio thread"); }
    void sleepMillis(unsigned) override {}
};

class LoggingPlatform final : public Platform {
public:
    bool runConfigDialog(DisplaySettings&) override { return false; }
    std::unique_ptr<GLDevice> createDevice() override { return std::move(device); }
    std::unique_ptr<AudioStream> createAudioStream() override { return nullptr; }
    ThreadService& audioThreads() override { return threads; }
    LoggingThreads threads;
    std::unique_ptr<GLDevice> device;  // handed out once
};

// Frames that take no time: the show is drawn for the heard position itself.
std::uint64_t stoppedClock() { return 0; }

void logSync(SyncState&, const Module&, int row) { gLog.push_back("sync row " + std::to_string(row)); }
void logCompose(GLDevice&, ShowState&, float showTime, float) {
    gLog.push_back("compose at " + std::to_string(static_cast<int>(showTime * 1000.0f + 0.5f)) + " ms");
}

// A show whose music is a module with no song and a player that never plays: the loop only reads
// the play position and the snapshots.
class MainLoopTest : public testing::Test {
protected:
    void SetUp() override {
        gLog.clear();
        gNowMicros = 0;
        auto stream = std::make_unique<LoggingStream>();
        stream_ = stream.get();
        stream_->open();
        show_.music.stream = std::move(stream);
        show_.music.module = Song(new Module());
        show_.music.player = createPlayer(*stream_);
        device_.stream = stream_;
        device_.player = show_.music.player.get();
    }
    void TearDown() override {
        if (show_.music.stream != nullptr) stream_->close();
    }

    ShowState show_;
    std::unique_ptr<LoggingDevice> ownedDevice_ = std::make_unique<LoggingDevice>();
    LoggingDevice& device_ = *ownedDevice_;  // handed over to the teardown
    LoggingPlatform platform_;
    LoggingStream* stream_ = nullptr;
};

constexpr std::uint32_t kBytesPerSecond = 176400;

TEST_F(MainLoopTest, SynchronisesOncePerNewRowAndDrawsAndPresentsEveryFrame) {
    device_.heard = {{0, 0},
                     {kBytesPerSecond, 0},
                     {2 * kBytesPerSecond, 1},
                     {3 * kBytesPerSecond, 1},
                     {4 * kBytesPerSecond, 4},
                     {5 * kBytesPerSecond, 4}};
    device_.hear(device_.heard[0]);
    runMainLoop(device_, show_, FrameSteps{logSync, logCompose}, stoppedClock);
    // clang-format off
    const std::vector<std::string> expected = {
        "sync row 0", "compose at 0 ms",    "present",    // the first frame always synchronises
        "compose at 1000 ms", "present",                   // the same row: no synchronisation
        "sync row 1", "compose at 2000 ms", "present",
        "compose at 3000 ms", "present",
        "sync row 4", "compose at 4000 ms", "present",    // rows 2 and 3 were never heard
        "compose at 5000 ms", "present",
    };
    // clang-format on
    EXPECT_EQ(gLog, expected);
}

// The live loop's own steps, only the drawing stood in for: a row that holds a lamp's note flashes
// the lamp. The intro's chord instrument on channel 4 at F-4 or above lights lamp 0.
TEST_F(MainLoopTest, TheLiveLoopsOwnStepsFlashTheLamps) {
    xm::Module song;
    song.channelCount = 8;
    song.orders.assign(1, 0);
    song.addPattern(4).at(1, 4) = {xm::noteNumber(4, 5), 1, 0, 0, 0};
    const std::vector<std::uint8_t> bytes = xm::writeModule(song);
    ByteCursor cursor(bytes.data(), bytes.size());
    ASSERT_TRUE(loadModule(cursor, *show_.music.module));

    device_.heard = {{0, 0}, {kBytesPerSecond / 10, 1}};
    device_.hear(device_.heard[0]);
    FrameSteps steps;
    steps.compose = logCompose;
    runMainLoop(device_, show_, steps, stoppedClock);
    EXPECT_FLOAT_EQ(show_.sync.lightPulse[0], 1.3f);
}

// Frames that take a second each, on a sound that stands still at 1 s (row 1): after a few frames
// the lead reaches its most, a quarter second, and each frame is drawn for the moment it will be
// seen, 1.25 s, with the row heard then (row 2, stored in that moment's chunk).
TEST_F(MainLoopTest, EachLiveFrameIsDrawnForTheMomentItWillBeSeen) {
    const std::uint32_t heardBytes = kBytesPerSecond;
    const std::uint32_t seenBytes = kBytesPerSecond + kBytesPerSecond / 4;
    device_.heard.assign(12, {heardBytes, 1});
    device_.hear(device_.heard[0]);
    device_.presentMicros = 1000000;
    show_.music.player->snapshots[chunkAtBytePosition(seenBytes, kChunkFrames, kChunkCount)].store({0, 2, 0, 0});
    runMainLoop(device_, show_, FrameSteps{logSync, logCompose}, fakeClock);
    std::string lastSync;
    for (const std::string& entry : gLog)
        if (entry.rfind("sync", 0) == 0) lastSync = entry;
    EXPECT_EQ(lastSync, "sync row 2");
    EXPECT_EQ(gLog[gLog.size() - 2], "compose at 1250 ms");
}

TEST_F(MainLoopTest, QuitRequestedBeforeTheFirstFrameDrawsNothing) {
    device_.hear({0, 0});
    device_.quitRequested = true;
    runMainLoop(device_, show_, FrameSteps{logSync, logCompose}, stoppedClock);
    EXPECT_TRUE(gLog.empty());
}

// A driver that lacks the show's entry points: the word is said, then the device is shut down,
// which gives a fullscreen start's desktop its own mode back, and the program ends normally.
TEST_F(MainLoopTest, ADriverWithoutTheEntryPointsShutsTheDeviceDown) {
    platform_.device = std::move(ownedDevice_);
    DisplaySettings settings;
    settings.fullscreen = true;
    ShowState show;
    int exitCode = kExitAudioFailed;
    EXPECT_EQ(startShow(platform_, settings, show, exitCode), nullptr);
    EXPECT_EQ(exitCode, kExitNormal);
    const std::vector<std::string> expected = {"message box", "device shutdown", "destroy device"};
    EXPECT_EQ(gLog, expected);
}

TEST_F(MainLoopTest, TeardownClosesTheWindowBeforeStoppingTheMusic) {
    show_.music.player->thread = reinterpret_cast<AudioThreadHandle*>(&platform_);  // any non-null handle
    show_.music.player->threadFinished = true;
    tearDownShow(platform_, std::move(ownedDevice_), show_);
    const std::vector<std::string> expected = {"device shutdown", "destroy device", "release audio thread",
                                               "close stream", "destroy stream"};
    EXPECT_EQ(gLog, expected);
    EXPECT_EQ(show_.music.player, nullptr);
    EXPECT_EQ(show_.music.stream, nullptr);
    EXPECT_EQ(show_.music.module, nullptr);
}

}  // namespace
