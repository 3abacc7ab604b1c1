#include "music/module.h"
#include "music/module_bytes.h"
#include "music/module_player.h"
#include "platform/sdl/sdl_audio_stream.h"
#include "platform/sdl/sdl_show_counters.h"
#include "support/fake_audio_stream.h"
#include "xm_writer/xm_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr std::uint32_t kBlock = 4096;  // 1024 frames per callback

TEST(SdlHeardPosition, TwoBlocksBehindWhatWasHandedOverAndMovingWithTheClock) {
    const struct {
        const char* what;
        std::uint64_t handedOut, elapsedBytes, heard;
    } cases[] = {
        {"nothing handed over yet", 0, 0, 0},
        {"first block: not heard yet, and no wrap below zero", kBlock, 500, 0},
        {"second block: the first starts playing", 2 * kBlock, 0, 0},
        {"moves with the clock", 2 * kBlock, 1000, 1000},
        {"whole frames only", 2 * kBlock, 1003, 1000},
        {"never past the block being played", 2 * kBlock, kStallBytes, kBlock},
        {"a device that stopped asking: the clock runs on", 2 * kBlock, kStallBytes + 10 * kBlock + 3, 11 * kBlock},
        {"steady state", 100 * kBlock, 2048, 98 * kBlock + 2048},
        {"beyond 32 bits the caller wraps it", (std::uint64_t{1} << 32) + 3 * kBlock, 0,
         (std::uint64_t{1} << 32) + kBlock},
    };
    for (const auto& c : cases) EXPECT_EQ(heardBytes(c.handedOut, kBlock, c.elapsedBytes), c.heard) << c.what;
}

// SDL's ALSA driver holds one block more than the others between a callback and the listener.
TEST(SdlHeardPosition, TheDriverSaysHowManyBlocksWaitBeforeTheListener) {
    const struct {
        const char* driver;
        std::uint64_t heard;
    } cases[] = {
        {"alsa", 97 * kBlock + 2048},
        {"pulseaudio", 98 * kBlock + 2048},
        {"pipewire", 98 * kBlock + 2048},
        {nullptr, 98 * kBlock + 2048},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(heardBytes(100 * kBlock, kBlock, 2048, kStallBytes, blocksBehindFor(c.driver)), c.heard)
            << (c.driver ? c.driver : "no driver");
    }
}

TEST(SdlHeardPosition, NeverGoesBackWhenCallbacksComeEarlyOrLate) {
    // Callbacks with jitter; the position is read every 1/4 of a block in between.
    const std::uint64_t gaps[] = {kBlock, kBlock, kBlock / 2, 3 * kBlock, kBlock, kBlock / 4, kBlock * 2, kBlock};
    std::uint64_t handedOut = 0;
    std::uint64_t last = 0;
    for (std::uint64_t gap : gaps) {
        handedOut += kBlock;
        for (std::uint64_t elapsed = 0; elapsed <= gap; elapsed += kBlock / 4) {
            const std::uint64_t heard = heardBytes(handedOut, kBlock, elapsed);
            EXPECT_GE(heard, last) << "went back at " << handedOut << " + " << elapsed;
            EXPECT_LE(heard + kBlock, handedOut) << "ahead of the block being played";
            last = std::max(last, heard);
        }
    }
}

// The sound server goes away: the device asks for nothing for ten seconds, or SDL, having lost
// it, calls back on a late timer of its own (a block every 1.25 blocks) and the stream goes by
// real time. Then requests come on time again. The position keeps rising all the while, never
// runs ahead of real time, and stays within the stall limit of it.
TEST(SdlHeardPosition, RunsOnWithTheClockWhenTheDeviceStopsAsking) {
    constexpr std::uint64_t kSecond = 176400;
    const struct {
        const char* what;
        std::uint64_t lostGap;     // real time between requests while the server is gone; 0: none
        std::uint64_t stallLimit;  // while it is gone
    } cases[] = {
        {"no requests", 0, kStallBytes},
        {"requests on a late timer", kBlock * 5 / 4, kBlock},
    };
    for (const auto& c : cases) {
        std::uint64_t handedOut = 0;
        std::uint64_t clock = 0;  // real time in bytes
        std::uint64_t handedOutAt = 0;
        std::uint64_t last = 0;
        std::uint64_t limit = kStallBytes;
        const auto request = [&] {
            handedOut += stalledBytes(clock - handedOutAt, limit) + kBlock;
            handedOutAt = clock;
        };
        const auto readUntil = [&](std::uint64_t end) {
            for (; clock < end; clock += kBlock / 4) {
                const std::uint64_t heard = heardBytes(handedOut, kBlock, clock - handedOutAt, limit);
                EXPECT_GE(heard, last) << c.what << ": went back at " << clock;
                EXPECT_LE(heard, clock) << c.what << ": ahead of the clock at " << clock;
                EXPECT_GE(heard + 3 * kBlock + limit, clock) << c.what << ": fell behind at " << clock;
                last = heard;
            }
        };
        for (int n = 0; n < 100; ++n) {  // the device on time
            request();
            readUntil(clock + kBlock);
        }
        limit = c.stallLimit;
        if (c.lostGap == 0) {
            readUntil(clock + 10 * kSecond);
        } else {
            for (int n = 0; n < 400; ++n) {
                request();
                readUntil(clock + c.lostGap);
            }
        }
        for (int n = 0; n < 100; ++n) {  // on time again
            request();
            readUntil(clock + kBlock);
        }
    }
}

// The device takes a block at a time from the ring while the real pump writes behind the position
// it hears, two blocks back. Old music is counted when the pump falls a ring behind, and only then:
// not while it keeps up, and not forever after the device jumped more than a ring ahead.
TEST(SdlUnderruns, CountedWhenTheDeviceStartsAChunkThePumpHasNotRewritten) {
    const struct {
        const char* what;
        int pausedRequests;       // requests in the middle of the run with no pump
        std::uint64_t jumpBytes;  // how far the device jumps ahead in the middle of the run
        int underruns;
    } cases[] = {
        {"the pump keeps up", 0, 0, 0},
        {"the pump sleeps for less than a ring", 60, 0, 0},
        // 62 blocks were ready ahead of the device; the pump, back, sees the position a ring and 6
        // chunks on and renders those 6: the other chunks play their old music once more.
        {"the pump sleeps for 70 blocks: the ring runs out for a lap", 70, 0, 8 + 56},
        {"the device jumps 70 chunks and a bit ahead", 0, 70 * kBlock + 1000, 0},
    };
    for (const auto& c : cases) {
        xm::Module song;
        song.channelCount = 1;
        song.orders = {0};
        song.addPattern(64);
        FakeAudioStream stream;
        stream.open();
        auto module = std::make_unique<Module>();
        ASSERT_TRUE(testing_bytes::loadBytes(xm::writeModule(song), *module).ok);
        Player player = createPlayer(stream);
        startPlayback(*player, *module);

        std::array<std::uint32_t, kChunkCount> seen{};
        std::uint64_t device = 0;
        int underruns = 0;
        const auto run = [&](int requests, bool pumping) {
            for (int n = 0; n < requests; ++n) {
                underruns += staleChunkStarts(stream, seen.data(), device, kBlock);
                device += kBlock;
                stream.position = static_cast<std::uint32_t>(heardBytes(device, kBlock, 0));
                if (pumping) pumpAudio(*player);
            }
        };
        run(3 * kChunkCount, true);
        run(c.pausedRequests, false);
        device += c.jumpBytes;
        run(3 * kChunkCount, true);
        EXPECT_EQ(underruns, c.underruns) << c.what;
        stream.close();
    }
}

// A clock of one tick per byte of sound, moved by hand.
std::uint64_t fakeTicks = 0;
std::uint64_t fakeNow() { return fakeTicks; }
constexpr StreamClock kFakeClock{&fakeNow, static_cast<std::uint64_t>(kOutputSampleRate) * kBytesPerFrame};
// Whether SDL has lost the device, as the test says.
bool fakeDeviceLost = false;
bool fakeDeviceLostQuery(std::uint32_t) { return fakeDeviceLost; }

// The stream opened on one of SDL's drivers (its silent one unless named) and never started, so
// only the test asks it for sound, on the fake clock. Each frame of the ring names itself: its
// left sample is its index and its right sample the complement, so a block copied out shows where
// in the ring it came from, and whether it starts on a whole frame.
class DeviceOnAFakeClock {
public:
    static constexpr std::uint32_t kRingFrames = kRingBytes / kBytesPerFrame;

    explicit DeviceOnAFakeClock(const char* driver = "dummy") {
        setenv("SDL_AUDIODRIVER", driver, 1);
        opened = stream.open();
        block = stream.deviceBlockBytes();
        if (!opened) return;
        for (std::uint32_t frame = 0; frame < kRingFrames; ++frame) {
            stream.buffer[2 * frame] = static_cast<std::int16_t>(frame);
            stream.buffer[2 * frame + 1] = static_cast<std::int16_t>(~frame);
        }
        fakeTicks = 0;
        fakeDeviceLost = false;
    }
    ~DeviceOnAFakeClock() { stream.close(); }

    // The device asks for one block at the clock's time; the ring frame each of its frames came
    // from, or kRingFrames for a frame cut in two.
    std::vector<std::uint32_t> request() {
        std::vector<std::int16_t> out(block / 2);
        stream.fill(reinterpret_cast<std::uint8_t*>(out.data()), static_cast<int>(block));
        std::vector<std::uint32_t> frames;
        for (std::size_t n = 0; n < out.size(); n += 2) {
            const auto left = static_cast<std::uint16_t>(out[n]);
            const auto right = static_cast<std::uint16_t>(out[n + 1]);
            frames.push_back(static_cast<std::uint16_t>(~left) == right ? left : kRingFrames);
        }
        return frames;
    }

    SdlAudioStream stream{kFakeClock, &fakeDeviceLostQuery};
    std::uint32_t block = 0;
    bool opened = false;
};

// The stream asks the driver it opened how far behind the hand-over the listener is (ALSA's holds
// a block more), for the show's clock and for the latency a measurement beside the show reads.
TEST(SdlStreamOnAFakeClock, TheOpenedDriverSetsHowFarBehindTheListenerIs) {
    setenv("AUDIODEV", "null", 1);  // ALSA's sink that plays nothing, on a machine without a card
    const struct {
        const char* driver;
        std::uint32_t blocksBehind;
    } cases[] = {{"dummy", 2}, {"alsa", 3}};
    for (const auto& c : cases) {
        DeviceOnAFakeClock device(c.driver);
        ASSERT_TRUE(device.opened) << "SDL's " << c.driver << " driver did not open";
        std::uint64_t handedOut = 0;
        for (; handedOut < 2 * std::uint64_t{kRingBytes}; handedOut += device.block) {
            fakeTicks = handedOut;
            device.request();
        }
        fakeTicks += 1000;
        const std::uint64_t behind = std::uint64_t{c.blocksBehind} * device.block;
        EXPECT_EQ(device.stream.playPositionBytes(), handedOut + 1000 - behind) << c.driver;
        EXPECT_EQ(showCounters().latencyMicros.load(),
                  static_cast<std::int64_t>(behind * 1000000 / kOutputBytesPerSecond))
            << c.driver << ": the latency counted";
    }
    unsetenv("AUDIODEV");
}

// A sound server slow to start playing (a second or more on a busy machine) asks for its first
// blocks, then nothing for a while: the show's clock waits for it rather than running on alone,
// and the server's next request goes on where the last ended, so the song's start is heard.
TEST(SdlStreamOnAFakeClock, TheClockWaitsForAServerSlowToStart) {
    DeviceOnAFakeClock device;
    ASSERT_TRUE(device.opened) << "SDL's dummy audio driver did not open";
    constexpr std::uint64_t kFirstRequests = 3;
    for (std::uint64_t n = 0; n < kFirstRequests; ++n) {
        fakeTicks = n * device.block;
        device.request();
    }
    fakeTicks += kOutputBytesPerSecond;
    EXPECT_EQ(device.stream.playPositionBytes(), (kFirstRequests - 1) * device.block)
        << "held where the blocks handed over bring it, not run on through the wait";
    const std::vector<std::uint32_t> frames = device.request();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front(), kFirstRequests * device.block / kBytesPerFrame) << "the ring passed over";
}

// The sound server goes quiet and comes back: the device takes up the ring where the show's
// clock ran on to, on a whole frame, so what is heard is what is shown, and the show's clock does
// not jump back. A late request within the limit is no stall and goes on where the last ended.
TEST(SdlStreamOnAFakeClock, AfterAStallTheDeviceResumesWhereTheClockIs) {
    constexpr std::uint64_t block = 4 * kChunkFrames * kBytesPerFrame;  // as the stream asks SDL for
    const struct {
        const char* what;
        std::uint64_t gapPastLimit;  // real time from the last request beyond the stall limit, in bytes
        std::uint64_t skipBlocks;    // of the ring the device passes over
    } cases[] = {
        {"a request as late as the limit", 0, 0},
        {"a stall of ten blocks and half a frame", 10 * block + 2, 10},
    };
    for (const auto& c : cases) {
        DeviceOnAFakeClock device;
        ASSERT_TRUE(device.opened) << "SDL's dummy audio driver did not open";
        ASSERT_EQ(device.block, block);
        // More than a ring on time: the stall limit is the working device's.
        std::uint64_t handedOut = 0;
        for (; handedOut < 2 * std::uint64_t{kRingBytes}; handedOut += block) {
            fakeTicks = handedOut;
            device.request();
        }
        fakeTicks += kStallBytes + c.gapPastLimit;
        const std::uint32_t heardBefore = device.stream.playPositionBytes();
        const std::vector<std::uint32_t> frames = device.request();
        const std::uint32_t heardAfter = device.stream.playPositionBytes();
        EXPECT_GE(heardAfter, heardBefore) << c.what << ": the show's clock went back";
        const std::uint64_t first = (handedOut + c.skipBlocks * block) / kBytesPerFrame;
        std::vector<std::uint32_t> expected;
        for (std::uint64_t n = 0; n < frames.size(); ++n) expected.push_back((first + n) % device.kRingFrames);
        EXPECT_EQ(frames, expected) << c.what;
    }
}

// SDL loses the device when its sound server goes and calls it back from then on, on a timer of its
// own that runs late on a busy machine: from the first call after the loss the show's clock goes by
// real time between calls, not only past a working device's stall limit, so the picture keeps pace.
TEST(SdlStreamOnAFakeClock, ALostDeviceLetsTheClockRunWithRealTime) {
    DeviceOnAFakeClock device;
    ASSERT_TRUE(device.opened) << "SDL's dummy audio driver did not open";
    std::uint64_t handedOut = 0;
    for (; handedOut < 2 * std::uint64_t{kRingBytes}; handedOut += device.block) {
        fakeTicks = handedOut;
        device.request();
    }
    fakeDeviceLost = true;
    fakeTicks = handedOut;
    device.request();  // SDL's first call after the loss
    const std::uint64_t lastCall = fakeTicks;
    handedOut += device.block;
    const std::uint64_t late = 2 * std::uint64_t{device.block};
    ASSERT_LT(late, kStallBytes) << "a wait a working device is allowed";
    fakeTicks = lastCall + late;
    EXPECT_EQ(device.stream.playPositionBytes(), handedOut + late - 2 * std::uint64_t{device.block})
        << "the clock held while SDL's timer was late";
}

}  // namespace
