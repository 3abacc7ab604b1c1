/*
 * Installs handlers that only set flags, which the main thread polls; quitSignalled() leaves its
 * flag set, while takeCountersRequest() clears its own, so each SIGUSR1 prints once.
 */
#include "platform/sdl/sdl_show_signals.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t gQuitSignal = 0;
volatile std::sig_atomic_t gCountersRequest = 0;

// Only a flag is set: nothing else is safe inside a signal handler.
void onQuitSignal(int) { gQuitSignal = 1; }
void onCountersSignal(int) { gCountersRequest = 1; }

void handle(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls resume instead of failing.
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

}  // namespace

void installShowSignalHandlers() {
    handle(SIGINT, &onQuitSignal);
    handle(SIGTERM, &onQuitSignal);
    handle(SIGUSR1, &onCountersSignal);
}

bool quitSignalled() { return gQuitSignal != 0; }

bool takeCountersRequest() {
    if (gCountersRequest == 0) return false;
    gCountersRequest = 0;
    return true;
}
