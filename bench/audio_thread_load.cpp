// How much of a core the audio thread takes while the show's song plays through the SDL stream
// into the default sound device: 10 s of playback, the thread's time on the CPU read from
// /proc/self/task/<tid>/schedstat before and after. SDL's own device thread, which copies from the
// ring, is reported beside it.
//   build/bench/bench/audio_thread_load [seconds]
#include "embedded/data.h"
#include "music/music.h"
#include "platform/sdl/sdl_audio_stream.h"
#include "platform/sdl/sdl_thread_service.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace {

// Nanoseconds on the CPU of every thread of this process, by thread name and id.
std::map<std::string, unsigned long long> threadCpuTimes() {
    std::map<std::string, unsigned long long> times;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        unsigned long long onCpu = 0;
        std::ifstream(task.path() / "schedstat") >> onCpu;
        times[name + " (" + task.path().filename().string() + ")"] = onCpu;
    }
    return times;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    const Song module = loadSong(embedded::music_xm.bytes, embedded::music_xm.size);
    if (!module) {
        std::fprintf(stderr, "the embedded song does not load\n");
        return 1;
    }
    SdlAudioStream stream;
    if (!stream.open()) {
        std::fprintf(stderr, "no sound device\n");
        return 1;
    }
    const Player player = createPlayer(stream);
    startPlayback(*player, *module);
    stream.start();
    SdlThreadService threads;
    if (!startAudioThread(*player, threads)) return 1;

    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // let every thread start
    const auto before = threadCpuTimes();
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const auto after = threadCpuTimes();
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::printf("%.1f s of playback; device blocks of %u bytes\n", elapsed, stream.deviceBlockBytes());
    for (const auto& [thread, end] : after) {
        const auto begin = before.find(thread);
        if (begin == before.end()) continue;
        const double share = static_cast<double>(end - begin->second) * 1e-9 / elapsed;
        std::printf("  %-28s %6.3f %% of a core\n", thread.c_str(), 100.0 * share);
    }
    stopAudioThread(*player, threads);
    stream.close();
    return 0;
}
