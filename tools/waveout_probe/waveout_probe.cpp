// Measures what the Windows multimedia device reports as its play position: plays a looping ring
// of silence as the show does, reads the byte position every millisecond for a while, and prints
// a summary: the steps the position moves in and how often, how far it falls behind real time
// (sound the device did not play in time: the server ran dry), the times it stood still for longer
// than 30 ms, any error; and the same readings through the show's clock (WaveOutClock), whose
// steps between two readings are compared with the real time between them.
// Usage: waveout_probe [seconds]   (PROBE_TRACE=1 also prints every change of the position)
#include "platform/win32/waveout_clock.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <mmsystem.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The show's ring and rate (music/audio_stream.h, through the clock's header).
constexpr DWORD kRate = kOutputSampleRate;
constexpr double kBytesPerSecond = kOutputBytesPerSecond;

// Real time between readings that counts as the position standing still: three of Wine's steps.
constexpr double kStillSeconds = 0.030;

struct Change {
    double seconds;  // performance-counter time since the first movement
    DWORD bytes;     // the device's position then
};

double secondsSince(LARGE_INTEGER start) {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(now.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 2, kRate, kRate * kBytesPerFrame, kBytesPerFrame, 16, 0};
    HWAVEOUT device = nullptr;
    MMRESULT result = waveOutOpen(&device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL);
    if (result != MMSYSERR_NOERROR) {
        std::printf("waveOutOpen failed: %u\n", result);
        return 1;
    }
    std::vector<char> ring(kRingBytes, 0);
    WAVEHDR header{};
    header.lpData = ring.data();
    header.dwBufferLength = kRingBytes;
    header.dwFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
    header.dwLoops = 0xFFFFFFFF;
    waveOutPrepareHeader(device, &header, sizeof header);
    LARGE_INTEGER opened;
    QueryPerformanceCounter(&opened);
    waveOutWrite(device, &header, sizeof header);

    std::vector<Change> changes;
    WaveOutClock clock;
    double lastReadSeconds = 0;
    std::uint64_t lastClock = 0;
    double worstClockJumpMs = 0;  // the clock's step beyond the real time between two readings
    double worstRawJumpMs = 0;    // the same for the device's own position
    DWORD lastRaw = 0;
    unsigned stills = 0;
    double longestStillMs = 0;
    DWORD last = 0;
    LARGE_INTEGER first{};
    double firstMoveAfterWrite = -1;
    unsigned reads = 0, errors = 0;
    MMRESULT lastError = 0;
    while (secondsSince(opened) < seconds) {
        MMTIME time{};
        time.wType = TIME_BYTES;
        result = waveOutGetPosition(device, &time, sizeof time);
        ++reads;
        if (result != MMSYSERR_NOERROR) {
            if (errors == 0 || result != lastError) std::printf("error %u at %.3f s\n", result, secondsSince(opened));
            ++errors;
            lastError = result;
        }
        const double readSeconds = secondsSince(opened);
        const std::uint64_t clockBytes = clock.read(result == MMSYSERR_NOERROR, time.u.cb,
                                                    static_cast<std::uint64_t>(readSeconds * kBytesPerSecond));
        if (lastClock != 0) {
            const double realMs = (readSeconds - lastReadSeconds) * 1000.0;
            worstClockJumpMs = std::max(worstClockJumpMs, (clockBytes - lastClock) / kBytesPerSecond * 1000.0 - realMs);
            worstRawJumpMs = std::max(worstRawJumpMs, (time.u.cb - lastRaw) / kBytesPerSecond * 1000.0 - realMs);
        }
        lastClock = clockBytes;
        lastRaw = time.u.cb;
        lastReadSeconds = readSeconds;
        if (result == MMSYSERR_NOERROR && time.u.cb != last) {
            if (!changes.empty()) {
                const double stillMs = (secondsSince(first) - changes.back().seconds) * 1000.0;
                if (stillMs > kStillSeconds * 1000.0) ++stills;
                longestStillMs = std::max(longestStillMs, stillMs);
            }
            if (firstMoveAfterWrite < 0) {
                firstMoveAfterWrite = secondsSince(opened);
                QueryPerformanceCounter(&first);
            }
            changes.push_back({secondsSince(first), time.u.cb});
            last = time.u.cb;
        }
        Sleep(1);  // the show's audio thread reads every 5 ms, its main loop once a frame
    }
    waveOutReset(device);
    waveOutUnprepareHeader(device, &header, sizeof header);
    waveOutClose(device);

    std::printf("reads %u, changes %zu, errors %u (last %u)\n", reads, changes.size(), errors, lastError);
    if (changes.size() < 2) return 0;
    std::printf("first movement %.1f ms after the write, at %lu bytes\n", firstMoveAfterWrite * 1000.0,
                changes.front().bytes);
    std::vector<double> stepsMs, intervalsMs, leadMs;
    for (std::size_t i = 1; i < changes.size(); ++i) {
        stepsMs.push_back((changes[i].bytes - changes[i - 1].bytes) / kBytesPerSecond * 1000.0);
        intervalsMs.push_back((changes[i].seconds - changes[i - 1].seconds) * 1000.0);
        leadMs.push_back(((changes[i].bytes - changes[0].bytes) / kBytesPerSecond - changes[i].seconds) * 1000.0);
    }
    auto summary = [](const char* name, std::vector<double> v) {
        std::sort(v.begin(), v.end());
        std::printf("%-28s min %8.2f  median %8.2f  p95 %8.2f  max %8.2f\n", name, v.front(), v[v.size() / 2],
                    v[v.size() * 95 / 100], v.back());
    };
    summary("step (ms of sound)", stepsMs);
    summary("interval (ms of real time)", intervalsMs);
    summary("position - real time (ms)", leadMs);
    int backwards = 0;
    for (std::size_t i = 1; i < changes.size(); ++i) backwards += changes[i].bytes < changes[i - 1].bytes;
    std::printf("backward steps %d\n", backwards);
    const double playedSeconds = (changes.back().bytes - changes.front().bytes) / kBytesPerSecond;
    std::printf("played %.3f s in %.3f s of real time: %.1f %% (%.0f ms a minute not played in time)\n", playedSeconds,
                changes.back().seconds, 100.0 * playedSeconds / changes.back().seconds,
                (changes.back().seconds - playedSeconds) / changes.back().seconds * 60000.0);
    std::printf("stood still for more than %.0f ms: %u times (%.1f a minute), longest %.1f ms\n", kStillSeconds * 1000,
                stills, stills / changes.back().seconds * 60.0, longestStillMs);
    std::printf("largest step beyond real time between two readings: device %.2f ms, show's clock %.2f ms\n",
                worstRawJumpMs, worstClockJumpMs);
    std::printf("the show's clock took the device for lost %u times\n", clock.losses());
    if (std::getenv("PROBE_TRACE") != nullptr) {
        for (const Change& c : changes) std::printf("%10.4f %10lu\n", c.seconds, c.bytes);
    }
    return 0;
}
