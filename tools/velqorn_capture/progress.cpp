/*
 * Counts finished frames and prints the count, rate, elapsed and remaining time on standard error.
 * It prints at most every quarter second on a terminal and every five seconds otherwise, and
 * finish prints once more whatever the interval.
 */
#include "progress.h"

#include <unistd.h>

#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kTerminalInterval = std::chrono::milliseconds(250);
constexpr auto kLogInterval = std::chrono::seconds(5);

void formatDuration(double seconds, char* text, std::size_t size) {
    // Rounds to whole seconds and shows m:ss, so 125.6 gives 2:06; negative values show 0:00.
    const long s = seconds < 0 ? 0 : static_cast<long>(seconds + 0.5);
    std::snprintf(text, size, "%ld:%02ld", s / 60, s % 60);
}

}  // namespace

Progress::Progress(const char* what, std::int64_t totalFrames)
    : what_(what),
      total_(totalFrames),
      terminal_(isatty(STDERR_FILENO) != 0),
      start_(Clock::now()),
      lastPrint_(start_) {}

void Progress::frameDone() {
    ++done_;
    const auto now = Clock::now();
    if (now - lastPrint_ >= (terminal_ ? kTerminalInterval : kLogInterval)) {
        lastPrint_ = now;
        print(false);
    }
}

void Progress::finish() { print(true); }

void Progress::print(bool last) {
    const double elapsed = std::chrono::duration<double>(Clock::now() - start_).count();
    const double rate = elapsed > 0.0 ? static_cast<double>(done_) / elapsed : 0.0;
    // The time left assumes the rate so far holds; before any time has passed, both the rate and
    // the time left show zero.
    const double remaining = rate > 0.0 ? static_cast<double>(total_ - done_) / rate : 0.0;
    char elapsedText[48], remainingText[48];
    formatDuration(elapsed, elapsedText, sizeof elapsedText);
    formatDuration(remaining, remainingText, sizeof remainingText);
    // On a terminal, a carriage return goes back to the line start and the erase code clears what
    // a longer earlier line left, so the line is rewritten in place.
    std::fprintf(stderr, "%s%s %lld/%lld frames, %.1f fps, %s elapsed, %s left%s", terminal_ ? "\r" : "", what_,
                 static_cast<long long>(done_), static_cast<long long>(total_), rate, elapsedText, remainingText,
                 terminal_ ? (last ? "\033[K\n" : "\033[K") : "\n");
    std::fflush(stderr);
}
