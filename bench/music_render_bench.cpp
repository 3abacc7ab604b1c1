// Offline render speed of our XM player beside libopenmpt and libxmp on the same 16-channel
// modules, in one run. Each benchmark renders 44100 Hz 16-bit stereo in steps of 32 chunks of
// 1024 frames; the counter "realtime" is seconds of music rendered per second of wall time.
//   build/bench/bench/music_render_bench
// Ours runs the show's own path: pumpAudio renders and converts the chunks the device has played.
// libopenmpt runs with a 2-tap (linear) interpolation filter, libxmp with linear interpolation,
// so that all three resample alike; the songs loop, so every step renders music.
#include "busy_song.h"
#include "embedded/data.h"
#include "music/audio_stream.h"
#include "music/music.h"

#include <benchmark/benchmark.h>

#include <libopenmpt/libopenmpt.h>
#include <xmp.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int kStepChunks = 32;
constexpr int kStepFrames = kStepChunks * kChunkFrames;
constexpr double kStepSeconds = static_cast<double>(kStepFrames) / kOutputSampleRate;

// The show's song, and the dense one of busy_song.h.
std::vector<std::uint8_t> showSong() {
    return {embedded::music_xm.bytes, embedded::music_xm.bytes + embedded::music_xm.size};
}

void reportRealtime(benchmark::State& state) {
    state.counters["realtime"] =
        benchmark::Counter(kStepSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// A device that has always just played the next kStepChunks chunks.
class SteppedStream final : public AudioStream {
public:
    bool open() override {
        allocateRing();
        return true;
    }
    bool start() override { return true; }
    std::uint32_t playPositionBytes() override { return position; }
    void close() override { releaseRing(); }

    std::uint32_t position = 0;
};

void ours(benchmark::State& state, std::vector<std::uint8_t> (*song)()) {
    const std::vector<std::uint8_t> bytes = song();
    const Song module = loadSong(bytes.data(), bytes.size());
    if (!module) {
        state.SkipWithError("our loader refused the module");
        return;
    }
    SteppedStream stream;
    stream.open();
    const Player player = createPlayer(stream);
    startPlayback(*player, *module);
    for (auto _ : state) {
        stream.position += kStepFrames * kBytesPerFrame;
        pumpAudio(*player);
        benchmark::DoNotOptimize(stream.buffer[0]);
    }
    reportRealtime(state);
    stream.close();
}

void openmpt(benchmark::State& state, std::vector<std::uint8_t> (*song)()) {
    const std::vector<std::uint8_t> bytes = song();
    openmpt_module* mod = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), nullptr, nullptr, nullptr,
                                                             nullptr, nullptr, nullptr, nullptr);
    if (mod == nullptr) {
        state.SkipWithError("libopenmpt refused the module");
        return;
    }
    openmpt_module_set_render_param(mod, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, 2);
    openmpt_module_set_repeat_count(mod, -1);
    std::vector<std::int16_t> out(2 * kStepFrames);
    for (auto _ : state) {
        const std::size_t frames =
            openmpt_module_read_interleaved_stereo(mod, kOutputSampleRate, kStepFrames, out.data());
        if (frames != kStepFrames) state.SkipWithError("libopenmpt stopped rendering");
        benchmark::DoNotOptimize(out[0]);
    }
    reportRealtime(state);
    openmpt_module_destroy(mod);
}

void libxmp(benchmark::State& state, std::vector<std::uint8_t> (*song)()) {
    std::vector<std::uint8_t> bytes = song();
    xmp_context context = xmp_create_context();
    if (xmp_load_module_from_memory(context, bytes.data(), static_cast<long>(bytes.size())) != 0 ||
        xmp_start_player(context, kOutputSampleRate, 0) != 0) {
        state.SkipWithError("libxmp refused the module");
        xmp_free_context(context);
        return;
    }
    xmp_set_player(context, XMP_PLAYER_INTERP, XMP_INTERP_LINEAR);
    std::vector<std::int16_t> out(2 * kStepFrames);
    for (auto _ : state) {
        // A loop count of 0 keeps the song going round.
        if (xmp_play_buffer(context, out.data(), static_cast<int>(out.size() * sizeof(std::int16_t)), 0) != 0) {
            state.SkipWithError("libxmp stopped rendering");
        }
        benchmark::DoNotOptimize(out[0]);
    }
    reportRealtime(state);
    xmp_end_player(context);
    xmp_release_module(context);
    xmp_free_context(context);
}

BENCHMARK_CAPTURE(ours, show_song, showSong)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(openmpt, show_song, showSong)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(libxmp, show_song, showSong)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ours, busy_song, busySong)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(openmpt, busy_song, busySong)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(libxmp, busy_song, busySong)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
