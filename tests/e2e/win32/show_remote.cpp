// Drives the running Windows show from another process, as the e2e tests need under Wine:
//   show_remote counters        prints the show's counters line (frames, clocks, sound device)
//   show_remote minimise        minimises the show's window, as its taskbar button does
//   show_remote restore         restores it and brings it to the front
//   show_remote take-focus <s>  opens a window of its own in front for <s> seconds, as Alt+Tab to
//                               another program does; prints the counters a second after it took
//                               the focus and again at the end
// Exit code 1 when the show's window is not there.
#include "platform/win32/win32_show_counters.h"
#include "render/window_title.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

UINT countersMessage() { return RegisterWindowMessageA(kShowCountersMessage); }

LRESULT ask(HWND show, ShowCounter which) {
    DWORD_PTR answer = 0;
    // The show answers between frames; a slow frame takes a while.
    if (SendMessageTimeoutA(show, countersMessage(), static_cast<WPARAM>(which), 0, SMTO_NORMAL, 10000, &answer) == 0) {
        std::fprintf(stderr, "show_remote: the show did not answer\n");
        std::exit(1);
    }
    return static_cast<LRESULT>(answer);
}

void printCounters(HWND show) {
    ask(show, ShowCounter::Snapshot);
    std::printf(
        "velqorn-bbq counters: frames=%ld wall_seconds=%.3f audio_seconds=%.3f device_losses=%ld device_reopens=%ld "
        "minimised=%ld fullscreen=%ld\n",
        static_cast<long>(ask(show, ShowCounter::Frames)), ask(show, ShowCounter::WallMillis) / 1000.0,
        ask(show, ShowCounter::AudioMillis) / 1000.0, static_cast<long>(ask(show, ShowCounter::DeviceLosses)),
        static_cast<long>(ask(show, ShowCounter::DeviceReopens)), static_cast<long>(ask(show, ShowCounter::Minimised)),
        static_cast<long>(ask(show, ShowCounter::Fullscreen)));
    std::fflush(stdout);
}

void pumpFor(DWORD milliseconds) {
    const DWORD end = GetTickCount() + milliseconds;
    while (static_cast<LONG>(end - GetTickCount()) > 0) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    }
}

void takeFocus(HWND show, double seconds) {
    HWND other = CreateWindowExA(0, "Static", "show_remote", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100,
                                 nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    SetForegroundWindow(other);
    constexpr DWORD kSettleMs = 1000;  // the frame under way ends, the show minimises
    pumpFor(kSettleMs);
    printCounters(show);
    pumpFor(static_cast<DWORD>(seconds * 1000) - kSettleMs);
    printCounters(show);
    DestroyWindow(other);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: show_remote counters|minimise|restore|take-focus <seconds>\n");
        return 2;
    }
    HWND show = FindWindowA(kWindowTitle, nullptr);
    if (show == nullptr) {
        std::fprintf(stderr, "show_remote: no show window\n");
        return 1;
    }
    const char* command = argv[1];
    if (std::strcmp(command, "counters") == 0) {
        printCounters(show);
    } else if (std::strcmp(command, "minimise") == 0) {
        ShowWindow(show, SW_MINIMIZE);
    } else if (std::strcmp(command, "restore") == 0) {
        ShowWindow(show, SW_RESTORE);
        SetForegroundWindow(show);
    } else if (std::strcmp(command, "take-focus") == 0 && argc == 3) {
        takeFocus(show, std::atof(argv[2]));
    } else {
        std::fprintf(stderr, "show_remote: unknown command %s\n", command);
        return 2;
    }
    return 0;
}
