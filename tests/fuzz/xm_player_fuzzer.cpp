// Any bytes: load them as a module and, when that succeeds, play one second of it.
#include "music/audio_stream.h"
#include "music/byte_cursor.h"
#include "music/chunk_renderer.h"
#include "music/module.h"
#include "music/module_player.h"
#include "music/sequencer.h"
#include "music/xm_loader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// The ring's numbers without a device.
class SilentStream final : public AudioStream {
public:
    SilentStream() {
        sampleRate = kOutputSampleRate;
        chunkFrames = kChunkFrames;
        chunkCount = kChunkCount;
    }
    bool open() override { return true; }
    bool start() override { return true; }
    std::uint32_t playPositionBytes() override { return 0; }
    void close() override {}
};

constexpr int kChunksPerSecond = (kOutputSampleRate + kChunkFrames - 1) / kChunkFrames;

// A second of a real song is at most about a hundred ticks (255 BPM). A damaged header can ask
// for a tempo of thousands of BPM, ticks a few frames long, and a second of that is thousands of
// ticks on every channel: a hundred times the work of a song's second for no new code reached.
// Playing stops after the chunk in which this many ticks were played.
constexpr int kMaxTicksPerInput = 256;

class TickCounter final : public TickObserver {
public:
    Next tickPlayed(const ModulePlayer&, int, bool) override {
        ++ticks;
        return Next::Go;
    }
    int ticks = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto module = std::make_unique<Module>();
    ByteCursor cursor(data, size);
    if (!loadModule(cursor, *module)) return 0;

    SilentStream stream;
    Player player = createPlayer(stream);
    player->module = module.get();
    TickCounter counter;
    player->tickObserver = &counter;
    startSequencer(*player);
    float* mix = player->mixBuffer.get();
    std::int16_t out[2 * kChunkFrames];
    for (int k = 0; k < kChunksPerSecond && counter.ticks < kMaxTicksPerInput; ++k) {
        std::fill(mix, mix + 2 * kChunkFrames, 0.0f);
        renderChunk(*player, mix, kChunkFrames, k % kChunkCount);
        convertTo16Bit(mix, out, 2 * kChunkFrames);
    }
    return 0;
}
