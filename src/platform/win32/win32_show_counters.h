#pragma once
#include <atomic>
#include <cstdint>

// What the Windows show counts while it runs, for a test or a soak run to read from another
// process: the show's window answers the message named kShowCountersMessage (registered with
// RegisterWindowMessageA) with one value at a time, chosen by wParam. Asking for kSnapshot first
// takes every value at one moment, so a reader gets a consistent set.
struct Win32ShowCounters {
    std::atomic<std::uint64_t> framesPresented{0};
    std::atomic<std::uint64_t> heardBytes{0};     // the position the show last took its clock from
    std::atomic<std::uint32_t> deviceLosses{0};   // times the sound device stopped or failed
    std::atomic<std::uint32_t> deviceReopens{0};  // times it was opened again after a loss
};

Win32ShowCounters& win32ShowCounters();

inline constexpr const char* kShowCountersMessage = "velqorn-bbq show counters";

// wParam of the counters message: which value the answer carries.
enum class ShowCounter : unsigned {
    Snapshot = 0,     // takes the values below at once; answers 1
    Frames = 1,       // frames presented
    AudioMillis = 2,  // the clock's position in milliseconds
    WallMillis = 3,   // real time since the show's window opened, in milliseconds
    DeviceLosses = 4,
    DeviceReopens = 5,
    Minimised = 6,   // 1 while the window is minimised
    Fullscreen = 7,  // 1 while the show holds its own display mode
};
