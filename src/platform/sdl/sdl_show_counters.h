#pragma once
#include "music/audio_stream.h"

#include <atomic>
#include <cstdint>
#include <cstdio>

// What the Linux show counts while it runs, for a soak run to read: written by the sound
// callback, the audio thread and the main thread, printed on request (SIGUSR1) to stderr.
struct ShowCounters {
    std::atomic<std::uint64_t> framesPresented{0};
    std::atomic<std::uint64_t> heardBytes{0};         // the position the show last took its clock from
    std::atomic<std::uint64_t> deviceRequests{0};     // callbacks of the sound device
    std::atomic<std::uint64_t> underruns{0};          // callbacks that found music not rendered yet
    std::atomic<std::uint64_t> stalledBytes{0};       // bytes the clock ran on without the device
    std::atomic<std::uint64_t> longestRequestGap{0};  // bytes of real time between two callbacks, at most
    std::atomic<std::uint64_t> pumpWakeUps{0};        // sleeps of the audio thread
    std::atomic<std::uint64_t> wakeUpsLate{0};        // of those, woken more than kLateMicros late
    std::atomic<std::uint64_t> lateMicrosTotal{0};    // lateness summed over all wake-ups
    std::atomic<std::uint64_t> lateMicrosMax{0};      // the latest wake-up
    std::atomic<std::int64_t> latencyMicros{0};       // the sound server's latency at the last position read
    std::atomic<std::uint64_t> frameLeadMicros{0};    // how far ahead of the heard sound the last frame was drawn
    std::atomic<std::uint64_t> heardAtMicros{0};      // CLOCK_MONOTONIC time of heardBytes (0: not stamped)
    std::atomic<bool> soundServer{false};             // the sound goes through the server's own stream, not SDL
};

// A wake-up later than this is counted apart: a quarter of one chunk of the ring.
inline constexpr std::uint64_t kLateMicros = 5000;

inline ShowCounters& showCounters() {
    static ShowCounters counters;
    return counters;
}

// Records one sleep of the audio thread that was asked for `askedMicros` and took `tookMicros`.
inline void countWakeUp(std::uint64_t askedMicros, std::uint64_t tookMicros) {
    ShowCounters& c = showCounters();
    const std::uint64_t late = tookMicros > askedMicros ? tookMicros - askedMicros : 0;
    c.pumpWakeUps.fetch_add(1, std::memory_order_relaxed);
    c.lateMicrosTotal.fetch_add(late, std::memory_order_relaxed);
    if (late > kLateMicros) c.wakeUpsLate.fetch_add(1, std::memory_order_relaxed);
    std::uint64_t max = c.lateMicrosMax.load(std::memory_order_relaxed);
    while (late > max && !c.lateMicrosMax.compare_exchange_weak(max, late, std::memory_order_relaxed)) {
    }
}

// One line of key=value pairs; `wallSeconds` is the real time since the show started, beside
// which the audio clock can be read.
inline void printShowCounters(std::FILE* out, double wallSeconds) {
    const ShowCounters& c = showCounters();
    const std::uint64_t wakeUps = c.pumpWakeUps.load(std::memory_order_relaxed);
    const std::uint64_t lateTotal = c.lateMicrosTotal.load(std::memory_order_relaxed);
    std::fprintf(
        out,
        "velqorn-bbq counters: frames=%llu wall_seconds=%.3f audio_seconds=%.3f device_requests=%llu underruns=%llu "
        "stalled_seconds=%.3f longest_request_gap_ms=%.1f pump_wakeups=%llu late_wakeups=%llu mean_lateness_us=%llu "
        "max_lateness_us=%llu server_latency_ms=%.1f frame_lead_ms=%.1f heard_at_s=%.6f sound_server=%d\n",
        static_cast<unsigned long long>(c.framesPresented.load(std::memory_order_relaxed)), wallSeconds,
        static_cast<double>(c.heardBytes.load(std::memory_order_relaxed)) / kOutputBytesPerSecond,
        static_cast<unsigned long long>(c.deviceRequests.load(std::memory_order_relaxed)),
        static_cast<unsigned long long>(c.underruns.load(std::memory_order_relaxed)),
        static_cast<double>(c.stalledBytes.load(std::memory_order_relaxed)) / kOutputBytesPerSecond,
        static_cast<double>(c.longestRequestGap.load(std::memory_order_relaxed)) * 1000.0 / kOutputBytesPerSecond,
        static_cast<unsigned long long>(wakeUps),
        static_cast<unsigned long long>(c.wakeUpsLate.load(std::memory_order_relaxed)),
        static_cast<unsigned long long>(wakeUps == 0 ? 0 : lateTotal / wakeUps),
        static_cast<unsigned long long>(c.lateMicrosMax.load(std::memory_order_relaxed)),
        static_cast<double>(c.latencyMicros.load(std::memory_order_relaxed)) / 1000.0,
        static_cast<double>(c.frameLeadMicros.load(std::memory_order_relaxed)) / 1000.0,
        static_cast<double>(c.heardAtMicros.load(std::memory_order_relaxed)) / 1e6,
        c.soundServer.load(std::memory_order_relaxed) ? 1 : 0);
    std::fflush(out);
}
