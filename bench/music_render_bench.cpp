// Offline render speed of our XM player beside libopenmpt and libxmp on the same 16-channel
// modules, in one run. Each benchmark renders 44100 Hz 16-bit stereo in steps of 32 chunks of
// 1024 frames; the counter "realtime" is seconds of music rendered per second of wall time.
//   build/bench/bench/music_render_bench
// Ours runs the show's own path: pumpAudio renders and converts the chunks the device has played.
// libopenmpt runs with a 2-tap (linear) interpolation filter, libxmp with linear interpolation,
// so that all three resample alike; the songs loop, so every step renders music.
#include "embedded/data.h"
#include "music/audio_stream.h"
#include "music/byte_cursor.h"
#include "music/module.h"
#include "music/module_player.h"
#include "music/xm_loader.h"
#include "xm_writer/xm_writer.h"

#include <benchmark/benchmark.h>

#include <libopenmpt/libopenmpt.h>
#include <xmp.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int kStepChunks = 32;
constexpr int kStepFrames = kStepChunks * kChunkFrames;
constexpr double kStepSeconds = static_cast<double>(kStepFrames) / kOutputSampleRate;

// The show's song, and a denser one: 16 channels that each start a note every row, on looping
// and ping-pong samples, with vibrato and volume slides, so every channel sounds all the time.
std::vector<std::uint8_t> showSong() {
    return {embedded::music_xm.bytes, embedded::music_xm.bytes + embedded::music_xm.size};
}

std::vector<std::uint8_t> busySong() {
    xm::Module song;
    song.channelCount = 16;
    song.defaultSpeed = 3;
    song.defaultBpm = 140;
    for (int p = 0; p < 4; ++p) {
        xm::Pattern& pattern = song.addPattern(64);
        for (int row = 0; row < 64; ++row) {
            for (int c = 0; c < 16; ++c) {
                const int note = 25 + (row * 7 + c * 5 + p * 3) % 48;
                const std::uint8_t effect = (c % 3 == 0) ? xm::kVibrato : (c % 3 == 1) ? xm::kVolumeSlide : 0;
                const std::uint8_t param = (c % 3 == 0) ? 0x46 : (c % 3 == 1) ? 0x01 : 0;
                pattern.at(row, c) = {static_cast<std::uint8_t>(note), static_cast<std::uint8_t>(1 + c % 4), 0, effect, param};
            }
        }
        song.orders.push_back(static_cast<std::uint8_t>(p));
    }
    for (int i = 0; i < 4; ++i) {
        xm::Sample sample;
        sample.sixteenBit = i % 2 == 0;
        const int length = 2000 + 1500 * i;
        for (int s = 0; s < length; ++s) {
            const double v = std::sin(s * (0.05 + 0.02 * i)) + 0.3 * std::sin(s * 0.31);
            sample.data.push_back(static_cast<std::int16_t>(v * (sample.sixteenBit ? 12000 : 50)));
        }
        sample.loop = i % 2 == 0 ? xm::LoopType::Forward : xm::LoopType::PingPong;
        sample.loopStart = static_cast<std::uint32_t>(length / 4);
        sample.loopLength = static_cast<std::uint32_t>(length / 2);
        xm::Instrument instrument = xm::singleSampleInstrument(sample);
        instrument.volumeEnvelope.on = true;
        instrument.volumeEnvelope.points = {{0, 64}, {8, 48}, {40, 20}};
        instrument.fadeout = 512;
        song.instruments.push_back(instrument);
    }
    return xm::writeModule(song);
}

void reportRealtime(benchmark::State& state) {
    state.counters["realtime"] = benchmark::Counter(kStepSeconds * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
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
    auto module = std::make_unique<Module>();
    ByteCursor cursor(bytes.data(), bytes.size());
    if (!loadModule(cursor, *module)) {
        state.SkipWithError("our loader refused the module");
        return;
    }
    SteppedStream stream;
    stream.open();
    std::unique_ptr<ModulePlayer> player = createPlayer(stream);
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
        const std::size_t frames = openmpt_module_read_interleaved_stereo(mod, kOutputSampleRate, kStepFrames, out.data());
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
